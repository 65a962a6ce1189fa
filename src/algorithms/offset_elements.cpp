#include "algorithms/offset_elements.h"

// not built yet
void elempass_(const int*, int*, int16_t*, float*, float*, float*, const int*, int*, int16_t*, float*, float*,
               float*, float*, float*, float*, float*, float*, float*, float*, float*, float*, const int*, int*,
               const int*, const int*, int* piece_count, const int*, int* status) { *piece_count = 1; *status = 0; }
