// The routines of the contouring driver besides its entry contouring_
// (declared with the tool glue): scaling, the straightening of flat cubic
// segments, the start of contours that close with a line, the marks of
// points that the offset and the fit keep in place, and the fit of the
// result contour by contour. Arguments by address, points from 1.
#pragma once

#include <cstdint>

enum : int {
    CN_STATUS_REFUSED = 1,       // no memory, too many input contours, unusable input, or nothing left
    CN_STATUS_NO_DISTANCE = 11,  // no distance set has a distance
    CN_STATUS_FULL = 17,         // a point list or table of the call is full
    CN_INPUT_CONTOURS = 300,     // contours of the input
    CN_OUTPUT_POINTS = 20000,    // the fitted result and the kept original
};

// Multiplies x(1..n), y(1..n) and header values 8 to 15 by the factor.
void cnscale_(const float* factor, const int* n, float* x, float* y, float* header);
// Straightens nearly flat cubic segments (both controls within one unit of
// the chord's line); n shrinks by the dropped controls.
void cnflatseg_(int* n, int16_t* kinds, float* x, float* y);
// A contour that starts with a curve and closes with a straight line starts
// where that line begins instead.
void cnlinestart_(const int16_t* table, int16_t* kinds, float* x, float* y);
// Curve points of the Sordan outline lying exactly on an on-curve point of
// the input (kind other than 14) are marked as join points.
void cnmarkorig_(const int* n, int16_t* wkind, const float* wx, const float* wy, const int* ninput,
                 const int16_t* kinds, const float* x, const float* y);
// Curve points closer than one unit to a join point of cnjoin are marked.
void cnmarkjoin_(const int* n, int16_t* wkind, const float* wx, const float* wy);
// The cubic fit of every contour (contour c ends at cnfitend(c), counted
// from 0) into the output arrays; contours of three points or fewer are left
// out. Status 17 when the output is full. A fitted contour that crosses
// itself once its points are rounded to grid (internal units per output
// unit; 0: not rounded) is fitted again, closer.
void cnfit_(int16_t* kinds, float* x, float* y, const int* n, const int* ncont, const int* cnfitend, float* w1,
            float* w2, float* w3, float* w4, float* w5, float* w6, const float* scale, const float* tolerance,
            int16_t* out_kinds, float* out_x, float* out_y, int32_t* fitwork, int* nout, const int* out_capacity,
            int* status, float grid = 0.0f);

