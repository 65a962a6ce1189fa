// Repairs of one offset contour at point level: sharp bends are marked, the
// loops that fold the offset over itself are found around them and cut out,
// back-and-forth pairs are merged, short end chords of curve runs lengthened
// and near points merged. Arguments by address, points from 1, status last;
// static work storage, not reentrant.
#pragma once

#include <cstdint>

// Post-processing of contour c (points F..L) after its offset; runs the
// element pass and stores the first point of the result in clist(c).
void offsetpost_(const int* capacity, int* count, int16_t* kinds, float* x, float* y, float* frame1,
                 const int* elem_capacity, int* elem_count, int16_t* skind, float* sx, float* sy, float* frame2,
                 float* w6, float* w4, float* w5, float* w1, float* w2, float* w3, float* w7, float* w8, float* w9,
                 const int* direction, const int* depth, const int* c, int* F, int* L, const int* piece_limit,
                 int* piece_count, int* clist, int* status);
// Merges near points of F..L; L shrinks; a two-point contour is removed
// (L = F - 1).
void cleancont_(int* F, int* L, int* count, float* x, float* y, int16_t* kinds, float* chlen, float* chx,
                float* chy, const float* corner_tol, const float* kind_tol);
// Moves the second and the last-but-one point of curve runs whose end chords
// are shorter than the limit.
void shortends_(const int* F, const int* L, int* count, const int* capacity, int16_t* kinds, float* x, float* y,
                float* tx, float* ty, float* work, float* chx, float* chy, float* chlen, const float* limit);
