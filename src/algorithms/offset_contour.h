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
