// A Sordan outline computed by the hidden-lines tool or the T-disconnector
// turned back into a cubic Bezier outline. Stretches that run along a
// segment of the cubic outline the tool started from (the reference) take
// that segment's control points, or the matching part of it; the rest is
// fitted anew. Internal unit 15000 per em; arguments by address, points from
// 1, working values in static storage (GUI thread only).
#pragma once

#include <cstdint>

enum : int {
    BACKTOBE_MAX_SAMPLES = 512,     // fitting samples of one stretch
    BACKTOBE_MAX_SEGMENT_SAMPLES = 256,
};

// Status 0 success, 1 an open input contour or no room to split at an
// inflection, 17 output capacity exceeded or a stretch too long to sample.
void backtobe_(const int* n, const int16_t* table, int16_t* kinds, const float* x, const float* y,
               const int16_t* ref_table, const int16_t* ref_kinds, const float* ref_x, const float* ref_y,
               const int* ref_count, int16_t* out_kinds, float* out_x, float* out_y, const int* capacity,
               int* out_count, float* tx, float* ty, float* scratch, float* chx, float* chy, float* chlen,
               const float* tolerance, int* status);
void backtobec_(const int* first, const int* last, int16_t* kinds, const float* x, const float* y,
                const int16_t* ref_table, const int16_t* ref_kinds, const float* ref_x, const float* ref_y,
                const int* ref_count, int16_t* out_kinds, float* out_x, float* out_y, const int* capacity,
                int* out_count, float* tx, float* ty, float* scratch, float* chx, float* chy, float* chlen,
                const float* tolerance, int* status);
// Reference segment from input point j to a later point of the run j..e:
// segment is the reference on-curve point it starts from (0 none), end the
// input point it reaches, direction +1 or -1, split 1 where the reference
// has a horizontal or vertical tangent at that point.
void matchseg_(const int* j, const int* e, const float* x, const float* y, const float* tx, const float* ty,
               const int16_t* ref_table, const int16_t* ref_kinds, const float* ref_x, const float* ref_y,
               const int* ref_count, int* segment, int* end, int* direction, int* split);
// Three points (control, control, corner) for the stretch from (ax, ay) to
// (bx, by) cut out of a reference segment; found 0 when none applies.
void cutorig_(const float* ax, const float* ay, const float* bx, const float* by, const int16_t* ref_table,
              const int16_t* ref_kinds, const float* ref_x, const float* ref_y, const int* ref_count,
              int16_t* out_kinds, float* out_x, float* out_y, int* found);
// Samples of the input points a..b: 2 (b - a) + 1 of them, each with a unit
// tangent and the parameter step to the next.
void legsamples_(const int* a, const int* b, const float* x, const float* y, const float* tx, const float* ty,
                 const float* chx, const float* chy, const float* chlen, float* sx, float* sy, float* stx,
                 float* sty, float* step, int* count);
// Cubic segments through m samples; out[1] is the first sample, 3 points per
// segment follow; written is their number plus 1.
void fitsamples_(const int* m, const float* sx, const float* sy, const float* stx, const float* sty,
                 const float* step, const float* tolerance, int16_t* out_kinds, float* out_x, float* out_y,
                 int* written);
void fit2_(const float* p0x, const float* p0y, const float* t0x, const float* t0y, const float* p1x,
           const float* p1y, const float* t1x, const float* t1y, const float* step, const float* scale,
           float* out_x, float* out_y, int16_t* out_kinds);
void fit3_(const float* sx, const float* sy, const float* stx, const float* sty, const float* scale,
           const float* tolerance, float* error, float* out_x, float* out_y, int16_t* out_kinds);
void midsample_(const float* p0x, const float* p0y, const float* t0x, const float* t0y, const float* p1x,
                const float* p1y, const float* t1x, const float* t1y, float* mx, float* my, float* d0, float* d1);
// Splits the fitted segments of points 1..count at their inflections; room
// is the output room left; status 1 when a split does not fit.
void splitinfl_(int* count, int16_t* kinds, float* x, float* y, const int* room, const float* limit, int* status);
