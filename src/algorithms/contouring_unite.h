// Uniting the overlapping outer contours before an inward offset, and the
// shapes laid over another contour before any offset.
#pragma once

#include "algorithms/contouring_geometry.h"

#include <cstdint>

namespace contouring_detail {

double cncubicchords(Point p0, Point p1, Point p2, Point p3, double flatness);
// Whether a contour that runs the way its depth does not call for comes
// near another (a bar drawn the outer way that juts out of a stroke): a
// shape laid over the contour around it, which FreeType fills, not its
// hole. One that lies apart inside another stays a hole, as its nesting
// says.
bool cnshapeslaidover(const int16_t* table, const int16_t* kinds, const float* x, const float* y, int n);
bool cnunite(int16_t* kinds, float* x, float* y, int* n, int16_t* table, int tableSize);

} // namespace contouring_detail
