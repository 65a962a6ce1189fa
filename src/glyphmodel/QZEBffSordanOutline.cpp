/*
 * Builds an outline in the Sordan format from parallel point arrays, converts it to a cubic copy
 * for drawing, and clones itself from its own buffer.
 */
#include "glyphmodel/QZEBffSordanOutline.h"

#include "glyphmodel/QZEBffCharTransform.h"

#include "outline/pxb_buffer.h"
#include "outline/pxb_convert.h"
#include "outline/pxb_transform.h"

QZEBffSordanOutline::QZEBffSordanOutline(int count, const float* x, const float* y, const int16_t* kinds,
                                         double advance, double lsb, int unitsPerEm)
    : QZEBffOutline(count, x, y, kinds, advance, lsb, unitsPerEm, PXB_OUTLINE_SORDAN)
{
    updateBezierData();
}

std::vector<QZEBffPointInfo> QZEBffSordanOutline::pointInfos() const { return QZEBffOutline::pointInfos(); }

void QZEBffSordanOutline::updateBezierData()
{
    rebuildDrawingCopy(&pxb_sordan_to_bezier, 15000, true);
}

QZEBffOutline* QZEBffSordanOutline::clone() const
{
    const PXB_BUFFER* b = outlineBuffer;
    auto* copy = new QZEBffSordanOutline(b->point_count, b->x, b->y, b->kinds, b->advance_width,
                                         b->left_side_bearing, pxb_units_per_em(b, 15000));
    // The constructor takes only points, metrics and em, so the copy passes through finishClone
    // before the caller gets it.
    finishClone(copy);
    return copy;
}
