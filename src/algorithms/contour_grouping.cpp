#include "algorithms/contour_grouping.h"

// not built yet
void cnstarts_(const int16_t*, const int*, const int*, int* ncont, int*, int* status) { *ncont = 0; *status = 2; }
void cndelpts_(const int*, const int*, float*, float*, int16_t*, int*) {}
void cngroup_(const int*, int*, float*, float*, int16_t*, const int*, float*, float*, int16_t*, const int*, int*, int*,
              int*, int*, const int16_t*, int* status) { *status = 2; }
void cnorder_(const float*, const float*, const int*, const int*, const int*, const int*, int16_t*, int*, int16_t*,
              int* status) { *status = 1; }
void cnreorder_(int16_t*, float*, float*, const int*, const int*, const int*, const int16_t*, float*, float*, int16_t*) {}
