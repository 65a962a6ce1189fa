#include "algorithms/offset_pass.h"

// not built yet
void cnpass_(const int*, int*, int16_t*, float*, float*, float*, const int*, int*, int16_t*, float*, float*, float*,
             float*, float*, float*, float*, float*, float*, int*, int*, const int*, float*, float*, float*, const int*,
             const int*, int16_t*, float*, int*, int*, int* status) { *status = 1; }
void cndropsmall_(int16_t*, float*, float*, int*, int* status) { *status = 0; }
void cnnextcont_(const int*, const int* n, const int16_t*, int* first, int* last) { *first = *n + 1; *last = *n; }
