/*
 * Applies affine maps to an outline's points in place and derives directions at them. The
 * whole-outline and translation calls reduce to one range transform, which alone writes
 * coordinates. The single-point tangent query first finds the point's neighbours, then combines
 * contour direction and nesting depth into a sign. The Sordan walk fills shared work arrays one
 * contour at a time and hands the results, point by point, to the caller's callback.
 */
#include "outline/pxb_transform.h"

#include "outline/pxb_build.h"
#include "outline/pxb_contour.h"
#include "outline/spline_tangents.h"

#include <algorithm>
#include <cmath>
#include <vector>

void pxb_transform_range(PXB_BUFFER* b, int first, int last, bool update_header, float a, float bb, float c,
                         float d, float e, float f)
{
    // A range that doesn't fit is rejected whole, not clipped, and the points stay as they were.
    if (!b || b->point_count <= 0 || !b->x || first < 0 || first > last || last >= b->point_count)
        return;
    for (int i = first; i <= last; ++i) {
        // Both old coordinates are saved first, because the y formula still needs x after it has
        // been overwritten.
        float x = b->x[i], y = b->y[i];
        b->x[i] = a * x + c * y + e;
        b->y[i] = bb * x + d * y + f;
    }
    if (update_header)
        pxb_update_header(b, false, false);
}

void pxb_transform(PXB_BUFFER* b, bool update_header, float a, float bb, float c, float d, float e, float f)
{
    if (b && b->point_count > 0)
        pxb_transform_range(b, 0, b->point_count - 1, update_header, a, bb, c, d, e, f);
}

void pxb_translate_range(PXB_BUFFER* b, int first, int last, bool update_header, float dx, float dy)
{
    pxb_transform_range(b, first, last, update_header, 1, 0, 0, 1, dx, dy);
}

void pxb_translate(PXB_BUFFER* b, bool update_header, float dx, float dy)
{
    pxb_transform(b, update_header, 1, 0, 0, 1, dx, dy);
}

// Contours are treated as rings. If points 0 to 4 form a contour and 4 repeats 0, the neighbours
// of 0 are 3 and 1, and those of 4 are also 3 and 1. A neighbour outside the buffer comes back as
// -1 with a result of 1, while the other one is still delivered.
int pxb_point_neighbours(PXB_BUFFER* b, int index, int* previous, int* next)
{
    if (previous) *previous = -1;
    if (next) *next = -1;
    if (!b)
        return PXB_ERR_NO_BUFFER;
    int status = pxb_alloc_arrays(b);
    if (status)
        return status;
    int n = b->point_count;
    if (index < 0 || index >= n)
        return 1;
    // The contour around index: start at the kind-12 point at or before it.
    int start = index;
    // Stops at index 0 even if that point is no start, so start remains a valid index.
    while (start > 0 && b->kinds[start] != PXB_KIND_START)
        --start;
    int last = index + 1;
    while (last < n && b->kinds[last] != PXB_KIND_START)
        ++last;
    --last;
    bool closed = b->x[last] == b->x[start] && b->y[last] == b->y[start];
    int nx = index + 1;
    if (index == last) {
        nx = start;
        if (b->x[start] == b->x[index] && b->y[start] == b->y[index])
            nx = start + 1;
    }
    int pv = index - 1;
    // The predecessor of a contour's first point is its last one, or the one before that when the
    // last merely repeats the first and would give a zero-length step.
    if (index == 0 || b->kinds[index] == PXB_KIND_START) {
        pv = last;
        if (closed)
            pv = last - 1;
    }
    bool found = nx >= 0 && nx < n && pv >= 0 && pv < n;
    if (nx < 0 || nx >= n) nx = -1;
    if (pv < 0 || pv >= n) pv = -1;
    if (previous) *previous = pv;
    if (next) *next = nx;
    return found ? 0 : 1;
}

int pxb_point_tangents(PXB_BUFFER* b, int index, float* in_x, float* in_y, float* out_x, float* out_y)
{
    // These defaults, with sign 0, are what the caller gets when a lookup below fails.
    float dir[4] = {1, 0, 1, 0};
    int sign = 0;
    int prev = -1, next = -1;
    int contour = -1, direction = 0, depth = 0;
    if (b && pxb_point_neighbours(b, index, &prev, &next) == 0
        && (contour = pxb_contour_of_point(b, index)) >= 0
        && pxb_contour_info(b, contour, false, &direction, &depth, nullptr, nullptr, nullptr)) {
        float len;
        unitvec_(&b->x[prev], &b->y[prev], &b->x[index], &b->y[index], &len, &dir[0], &dir[1]);
        unitvec_(&b->x[index], &b->y[index], &b->x[next], &b->y[next], &len, &dir[2], &dir[3]);
        if (direction != 0) {
            bool odd = depth % 2 != 0;
            // Odd depth flips the sense: direction 1 gives 1 at depth 0 and -1 at depth 1.
            sign = ((direction > 0) != odd) ? 1 : -1;
        }
    }
    if (in_x) *in_x = dir[0];
    if (in_y) *in_y = dir[1];
    if (out_x) *out_x = dir[2];
    if (out_y) *out_y = dir[3];
    return sign;
}

