// A quadratic outline (TrueType 'glyf' glyphs): edited as it is stored,
// drawn from a cubic copy converted after every change.
#pragma once

#include "glyphmodel/QZEBffOutline.h"

class QZEBffQSplineOutline : public QZEBffOutline
{
public:
    QZEBffQSplineOutline(int count, const float* x, const float* y, const int16_t* kinds, double advance,
                         double lsb, int unitsPerEm);

    int outlineType() const override { return QuadraticType; }
    void updateBezierData() override;
    QZEBffOutline* clone() const override;
};
