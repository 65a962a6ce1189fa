// Cubic Bezier fit of one Sordan contour: every run of curve points is cut at
// join points, inflections and horizontal or vertical extremes, sampled along
// its biarcs and approximated by as few conic pieces as the tolerance allows,
// each written as one cubic segment. Arguments by address; points counted
// from 0 here.
//
// fitcont_ fits the points first .. last of the working outline (kinds, x, y;
// kinds 12 start, 13 corner, 14 curve point, 15 tangent point, 10014 a curve
// point that must end a fit segment; the marks of first .. last - 1 are
// turned into 14 in place). The work arrays (work, tx, ty, chlen, chx, chy)
// are indexed like the points and need room for last + 1 entries.
//
// The result goes to out_kinds, out_x, out_y and out_index from position
// *out_count on (12 the contour start, 15 on-curve, 14 control point;
// coordinates times *scale; out_index the input point a result point came
// from, -1 for control points). *out_count is the number of result points
// and grows with every point written; *out_capacity is the number of points
// the result arrays hold. A point that would not fit is not written: status
// 17 and the contour is left unfinished. Status 17 also for a segment of more
// than 511 sample intervals (more than 103 points without a break).
#pragma once

#include <cstdint>

enum : int {
    FIT_STATUS_FULL = 17,  // result arrays full, or a segment too long for the sample buffer
};

void fitcont_(const int* mode, const int* first, const int* last, const float* scale, int16_t* kinds,
              const float* x, const float* y, int16_t* out_kinds, float* out_x, float* out_y, const int* out_capacity,
              int* out_count, float* work, float* tx, float* ty, float* chlen, float* chx, float* chy,
              const float* tolerance, int* status, int* out_index);
