#include "algorithms/contouring_spurs.h"
#include "algorithms/contour_grouping.h"
#include "algorithms/contouring_constants.h"
#include "algorithms/point_kinds.h"

#include <cmath>
#include <cstdint>

namespace contouring_detail {

// A point where a contour of lines turns straight back lies on the line of
// its neighbours (within this, internal units): the spur out to it and back
// encloses nothing.
const double CN_SPUR_WIDTH = 0.01;

// Removes the tips of spurs: corners between two lines where the contour
// turns back along the line it came by (a contour that closes with a
// back-tracking step of a unit, (702, 0) to (701, 0) to (724, 0), after a
// curve). The offset at such a tip turns by half a turn, and mitred, the
// offset ran out to a spike and back across the outline; a spur of no area
// changes no offset. A spur that comes back to the point it left loses its
// return point too; a contour that starts at a tip starts at the point after
// it. Contours keep three points besides their closing copy.
void cndropspurs(int16_t* kinds, float* x, float* y, int* n)
{
    const int one = 1;
    auto line = [&](int i) { return kinds[i] != KIND_CONTROL; };
    // Whether b is a tip between a and c, and whether c returns to a.
    auto tip = [&](int a, int b, int c, bool* returns) {
        if (!line(a) || !line(b) || !line(c))
            return false;
        const double ax = x[a], ay = y[a], bx = x[b], by = y[b], cx = x[c], cy = y[c];
        const double back = (bx - ax) * (cx - bx) + (by - ay) * (cy - by);
        if (!(back < 0))
            return false;
        const double span = std::hypot(cx - ax, cy - ay);
        const double off = span > 0 ? std::fabs((bx - ax) * (cy - ay) - (by - ay) * (cx - ax)) / span : 0;
        *returns = span < CN_INPUT_MERGE;
        return off <= CN_SPUR_WIDTH;
    };
    for (int first = 0; first < *n;) {
        int last = first + 1;
        while (last < *n && kinds[last] != KIND_START)
            ++last;
        --last;
        const bool closed = last > first && x[last] == x[first] && y[last] == y[first];
        // Two walks: a tip cut at the start can leave one just after it.
        for (int walk = 0; walk < 2; ++walk) {
            bool rotated = false;
            for (int i = first + 1; i < last && last - first > 3;) {
                bool returns = false;
                if (!tip(i - 1, i, i + 1, &returns)) {
                    ++i;
                    continue;
                }
                const int after = i;
                cndelpts_(&after, &one, x, y, kinds, n);
                --last;
                // The return point goes too, unless it closes the contour.
                if (returns && i < last && last - first > 3) {
                    cndelpts_(&after, &one, x, y, kinds, n);
                    --last;
                }
                // The point before may have become a tip in turn.
                if (i - 1 > first)
                    --i;
            }
            bool returns = false;
            while (closed && last - first > 3 && tip(last - 1, first, first + 1, &returns)) {
                const int after = first;
                cndelpts_(&after, &one, x, y, kinds, n);
                --last;
                kinds[first] = KIND_START;
                x[last] = x[first];
                y[last] = y[first];
                rotated = true;
            }
            if (!rotated)
                break;
        }
        first = last + 1;
    }
}

} // namespace contouring_detail
