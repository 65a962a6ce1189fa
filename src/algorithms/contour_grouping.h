// Contour order by containment for contouring: before the offset passes
// every outer contour is followed directly by the holes inside it; after them
// the islands nested in an outer contour come before it. With the small
// routines that list contour starts and delete points. Arguments by address,
// points from 1, status last.
#pragma once

#include <cstdint>

void cnstarts_(const int16_t* kinds, const int* n, const int* capacity, int* ncont, int* cstart, int* status);
void cndelpts_(const int* p, const int* c, float* x, float* y, int16_t* kinds, int* n);
void cngroup_(const int* capacity, int* n, float* x, float* y, int16_t* kinds, const int* scratch_capacity,
              float* sx, float* sy, int16_t* skinds, const int* start_capacity, int* ncont, int* cstart,
              int* largest_even_depth, int* cndepth, const int16_t* table, int* status);
void cnorder_(const float* x, const float* y, const int* cstart, const int* ncont, const int* n,
              const int* matrix_capacity, int16_t* incl, int* ccount, int16_t* corder, int* status);
// Appends contour to the order (k grows) and marks it taken in its count.
void cntake_(int* count, int16_t* corder, int* k, const int* contour, const int* ncont, int16_t* incl);
void cnreorder_(int16_t* kinds, float* x, float* y, const int* cstart, const int* ncont, const int* n,
                const int16_t* corder, float* sx, float* sy, int16_t* skinds);