float clamp_unit(float value)
{
    return std::clamp(value, -1.0f, 1.0f);
}

int pxb_sordan_point_tangents(PXB_BUFFER* b, void* context, PXB_TANGENT_CALLBACK callback)
{
    if (!b)
        return PXB_ERR_MEMORY;
    size_t n = size_t(std::max(b->point_count, 1));
    std::vector<float> work[6];
    try {
        for (auto& w : work)
            w.assign(n, 0.0f);
    } catch (...) {
        return PXB_ERR_MEMORY;
    }
    int contours = pxb_contour_count(b);
    for (int c = 0; c < contours; ++c) {
        int direction = 0, depth = 0, count = 0, first = 0;
        pxb_contour_info(b, c, false, &direction, &depth, nullptr, &count, &first);
        // The counts start at zero, so a contour without points is skipped, as is one that would
        // run past the arrays.
        if (count <= 0 || first + count > b->point_count)
            continue;
        // The routine takes a 1-based inclusive range by pointer: first 10 with count 5 becomes 11
        // to 15, while the walk below gets 10 to 14.
        int f = first + 1, l = first + count;
        tangents_(&f, &l, b->kinds, b->x, b->y, work[0].data(), work[1].data(), work[2].data(), work[3].data(),
                  work[4].data(), work[5].data());
        sordan_contour_tangents(context, c, first, first + count - 1, direction, depth, b->kinds, b->x, b->y,
                                work[0].data(), work[1].data(), callback);
    }
    return PXB_OK;
}

int sordan_contour_tangents(void* context, int contour, int first, int last, int direction, int depth,
                            const int16_t* kinds, const float* x, const float* y, const float* tx,
                            const float* ty, PXB_TANGENT_CALLBACK callback)
{
    if (last < first || !callback)
        return 0;
    bool closed = x[first] == x[last] && y[first] == y[last];
    // Direction 0 counts as 1, so the sign passed on is not lost for an undecided contour.
    float s = direction == 0 ? 1.0f : float(direction);
    if (depth % 2 != 0)
        s = -s;
    auto unit = [](float x0, float y0, float x1, float y1, float* ux, float* uy) {
        float len;
        unitvec_(&x0, &y0, &x1, &y1, &len, ux, uy);
    };
    for (int i = first; i <= last; ++i) {
        // The contour's last point is reported with the opposite sign to the others.
        float sign = i == last ? -s : s;
        if (first == last) {
            callback(context, contour, i, kinds[i], x[i], y[i], 1, 0, 1, 0, sign);
            break;
        }
        bool useStored = kinds[i] == PXB_KIND_CONTROL;
        if (kinds[i] == PXB_KIND_SMOOTH) {
            // Wrapping skips the end point's duplicate, hence last - 1 and first + 1.
            int prev = i == first ? last - 1 : i - 1;
            int next = i == last ? first + 1 : i + 1;
            useStored = kinds[prev] == PXB_KIND_CONTROL || kinds[next] == PXB_KIND_CONTROL;
        }
        if (useStored) {
            float t0 = clamp_unit(tx[i]), t1 = clamp_unit(ty[i]);
            // A stored tangent is taken only if one component is exactly zero, as for a horizontal
            // or vertical one; otherwise the neighbours decide below.
            if (t0 == 0 || t1 == 0) {
                callback(context, contour, i, kinds[i], x[i], y[i], t0, t1, t0, t1, sign);
                continue;
            }
        }
        float inx = 0, iny = 0, outx = 0, outy = 0;
        // An open contour has no neighbour beyond its ends, so that side stays a zero vector and
        // the other side alone sets the tangent.
        int prev = i > first ? i - 1 : (closed ? last - 1 : -1);
        int next = i < last ? i + 1 : (closed ? first + 1 : -1);
        if (prev >= 0)
            unit(x[prev], y[prev], x[i], y[i], &inx, &iny);
        if (next >= 0)
            unit(x[i], y[i], x[next], y[next], &outx, &outy);
        // Adding two unit vectors bisects the corner: in (1, 0) and out (0, 1) give (0.707,
        // 0.707). An exact reversal sums to zero and keeps the default (1, 0).
        float sx = inx + outx, sy = iny + outy;
        float len = std::sqrt(sx * sx + sy * sy);
        float tX = 1, tY = 0;
        if (len > 0) {
            tX = sx / len;
            tY = sy / len;
        }
        callback(context, contour, i, kinds[i], x[i], y[i], clamp_unit(tX), clamp_unit(tY), clamp_unit(outx),
                 clamp_unit(outy), sign);
    }
    return 0;
}
