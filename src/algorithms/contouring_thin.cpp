#include "algorithms/contouring_thin.h"
#include "algorithms/contouring_constants.h"
#include "algorithms/point_kinds.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace contouring_detail {

// The offsets of a tiny curve (a notch of a few units where two input
// curves meet) come as curve points a fraction of a unit apart, whose chords
// point every way. The fit's tangent spline weighs chords by their inverse
// length, so at a join between such chords and a long one the tangent
// follows the tiny chords, and the long segment's fitted curve strays (by 5
// units in DejaVu Sans U+2622). A curve point closer than CN_THIN_DISTANCE
// to the point kept before it is left out; starts, corners, tangent points,
// joins and each contour's last point stay. So is a tangent point that
// close to a corner beside it (where an inward offset's crossing falls just
// beside the end of a line): rounded to whole units, the two swapped places
// and the curve beyond crossed the edge between them. fitend follows the
// moves.
void cnthin(int16_t* kinds, float* x, float* y, int* n, int32_t* fitend, int contours)
{
    std::vector<int> kept(size_t(*n), 0);
    int out = 0;
    for (int i = 0; i < *n; ++i) {
        const bool last = i + 1 == *n || kinds[i + 1] == KIND_START;
        auto near = [&](int j) { return std::hypot(x[i] - x[j], y[i] - y[j]) < CN_THIN_DISTANCE; };
        const bool thinCurve = kinds[i] == KIND_CURVE && out > 0 && !last && near(out - 1);
        const bool thinTangent = kinds[i] == KIND_TANGENT && out > 0 && !last &&
                                 ((kinds[out - 1] == KIND_CORNER && near(out - 1)) ||
                                  (kinds[i + 1] == KIND_CORNER && near(i + 1)));
        const bool thin = thinCurve || thinTangent;
        if (!thin) {
            kinds[out] = kinds[i];
            x[out] = x[i];
            y[out] = y[i];
            ++out;
        }
        kept[size_t(i)] = out - 1;
    }
    for (int c = 0; c < contours; ++c)
        if (fitend[c] >= 0 && fitend[c] < *n)
            fitend[c] = kept[size_t(fitend[c])];
    *n = out;
}

} // namespace contouring_detail
