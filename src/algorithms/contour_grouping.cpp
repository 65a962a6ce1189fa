#include "algorithms/contour_grouping.h"
#include "algorithms/point_kinds.h"

#include "outline/point_arrays.h"
#include "outline/pxb_contour.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace {


// cnstarts_ statuses.
const int STARTS_FULL = 1;
const int STARTS_NONE = 2;

// cngroup_ status when the outline has more contours than its start list.
const int GROUP_TOO_MANY = 2;

// cnorder_ statuses.
const int ORDER_KEPT = 0;
const int ORDER_TOO_MANY = 1;
const int ORDER_LEFT_OVER = 2;
const int ORDER_INCONSISTENT = 3;
const int ORDER_CHANGED = 4;

// Sample points per contour of the containment test of the result.
const int ORDER_SAMPLES = 5;

// A taken contour's count c is kept as -2 - c: never 0, never taken again.
const int TAKEN_OFFSET = 2;

// The last point of contour c: the point before the next start, or n.
int contourEnd(const int* start, int c, int ncont, int n)
{
    return c < ncont ? start[c + 1] - 1 : n;
}

// Whether the starts describe contours inside the n points, in order.
bool startsConsistent(const int* start, int ncont, int n)
{
    for (int c = 1; c <= ncont; ++c)
        if (start[c] < 1 || start[c] > n || (c > 1 && start[c] <= start[c - 1]))
            return false;
    return true;
}

} // namespace

void cnstarts_(const int16_t* kinds, const int* n, const int* capacity, int* ncont, int* cstart, int* status)
{
    *ncont = 0;
    *status = 0;
    if (*n < 1) {
        *status = STARTS_NONE;
        return;
    }
    const int16_t* kind = kinds - 1;
    int* start = cstart - 1;
    const int room = std::max(0, *capacity);
    for (int i = 1; i <= *n; ++i) {
        if (kind[i] != KIND_START)
            continue;
        // A start beyond the list's room is reported, never written.
        if (*ncont >= room) {
            *status = STARTS_FULL;
            return;
        }
        start[++*ncont] = i;
    }
    if (*ncont == 0)
        *status = STARTS_NONE;
}

void cndelpts_(const int* p, const int* c, float* x, float* y, int16_t* kinds, int* n)
{
    // Only points that exist can go: a range reaching past the end is cut
    // at the end, a range before the first point deletes nothing.
    const int from = *p;
    const int count = std::min(*c, *n - from);
    if (from < 0 || count <= 0)
        return;
    float* px = x - 1;
    float* py = y - 1;
    int16_t* kind = kinds - 1;
    for (int i = from + 1; i + count <= *n; ++i) {
        px[i] = px[i + count];
        py[i] = py[i + count];
        kind[i] = kind[i + count];
    }
    *n -= count;
}

