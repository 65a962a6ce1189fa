#include "glyphtools/outlineEditHelpers.h"

#include "glyphview/QZEBffOutline.h"
#include "outline/pxb_buffer.h"

#include <cmath>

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
