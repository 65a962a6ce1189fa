// Offset contour construction: every closed contour of the working outline
// is offset point by point along the normals of its tangents, corners are
// mitred, rounded or (inner corners) kept as a crossing pair, then the
// contour is cleaned up, its loops removed and it is split at its
// self-crossings. Arguments by address, points from 1, status last; static
// work storage, not reentrant.
#pragma once

#include <cstdint>

void offsetpass_(const int* capacity, int* count, int16_t* kinds, float* x, float* y, float* frame1,
                 const int* elem_capacity, int* elem_count, int16_t* skind, float* sx, float* sy, float* frame2,
                 float* w6, float* w4, float* w5, float* w1, float* w2, float* w3, float* w7, float* w8, float* w9,
                 int* ncont, int16_t* table, const int* piece_limit, const int* cndepth, int* clist, int* status,
                 int* record);
// The pass's contour table is rebuilt with room for 6 words per allowed piece
// (piece_limit): the caller's table must hold 6 * piece_limit words.

// Offsets the closed contour first..last (direction +1 counter-clockwise,
// -1 clockwise; depth sign +1 outer, -1 hole); last grows by the points the
// corners insert. Status 1 when the working outline is full.
void offsetcont_(const int* capacity, int* count, int16_t* kinds, float* x, float* y, float* w6, float* w4,
                 float* w5, float* w1, float* w2, float* w3, const int* first, int* last, const float* direction,
                 const float* depth_sign, int* status);
// Moves one point by the x and y distances along the normal of the unit
// tangent (tx, ty), times the factor.
void offsetpt_(float* x, float* y, const float* tx, const float* ty, const float* xdist, const float* ydist,
               const float* factor);
// Corner treatments at point i (still at its unmoved place); i (and last)
// advance past the points they insert. Status 1 when the outline is full.
void innercorner_(const int* capacity, int* count, int16_t* kinds, float* x, float* y, float* tx, float* ty,
                  float* work, int* i, const float* tinx, const float* tiny, const float* toutx, const float* touty,
                  const float* factor, const float* xdist, const float* ydist, int* status);
void roundcorner_(const int* capacity, int* count, int16_t* kinds, float* x, float* y, float* tx, float* ty,
                  float* work, int* i, const float* tinx, const float* tiny, const float* toutx, const float* touty,
                  const int* first, int* last, const float* factor, int* status);
void mitrecorner_(const int* capacity, int* count, int16_t* kinds, float* x, float* y, float* tx, float* ty,
                  float* work, int* i, const float* tinx, const float* tiny, const float* toutx, const float* touty,
                  const int* first, int* last, const float* factor, int* status);
// Short-edge searches of a mitred corner along the other side's offset line
// (l1 -> l2): status 0 found (the corner is done), 2 nothing found, 1 full.
void backsearch_(const int* capacity, int* count, int16_t* kinds, float* x, float* y, float* tx, float* ty,
                 float* work, int* i, const float* tinx, const float* tiny, const float* toutx, const float* touty,
                 const int* first, int* last, const float* factor, const float* l1x, const float* l1y,
                 const float* l2x, const float* l2y, int* status);
void fwdsearch_(const int* capacity, int* count, int16_t* kinds, float* x, float* y, float* tx, float* ty,
                float* work, int* i, const float* tinx, const float* tiny, const float* toutx, const float* touty,
                const int* first, int* last, const float* factor, const float* l1x, const float* l1y,
                const float* l2x, const float* l2y, int* status);
// Where the line l1 -> l2 meets the offset of segment a -> b (corner at i):
// status 1 with the point and the offset's direction there, 2 when not.
void segoffsect_(const int16_t* kinds, const float* x, const float* y, const float* tx, const float* ty,
                 const float* work, const int* i, const int* a, const int* b, const float* factor,
                 const float* tinx, const float* tiny, const float* l1x, const float* l1y, const float* l2x,
                 const float* l2y, float* sx, float* sy, float* dx, float* dy, int* status);
// Deletes the contour first..last (last becomes first - 1) when its box is
// not wider than twice the x distance or not higher than twice the y
// distance.
void dropsmall_(int* count, int16_t* kinds, float* x, float* y, float* a, float* b, float* c, const int* first,
                int* last);

// Tangents of the curve runs of points 1..count (splinetan_ over each run,
// from the point before it to the first point after it).
void runtangents_(const int* count, const int16_t* kinds, const float* x, const float* y, float* tx, float* ty,
                  float* work, float* chlen, float* chx, float* chy);
// Every join mark of points 1..count becomes a plain curve point.
void unmarkjoin_(const int* count, int16_t* kinds);
// Moves points p+1..count up by n and writes the n new points at p+1..p+n,
// together with three float arrays; status 1 and nothing changed when
// count + n is not below the capacity.
void insafter_(const int* p, const int* n, int* count, const int* capacity, const int16_t* new_kinds,
               const float* new_x, const float* new_y, const float* new_a, const float* new_b, const float* new_c,
               int16_t* kinds, float* x, float* y, float* a, float* b, float* c, int* status);
// Deletes the n points after p from x, y, three float arrays and the kinds.
void delpoints_(const int* p, const int* n, float* x, float* y, float* a, float* b, float* c, int16_t* kinds,
                int* count);
