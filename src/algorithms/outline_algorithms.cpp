#include "algorithms/outline_algorithms.h"

// Contouring is not built yet: it reports a failure and leaves its arguments
// alone, so the tool keeps the outline it had. Hidden lines lives in
// hidden_lines.cpp, the T-disconnector in t_disconnector.cpp.

void contouring_(float*, int16_t*, const int*, int16_t*, float*, float*, const float*, const float*, const float*,
                 const float*, const int*, const int*, const int*, const int*, const int*, int* status)
{
    *status = 1;
}
