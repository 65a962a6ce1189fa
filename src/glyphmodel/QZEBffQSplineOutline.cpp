/*
 * Builds a quadratic outline from parallel point arrays, keeps a cubic copy of it for drawing, and
 * duplicates itself by constructing a new outline from its own buffer.
 */
#include "glyphmodel/QZEBffQSplineOutline.h"

#include "outline/pxb_buffer.h"
#include "outline/pxb_convert.h"

QZEBffQSplineOutline::QZEBffQSplineOutline(int count, const float* x, const float* y, const int16_t* kinds,
                                           double advance, double lsb, int unitsPerEm)
    : QZEBffOutline(count, x, y, kinds, advance, lsb, unitsPerEm, PXB_OUTLINE_QUADRATIC)
{
    // Called here because a virtual call made in the base constructor would not reach this
    // override.
    updateBezierData();
}

void QZEBffQSplineOutline::updateBezierData()
{
    // TrueType's customary em when the buffer does not know its own.
    rebuildDrawingCopy(&pxb_qspline_to_bezier, 2048, false);
}

QZEBffOutline* QZEBffQSplineOutline::clone() const
{
    const PXB_BUFFER* b = outlineBuffer;
    auto* copy = new QZEBffQSplineOutline(b->point_count, b->x, b->y, b->kinds, b->advance_width,
                                          b->left_side_bearing, pxb_units_per_em(b, 15000));
    finishClone(copy);
    return copy;
}
