#include "glyphtools/outlineEditHelpers.h"

#include "glyphmodel/QZEBffOutline.h"
#include "outline/pxb_buffer.h"

#include "app/postMessage.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The longest step from one point to the next a 'glyf' record holds.
const long MAX_GLYF_STEP = 32767;
// A charstring moves from point to point in 16.16 numbers: a step must stay
// below 32,768 units.
const double MAX_CHARSTRING_STEP = 32767.0 + 65535.0 / 65536.0;

} // namespace

bool canEditSelection(QZEBffOutline* outline)
{
    if (!outline || !outline->buffer())
        return false;
    PXB_BUFFER* buffer = outline->buffer();
    const int n = pxb_point_count(buffer);
    return n > 0 && !outline->currentSelection().isEmpty() && outline->isEditable() && pxb_capacity(buffer) >= n;
}

bool isOutlineCoordinate(double value)
{
    return std::isfinite(value) && value >= -32768.0 && value <= 32767.0;
}

bool outlineStepsFit(const PXB_BUFFER* buffer)
{
    const int n = pxb_point_count(buffer);
    if (n < 1)
        return true;
    if (pxb_outline_kind(buffer) != PXB_OUTLINE_QUADRATIC) {
        // The points are written in their order, the first as a step from
        // the origin.
        double x = 0, y = 0;
        for (int i = 0; i < n; ++i) {
            if (std::fabs(double(buffer->x[i]) - x) > MAX_CHARSTRING_STEP ||
                std::fabs(double(buffer->y[i]) - y) > MAX_CHARSTRING_STEP)
                return false;
            x = buffer->x[i];
            y = buffer->y[i];
        }
        return true;
    }
    if (n < 2)
        return true;
    // Implied on-curve points are not stored, so steps run between points
    // that need not be neighbours in the buffer: the extent bounds them all.
    const float* axes[2] = {buffer->x, buffer->y};
    for (const float* v : axes) {
        const auto [lo, hi] = std::minmax_element(v, v + n);
        if (std::lround(*hi) - std::lround(*lo) > MAX_GLYF_STEP)
            return false;
    }
    return true;
}

bool outlineFits(const PXB_BUFFER* buffer)
{
    const int n = pxb_point_count(buffer);
    for (int i = 0; i < n; ++i)
        if (!isOutlineCoordinate(buffer->x[i]) || !isOutlineCoordinate(buffer->y[i]))
            return false;
    return outlineStepsFit(buffer);
}

KeptBearing keepBearingBefore(const PXB_BUFFER* buffer)
{
    return {pxb_left_side_bearing(buffer), pxb_xmin(buffer)};
}

void finishPointEdit(QZEBffOutline* outline, const KeptBearing& before)
{
    PXB_BUFFER* buffer = outline->buffer();
    pxb_update_header(buffer, false, true);
    outline->updateBezierData();
    pxb_set_metrics(buffer, pxb_char_number(buffer), pxb_advance_width(buffer),
                    before.lsb + (pxb_xmin(buffer) - before.xmin));
}

std::unique_ptr<QZEBffOutline> wholeCopy(QZEBffOutline* outline)
{
    std::unique_ptr<QZEBffOutline> copy(outline->clone());
    if (!copy || !copy->isEditable() || copy->pointCount() != outline->pointCount())
        return nullptr;
    return copy;
}

QZEBffOutline* runOnCopyWith(QZEBffOutline* outline, int (*routine)(void*, PXB_BUFFER*, const int32_t*),
                             void* context, const QString& errorFormat)
{
    if (!canEditSelection(outline))
        return nullptr;
    std::unique_ptr<QZEBffOutline> copy = wholeCopy(outline);
    if (!copy)
        return nullptr;
    PXB_BUFFER* buffer = copy->buffer();
    const KeptBearing kept = keepBearingBefore(buffer);
    const int status = routine(context, buffer, outline->selectedContourMask());
    if (status != 0) {
        postMessage(errorFormat.arg(status), true);
        return nullptr;
    }
    // A result the font cannot hold would be taken here and refused only
    // by the save, for the whole file.
    if (!outlineFits(buffer) && outlineFits(outline->buffer())) {
        postMessage(QObject::tr("[ERROR] Result refused: the points would leave the coordinate range."), true);
        return nullptr;
    }
    finishPointEdit(copy.get(), kept);
    QZEBOutlineSelection none = copy->currentSelection();
    none.clear();
    copy->setSelection(none);
    return copy.release();
}
