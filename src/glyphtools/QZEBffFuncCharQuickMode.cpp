/*
 * Moves the selection by dragging or with the arrow keys, and with Quick Mode on changes or
 * inserts points on a modified click. A press merely marks a possible drag; the first move opens
 * the edit and saves the starting points, later moves apply the full distance from the press to
 * those saved points, and the release closes the edit or drops it if nothing changed. To keep a
 * drag quick, the outline shown before a move is compared with the one after it, and where bounds
 * and metrics hold, just the area of the changed curves is repainted.
 */
#include "glyphtools/QZEBffFuncCharQuickMode.h"

#include "glyphtools/QZEBffFuncCharSimpleTool.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "glyphmodel/QZEBffOutline.h"
#include "outline/pxb_buffer.h"

#include <QAction>
#include <QCoreApplication>
#include <QGraphicsSceneMouseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMainWindow>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Pixels around a moved stretch of outline that its point marks, point
// numbers and selection frame may cover.
constexpr double dragRepaintMargin = 40;

bool isOnCurve(int16_t kind)
{
    return kind == PXB_KIND_START || kind == PXB_KIND_ON || kind == PXB_KIND_SMOOTH;
}

// Grows the box [x0, x1] x [y0, y1] over points from .. to of a buffer.
struct PointBox {
    bool empty = true;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    // Both ends of the range belong to it, and a call can follow another, so the box gathers
    // several stretches. The first point sets both corners; otherwise the zeros they start with
    // would pull the box to the origin.
    void add(PXB_BUFFER* b, int from, int to)
    {
        const float* xs = pxb_x_coords(b);
        const float* ys = pxb_y_coords(b);
        for (int i = from; i <= to; ++i) {
            if (empty) {
                x0 = x1 = xs[i];
                y0 = y1 = ys[i];
                empty = false;
            }
            x0 = std::min(x0, double(xs[i]));
            x1 = std::max(x1, double(xs[i]));
            y0 = std::min(y0, double(ys[i]));
            y1 = std::max(y1, double(ys[i]));
        }
    }
};

// The box, in glyph units, of the curves that differ between two states of
// the same outline: each moved point with its points out to the on-curve
// points on either side (a curve lies within the hull of its points), the
// whole contour where a moved point reaches its closing curve. Nothing when
// the outlines differ in their structure or most of the glyph moved.
std::optional<PointBox> movedCurvesBox(PXB_BUFFER* before, PXB_BUFFER* after)
{
    if (!before || !after)
        return std::nullopt;
    const int n = pxb_point_count(after);
    // Point i of one state is compared with point i of the other below, which makes sense only for
    // equal counts.
    if (n < 1 || pxb_point_count(before) != n)
        return std::nullopt;
    const int16_t* kinds = pxb_point_kinds(after);
    const int16_t* oldKinds = pxb_point_kinds(before);
    const float* xs = pxb_x_coords(after);
    const float* ys = pxb_y_coords(after);
    const float* oldXs = pxb_x_coords(before);
    const float* oldYs = pxb_y_coords(before);
    PointBox box;
    int moved = 0;
    int contourStart = 0;
    for (int i = 0; i < n; ++i) {
        // A changed kind means that curves are built differently, so the stretch around moved
        // points would not cover the difference.
        if (kinds[i] != oldKinds[i])
            return std::nullopt;
        if (kinds[i] == PXB_KIND_START)
            contourStart = i;
        if (xs[i] == oldXs[i] && ys[i] == oldYs[i])
            continue;
        // Gives up once more than a quarter of the points have moved: with 40 points the tenth is
        // still followed and the eleventh ends the search. The caller then repaints the whole
        // glyph.
        if (++moved * 4 > n)
            return std::nullopt;
        // One past the contour's last point, found by looking for the next start point or the end
        // of the buffer.
        int contourEnd = i + 1;
        while (contourEnd < n && kinds[contourEnd] != PXB_KIND_START)
            ++contourEnd;
        // Walks back over control points to the on-curve point where the affected curve begins, or
        // to the contour's start. The walk forward below does the same for the other end.
        int from = i - 1;
        while (from > contourStart && !isOnCurve(kinds[from]))
            --from;
        int to = i + 1;
        while (to < contourEnd && !isOnCurve(kinds[to]))
            ++to;
        // Take a contour of points 0 to 11 with on-curve points at 0, 3, 6 and 9. Moving point 4
        // gives the stretch 3 to 6. Moving point 10 runs forward to 12, past the end, so the curve
        // closes through point 0 and the whole contour is taken.
        if (i == contourStart || from < contourStart || to >= contourEnd) {
            from = contourStart;
            to = contourEnd - 1;
        }
        // The old place has to be repainted to erase the curve there, the new one to draw it, so
        // the box covers both states.
        box.add(before, from, to);
        box.add(after, from, to);
    }
    // With no point moved the box comes back empty, which differs from no box at all: empty means
    // nothing to add to the repaint, none means that the whole glyph must be repainted.
    return box;
}

