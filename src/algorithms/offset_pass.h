// One offset pass of contouring: the offset construction replaces every
// contour of the working outline by its offset contours, tiny contours are
// dropped after a very small offset, the overlaps between the offset contours
// are removed with the overlap-removal package, and the result is tidied.
// Arguments by address, points from 1, status last.
#pragma once

#include <cstdint>

enum : int {
    CN_PASS_EMPTY = 1,        // the pass left no point, or an open contour (dropping), or a full start list
    CN_PASS_BAD_GROUPS = 2,   // the group list does not describe the outline
};

void cnpass_(const int* capacity, int* n, int16_t* kinds, float* x, float* y, float* frame1,
             const int* scratch_capacity, int* scratch_count, int16_t* skinds, float* sx, float* sy, float* frame2,
             float* w6, float* w4, float* w5, float* w1, float* w2, float* w3, int* nlist, int* cndepth,
             const int* largest_even_depth, float* w7, float* w8, float* w9, const int* start_capacity,
             const int* ncont, int16_t* table, float* header, int* clist, int* cstart, int* status);

// Removes every closed contour whose area is below cnpar.minarea; status 1
// when a contour is not closed (it is kept).
void cndropsmall_(int16_t* kinds, float* x, float* y, int* n, int* status);
// first = the next point of kind 12 after p; last = the point before the
// following 12, or n. first = n + 1 when there is none.
void cnnextcont_(const int* p, const int* n, const int16_t* kinds, int* first, int* last);

// Overlap removal between the offset groups: cnovlout_ unites them (outward
// pass), cnovlin_ subtracts the united holes of each group from its outer
// contour (inward pass); cnovlrem_ picks one by cnpar.dsign. Status 0, the
// package's 20 or 22, or 2 when nlist/clist do not describe the outline.
void cnovlrem_(float* frame, const int* capacity, int* n, int16_t* kinds, float* x, float* y,
               const int* scratch_capacity, int* scratch_count, int16_t* skinds, float* sx, float* sy, float* w1,
               float* w2, float* w3, float* w4, float* w5, float* w6, const int* nlist, const int* cndepth,
               const int* clist, int* status);
void cnovlout_(float* frame, const int* capacity, int* n, int16_t* kinds, float* x, float* y, float* w1, float* w2,
               float* w3, float* w4, float* w5, float* w6, const int* nlist, const int* cndepth, const int* clist,
               int* status);
void cnovlin_(float* frame, const int* capacity, int* n, int16_t* kinds, float* x, float* y,
              const int* scratch_capacity, int* scratch_count, int16_t* skinds, float* sx, float* sy, float* w1,
              float* w2, float* w3, float* w4, float* w5, float* w6, const int* nlist, const int* cndepth,
              const int* clist, int* status);

// Tidy steps after the overlap removal: tangent points between straight
// pieces become corners, nearly collinear on-curve points are dropped (each
// contour then starts at a corner), and tiny contours go.
void cntidy_(int* n, int16_t* kinds, float* x, float* y, const int* start_capacity, int* cstart, int* status);
void cntancorner_(int16_t* kinds, const int* n, const int* start_capacity, int* cstart, int* status);
void cndropcolin_(int* n, float* x, float* y, int16_t* kinds, int* cstart, const int* start_capacity, int* status);
