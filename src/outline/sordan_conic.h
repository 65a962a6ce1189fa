// Sordan outline to conic segments: refinement of the curve runs (junction
// points at large turns, curve points on the extrema) and the conversion of
// each contour into conic spans. Internal unit 15000 per em; arguments by
// address, points from 1.
#pragma once

#include <cstdint>

enum : int { CONIC_MAX_SAMPLES = 512 };

// Ends by moving the outline so that its smallest x is 0; x_shift, when
// given, receives the amount subtracted from every x.
void xqrefine_(float* x, float* y, int16_t* kinds, float* tx, float* ty, float* scratch, float* chx, float* chy,
               float* chl, float* header, int16_t* table, const int* capacity, const int* mode, int* count,
               int* margin, float* x_shift = nullptr);
void xqtoconic_(float* header, int16_t* table, const float* scale, int16_t* kinds, float* x, float* y,
                int16_t* out_kinds, float* out_x, float* out_y, const int* capacity, int* out_count,
                float* scratch, float* tx, float* ty, float* chl, float* chx, float* chy, const float* tolerance,
                const int* orientation, int* status);
void xqcontoconic_(const int* count, const int* first, const int* last, const float* scale, int16_t* kinds,
                   float* x, float* y, int16_t* out_kinds, float* out_x, float* out_y, const int* capacity,
                   int* out_count, float* scratch, float* tx, float* ty, float* chl, float* chx, float* chy,
                   const float* tolerance, int* status);
void inspoints_(const int* position, const int* n, int* count, const int* capacity, const float* new_x,
                const float* new_y, const int16_t* new_kinds, float* x, float* y, int16_t* kinds, int* status);
void biarcextremum_(const int16_t* kinds, const float* x, const float* y, const float* tx, const float* ty,
                    const float* chx, const float* chy, const int* i, float* ex, float* ey, int* flag);
void biarcsign_(const int* k, const int16_t* kinds, const float* x, const float* y, const float* tx,
                const float* ty, const float* scratch, const float* chx, const float* chy, const float* chl,
                int* sign);
// Samples of the sub-run a..b (5m - 4 of them for m points); returns their
// number, or -1 when they would exceed the room given.
int biarcsample_(const float* x, const float* y, const float* tx, const float* ty, const float* chx,
                 const float* chy, const float* chl, const int* a, const int* b, float* sx, float* sy, float* stx,
                 float* sty, int room);
void conicfit_(const int* n, const float* px, const float* py, const float* t0x, const float* t0y,
               const float* t1x, const float* t1y, float* cx, float* cy, float* shape, float* error);
void conic2pt_(const float* p0x, const float* p0y, const float* p1x, const float* p1y, const float* t0x,
               const float* t0y, const float* t1x, const float* t1y, float* cx, float* cy, float* shape, int* kind);
void angdiff2_(const float* a1, const float* a0, float* difference);
void angwrap_(const float* angle, float* wrapped);