// Compares exactly, without tolerance: the slightest change of bounds, advance width or side
// bearing counts as different and leads to a full repaint.
bool sameMetrics(const PXB_BUFFER* a, const PXB_BUFFER* b)
{
    double a0 = 0, a1 = 0, a2 = 0, a3 = 0, b0 = 0, b1 = 0, b2 = 0, b3 = 0;
    pxb_bbox(a, &a0, &a1, &a2, &a3);
    pxb_bbox(b, &b0, &b1, &b2, &b3);
    return a0 == b0 && a1 == b1 && a2 == b2 && a3 == b3 && pxb_advance_width(a) == pxb_advance_width(b)
           && pxb_left_side_bearing(a) == pxb_left_side_bearing(b);
}

} // namespace

QZEBffFuncCharQuickMode::QZEBffFuncCharQuickMode(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene,
                                                 QObject* parent)
    : QZEBffFuncCharTransform(item, scene, parent)
{
}

// Frees the saved starting points if the tool goes away in the middle of a drag; a finished drag
// has already released them.
QZEBffFuncCharQuickMode::~QZEBffFuncCharQuickMode()
{
    pxb_delete(&dragStartBuffer);
}

void QZEBffFuncCharQuickMode::init()
{
    dragging = false;
    dragOutline = nullptr;
    shiftSmoothAction = createAction(this, QCoreApplication::translate("FN", "Shift Smooth"),
                                     SLOT(updateActivity()), ActionCheckable, false, true);
    shiftSmoothAction->setIcon(QIcon(QStringLiteral(":/shiftsmooth.png")));
    quickModeAction = createAction(this, QCoreApplication::translate("FN", "Quick Mode"), SLOT(updateActivity()),
                                   ActionCheckable | ActionChecked, false, true);
    quickModeAction->setIcon(QIcon(QStringLiteral(":/quickmode.png")));
    // Quick Mode starts checked, so the mouse and key attributes are set from the actions here
    // instead of waiting for the first click on one.
    updateActivity();
}

int QZEBffFuncCharQuickMode::currentShiftMode() const
{
    return shiftSmoothAction && shiftSmoothAction->isChecked() ? 1 : 0;
}

// Either action is enough for the tool to receive mouse and arrow keys. Shift Smooth narrows the
// selection to point mode, while Quick Mode alone allows the range from points to the whole
// character.
void QZEBffFuncCharQuickMode::updateActivity()
{
    const bool smooth = shiftSmoothAction && shiftSmoothAction->isChecked();
    const bool active = smooth || (quickModeAction && quickModeAction->isChecked());
    setAttribute(active, AllMouseAttributes | KeyPressAttribute);
    limitSelectionMode(OutlineSelectPoints, smooth ? OutlineSelectPoints : OutlineSelectCharacter);
}

void QZEBffFuncCharQuickMode::itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect)
{
    QZEBffFuncCharTransform::itemChanged(item, rect);
    // Shift Smooth works in point mode alone, so a switch to another mode takes its check mark
    // away.
    if (item && item == static_cast<QZEBGraphicsEditorItem*>(glyphItem()) && shiftSmoothAction
        && shiftSmoothAction->isChecked() && outlineSelectionMode() != OutlineSelectPoints)
        shiftSmoothAction->setChecked(false);
}

void QZEBffFuncCharQuickMode::setupActionGroup(bool remove)
{
    const QString group = QString::fromLatin1(QZEBffFuncCharSimpleTool::transformationGroupName);
    joinActionGroup(shiftSmoothAction, group, remove);
    joinActionGroup(quickModeAction, group, remove);
}

void QZEBffFuncCharQuickMode::setupWidgets(QMainWindow* window, bool remove)
{
    QMenu* menu = findOrCreateMenu(
        window, QStringList{QCoreApplication::translate("FN", QZEBffFuncCharSimpleTool::transformationMenuTitle)},
        remove);
    QToolBar* toolBar =
        findOrCreateToolBar(window, QString::fromLatin1(QZEBffFuncCharSimpleTool::characterToolBarName), remove);
    for (QAction* a : {shiftSmoothAction, quickModeAction}) {
        if (menu && a)
            addActionToMenu(menu, a, remove);
    }
    for (QAction* a : {shiftSmoothAction, quickModeAction}) {
        if (toolBar && a)
            addActionToToolBar(toolBar, a, remove);
    }
}

