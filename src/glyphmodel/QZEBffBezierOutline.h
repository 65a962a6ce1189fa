// A cubic outline (CFF glyphs, the placeholder glyph): its own buffer is its
// drawing copy; dragging a control point keeps the control on the other
// side of its on-curve point in line.
#pragma once

#include "glyphmodel/QZEBffOutline.h"

class QZEBffBezierOutline : public QZEBffOutline
{
public:
    QZEBffBezierOutline(int count, const float* x, const float* y, const int16_t* kinds, double advance,
                        double lsb, int unitsPerEm);

    int outlineType() const override { return BezierType; }
    void movePoint(int index, double viewX, double viewY, QZEBffCharTransform* transform) override;
    QZEBffOutline* clone() const override;
};
