// The contour-by-contour rewrite of a working outline the repairs share.
#pragma once

#include "algorithms/contouring_geometry.h"
#include "algorithms/point_kinds.h"

#include <cstdint>
#include <vector>

namespace contouring_detail {

// Runs rewrite(start, end, &kinds, &points) over every contour (start ..
// end, end past its last point): it appends the contour, changed or not, and
// says whether it changed it. The outline changes only when a contour did and
// the result fits in capacity points.
template <class Rewrite>
void cnrewrite(int16_t* kinds, float* x, float* y, int* n, int capacity, Rewrite rewrite)
{
    std::vector<int16_t> outKinds;
    std::vector<Point> outPoints;
    outKinds.reserve(size_t(*n));
    outPoints.reserve(size_t(*n));
    bool changed = false;
    for (int start = 0, end = 0; start < *n; start = end) {
        end = start + 1;
        while (end < *n && kinds[end] != KIND_START)
            ++end;
        changed = rewrite(start, end, &outKinds, &outPoints) || changed;
    }
    if (!changed || int(outKinds.size()) > capacity)
        return;
    *n = int(outKinds.size());
    std::copy(outKinds.begin(), outKinds.end(), kinds);
    for (size_t i = 0; i < outPoints.size(); ++i) {
        x[i] = outPoints[i].x;
        y[i] = outPoints[i].y;
    }
}

} // namespace contouring_detail
