// Fitting and evaluating single cubic Bezier segments; cubic contours to
// Sordan points; the control point from two end tangents. Arguments by
// address; a segment "at i" is the points i .. i + 3 (from 1).
#pragma once

#include <cstdint>

enum : int { BEZFIT_FAILED = 32768 };

void bezfit_(const int* n, const float* sx, const float* sy, const float* dist, const float* t0x,
             const float* t0y, const float* t1x, const float* t1y, const float* scale, const float* tolerance,
             float* error, float* out_x, float* out_y, int16_t* out_kinds);
// The reason of bezfit_'s last failure, blank-padded to 32 characters.
const char* bezfit_diagnostic();
void bezpoint_(const float* x, const float* y, const int* i, const float* t, float* px, float* py);
void beztanang_(const float* x, const float* y, const int* i, const float* t, float* angle);
void bezturn_(const float* x, const float* y, const int* i, float* total);
// Whether the total turn bezturn_ reports for the segment is certainly at
// least bound in size, judged from its end tangents alone; false when only
// bezturn_ itself can tell.
bool bezturn_exceeds(const float* x, const float* y, int i, float bound);
void beztangt_(const float* x, const float* y, const int* i, float* t, const float* lo, const float* hi,
               const float* turning, const float* target);
void betoxq_(const int16_t* table, const float* scale, const int16_t* kinds, const float* x, const float* y,
             int16_t* out_kinds, float* out_x, float* out_y, const int* capacity, int* out_count, int* status);
int raysect_(int n, const float* x, const float* y, const float* t0x, const float* t0y, const float* t1x,
             const float* t1y, float* cx, float* cy, float* shape);
int tangent_intersection(int n, const float* x, const float* y, const float* t0x, const float* t0y,
                         const float* t1x, const float* t1y, float* cx, float* cy, int16_t* flag);
