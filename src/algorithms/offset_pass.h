// One offset pass of contouring: the offset construction replaces every
// contour of the working outline by its offset contours, tiny contours are
// dropped after a very small offset, the overlaps between the offset contours
// are removed with the overlap-removal package, and the result is tidied.
// Arguments by address, points from 1, status last.
#pragma once

#include <cstdint>

void cnpass_(const int* capacity, int* n, int16_t* kinds, float* x, float* y, float* frame1,
             const int* scratch_capacity, int* scratch_count, int16_t* skinds, float* sx, float* sy, float* frame2,
             float* w6, float* w4, float* w5, float* w1, float* w2, float* w3, int* nlist, int* cndepth,
             const int* largest_even_depth, float* w7, float* w8, float* w9, const int* start_capacity,
             const int* ncont, int16_t* table, float* header, int* clist, int* cstart, int* status);

// Removes every closed contour whose area is below cnpar.minarea; status 1
// when a contour is not closed (it is kept).
void cndropsmall_(int16_t* kinds, float* x, float* y, int* n, int* status);
// first = the next point of kind 12 after p; last = the point before the
// following 12, or n.
void cnnextcont_(const int* p, const int* n, const int16_t* kinds, int* first, int* last);