// A contour moves forward by rotating the points between its new and its
// old place: the outline's length never changes on the way, so the move
// needs neither the scratch outline nor room beyond the outline, and cannot
// lose a contour half way.
void cngroup_(const int* /*capacity*/, int* n, float* x, float* y, int16_t* kinds, const int* /*scratch_capacity*/,
              float* /*sx*/, float* /*sy*/, int16_t* /*skinds*/, const int* start_capacity, int* ncont, int* cstart,
              int* largest_even_depth, int* cndepth, const int16_t* table, int* status)
{
    *status = 0;
    *largest_even_depth = 0;
    int starts = 0;
    cnstarts_(kinds, n, start_capacity, ncont, cstart, &starts);
    if (starts == STARTS_FULL) {
        *status = GROUP_TOO_MANY;
        return;
    }
    if (starts == STARTS_NONE)
        return;

    int* start = cstart - 1;
    int* depth = cndepth - 1;
    const int count = *ncont;

    // Depths from the table; a contour the table does not know counts as
    // outermost.
    int deepest = 0;
    for (int c = 1; c <= count; ++c) {
        int direction = 0, d = 0, f = 0, l = 0, st = 0;
        getcont_(table, &c, &direction, &d, &f, &l, &st);
        depth[c] = st == 0 ? std::max(d, 0) : 0;
        deepest = std::max(deepest, depth[c]);
    }
    if (deepest % 2 != 0)
        --deepest;
    *largest_even_depth = deepest;

    // Points before the first contour belong to none and stay where they
    // are.
    int placed = start[1] - 1;  // points already in their final place
    int pos = 1;                // next contour slot
    // Moves contour c to slot pos and returns its point count.
    auto moveToSlot = [&](int c) {
        const int first = start[c];
        const int last = contourEnd(start, c, count, *n);
        const int size = last - first + 1;
        if (first != placed + 1) {
            const int from = placed + 1;
            r4rotate_(&from, &last, &first, x);
            r4rotate_(&from, &last, &first, y);
            i2rotate_(&from, &last, &first, kinds);
            int again = 0;
            cnstarts_(kinds, n, start_capacity, ncont, cstart, &again);
            std::rotate(depth + pos, depth + c, depth + c + 1);
        }
        return size;
    };

    for (int d = deepest; d >= 0 && pos <= count; d -= 2) {
        for (;;) {
            // a: the next outer contour of this depth.
            int outer = pos;
            while (outer <= count && depth[outer] != d)
                ++outer;
            if (outer > count)
                break;
            const int outer_first = placed + 1;
            placed += moveToSlot(outer);
            const int outer_last = placed;
            ++pos;
            // c: the holes of that outer contour, each found by its third
            // point (its last one, should it have fewer).
            bool found = true;
            while (found && pos <= count) {
                found = false;
                for (int c = pos; c <= count; ++c) {
                    if (depth[c] != d + 1)
                        continue;
                    const int probe = std::min(start[c] + 2, contourEnd(start, c, count, *n));
                    int inside = 1;
                    ptincont_(x, y, &outer_first, &outer_last, &x[probe - 1], &y[probe - 1], &inside);
                    if (inside != -1)
                        continue;
                    placed += moveToSlot(c);
                    ++pos;
                    found = true;
                    break;
                }
            }
            if (pos > count)
                return;
        }
    }
}

void cntake_(int* count, int16_t* corder, int* k, const int* contour, const int* ncont, int16_t* incl)
{
    // A contour is taken once; the order never grows past the contours.
    if (*count < 0 || *k >= *ncont)
        return;
    ++*k;
    corder[*k - 1] = int16_t(*contour);
    *count = -TAKEN_OFFSET - *count;
    // Its row: it no longer lies inside anything.
    const int m = *ncont;
    for (int j = 1; j <= m; ++j)
        incl[(*contour - 1) + m * (j - 1)] = 0;
}

