#include "algorithms/contouring_merge.h"
#include "algorithms/contour_grouping.h"
#include "algorithms/point_kinds.h"

#include <cmath>
#include <cstdint>

namespace contouring_detail {

// On-curve neighbours closer than within become one point: the line between
// them has no direction of its own. The contour's closing copy of its start
// stays; its neighbour goes instead.
void cnmergenear(int16_t* kinds, float* x, float* y, int* n, float within)
{
    const int one = 1;
    int i = 1;
    while (i < *n) {
        const bool near = kinds[i] == KIND_CORNER && kinds[i - 1] != KIND_CONTROL &&
                          std::hypot(x[i] - x[i - 1], y[i] - y[i - 1]) < within;
        const bool closing = i + 1 == *n || kinds[i + 1] == KIND_START;
        if (!near || (closing && kinds[i - 1] == KIND_START)) {
            ++i;
            continue;
        }
        // cndelpts_ counts from 1: it deletes the point after position p,
        // which is 0-based index p.
        const int after = closing ? i - 1 : i;
        cndelpts_(&after, &one, x, y, kinds, n);
        if (closing)
            --i;
    }
}

} // namespace contouring_detail
