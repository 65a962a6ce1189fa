#include "algorithms/offset_loops.h"

// not built yet
void offsetpost_(const int*, int*, int16_t*, float*, float*, float*, const int*, int*, int16_t*, float*, float*,
                 float*, float*, float*, float*, float*, float*, float*, float*, float*, float*, const int*,
                 const int*, const int*, int*, int*, const int*, int* piece_count, int*, int* status)
{ *piece_count = 1; *status = 0; }
void cleancont_(int*, int*, int*, float*, float*, int16_t*, float*, float*, float*, const float*, const float*) {}
void shortends_(const int*, const int*, int*, const int*, int16_t*, float*, float*, float*, float*, float*, float*,
                float*, float*, const float*) {}
