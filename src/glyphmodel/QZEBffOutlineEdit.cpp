// QZEBffOutline: the edits of the glyph tools on the current selection. The
// outline library works on its own per-point or per-contour labels; each
// edit sets them from the selection, runs the library routine and takes the
// labels back as the new selection.
#include "glyphmodel/QZEBffMatrixTests.h"
#include "glyphmodel/QZEBffOutline.h"

#include "app/postMessage.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_build.h"
#include "outline/pxb_edit.h"
#include "outline/pxb_move.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("QZEBffOutline", text); }

// Transformation mode bit: neighbouring curve and tangent points follow.
constexpr int TransformSmooth = 1;

} // namespace

// No points give 0, because min_element on an empty range would return the end, which must not be
// read.
double QZEBffOutline::smallestX() const
{
    const int n = pointCount();
    if (n <= 0)
        return 0;
    return *std::min_element(outlineBuffer->x, outlineBuffer->x + n);
}

QZEBffOutline::Bearing QZEBffOutline::bearing() const
{
    return {pxb_left_side_bearing(outlineBuffer), smallestX()};
}

// Keeps the distance between the side bearing and the smallest x as it was before the edit. With a
// bearing of 60 and a smallest x of 50 before, an edit that brings the smallest x to 30 sets the
// bearing to 40.
void QZEBffOutline::keepBearing(const Bearing& before)
{
    pxb_set_metrics(outlineBuffer, pxb_char_number(outlineBuffer), pxb_advance_width(outlineBuffer),
                    smallestX() + before.lsb - before.xmin);
}

void QZEBffOutline::takeLibrarySelection()
{
    // The labels must be read before the next call releases them. They also have to match the
    // buffer's present points and contours, as selectFromLabels counts by those.
    selectFromLabels(outlineBuffer->selection, pxb_selection_mode(outlineBuffer));
    pxb_selection(outlineBuffer, PXB_SELECTION_FREE);
    updateBezierData();
}

void QZEBffOutline::transformSelectedPoints(const QTransform& matrix, int mode)
{
    if (matrix.isIdentity() || selection.isEmpty() || !canEdit())
        return;
    // Must be taken before any point moves, since keepBearing needs the old smallest x.
    const Bearing before = bearing();
    int32_t* mask = selectedPointMask();
    const int n = pointCount();
    int status = 0;
    double dx = 0, dy = 0;
    // A pure shift goes to the library, which can let neighbouring points follow if the mode asks
    // for it. Any other matrix is applied below to exactly the selected points, without regard to
    // the mode.
    if (isTranslation(matrix, &dx, &dy)) {
        if (pxb_set_selection(outlineBuffer, mask, PXB_SELECT_POINTS) == PXB_OK) {
            status = (mode & TransformSmooth)
                ? pxb_shift_selected_points_smooth(outlineBuffer, float(dx), float(dy))
                : pxb_shift_selected_points(outlineBuffer, float(dx), float(dy));
        }
    } else {
        for (int i = 0; i < n; ++i) {
            if (!mask[i])
                continue;
            const QPointF p = matrix.map(QPointF(outlineBuffer->x[i], outlineBuffer->y[i]));
            outlineBuffer->x[i] = float(p.x());
            outlineBuffer->y[i] = float(p.y());
        }
    }
    pointsChanged();
    keepBearing(before);
    if (status)
        postMessage(tr("[ERROR] pxb_shift_selected_points() failed with error code %1").arg(status), true);
}

// Shared frame of the edits at a position: it labels the selected points, runs the routine and
// takes the labels back. It returns true also when no edit was attempted, so only false tells of a
// failed routine or header update.
bool QZEBffOutline::editAtPosition(int (*routine)(PXB_BUFFER*, float, float), double x, double y,
                                   const char* message)
{
    if (!outlineBuffer || pxb_set_selection(outlineBuffer, selectedPointMask(), PXB_SELECT_POINTS) != PXB_OK
        || !isEditable())
        return true;
    const Bearing before = bearing();
    int status = routine(outlineBuffer, float(x), float(y));
    // The header is refreshed only after a successful routine, and its own failure takes over the
    // status.
    if (status == 0)
        status = pxb_update_header(outlineBuffer, false, true);
    // Runs after a failure too, so that the labels set above are released and the drawing copy is
    // rebuilt from what the buffer now holds.
    takeLibrarySelection();
    keepBearing(before);
    if (status)
        postMessage(tr(message).arg(status), true);
    return status == 0;
}

bool QZEBffOutline::changePointLabel(double x, double y)
{
    // QT_TRANSLATE_NOOP only marks the text for translation; editAtPosition looks it up when it
    // has an error to report.
    return editAtPosition(pxb_change_point_label, x, y,
                          QT_TRANSLATE_NOOP("QZEBffOutline", "[ERROR] Change point label failed with error code %1."));
}

bool QZEBffOutline::insertPoint(double x, double y)
{
    return editAtPosition(pxb_insert_point, x, y,
                          QT_TRANSLATE_NOOP("QZEBffOutline", "[ERROR] Insert point failed with error code %1."));
}

void QZEBffOutline::removeSelected()
{
    if (!outlineBuffer || !isEditable())
        return;
    int status = 0;
    switch (selection.mode) {
    case OutlineSelectPoints:
        if (pxb_set_selection(outlineBuffer, selectedPointMask(), PXB_SELECT_POINTS) != PXB_OK)
            return;
        status = pxb_remove_selected_points(outlineBuffer);
        if (status)
            postMessage(tr("[ERROR] pxb_remove_selected_points() failed with error code %1.").arg(status), true);
        break;
    // These three modes differ only in which contours selectedContourMask answers; the removal is
    // the same.
    case OutlineSelectContours:
    case OutlineSelectContourGroups:
    case OutlineSelectCharacter:
        if (pxb_set_selection(outlineBuffer, selectedContourMask(), PXB_SELECT_CONTOURS) != PXB_OK)
            return;
        status = pxb_remove_selected_contours(outlineBuffer);
        if (status)
            postMessage(tr("[ERROR] pxb_remove_selected_contours() failed with error code %1.").arg(status), true);
        break;
    default:
        return;
    }
    // Reached after a library error as well; the selection then follows the labels the routine
    // left behind.
    takeLibrarySelection();
}

void QZEBffOutline::appendSelectedContours(QZEBffOutline* source)
{
    // The source must have one of the known selection modes. Its selection decides what is copied;
    // that of this outline plays no part.
    if (!source || !source->outlineBuffer || !outlineBuffer || source->selection.mode < OutlineSelectPoints
        || source->selection.mode > OutlineSelectCharacter)
        return;
    // Drops old labels of the target first, because takeLibrarySelection turns whatever labels are
    // there after the append into the new selection.
    pxb_set_selection(outlineBuffer, nullptr, PXB_SELECT_NONE);
    if (!isEditable())
        return;
    // Mode 1 reads like mode 2 here: whole contours holding a selected point.
    if (pxb_set_selection(source->outlineBuffer, source->selectedContourMask(), PXB_SELECT_CONTOURS) != PXB_OK)
        return;
    // Reads the labels just set on the source, so nothing may change the source's points or
    // contours in between.
    const int status = pxb_append_selected_contours(outlineBuffer, source->outlineBuffer);
    if (status)
        postMessage(tr("[ERROR] pxb_append_selected_contours() failed with error code %1.").arg(status), true);
    takeLibrarySelection();
}