void cnorder_(const float* x, const float* y, const int* cstart, const int* ncont, const int* n,
              const int* matrix_capacity, int16_t* incl, int* ccount, int16_t* corder, int* status)
{
    *status = ORDER_KEPT;
    const int m = *ncont;
    if (m < 0 || long(m) * m > *matrix_capacity) {
        *status = ORDER_TOO_MANY;
        return;
    }
    const int* start = cstart - 1;
    if (!startsConsistent(start, m, *n)) {
        *status = ORDER_INCONSISTENT;
        return;
    }
    int* cnt = ccount - 1;
    int16_t* order = corder - 1;
    // incl(i, j) = 1: contour i lies inside contour j.
    auto in = [&](int i, int j) -> int16_t& { return incl[(i - 1) + m * (j - 1)]; };
    std::fill(incl, incl + long(m) * m, int16_t(0));
    for (int c = 1; c <= m; ++c) {
        cnt[c] = 0;
        order[c] = 0;
    }

    // The lowest and highest y and the lowest x of each contour's points.
    // The point test casts its ray from the point to the left: beyond a
    // contour's y range the ray crosses no edge of it and touches no point,
    // and left of all its points it crosses none either (the float
    // differences the edge test takes keep their order, so the edge at the
    // point's height is found right of it), and the point is outside.
    const float none = std::numeric_limits<float>::infinity();
    std::vector<std::array<float, 3>> range(size_t(m) + 1);
    for (int j = 1; j <= m; ++j) {
        float lo = none, hi = -none, left = none;
        for (int p = start[j]; p <= contourEnd(start, j, m, *n); ++p) {
            lo = y[p - 1] < lo ? y[p - 1] : lo;
            hi = y[p - 1] > hi ? y[p - 1] : hi;
            left = x[p - 1] < left ? x[p - 1] : left;
        }
        range[size_t(j)] = {lo, hi, left};
    }
    auto clearOf = [&](int j, float px, float py) {
        const std::array<float, 3>& r = range[size_t(j)];
        return py < r[0] || py > r[1] || px < r[2];
    };
    // Containment: a majority of up to five of a contour's points inside
    // the other one. The samples stop once their majority is decided.
    for (int i = 1; i <= m; ++i) {
        const int a = start[i], b = contourEnd(start, i, m, *n);
        const int length = b - a, samples = std::min(length, ORDER_SAMPLES);
        if (samples <= 0)
            continue;
        for (int j = 1; j <= m; ++j) {
            if (j == i)
                continue;
            const int jf = start[j], jl = contourEnd(start, j, m, *n);
            int inside = 0;
            for (int s = 1; s <= samples && inside <= samples / 2 && inside + samples - s + 1 > samples / 2; ++s) {
                const int p = a + nint_(double(length) * (s - 1) / samples);
                if (clearOf(j, x[p - 1], y[p - 1]))
                    continue;
                int result = 1;
                ptincont_(x, y, &jf, &jl, &x[p - 1], &y[p - 1], &result);
                if (result != 1)
                    ++inside;
            }
            if (inside > samples / 2) {
                in(i, j) = 1;
                ++cnt[i];
            }
        }
    }

    // Each outermost contour after its deepest islands, each island followed
    // by what lies in it; then the outer contour and its holes.
    int k = 0;
    auto take = [&](int c) { cntake_(&cnt[c], corder, &k, &c, &m, incl); };
    for (int o = 1; o <= m && k < m; ++o) {
        if (cnt[o] != 0)
            continue;
        for (;;) {
            int island = 0;
            for (int p = 1; p <= m; ++p)
                if (in(p, o) == 1 && cnt[p] % 2 == 0 && (island == 0 || cnt[p] > cnt[island]))
                    island = p;
            const int group = island != 0 ? island : o;
            take(group);
            for (int q = 1; q <= m; ++q)
                if (in(q, group) == 1)
                    take(q);
            if (island == 0)
                break;
        }
    }
    for (int i = 2; i <= k; ++i)
        if (order[i] != order[i - 1] + 1)
            *status = ORDER_CHANGED;

    // Contours no outermost contour reached (containment that goes round
    // in a circle) come last.
    for (int c = 1; c <= m; ++c) {
        if (cnt[c] < 0)
            continue;
        if (k >= m) {
            *status = ORDER_INCONSISTENT;
            return;
        }
        take(c);
        *status = ORDER_LEFT_OVER;
    }
    if (k != m)
        *status = ORDER_INCONSISTENT;
    for (int c = 1; c <= m; ++c)
        if (cnt[c] < 0)
            cnt[c] = -cnt[c] - TAKEN_OFFSET;
}

void cnreorder_(int16_t* kinds, float* x, float* y, const int* cstart, const int* ncont, const int* n,
                const int16_t* corder, float* sx, float* sy, int16_t* skinds)
{
    const int m = *ncont;
    const int* start = cstart - 1;
    if (m < 1 || !startsConsistent(start, m, *n))
        return;
    // The scratch receives exactly the n points of the outline: an order
    // that names a contour twice, or none, leaves the outline as it is.
    int copied = 0;
    std::vector<bool> seen(size_t(m) + 1, false);
    for (int k = 1; k <= m; ++k) {
        const int c = corder[k - 1];
        if (c < 1 || c > m || seen[size_t(c)])
            return;
        seen[size_t(c)] = true;
        const int first = start[c], size = contourEnd(start, c, m, *n) - first + 1;
        if (copied + size > *n)
            return;
        std::copy(x + first - 1, x + first - 1 + size, sx + copied);
        std::copy(y + first - 1, y + first - 1 + size, sy + copied);
        std::copy(kinds + first - 1, kinds + first - 1 + size, skinds + copied);
        copied += size;
    }
    if (copied != *n)
        return;
    std::copy(sx, sx + copied, x);
    std::copy(sy, sy + copied, y);
    std::copy(skinds, skinds + copied, kinds);
}
