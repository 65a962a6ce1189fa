// The computing core of the Hidden Lines tool: the selected contours, as a
// cubic Bezier point list in the internal unit of 15000 per em, are turned
// into the Sordan form, combined by the overlap-removal package with one of
// the four Boolean operations, and turned back into cubic Bezier form.
#include "algorithms/outline_algorithms.h"
#include "algorithms/point_kinds.h"

#include "algorithms/overlap_removal.h"
#include "algorithms/sordan_conversion.h"
#include "outline/usable_coordinates.h"
#include "outline/point_arrays.h"
#include "outline/pxb_contour.h"
#include "outline/sordan_backtobe.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {


enum : int { HEADER_WORDS = 17 };

// Working points closer than this are merged before the package runs.
const float MERGE_DISTANCE = 1.0f;

// A tangent point between two curve points is a curve point, one between
// two straight stretches a corner.
void tangentfix_(int16_t* kinds, int first, int last)
{
    if (last - first <= 2)
        return;
    auto K = [&](int i) -> int16_t& { return kinds[i - 1]; };
    K(first) = K(last);
    auto fix = [&](int i, int before, int after) {
        if (K(i) != KIND_TANGENT)
            return;
        const bool b = K(before) == KIND_CURVE, a = K(after) == KIND_CURVE;
        if (a && b)
            K(i) = KIND_CURVE;
        else if (!a && !b)
            K(i) = KIND_CORNER;
    };
    for (int i = first + 1; i <= last - 1; ++i)
        fix(i, i - 1, i + 1);
    fix(last, last - 1, first + 1);
    K(first) = KIND_START;
}

int contourCount(const int16_t* table)
{
    return (contour_get_split(table) - CONTOUR_TABLE_HEAD) / CONTOUR_WORDS;
}

} // namespace

void hiddenlines_(int16_t* table, int16_t* kinds, float* x, float* y, int* count, const int* contour_count,
                  int16_t* out_kinds, float* out_x, float* out_y, const int* out_capacity, int16_t* work_table,
                  const int* work_table_size, int16_t* work_kinds, float* work_x, float* work_y,
                  const int* work_capacity, float* w1, float* w2, float* w3, float* w4, float* w5, float* w6,
                  const float* tolerance, const int* operation, int* status)
{
    (void)contour_count;
    *status = 0;
    // 1: the input points the contour table covers.
    const int contours = contourCount(table);
    int direction, depth, first, last;
    getcont_(table, &contours, &direction, &depth, &first, &last, status);
    if (*status != 0)
        return;
    const int n_in = last;
    if (n_in < 1 || n_in > *count || !usableCoordinates(x, y, n_in)) {
        *status = 1;
        return;
    }
    // 2: a smooth point after a straight segment is a corner.
    for (int i = 2; i <= n_in; ++i)
        if (kinds[i - 1] == KIND_TANGENT && kinds[i - 2] != KIND_CURVE)
            kinds[i - 1] = KIND_CORNER;
    // 3, 4: the Sordan working outline and its contour table.
    const float unit_scale = 1.0f;
    int n = 0;
    betoxqhl_(table, &unit_scale, kinds, x, y, &n_in, work_kinds, work_x, work_y, work_capacity, &n, status);
    if (*status != 0)
        return;
    qdmxq_(work_kinds, work_x, work_y, &n, work_table, work_table_size, status);
    if (*status != 0)
        return;
    // 5: tangent clean-up per contour.
    for (int c = 1; c <= contourCount(work_table); ++c) {
        int st = 0;
        getcont_(work_table, &c, &direction, &depth, &first, &last, &st);
        if (st == 0 && first >= 1 && last <= n)
            tangentfix_(work_kinds, first, last);
    }
    // 6: points closer than one unit become one.
    const float merge = MERGE_DISTANCE;
    mergepts_(&n, work_kinds, work_x, work_y, &merge);
    // 7: the header block the package reads its point count from.
    float header[HEADER_WORDS] = {0, 0, 3, 1, 0, 12, 1, float(n), 0, 0, 0, 0, 0, 0, 0, 0, 1};
    minmax_(work_x, &n, &header[12], &header[13]);
    minmax_(work_y, &n, &header[14], &header[15]);
    // 8, 9: the combination.
    // The package hands back up to the caller's point capacity, and no less
    // than its own: a caller with smaller work arrays (contouring's removal of overlaps) has the
    // combination run in arrays of that size, and its result must then fit
    // the caller's.
    const int mode = 1, submode = 0;
    if (*work_capacity >= OVERLAP_POINTS) {
        // The package works in as many points as the caller's arrays hold
        // (w1 to w6 hold as many as the work arrays).
        hldriveSized(&mode, &submode, operation, *work_capacity, work_kinds, work_x, work_y, w4, w5, w6, header,
                     status);
    } else {
        std::vector<int16_t> k(work_kinds, work_kinds + n);
        std::vector<float> px(work_x, work_x + n), py(work_y, work_y + n), scratch(3 * size_t(OVERLAP_POINTS));
        k.resize(OVERLAP_POINTS);
        px.resize(OVERLAP_POINTS);
        py.resize(OVERLAP_POINTS);
        hldrive_(&mode, &submode, operation, k.data(), px.data(), py.data(), scratch.data(),
                 scratch.data() + OVERLAP_POINTS, scratch.data() + 2 * OVERLAP_POINTS, header, status);
        const int got = *status == 0 ? nint_(header[OVERLAP_HEADER_COUNT]) : 0;
        if (*status == 0 && (got < 0 || got > *work_capacity))
            *status = 1;
        if (*status == 0) {
            std::copy_n(k.begin(), got, work_kinds);
            std::copy_n(px.begin(), got, work_x);
            std::copy_n(py.begin(), got, work_y);
        }
    }
    if (*status != 0)
        return;
    n = nint_(header[OVERLAP_HEADER_COUNT]);
    // 10, 11: back to cubic Bezier form, matched against the input.
    qdmxq_(work_kinds, work_x, work_y, &n, work_table, work_table_size, status);
    if (*status != 0)
        return;
    int out = 0;
    backtobe_(&n, work_table, work_kinds, work_x, work_y, table, kinds, x, y, &n_in, out_kinds, out_x, out_y,
              out_capacity, &out, w1, w2, w3, w4, w5, w6, tolerance, status);
    if (*status != 0)
        return;
    *count = out;
}
