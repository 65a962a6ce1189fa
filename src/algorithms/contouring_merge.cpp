#include "algorithms/contouring_merge.h"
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
