#include "algorithms/contouring_knots.h"
#include "algorithms/contour_grouping.h"
#include "algorithms/contouring_constants.h"
#include "algorithms/contouring_geometry.h"
#include "algorithms/point_kinds.h"

#include <algorithm>
#include <cstdint>

namespace contouring_detail {

// Where a stroke about twice the distance wide ends, its two offsets can meet
// in a knot a unit or two across that loop removal leaves: a loop of a few
// chords whose box is smaller than the fit tolerance. It is cut at its
// crossing, which becomes a corner; the fit would otherwise turn the knot
// into curves that cross each other. Works on chords; a contour's closing
// point stays.
void cnknots(int16_t* kinds, float* x, float* y, int* n)
{
    auto crossing = [&](int a, int b, float* px, float* py) {
        return chordscross({x[a], y[a]}, {x[a + 1], y[a + 1]}, {x[b], y[b]}, {x[b + 1], y[b + 1]}, px, py);
    };
    int start = 0;
    while (start < *n) {
        int end = start + 1;
        while (end < *n && kinds[end] != KIND_START)
            ++end;
        // One walk per contour: after a cut the same chord is tried again
        // against the chords that now follow it.
        int i = start;
        while (i + 3 < end) {
            bool cut = false;
            float x0 = x[i + 1], x1 = x0, y0 = y[i + 1], y1 = y0;
            for (int j = i + 2; j + 1 < end && j <= i + CN_KNOT_CHORDS; ++j) {
                x0 = std::min(x0, x[j]);
                x1 = std::max(x1, x[j]);
                y0 = std::min(y0, y[j]);
                y1 = std::max(y1, y[j]);
                if (x1 - x0 > CN_FIT_TOLERANCE || y1 - y0 > CN_FIT_TOLERANCE)
                    break;
                float px = 0, py = 0;
                if ((i == start && j + 2 == end) || !crossing(i, j, &px, &py))
                    continue;
                x[i + 1] = px;
                y[i + 1] = py;
                kinds[i + 1] = KIND_CORNER;
                const int after = i + 1, count = j - i - 1;
                cndelpts_(&after, &count, x, y, kinds, n);
                end -= count;
                cut = true;
                break;
            }
            if (!cut)
                ++i;
        }
        start = end;
    }
}

} // namespace contouring_detail
