#include "algorithms/outline_algorithms.h"

// The T-disconnector is not built yet: it reports a failure and leaves its
// arguments alone, so the tool keeps the outline it had. Contouring lives in
// contouring.cpp, hidden lines in hidden_lines.cpp.

void discosubprepare(const int*, int16_t*, int16_t*, float*, float*, int*, const int*, const int*, const int*,
                     const int*, const int*, const int*, const int*, int* status)
{
    *status = 1;
}
