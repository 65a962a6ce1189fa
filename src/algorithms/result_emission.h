// The result contours of the overlap removal written back as Sordan points:
// source points are reused wherever the result follows them, meeting points
// become corners, and curve points are added on arcs where pieces of arcs
// would otherwise be lost. Coordinates are rounded to whole units, halves
// away from zero.
#pragma once

#include <cstdint>

class ResultOrder;

// Every result contour in the order of the result nesting; status 1 when the
// capacity would be exceeded (the points written so far remain).
void emitres_(ResultOrder& ro, const int* capacity, int* count, int16_t* kinds, float* x, float* y, int* status);
// Appends one point at the rounded position, returned in lastx, lasty.
void putpt_(const int* capacity, int* count, int16_t* kinds, float* x, float* y, const int* kind, const float* px,
            const float* py, float* lastx, float* lasty, int* status);
// The point at chord distance step from (x0, y0) on the circle about
// (cx, cy), counter-clockwise for r > 0.
void arcstep_(const float* x0, const float* y0, const float* r, const float* cx, const float* cy, const float* step,
              float* px, float* py);
// Removes corner and tangent points lying on a straight line between their
// neighbours.
void dropcol_(int* count, int16_t* kinds, float* x, float* y);
