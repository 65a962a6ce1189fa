#include "algorithms/outline_algorithms.h"

// Contouring and the T-disconnector are not built yet: each reports a
// failure and leaves its arguments alone, so the tools keep the outline they
// had. Hidden lines lives in hidden_lines.cpp.

void contouring_(float*, int16_t*, const int*, int16_t*, float*, float*, const float*, const float*, const float*,
                 const float*, const int*, const int*, const int*, const int*, const int*, int* status)
{
    *status = 1;
}

void discosubprepare(const int*, int16_t*, int16_t*, float*, float*, int*, const int*, const int*, const int*,
                     const int*, const int*, const int*, const int*, int* status)
{
    *status = 1;
}
