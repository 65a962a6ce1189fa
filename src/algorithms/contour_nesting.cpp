#include "algorithms/contour_nesting.h"

// not built yet
void qdmbegenau(int16_t*, float*, float*, const int*, int16_t*, const int*, int* status) { *status = 0; }
void cnsordnest_(int16_t*, float*, float*, const int*, int16_t*, const int*, int* status) { *status = 0; }
void cncontab_(const int16_t*, const float*, const float*, const int*, int16_t*, const int*, int* status) { *status = 1; }
void cncontab20_(const int16_t*, const float*, const float*, const int*, int16_t*, const int*, int* status) { *status = 1; }
