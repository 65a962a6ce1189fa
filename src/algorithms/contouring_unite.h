// Uniting the overlapping outer contours before an inward offset.
#pragma once

#include "algorithms/contouring_geometry.h"

#include <cstdint>

namespace contouring_detail {

double cncubicchords(Point p0, Point p1, Point p2, Point p3, double flatness);
bool cnunite(int16_t* kinds, float* x, float* y, int* n, int16_t* table, int tableSize);

} // namespace contouring_detail
