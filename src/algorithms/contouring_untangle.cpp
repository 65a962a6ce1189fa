#include "algorithms/contouring_untangle.h"
#include "algorithms/contouring_constants.h"
#include "algorithms/point_kinds.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace contouring_detail {

// Cuts off the lobes of a closed polyline (no closing point) that lie
// beyond a crossing and are thinner on average than width, the smaller
// side of each crossing, each crossing becoming a corner; the start stays
// unless it lies in a lobe. Returns whether the polyline no longer crosses
// itself.
bool cnuntangle(std::vector<Point>* ring, std::vector<int16_t>* kinds, double width)
{
    for (int cut = 0; cut <= CN_UNTANGLE_CUTS; ++cut) {
        int a = 0, b = 0;
        if (!cnlinecrossing(*ring, &a, &b))
            return true;
        if (cut == CN_UNTANGLE_CUTS)
            return false;
        const size_t m = ring->size();
        const Point pa = (*ring)[size_t(a)], pa1 = (*ring)[size_t(a) + 1];
        const Point pb = (*ring)[size_t(b)], pb1 = (*ring)[(size_t(b) + 1) % m];
        Point cross{};
        chordscross(pa, pa1, pb, pb1, &cross.x, &cross.y);
        std::vector<Point> inner{cross}, outer;
        std::vector<int16_t> innerKinds{KIND_CORNER}, outerKinds;
        inner.insert(inner.end(), ring->begin() + a + 1, ring->begin() + b + 1);
        innerKinds.insert(innerKinds.end(), kinds->begin() + a + 1, kinds->begin() + b + 1);
        outer.assign(ring->begin(), ring->begin() + a + 1);
        outerKinds.assign(kinds->begin(), kinds->begin() + a + 1);
        outer.push_back(cross);
        outerKinds.push_back(KIND_CORNER);
        outer.insert(outer.end(), ring->begin() + b + 1, ring->end());
        outerKinds.insert(outerKinds.end(), kinds->begin() + b + 1, kinds->end());
        const bool innerLobe = cnarea(inner) < cnarea(outer);
        const std::vector<Point>& lobe = innerLobe ? inner : outer;
        if (cnmeanwidth(lobe) >= width || (innerLobe ? outer : inner).size() < 3)
            return false;
        *ring = innerLobe ? std::move(outer) : std::move(inner);
        *kinds = innerLobe ? std::move(outerKinds) : std::move(innerKinds);
    }
    return false;
}

} // namespace contouring_detail
