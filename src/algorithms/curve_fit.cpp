#include "algorithms/curve_fit.h"

// not built yet
void fitcont_(const int*, const int*, const int*, const float*, int16_t*, const float*, const float*, int16_t*,
              float*, float*, const int*, int*, float*, float*, float*, float*, float*, float*, const float*,
              int* status, int*) { *status = 17; }
