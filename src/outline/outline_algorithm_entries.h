// The entries of the outline algorithms that the tool glue calls: offset
// contours, boolean operations on contours and the T-disconnector. They are
// declared here, beside the glue, and defined by the algorithms folder, which
// itself builds on this library's point, contour and curve routines: whoever
// links the glue links the algorithms too. Arguments by address, points from
// 1, status in the last argument.
#pragma once

#include <cstdint>

void contouring_(float* header, int16_t* table, const int* table_size, int16_t* kinds, float* x, float* y,
                 const float* units, const float* factor_x, const float* factor_y, const float* distances,
                 const int* not_cut_corners, const int* keep_original, const int* mode, const int* not_keep_baseline,
                 const int* fifth, int* status);
void hiddenlines_(int16_t* table, int16_t* kinds, float* x, float* y, int* count, const int* contour_count,
                  int16_t* out_kinds, float* out_x, float* out_y, const int* out_capacity, int16_t* out_table,
                  const int* out_table_size, int16_t* work_kinds, float* work_x, float* work_y,
                  const int* work_capacity, float* w1, float* w2, float* w3, float* w4, float* w5, float* w6,
                  const float* tolerance, const int* operation, int* status);
void discosubprepare(const int* capacity, int16_t* table, int16_t* kinds, float* x, float* y, int* count,
                     const int* contour_count, const int* mode, const int* overlap, const int* anchor1,
                     const int* anchor2, const int* contour1, const int* contour2, int* status);
