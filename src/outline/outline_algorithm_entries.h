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
// What the last failed contouring_ call on this thread refused, beside its
// status: one of the reasons below and the number it concerns (the limit
// met, or the contour at fault, from 1); CN_REFUSAL_NONE and 0 after a call
// that succeeded.
enum : int {
    CN_REFUSAL_NONE = 0,
    CN_REFUSAL_NO_MEMORY,        // its work storage could not be made
    CN_REFUSAL_COORDINATES,      // a coordinate, distance or factor not finite or too far out (the contour)
    CN_REFUSAL_INPUT_CONTOURS,   // more contours than it takes (the limit)
    CN_REFUSAL_WORK_POINTS,      // the outline with its curve points, or a pass's offset, needs more points
                                 // than its work arrays hold (the limit)
    CN_REFUSAL_NO_DISTANCE,      // no distance set has a distance
    CN_REFUSAL_NOTHING_LEFT,     // the distance leaves nothing of the outline
    CN_REFUSAL_RESULT_CONTOURS,  // the offset has more contours than the fit takes (the limit)
    CN_REFUSAL_RESULT_POINTS,    // the result, with the original kept, has more points than it returns (the limit)
    CN_REFUSAL_STEP,             // a step failed on the outline (nesting, overlap removal, fit)
};
void contouring_refusal_(int* reason, int* value);
void hiddenlines_(int16_t* table, int16_t* kinds, float* x, float* y, int* count, const int* contour_count,
                  int16_t* out_kinds, float* out_x, float* out_y, const int* out_capacity, int16_t* out_table,
                  const int* out_table_size, int16_t* work_kinds, float* work_x, float* work_y,
                  const int* work_capacity, float* w1, float* w2, float* w3, float* w4, float* w5, float* w6,
                  const float* tolerance, const int* operation, int* status);
void discosubprepare(const int* capacity, int16_t* table, int16_t* kinds, float* x, float* y, int* count,
                     const int* contour_count, const int* mode, const int* overlap, const int* anchor1,
                     const int* anchor2, const int* contour1, const int* contour2, int* status);
