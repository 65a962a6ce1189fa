/*
 * Turns left mouse gestures into changes of the outline's selection. A press sets bits in
 * gestureState, the release reads them to finish the gesture and then clears them, and a double
 * click sets its own bit for the release that follows. Picked points arrive as sets of ranges, are
 * combined with the current selection by the two helpers, and reach the outline through
 * changeSelection(). Whether an event ends accepted or ignored matters as much as the selection,
 * since an ignored one is left for another tool. init() has to run before the actions are used, as
 * the constructor creates none.
 */
#include "glyphtools/QZEBffFuncCharSelect.h"

#include "grapheditor/QZEBffCharToolSupport.h"
#include "grapheditor/QZEBGraphicsEditorScene.h"
#include "grapheditor/QZEBGraphicsEditorView.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "glyphmodel/QZEBffOutline.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QGraphicsSceneMouseEvent>
#include <QIcon>
#include <QMainWindow>
#include <QToolBar>

namespace {

using Selection = zebselection<unsigned long>;

// Set difference, built as a without anything outside the complement of b: points 1 to 5 minus 4
// to 8 leaves 1 to 3.
Selection minus(const Selection& a, const Selection& b)
{
    return QZEBOutlineSelection::intersection(QZEBOutlineSelection(a.ranges()), QZEBOutlineSelection::complement(b));
}

Selection both(const Selection& a, const Selection& b)
{
    return QZEBOutlineSelection::intersection(QZEBOutlineSelection(a.ranges()), b);
}

} // namespace

QZEBffFuncCharSelect::QZEBffFuncCharSelect(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene,
                                           QObject* parent)
    : QZEBffCharacterFunction(item, scene, parent)
{
}

void QZEBffFuncCharSelect::init()
{
    gestureState = 0;
    modeGroup = new QActionGroup(this);
    modeGroup->setExclusive(true);
    // QActionGroup::triggered does not fire on setChecked(), so checking a mode action from code
    // does not call setSelectionMode() back.
    connect(modeGroup, &QActionGroup::triggered, this, &QZEBffFuncCharSelect::setSelectionMode);
    auto mode = [this](const char* text, const char* icon) {
        QAction* a = createAction(modeGroup, QCoreApplication::translate("FN", text), nullptr, ActionCheckable,
                                  false, true);
        a->setIcon(QIcon(QString::fromLatin1(icon)));
        modeGroup->addAction(a);
        return a;
    };
    selectPointsAction = mode(QT_TRANSLATE_NOOP("FN", "Select Points"), ":/selpoint.png");
    selectContoursAction = mode(QT_TRANSLATE_NOOP("FN", "Select Contours"), ":/selcont.png");
    selectGroupsAction = mode(QT_TRANSLATE_NOOP("FN", "Select Contour Groups"), ":/selgroup.png");
    selectCharacterAction = mode(QT_TRANSLATE_NOOP("FN", "Select Character"), ":/selchar.png");
    selectAllAction = createAction(this, QCoreApplication::translate("FN", "Select All"), SLOT(selectAllPoints()), 0,
                                   false, true);
    selectAllAction->setIcon(QIcon(QStringLiteral(":/selall.png")));
    selectAllAction->setShortcut(QKeySequence(tr("Ctrl+A")));
    setAttributes(MouseDoubleClickAttribute | MousePressAttribute | MouseReleaseAttribute);
}

// The order is part of the contract: setSelectionMode() derives the mode number from the position
// in this list, so a new action must go where its number belongs.
QList<QAction*> QZEBffFuncCharSelect::modeActions() const
{
    return {selectPointsAction, selectContoursAction, selectGroupsAction, selectCharacterAction};
}

void QZEBffFuncCharSelect::setSelectionMode(QAction* action)
{
    // Select Contours, at index 1, becomes mode 2. An action that is not in the list gives index
    // -1 and so mode 0, one below the first mode in the list.
    const int mode = int(modeActions().indexOf(action)) + 1;
    if (mode >= OutlineSelectPoints)
        setOutlineSelectionMode(mode, true);
}

void QZEBffFuncCharSelect::itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect)
{
    QZEBffCharacterFunction::itemChanged(item, rect);
    // Other items on the scene can change too; only the tool's own glyph decides which mode action
    // is checked.
    if (item && item == static_cast<QZEBGraphicsEditorItem*>(glyphItem()))
        QZEBffCharToolSupport::syncModeAction(this, modeActions());
}

void QZEBffFuncCharSelect::setupWidgets(QMainWindow* window, bool remove)
{
    QMenu* menu = findOrCreateMenu(window, QStringList{QCoreApplication::translate("FN", "&Edit")}, remove);
    QToolBar* toolBar = findOrCreateToolBar(window, QStringLiteral("Selection"), remove);
    if (toolBar)
        for (QAction* a : modeActions())
            addActionToToolBar(toolBar, a, remove);
    if (menu)
        addActionToMenu(menu, selectAllAction, remove);
}

// The band depends on the RubberBand bit alone, so callers change that bit before they call
// announceGesture().
void QZEBffFuncCharSelect::updateViewAttributes(QZEBGraphicsEditorView* view, bool remove)
{
    if (view)
        view->showRubberBand(!remove && (gestureState & RubberBand));
}

