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
// Marks the curve and tangent points of F..L where the offset bends
// sharply (1014, 1015) and keeps only the marks that lie in clusters.
void markbends_(const int* count, int16_t* kinds, const float* x, const float* y, float* chlen, float* chx,
                float* chy, const int* F, const int* L);
// Cuts the loops found around the marked points of F..L, removes the marks
// and merges back-and-forth pairs; L follows the cuts.
void loopremove_(const int* capacity, int* count, int16_t* kinds, float* x, float* y, int16_t* skind, float* chlen,
                 float* chx, float* chy, float* tx, float* ty, float* work, const int* direction, const int* depth,
                 int* F, int* L, int* status);
// Looks around the marked point k for the two pieces (b -> c before it,
// d -> e after it) whose crossing X closes a loop of the contour's
// orientation; status 0 found, 1 not found.
void loopfind_(int16_t* kinds, const float* x, const float* y, float* tx, float* ty, const float* work,
               const int* k, const int* window, const int* F, const int* L, int* b, int* c, int* d, int* e,
               const int* direction, const int* depth, float* X, float* Y, int* status);
// Replaces the points between the crossing pieces by the crossing (and a
// point on each cut arc); k moves to the last new point. Status 1, and
// nothing changed, when the outline has no room for the new points.
void loopcut_(const int* capacity, int* count, int16_t* kinds, float* x, float* y, float* tx, float* ty,
              float* work, const int* F, int* L, const int* b, const int* c, const int* d, const int* e,
              const float* X, const float* Y, int* k, int* status);
// Direction of travel of the piece a -> b at the point (X, Y) on it.
void elemdir_(const int16_t* kinds, const float* x, const float* y, const float* tx, const float* ty,
              const float* work, const int* F, const int* L, const int* a, const int* b, const float* X,
              const float* Y, float* dirx, float* diry);
// Merges back-and-forth pairs of smooth points of F..L (contours of more
// than seven points); L shrinks.
void zigzag_(int* count, int16_t* kinds, float* x, float* y, float* chlen, float* chx, float* chy, const int* F,
             int* L);
// Merges near points of F..L; L shrinks; a two-point contour is removed
// (L = F - 1).
void cleancont_(int* F, int* L, int* count, float* x, float* y, int16_t* kinds, float* chlen, float* chx,
                float* chy, const float* corner_tol, const float* kind_tol);
// Moves the second and the last-but-one point of curve runs whose end chords
// are shorter than the limit.
void shortends_(const int* F, const int* L, int* count, const int* capacity, int16_t* kinds, float* x, float* y,
                float* tx, float* ty, float* work, float* chx, float* chy, float* chlen, const float* limit);
