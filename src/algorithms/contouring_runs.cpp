#include "algorithms/contouring_runs.h"
#include "algorithms/contouring_constants.h"
#include "algorithms/point_kinds.h"

#include <cstdint>

namespace contouring_detail {

// The fit takes at most about a hundred points into one cubic segment and
// refuses a contour with a longer run: a long, gentle curve whose points lie
// close together (a neck split into pieces) would fail the call. Every
// CN_FIT_RUN-th curve point of a longer run becomes a join point, where the
// fit ends one segment and starts the next with the same tangent.
void cnsplitruns(int16_t* kinds, int n)
{
    int run = 0;
    for (int i = 0; i < n; ++i) {
        if (kinds[i] != KIND_CURVE) {
            run = 0;
            continue;
        }
        if (++run == CN_FIT_RUN) {
            kinds[i] = CN_MARK_JOIN;
            run = 0;
        }
    }
}

} // namespace contouring_detail
