// Cubic Bezier contours to Sordan contours, where every point lies on the
// contour: each cubic segment becomes a few curve points placed so that the
// tangent turns by a bounded angle from one to the next, and each on-curve
// input point gets the kind its turning angle calls for (12 start, 13 corner,
// 14 curve point, 15 tangent point).
//
// One conversion in three tunings, one per outline algorithm: contouring,
// hidden lines and the T-disconnector. Arguments by address, points from 1,
// status in the last argument: 0, or 17 when the output is full (the count is
// then one past the capacity).
#pragma once

#include <cstdint>

struct SORDAN_TUNING {
    float corner_angle;        // a turning above this makes an on-curve point a corner (radians)
    float step_angle;          // tangent turning between consecutive curve points (radians)
    bool straight_inflection;  // a nearly straight segment with an inflection gets one point
    float largest_gap;         // largest parameter gap between curve points of a segment
    bool start_at_corner;      // rotate each output contour to start at a corner
    int parameter_capacity;    // room for the parameters of one segment
    float longest_chord;       // longest chord between curve points of a segment; 0 takes
                               // any chord and leaves the gaps as one walk splits them
    float largest_sagitta;     // largest distance of the curve from a chord between its
                               // curve points; 0 takes any (only with a chord limit)
};

extern const SORDAN_TUNING SORDAN_CONTOURING;
extern const SORDAN_TUNING SORDAN_HIDDEN_LINES;
extern const SORDAN_TUNING SORDAN_DISCONNECTOR;

// The conversion itself. count is the number of input points: the contour
// walk ends at the first contour of the table that does not lie inside them.
// The input is tidied in place: control points are snapped (bezsnap_) and a
// contour whose first segment collapses starts after it.
void sordan_convert(const SORDAN_TUNING& tuning, const int16_t* table, const float* scale, int16_t* kinds, float* x,
                    float* y, int count, int16_t* out_kinds, float* out_x, float* out_y, const int* capacity,
                    int* out_count, int* status);

// The hidden-lines and T-disconnector tunings by name.
void betoxqhl_(const int16_t* table, const float* scale, int16_t* kinds, float* x, float* y, const int* count,
               int16_t* out_kinds, float* out_x, float* out_y, const int* capacity, int* out_count, int* status);
void betoxqnostpcor_(const int16_t* table, const float* scale, int16_t* kinds, float* x, float* y, const int* count,
                     int16_t* out_kinds, float* out_x, float* out_y, const int* capacity, int* out_count,
                     int* status);

// The alternative conversion of contouring: the curve points of a cubic are
// spread by its length (2 to 9 of them, one per 500 units), those of a long
// segment kept 20 units from its ends; corners where the turning exceeds
// 0.17 radians. No contour is dropped and no start is rotated.
void betoxqlen_(const int16_t* table, const float* scale, int16_t* kinds, float* x, float* y, const int* count,
                int16_t* out_kinds, float* out_x, float* out_y, const int* capacity, int* out_count, int* status);
// Runs betoxqlen_ on the header's point count (value 7) with scale 1, then
// rebuilds the table from the output (status 17 when it cannot hold it) and
// stores the output's count in value 7.
void cnaltconv_(float* header, int16_t* table, const int* table_size, float* scale, int16_t* kinds, float* x,
                float* y, int16_t* out_kinds, float* out_x, float* out_y, const int* capacity, int* status);
