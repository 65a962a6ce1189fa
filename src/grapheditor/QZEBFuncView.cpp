/*
 * Switches the views between editing, scrolling by hand and zooming, and triggers zoom steps from
 * keys or a dragged rectangle. One mode word holds the tool and its passing states; each change is
 * stored and then announced through functionChanged, and updateViewAttributes turns the word into
 * view settings. A zoom step exists only as a pending bit set around one announcement, so views
 * must be updated while that signal is being delivered.
 */
#include "grapheditor/QZEBFuncView.h"

#include "grapheditor/QZEBEditorImages.h"
#include "grapheditor/QZEBGraphicsEditorScene.h"
#include "grapheditor/QZEBGraphicsEditorView.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>

namespace {

QString fn(const char* text)
{
    return QCoreApplication::translate("FN", text);
}

} // namespace

QZEBFuncView::QZEBFuncView(QZEBGraphicsEditorScene* scene) : QZEBGraphicsEditorFunction(scene)
{
    zoomRect = QRectF();
}

QZEBFuncView::~QZEBFuncView() = default;

void QZEBFuncView::init()
{
    mode = 0;
    zoomRectPointer = nullptr;
    // The edit action has no mode bit of its own: editing is mode 0, the absence of the other two.
    editAction = createAction(this, fn("&Edit"), SLOT(activateEdit(bool)), ActionCheckable, false, true);
    editAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    editAction->setIcon(QZEBEditorImages::resourceIcon(QStringLiteral(":/edit.png")));
    scrollAction
        = createAction(this, fn("&Scroll by Hand"), SLOT(activateScroll(bool)), ActionCheckable, false, true);
    scrollAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    scrollAction->setIcon(QZEBEditorImages::resourceIcon(QStringLiteral(":/scroll.png")));
    zoomAction = createAction(this, fn("&Zoom"), SLOT(activateZoom(bool)), ActionCheckable, false, true);
    zoomAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
    zoomAction->setIcon(QZEBEditorImages::resourceIcon(QStringLiteral(":/zoom.png")));
    updateEventAttributes();
}

void QZEBFuncView::updateEventAttributes()
{
    // Key presses stay on in edit mode because the D and U zoom keys work there too; mouse events
    // and key releases are taken only by the other tools.
    setAttributes(mode & (ScrollMode | ZoomMode) ? AllMouseAttributes | KeyPressAttribute | KeyReleaseAttribute
                                                 : KeyPressAttribute);
}

void QZEBFuncView::announceMode(int newMode)
{
    // Stored before the signal, so that its receivers already read the new mode.
    mode = newMode;
    if (QZEBGraphicsEditorScene* own = editorScene())
        emit own->functionChanged(this, false);
}

void QZEBFuncView::activateEdit(bool on)
{
    if (on == (mode == 0))
        return;
    announceMode(0);
    updateEventAttributes();
}

void QZEBFuncView::activateScroll(bool on)
{
    // Switching off falls back to editing only if scrolling is still on. Should zooming have taken
    // over first, a late call with false finds the states equal and leaves the zoom alone.
    if (on == bool(mode & ScrollMode))
        return;
    announceMode(on ? ScrollMode : 0);
    updateEventAttributes();
}

void QZEBFuncView::activateZoom(bool on)
{
    if (on == bool(mode & ZoomMode))
        return;
    int newMode = 0;
    // Zooming starts outwards when Shift is the sole modifier held; Ctrl with Shift starts
    // inwards.
    if (on)
        newMode = QApplication::keyboardModifiers() == Qt::ShiftModifier ? ZoomMode | ZoomOut : ZoomMode;
    announceMode(newMode);
    updateEventAttributes();
}

void QZEBFuncView::setupWidgets(QMainWindow* window, bool remove)
{
    QMenu* menu = findOrCreateMenu(window, {fn("&View")}, remove);
    QToolBar* toolBar = findOrCreateToolBar(window, fn("View"), remove);
    QAction* actions[] = {editAction, scrollAction, zoomAction};
    for (QAction* action : actions)
        addActionToMenu(menu, action, remove);
    for (QAction* action : actions)
        addActionToToolBar(toolBar, action, remove);
    if (remove)
        return;
    // The toggled signals these raise find the mode already equal.
    if (editAction)
        editAction->setChecked(mode == 0);
    if (scrollAction)
        scrollAction->setChecked(mode & ScrollMode);
    if (zoomAction)
        zoomAction->setChecked(mode & ZoomMode);
}

void QZEBFuncView::updateViewAttributes(QZEBGraphicsEditorView* view, bool remove)
{
    if (!view)
        return;
    view->setDragMode(!remove && (mode & ScrollMode) ? QGraphicsView::ScrollHandDrag : QGraphicsView::NoDrag);
    // The band is hidden before a pending step is carried out, since a mouse release clears its
    // bit and sets the pending one together.
    view->showRubberBand(!remove && (mode & RubberBandDrawn));
    if (mode & ZoomStepPending)
        view->zoomStep(zoomRectPointer, mode & ZoomOut);
    if (mode & ZoomMode)
        view->viewport()->setCursor(QZEBEditorImages::zoomCursor(mode & ZoomOut));
    else if (!(mode & ScrollMode))
        view->viewport()->unsetCursor();
}

void QZEBFuncView::keyPressEvent(QKeyEvent* event)
{
    // Keys are refused during a rubber band drag, so the direction cannot change halfway through.
    if (mode & RubberBandDrawn) {
        event->ignore();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Shift:
        if (mode & ZoomOut) {
            event->ignore();
            return;
        }
        announceMode(mode | ZoomOut);
        event->accept();
        return;
    case Qt::Key_D:
    case Qt::Key_U: {
        // A null rectangle marks a step from the keyboard, as opposed to one over a dragged area.
        zoomRectPointer = nullptr;
        const int before = mode;
        const int stepping
            = (event->key() == Qt::Key_D ? before | ZoomOut : before & ~ZoomOut) | ZoomStepPending;
        if (editorScene())
            announceMode(stepping);
        // The step is done; the cursor returns when the direction was
        // borrowed for it.
        mode = (stepping & ~(ZoomStepPending | ZoomOut)) | (before & ZoomOut);
        if ((stepping & ZoomOut) != (before & ZoomOut))
            announceMode(mode);
        event->accept();
        return;
    }
    default:
        event->ignore();
        return;
    }
}

void QZEBFuncView::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift && (mode & ZoomOut))
        announceMode(mode & ~ZoomOut);
    event->accept();
}

void QZEBFuncView::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if ((mode & ZoomMode) && event->button() == Qt::LeftButton)
        announceMode(mode | RubberBandDrawn);
    event->accept();
}

void QZEBFuncView::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if ((mode & ZoomMode) && event->button() == Qt::LeftButton) {
        mode = (mode & ~RubberBandDrawn) | ZoomStepPending;
        // Normalizing allows a drag in any direction: from (5, 8) to (2, 3) gives a rectangle at
        // (2, 3), 3 wide and 5 high.
        zoomRect = QRectF(event->buttonDownScenePos(Qt::LeftButton), event->scenePos()).normalized();
        if (editorScene()) {
            zoomRectPointer = &zoomRect;
            announceMode(mode);
        }
        // The pending bit and the pointer are dropped without another signal; if left set, the
        // next mode change would zoom again.
        mode &= ~ZoomStepPending;
        zoomRectPointer = nullptr;
    }
    event->accept();
}
