#include "algorithms/contouring_runs.h"
#include "algorithms/box_grid.h"
#include "algorithms/contour_grouping.h"
#include "algorithms/contour_nesting.h"
#include "algorithms/contouring_constants.h"
#include "algorithms/contouring_geometry.h"
#include "algorithms/contouring_params.h"
#include "algorithms/curve_end_tangents.h"
#include "algorithms/curve_fit.h"
#include "algorithms/element_store.h"
#include "algorithms/offset_pass.h"
#include "algorithms/point_kinds.h"
#include "algorithms/sordan_conversion.h"
#include "outline/bezier_fit.h"
#include "outline/bezier_turn_memo.h"
#include "outline/fortran_array.h"
#include "outline/geo_primitives.h"
#include "outline/outline_algorithm_entries.h"
#include "outline/outline_search.h"
#include "outline/point_arrays.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_contour.h"
#include "outline/spline_tangent_memo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <vector>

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
