// The element pass of one offset contour: the contour becomes a list of
// straight lines and circular arcs (a biarc per curve chord), is split at
// every self-crossing, and only the pieces that belong to the offset are
// turned back into points. Arguments by address, points from 1, status last;
// static work storage, not reentrant.
#pragma once

#include <cstdint>

void elempass_(const int* capacity, int* count, int16_t* kinds, float* x, float* y, float* frame1,
               const int* elem_capacity, int* elem_count, int16_t* skind, float* sx, float* sy, float* frame2,
               float* w6, float* w4, float* w5, float* w1, float* w2, float* w3, float* w7, float* w8, float* w9,
               const int* F, int* L, const int* direction, const int* depth, int* piece_count,
               const int* piece_limit, int* status);