QZEBffOutline* QZEBffFuncCharQuickMode::setItemOutline(QZEBffOutline* outline)
{
    QZEBffCharacterItem* item = glyphItem();
    if (!item)
        return nullptr;
    item->setOutline(outline);
    item->repaintItem();
    item->updateOutline();
    // Hands back the outline the item holds after the update, not the argument, and null when the
    // item cannot show it.
    return item->status == QZEBffCharacter::StatusShown ? item->outline : nullptr;
}

// Puts one step of a drag on the item and repaints as little as it can. The two buffers are copies
// of what was shown before the step, one drawn and one marked. The caller goes on with the
// returned outline; null means that the item does not show one.
QZEBffOutline* QZEBffFuncCharQuickMode::setDraggedOutline(QZEBffOutline* outline, PXB_BUFFER* shown,
                                                           PXB_BUFFER* shownMarks)
{
    QZEBffCharacterItem* item = glyphItem();
    if (!item)
        return nullptr;
    // Read before the new outline is set, as the old selection frame has to be wiped from the
    // place it leaves.
    const QRectF selectionBefore = item->selectionRect();
    // New bounds or side bearings move the glyph's boxes and may move the
    // item's bounds: the scene's index hears of it first, and the whole
    // glyph repaints.
    const bool metricsKept = shownMarks && outline && outline->buffer() && sameMetrics(shownMarks, outline->buffer());
    if (!metricsKept)
        item->saveBoundingRect();
    item->setOutline(outline);
    item->updateOutline();
    if (item->status != QZEBffCharacter::StatusShown || !item->outline) {
        item->repaintItem();
        return nullptr;
    }
    const std::optional<PointBox> moved = movedCurvesBox(shown, item->outline->drawingBuffer());
    const std::optional<PointBox> movedMarks = movedCurvesBox(shownMarks, item->outline->buffer());
    if (!metricsKept || !moved || !movedMarks) {
        item->repaintItem();
        return item->outline;
    }
    // Starts from the old and new selection frames and adds the curve boxes, whose corners are
    // turned into view coordinates and normalized, because the conversion may swap top and bottom.
    QRectF area = selectionBefore | item->selectionRect();
    const QZEBffCharTransform& t = item->glyphTransform();
    for (const PointBox& b : {*moved, *movedMarks}) {
        if (!b.empty)
            area |= QRectF(t.toView(b.x0, b.y1), t.toView(b.x1, b.y0)).normalized();
    }
    item->repaintItemPart(area, dragRepaintMargin);
    return item->outline;
}

void QZEBffFuncCharQuickMode::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // A press without modifiers just sets the flag. The edit is opened by the first move, so a
    // plain click makes no undo step.
    if (modifiers == Qt::NoModifier) {
        dragging = true;
        return;
    }
    const bool quick = quickModeAction && quickModeAction->isChecked();
    // The modifiers are compared as a whole: Ctrl alone changes a point's label, Ctrl with Alt
    // inserts a point, and another combination such as Ctrl with Shift is passed on.
    if (quick && modifiers == Qt::ControlModifier)
        changePointLabelAt(event->scenePos());
    else if (quick && modifiers == (Qt::ControlModifier | Qt::AltModifier))
        insertPointAt(event->scenePos());
    else
        event->ignore();
}