void QZEBffFuncCharSelect::announceGesture()
{
    if (QZEBGraphicsEditorScene* own = editorScene())
        emit own->functionChanged(this, false);
}

// Converting from pixels keeps the catching distance the same on screen at any zoom. Without a
// scene the pixel number is used unchanged.
double QZEBffFuncCharSelect::tolerance(QGraphicsSceneMouseEvent* event, int pixels)
{
    QZEBGraphicsEditorScene* own = editorScene();
    return own ? own->pixelsToScene(event, pixels) : pixels;
}

// The bounding rectangle is saved before the selection changes and the change is announced after
// it; if saving fails, the selection stays as it was. The item is not tested for null, so come
// here only with an outline from it.
void QZEBffFuncCharSelect::changeSelection(QZEBffOutline* outline, const Selection& ranges)
{
    QZEBffCharacterItem* item = glyphItem();
    if (!item->saveBoundingRect())
        return;
    outline->setSelection(QZEBOutlineSelection(ranges.ranges(), outline->currentSelection().mode));
    item->announceChange();
}

void QZEBffFuncCharSelect::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    event->ignore();
    if (event->button() != Qt::LeftButton)
        return;
    if (event->modifiers() == Qt::NoModifier)
        gestureState = Pressed;
    else if (event->modifiers() == Qt::ShiftModifier)
        gestureState = Pressed | ShiftHeld;
    // Other modifiers, such as Ctrl, set no bit, so the press stays ignored and is free for other
    // tools.
    if (!(gestureState & Pressed))
        return;
    event->accept();
    QZEBffOutline* outline = currentOutline();
    Selection picked;
    if (outline)
        outline->selectPointAt(event->scenePos(), &glyphItem()->glyphTransform(), picked,
                               tolerance(event, PickPixels));
    if (outline && !picked.isEmpty()) {
        const Selection& s = outline->currentSelection();
        if (gestureState & ShiftHeld) {
            // With Shift, touching something already selected takes it out and keeps the press
            // here. Otherwise the pick is added and the press passed on, so the enlarged selection
            // can be dragged.
            if (!both(s, picked).isEmpty()) {
                changeSelection(outline, minus(s, picked));
            } else {
                Selection joined = s;
                joined.add(picked);
                changeSelection(outline, joined);
                event->ignore();
            }
        } else {
            // The selection is replaced only if the pick holds something new. With points 3 and 7
            // selected, a press on 7 keeps both, so both can be dragged; a press on 9 leaves only
            // 9.
            if (!minus(picked, s).isEmpty())
                changeSelection(outline, picked);
            event->ignore();
        }
        return;
    }
    gestureState |= RubberBand;
    announceGesture();
}

void QZEBffFuncCharSelect::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    event->ignore();
    if (event->button() != Qt::LeftButton)
        return;
    if (gestureState & Pressed) {
        event->accept();
        if (gestureState & RubberBand) {
            if (QZEBffOutline* outline = currentOutline()) {
                Selection picked;
                // A drag up or to the left gives a negative size: from (100,80) to (40,20) the
                // width is -60, which normalized() turns into a 60 by 60 rectangle at (40,20).
                const QRectF rect =
                    QRectF(event->buttonDownScenePos(Qt::LeftButton), event->scenePos()).normalized();
                outline->selectPointsInRect(rect, &glyphItem()->glyphTransform(), picked, 0);
                const Selection& s = outline->currentSelection();
                if (gestureState & ShiftHeld) {
                    if (!picked.isEmpty()) {
                        Selection joined = s;
                        joined.add(picked);
                        // Shift toggles each point in the band: points 1, 2, 3 selected and 3, 4
                        // caught give 1, 2, 4.
                        changeSelection(outline, minus(joined, both(s, picked)));
                    }
                } else if (!picked.isEmpty() || !s.isEmpty()) {
                    // An empty band clears the selection; if nothing was selected either, no
                    // change is announced.
                    changeSelection(outline, picked);
                }
            }
            gestureState &= ~RubberBand;
            announceGesture();
        } else {
            // The press fell on a point, so another tool may have a drag open and needs this
            // release to end it.
            event->ignore();
        }
    } else if (gestureState & DoubleClicked) {
        event->accept();
    }
    gestureState = 0;
}

void QZEBffFuncCharSelect::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    event->ignore();
    if (event->button() != Qt::LeftButton)
        return;
    if (event->modifiers() == Qt::NoModifier)
        gestureState = DoubleClicked;
    else if (event->modifiers() == Qt::ShiftModifier)
        gestureState = DoubleClicked | ShiftHeld;
    if (!(gestureState & DoubleClicked))
        return;
    event->accept();
    Selection contour;
    // The huge pixel limit lets a double click far from the outline still find a contour.
    QZEBffOutline* outline = pickAt(event, contour, AnywherePixels);
    if (!outline)
        return;
    const Selection& s = outline->currentSelection();
    if (gestureState & ShiftHeld) {
        // A contour is removed only if it is selected completely. With contour points 4 to 9 and
        // only 5 selected, the rest is added.
        if (both(s, contour) == contour) {
            changeSelection(outline, minus(s, contour));
        } else {
            Selection joined = s;
            joined.add(contour);
            changeSelection(outline, joined);
        }
    } else {
        changeSelection(outline, contour);
    }
}
