// Tangents of a Sordan outline's points from chord-length cubic splines over
// each curve run, their correction into consistent arcs, and the biarc tools.
// Arguments by address, points from 1, arrays parallel to the point arrays.
#pragma once

#include <cstdint>

void tangents_(const int* first, const int* last, const int16_t* kinds, const float* x, const float* y,
               float* tx, float* ty, float* scratch, float* chx, float* chy, float* chlen);
void splinetan_(const int* s, const int* e, const int* first, const int* last, const int16_t* kinds,
                const float* x, const float* y, float* tx, float* ty, float* scratch, float* chx, float* chy,
                float* chlen);
void splinetanc_(const int* s, const int* e, const float* x, const float* y, float* tx, float* ty,
                 float* scratch, float* chlen);
// The unit vector in float of a tangent (vx, vy) the spline gave: each part
// divided by hypot(vx, vy), or the tangent as it is where that is 0.
void unit_tangent(double vx, double vy, float* tx, float* ty);
void chords_(const int* from, const int* to, const int* first, const int* last, const int16_t* kinds,
             const float* x, const float* y, float* chx, float* chy, float* chlen);
void tancorr_(const int* s, const int* e, const int16_t* kinds, const float* x, const float* y, float* tx,
              float* ty, float* scratch, float* cpx, float* cpy);
void tanrot_(const float* sign, const float* a1, const float* a2, const float* b1, const float* b2, float* tx,
             float* ty, int* turned);
void legcheck_(const float* cx, const float* cy, const float* t0x, const float* t0y, const float* t1x,
               const float* t1y, float* a, float* b, float* d0, float* d1, int* sign);
void legfit_(const float* p0x, const float* p0y, const float* t0x, const float* t0y, const float* p1x,
             const float* p1y, const float* t1x, const float* t1y, float* jx, float* jy, float* r0, float* c0x,
             float* c0y, float* r1, float* c1x, float* c1y, int* status);