void QZEBffFuncCharQuickMode::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!dragging || !(event->buttons() & Qt::LeftButton))
        return;
    QPointF p = event->scenePos();
    const QPointF q = event->buttonDownScenePos(Qt::LeftButton);
    // Shift locks the drag to the axis with the larger distance from the press: 30 across and 12
    // down becomes 30 and 0. A tie goes to the horizontal. The choice is made afresh on each move,
    // so the axis can change during a drag.
    if (event->modifiers() & Qt::ShiftModifier) {
        if (std::fabs(p.x() - q.x()) >= std::fabs(p.y() - q.y()))
            p.setY(q.y());
        else
            p.setX(q.x());
    }
    if (!dragOutline) {
        shiftMode = currentShiftMode();
        // Most steps of a drag keep the glyph's bounds: each step that
        // changes them announces it (setDraggedOutline).
        dragOutline = beginEditOutlineInPlace(shiftMode == 1 ? tr("shift smooth") : tr("mouse move"));
        if (!dragOutline)
            return;
        // A private copy is needed because the outline is edited in place and its own buffer
        // changes with the first step.
        dragStartBuffer = pxb_clone(dragOutline->buffer());
    }
    // Holds the whole distance from the press, not the part since the last move, to match the
    // restored starting points. Moves to 5 and then to 8 shift the points by 8, not by 13.
    setMatrix(QZEBMatrix(1, 0, 0, 1, p.x() - q.x(), p.y() - q.y()));
    shiftMode = currentShiftMode();
    // Every move starts again from the points as they were at the press,
    // so rounding never builds up.
    // The points as shown, drawn and marked (a quadratic outline marks its
    // own points and draws cubic curves made from them).
    PXB_BUFFER* shown = dragOutline->drawingBuffer() ? pxb_clone(dragOutline->drawingBuffer()) : nullptr;
    PXB_BUFFER* shownMarks = dragOutline->buffer() ? pxb_clone(dragOutline->buffer()) : nullptr;
    // The copies of the shown state above have to be made before this line, which puts the buffer
    // back to the start of the drag and so loses the last step.
    if (dragStartBuffer)
        pxb_copy(dragOutline->buffer(), dragStartBuffer);
    QZEBffOutline* moved = editOutline(dragOutline);
    if (!moved) {
        // Back at the start (or refused): the restored points stand.
        dragOutline->updateBezierData();
        moved = dragOutline;
    }
    // The item may now hold another object than the one passed in, so the drag continues with the
    // one it reports.
    dragOutline = setDraggedOutline(moved, shown, shownMarks);
    pxb_delete(&shown);
    pxb_delete(&shownMarks);
}

void QZEBffFuncCharQuickMode::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !dragging)
        return;
    if (dragOutline) {
        // A drag that ends where it began changes nothing and keeps no step.
        const bool moved = !dragStartBuffer || pxb_compare(dragStartBuffer, dragOutline->buffer()) != 0;
        // A null outline closes the edit without a change to keep. The starting points are
        // released afterwards, once the comparison above no longer needs them.
        endEditOutline(moved ? dragOutline : nullptr);
        pxb_delete(&dragStartBuffer);
        dragOutline = nullptr;
    }
    // Cleared even if no edit was opened, so a click without a move ends the drag too.
    dragging = false;
}

void QZEBffFuncCharQuickMode::keyPressEvent(QKeyEvent* event)
{
    // Ignored first and accepted at the end, so that the early returns leave the key to other
    // handlers.
    event->ignore();
    // The arrows of the numeric keypad carry an extra modifier; without it they act like the
    // ordinary ones.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (key != Qt::Key_Left && key != Qt::Key_Up && key != Qt::Key_Right && key != Qt::Key_Down)
        return;
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier && modifiers != Qt::AltModifier)
        return;
    QZEBffOutline* outline = currentOutline();
    if (!outline || outline->currentSelection().isEmpty())
        return;
    // Shift gives ten times the step and Alt a tenth. Where t.sx / t.ux is 2, the left and right
    // keys move by 2, by 20 with Shift and by 0.2 with Alt.
    const double k = modifiers == Qt::ShiftModifier ? 10 : modifiers == Qt::AltModifier ? 0.1 : 1;
    const QZEBffCharTransform& t = glyphItem()->glyphTransform();
    // A zero divisor gives a step of 0 in that direction instead of an infinite one, and the key
    // then ends at the null test below.
    const double dx = t.ux != 0 ? k * t.sx / t.ux : 0;
    const double dy = t.uy != 0 ? k * t.sy / t.uy : 0;
    QPointF step;
    switch (key) {
    case Qt::Key_Left:
        step = {-dx, 0};
        editUndoText = tr("key move left");
        break;
    case Qt::Key_Up:
        step = {0, dy};
        editUndoText = tr("key move up");
        break;
    case Qt::Key_Right:
        step = {dx, 0};
        editUndoText = tr("key move right");
        break;
    default:
        step = {0, -dy};
        editUndoText = tr("key move down");
        break;
    }
    // The undo text was set in the switch and is cleared on this way out too, so that it does not
    // name a later edit.
    if (step.isNull()) {
        editUndoText.clear();
        return;
    }
    setMatrix(QZEBMatrix(1, 0, 0, 1, step.x(), step.y()));
    shiftMode = currentShiftMode();
    // The edit's result goes straight to endEditOutline, so a refused move arrives there as null
    // and closes the step, just as in mouseReleaseEvent.
    if (QZEBffOutline* edited = beginEditOutline(editUndoText))
        endEditOutline(editOutline(edited));
    event->accept();
    editUndoText.clear();
}
