// Cubic Bezier fit of one Sordan contour: every run of curve points is cut at
// join points, inflections and horizontal or vertical extremes, sampled along
// its biarcs and approximated by as few conic pieces as the tolerance allows,
// each written as one cubic segment. Arguments by address; points counted
// from 0 here.
#pragma once

#include <cstdint>

void fitcont_(const int* mode, const int* first, const int* last, const float* scale, int16_t* kinds,
              const float* x, const float* y, int16_t* out_kinds, float* out_x, float* out_y, const int* out_capacity,
              int* out_count, float* work, float* tx, float* ty, float* chlen, float* chx, float* chy,
              const float* tolerance, int* status, int* out_index);
