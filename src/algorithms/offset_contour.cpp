#include "algorithms/offset_contour.h"

// not built yet
void offsetpass_(const int*, int*, int16_t*, float*, float*, float*, const int*, int*, int16_t*, float*, float*,
                 float*, float*, float*, float*, float*, float*, float*, float*, float*, float*, int*, int16_t*,
                 const int*, const int*, int*, int* status, int* record) { *status = 1; *record = 0; }
void runtangents_(const int*, const int16_t*, const float*, const float*, float*, float*, float*, float*, float*, float*) {}
void unmarkjoin_(const int*, int16_t*) {}
void insafter_(const int*, const int*, int*, const int*, const int16_t*, const float*, const float*, const float*,
               const float*, const float*, int16_t*, float*, float*, float*, float*, float*, int* status) { *status = 1; }
void delpoints_(const int*, const int*, float*, float*, float*, float*, float*, int16_t*, int*) {}
