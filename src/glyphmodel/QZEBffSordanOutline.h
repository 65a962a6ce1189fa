// An outline in the Sordan outline format: drawn from a cubic copy converted
// after every change (the glyph view marks every point with its kind and the
// contour's direction). Comes into being only as a clone.
#pragma once

#include "glyphmodel/QZEBffOutline.h"

class QZEBffSordanOutline : public QZEBffOutline
{
public:
    QZEBffSordanOutline(int count, const float* x, const float* y, const int16_t* kinds, double advance,
                        double lsb, int unitsPerEm);

    int outlineType() const override { return SordanType; }
    std::vector<QZEBffPointInfo> pointInfos() const override;
    void updateBezierData() override;
    QZEBffOutline* clone() const override;
};
