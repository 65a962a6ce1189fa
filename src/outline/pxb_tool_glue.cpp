#include "outline/pxb_tool_glue.h"

#include "outline/chord_inside.h"
#include "outline/contour_uncross.h"
#include "outline/outline_algorithm_entries.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_build.h"
#include "outline/pxb_contour.h"
#include "outline/pxb_convert.h"
#include "outline/segment_match.h"
#include "outline/usable_coordinates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Leaves the elements a vector grows by uninitialised (they are written
// before they are read), unless given a value.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept
    {
    }
    template <typename U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

struct Points {
    std::vector<int16_t, UninitialisedAllocator<int16_t>> k;
    std::vector<float, UninitialisedAllocator<float>> x, y;
    int n = 0;
    explicit Points(size_t room) : k(room, 0), x(room, 0.0f), y(room, 0.0f) {}
    // Room whose points are all written before they are read: clearing the
    // room of a whole glyph's work took longer than contouring a small one.
    struct Unset {};
    Points(size_t room, Unset) { k.resize(room), x.resize(room), y.resize(room); }
    bool append(int16_t kind, float px, float py)
    {
        if (size_t(n) >= k.size())
            return false;
        k[size_t(n)] = kind;
        x[size_t(n)] = px;
        y[size_t(n)] = py;
        ++n;
        return true;
    }
};

float internalScale(const PXB_BUFFER* b)
{
    float u = float(pxb_units_per_em(b, 15000));
    if (!(u > 0))
        u = 15000;
    return 15000.0f / u;
}

// Splits the buffer's contours into the chosen and the other ones. Points
// that belong to no contour (ahead of the first contour start) would be in
// neither and so vanish from the glyph when the result is written back: the
// split refuses such a buffer.
bool splitContours(PXB_BUFFER* b, const int32_t* flags, Points& chosen, Points& other)
{
    int contours = pxb_contour_count(b), taken = 0;
    for (int c = 0; c < contours; ++c) {
        int first = 0, count = 0;
        pxb_contour_info(b, c, false, nullptr, nullptr, nullptr, &count, &first);
        Points& to = flags && flags[c] ? chosen : other;
        for (int i = first; i < first + count && i < b->point_count; ++i) {
            if (!to.append(b->kinds[i], b->x[i], b->y[i]))
                return false;
            ++taken;
        }
    }
    return taken == b->point_count;
}

void turnSmoothToCorner(Points& p)
{
    for (int i = 0; i < p.n; ++i)
        if (p.k[size_t(i)] == PXB_KIND_SMOOTH)
            p.k[size_t(i)] = PXB_KIND_ON;
}

int buildTable(Points& p, std::vector<int16_t>& table)
{
    int status = 0, size = int(table.size());
    qdmxq_(p.k.data(), p.x.data(), p.y.data(), &p.n, table.data(), &size, &status);
    return status;
}

// The area a contour of a point list encloses, its curves taken exactly:
// quadratic (control points between on-curve points, consecutive ones with
// the on-curve point between them implied) or cubic (two control points).
// A quadratic list is measured on whole units, where a TrueType glyph holds
// its points: a sliver under a unit wide can keep an area on its fractional
// points and be saved as a contour of none.
double enclosedArea(const int16_t* kinds, const float* xs, const float* ys, int first, int end, bool quadratic)
{
    auto at = [quadratic](const float* v, int i) { return quadratic ? std::round(double(v[i])) : double(v[i]); };
    auto X = [&](int i) { return at(xs, i); };
    auto Y = [&](int i) { return at(ys, i); };
    double twice = 0;
    auto cross = [](double ax, double ay, double bx, double by) { return ax * by - ay * bx; };
    double px = X(first), py = Y(first);
    auto quad = [&](double qx, double qy, double ex, double ey) {
        twice += (2 * cross(px, py, qx, qy) + 2 * cross(qx, qy, ex, ey) + cross(px, py, ex, ey)) / 3;
        px = ex, py = ey;
    };
    for (int i = first + 1; i <= end; ++i) {
        // The contour closes on its start.
        const bool closing = i == end;
        const double ix = closing ? X(first) : X(i), iy = closing ? Y(first) : Y(i);
        const bool control = !closing && kinds[i] == PXB_KIND_CONTROL;
        if (!control) {
            twice += cross(px, py, ix, iy);
            px = ix, py = iy;
        } else if (quadratic) {
            const bool nextControl = i + 1 < end && kinds[i + 1] == PXB_KIND_CONTROL;
            const double ex = nextControl ? (ix + X(i + 1)) / 2 : i + 1 < end ? X(i + 1) : X(first);
            const double ey = nextControl ? (iy + Y(i + 1)) / 2 : i + 1 < end ? Y(i + 1) : Y(first);
            quad(ix, iy, ex, ey);
            if (!nextControl)
                ++i;
        } else if (i + 2 < end) {
            const double x1 = ix, y1 = iy, x2 = X(i + 1), y2 = Y(i + 1), x3 = X(i + 2), y3 = Y(i + 2);
            twice += (6 * cross(px, py, x1, y1) + 3 * cross(px, py, x2, y2) + cross(px, py, x3, y3)
                      + 3 * cross(x1, y1, x2, y2) + 3 * cross(x1, y1, x3, y3) + 6 * cross(x2, y2, x3, y3))
                / 10;
            px = x3, py = y3;
            i += 2;
        }
    }
    return twice / 2;
}

// A result contour enclosing less than this (in square units of the
// buffer, on whole units for a quadratic one) is no shape.
constexpr double LEAST_RESULT_AREA = 0.5;

// Every tool's result (Contouring's, Hidden Lines', the T-disconnector's)
// passes here on its way into the glyph: contours that
// enclose less than LEAST_RESULT_AREA (coincident points, a line out and
// back, a kept original's contour of no area) show nothing and would be
// saved into the glyph, so they are left out. The new point count.
int keepShapes(int n, int16_t* kinds, float* x, float* y, bool quadratic)
{
    int to = 0;
    for (int first = 0; first < n;) {
        int end = first + 1;
        while (end < n && kinds[end] != PXB_KIND_START)
            ++end;
        if (std::fabs(enclosedArea(kinds, x, y, first, end, quadratic)) >= LEAST_RESULT_AREA)
            for (int i = first; i < end; ++i, ++to) {
                kinds[to] = kinds[i];
                x[to] = x[i];
                y[to] = y[i];
            }
        first = end;
    }
    return to;
}

int keepShapes(Points& p, const PXB_BUFFER* b)
{
    p.n = keepShapes(p.n, p.k.data(), p.x.data(), p.y.data(), pxb_outline_kind(b) == PXB_OUTLINE_QUADRATIC);
    return p.n;
}

// Writes the result and then the untouched contours into the buffer,
// growing it when they do not fit.
int writeBack(PXB_BUFFER* b, const Points& result, const Points& other)
{
    int total = result.n + other.n;
    if (total > b->capacity && pxb_grow(b, PXB_GROW_UP, total))
        return 1;
    std::memcpy(b->kinds, result.k.data(), sizeof(int16_t) * size_t(result.n));
    std::memcpy(b->x, result.x.data(), sizeof(float) * size_t(result.n));
    std::memcpy(b->y, result.y.data(), sizeof(float) * size_t(result.n));
    std::memcpy(b->kinds + result.n, other.k.data(), sizeof(int16_t) * size_t(other.n));
    std::memcpy(b->x + result.n, other.x.data(), sizeof(float) * size_t(other.n));
    std::memcpy(b->y + result.n, other.y.data(), sizeof(float) * size_t(other.n));
    b->point_count = total;
    return 0;
}

void scale(Points& p, float s)
{
    for (int i = 0; i < p.n; ++i) {
        p.x[size_t(i)] *= s;
        p.y[size_t(i)] *= s;
    }
}

int tableContours(const std::vector<int16_t>& table)
{
    return (contour_get_split(table.data()) - CONTOUR_TABLE_HEAD) / CONTOUR_WORDS;
}

// Contour directions of the contour table: -1 clockwise, +1 counter-clockwise.
enum : int { CLOCKWISE = -1, COUNTER_CLOCKWISE = 1 };

// The direction in which the outer contours of a table run, by a majority of
// them; fallback when they are as many one way as the other.
int outerDirection(const std::vector<int16_t>& table, int fallback)
{
    int balance = 0;
    for (int c = 1; c <= tableContours(table); ++c) {
        int dir, depth, F, L, st = 0;
        getcont_(table.data(), &c, &dir, &depth, &F, &L, &st);
        if (!st && depth == 0)
            balance += dir < 0 ? -1 : 1;
    }
    return balance < 0 ? CLOCKWISE : balance > 0 ? COUNTER_CLOCKWISE : fallback;
}

// Outer contours (and islands) run the given way, holes the other, so that a
// nonzero fill paints the holes empty.
void orientByDepth(Points& p, int outer)
{
    // Room for a contour per point: the table never runs out.
    std::vector<int16_t> table(size_t(CONTOUR_TABLE_HEAD) + size_t(CONTOUR_WORDS) * size_t(p.n + 1), 0);
    if (buildTable(p, table))
        return;
    for (int c = 1; c <= tableContours(table); ++c) {
        int dir, depth, F, L, st = 0;
        getcont_(table.data(), &c, &dir, &depth, &F, &L, &st);
        const int wanted = depth % 2 == 0 ? outer : -outer;
        if (!st && dir == -wanted)
            revcont_(&F, &L, p.k.data(), p.x.data(), p.y.data());
    }
}

// A contour of the overlap package's result narrower than this on average
// (its area over its length, in the internal unit) has no inside: where a
// cusp of one outline touches the other, the package can leave the touch as
// a contour that runs out and back along itself.
constexpr double EMPTY_CONTOUR_WIDTH = 0.01;

// Removes the contours that enclose nothing.
void dropEmptyContours(Points& p)
{
    int to = 0;
    for (int first = 0; first < p.n;) {
        int end = first + 1;
        while (end < p.n && p.k[size_t(end)] != PXB_KIND_START)
            ++end;
        double twiceArea = 0, length = 0;
        for (int i = first; i < end; ++i) {
            const int j = i + 1 < end ? i + 1 : first;
            const double x0 = p.x[size_t(i)], y0 = p.y[size_t(i)], x1 = p.x[size_t(j)], y1 = p.y[size_t(j)];
            twiceArea += x0 * y1 - x1 * y0;
            length += std::hypot(x1 - x0, y1 - y0);
        }
        if (std::fabs(twiceArea) / 2 > EMPTY_CONTOUR_WIDTH * length) {
            for (int i = first; i < end; ++i, ++to) {
                p.k[size_t(to)] = p.k[size_t(i)];
                p.x[size_t(to)] = p.x[size_t(i)];
                p.y[size_t(to)] = p.y[size_t(i)];
            }
        }
        first = end;
    }
    p.n = to;
}

// The result of the overlap package as the glue hands it on: contours
// that cross themselves (where the package met the curves on its arcs and
// the result took the curves back) split into loops, lobes and contours of
// less than a square unit of the font left out, and contours with no inside
// dropped. The number of contours split or left out, or -1 when the loops
// do not fit the work arrays.
int tidyOverlapResult(Points& p, float scale)
{
    const int changed = uncrossContours(&p.n, p.k.data(), p.x.data(), p.y.data(), int(p.k.size()), double(scale) * scale);
    if (changed >= 0)
        dropEmptyContours(p);
    return changed;
}

// A square unit of the font, in the buffer's unit that contouring returns.
constexpr double LEAST_OFFSET_LOOP_AREA = 1.0;

// Where the offsets of two edges cross closer to each other than loop
// removal parts them, a result contour can still cross itself in a lobe or a
// twist: such a contour is split at its crossings, and its loops that run
// backwards or enclose less than a square unit are left out. The original
// kept beside the offset (its last points) is the user's own drawing and
// stays as drawn. A result too large for the room its loops would need
// stays as it is.
void uncrossOffset(Points& p, int room, int original_points)
{
    const int offsetPoints = p.n - original_points;
    if (offsetPoints <= 0)
        return;
    const size_t from = size_t(offsetPoints), tail = size_t(original_points);
    std::vector<int16_t> k(p.k.begin() + from, p.k.begin() + from + tail);
    std::vector<float> x(p.x.begin() + from, p.x.begin() + from + tail), y(p.y.begin() + from, p.y.begin() + from + tail);
    int n = offsetPoints;
    if (uncrossOffsetContours(&n, p.k.data(), p.x.data(), p.y.data(), room - original_points, LEAST_OFFSET_LOOP_AREA) <= 0)
        return;
    std::copy(k.begin(), k.end(), p.k.begin() + n);
    std::copy(x.begin(), x.end(), p.x.begin() + n);
    std::copy(y.begin(), y.end(), p.y.begin() + n);
    p.n = n + original_points;
}

// The contours of a point list that start on a point another contour (or an
// earlier point of the same one) passes through, started again at their
// first on-curve point that no other point shares. The loops of a split
// contour start at its crossings, on the boundary of the loops they touch
// there, and the nesting reads a contour's place from its start.
void startAwayFromSharedPoints(Points& p)
{
    std::vector<std::pair<float, float>> onCurve;
    std::vector<std::pair<int, int>> contours;
    for (int first = 0; first < p.n;) {
        int end = first + 1;
        while (end < p.n && p.k[size_t(end)] != PXB_KIND_START)
            ++end;
        contours.emplace_back(first, end);
        // The closing copy of the start is the start.
        for (int i = first; i < end - 1; ++i)
            if (p.k[size_t(i)] != PXB_KIND_CONTROL)
                onCurve.emplace_back(p.x[size_t(i)], p.y[size_t(i)]);
        first = end;
    }
    std::sort(onCurve.begin(), onCurve.end());
    auto shared = [&](int i) {
        const auto at = std::equal_range(onCurve.begin(), onCurve.end(), std::make_pair(p.x[size_t(i)], p.y[size_t(i)]));
        return at.second - at.first > 1;
    };
    for (const auto& [first, end] : contours) {
        if (end - first < 3 || !shared(first) || p.x[size_t(end - 1)] != p.x[size_t(first)]
            || p.y[size_t(end - 1)] != p.y[size_t(first)])
            continue;
        int from = -1;
        for (int i = first + 1; i < end - 1 && from < 0; ++i)
            if (p.k[size_t(i)] != PXB_KIND_CONTROL && !shared(i))
                from = i;
        if (from < 0)
            continue;
        // Points from .. end-1 (ending on the old start), then first+1 ..
        // from (ending on the new start's copy).
        std::vector<int16_t> k;
        std::vector<float> x, y;
        auto take = [&](int i) {
            k.push_back(p.k[size_t(i)]);
            x.push_back(p.x[size_t(i)]);
            y.push_back(p.y[size_t(i)]);
        };
        for (int i = from; i < end; ++i)
            take(i);
        for (int i = first + 1; i <= from; ++i)
            take(i);
        k.front() = PXB_KIND_START;
        std::copy(k.begin(), k.end(), p.k.begin() + first);
        std::copy(x.begin(), x.end(), p.x.begin() + first);
        std::copy(y.begin(), y.end(), p.y.begin() + first);
    }
}

// Where a dense outline's points coincide once rounded to whole units (a
// traced circle of thousands of quadratic points has half of them on their
// neighbours), a curve has a control on one of its ends and the other on the
// chord between them: a straight line whose curve has no direction at that
// end, from which the mitres took theirs and the offset ran a thousand units
// out. Such curves become lines, and segments of no length (all their points
// on one) are left out; a contour left with fewer than two segments stays as
// it was.
void straightenDegenerateCurves(Points& p)
{
    auto same = [&](int a, int b) { return p.x[size_t(a)] == p.x[size_t(b)] && p.y[size_t(a)] == p.y[size_t(b)]; };
    // Whether control c lies on the chord from a to b, between them.
    auto onChord = [&](int c, int a, int b) {
        const double cx = double(p.x[size_t(c)]) - p.x[size_t(a)], cy = double(p.y[size_t(c)]) - p.y[size_t(a)];
        const double bx = double(p.x[size_t(b)]) - p.x[size_t(a)], by = double(p.y[size_t(b)]) - p.y[size_t(a)];
        const double along = cx * bx + cy * by, length2 = bx * bx + by * by;
        return std::fabs(cx * by - cy * bx) <= 1e-9 * length2 && along >= 0 && along <= length2;
    };
    Points out(size_t(p.n), Points::Unset{});
    bool changed = false;
    for (int first = 0; first < p.n;) {
        int end = first + 1;
        while (end < p.n && p.k[size_t(end)] != PXB_KIND_START)
            ++end;
        const int mark = out.n;
        out.append(p.k[size_t(first)], p.x[size_t(first)], p.y[size_t(first)]);
        int segments = 0, at = first;
        bool contourChanged = false;
        for (int j = first + 1; j < end;) {
            if (p.k[size_t(j)] == PXB_KIND_CONTROL && j + 2 < end) {
                const int e = j + 2;
                const bool still = same(at, j) && same(at, j + 1) && same(at, e);
                const bool straight = (same(j, at) && onChord(j + 1, at, e)) || (same(j + 1, e) && onChord(j, at, e));
                if (still) {
                    contourChanged = true;
                } else if (straight) {
                    out.append(p.k[size_t(e)], p.x[size_t(e)], p.y[size_t(e)]);
                    contourChanged = true;
                    ++segments;
                } else {
                    for (int i = j; i <= e; ++i)
                        out.append(p.k[size_t(i)], p.x[size_t(i)], p.y[size_t(i)]);
                    ++segments;
                }
                at = e;
                j += 3;
            } else {
                // A line of no length, but the contour's closing point.
                if (same(at, j) && j + 1 < end) {
                    contourChanged = true;
                } else {
                    out.append(p.k[size_t(j)], p.x[size_t(j)], p.y[size_t(j)]);
                    ++segments;
                }
                at = j;
                ++j;
            }
        }
        if (contourChanged && segments < 2) {
            out.n = mark;
            for (int i = first; i < end; ++i)
                out.append(p.k[size_t(i)], p.x[size_t(i)], p.y[size_t(i)]);
        } else {
            changed = changed || contourChanged;
        }
        first = end;
    }
    if (!changed)
        return;
    std::copy(out.k.begin(), out.k.begin() + out.n, p.k.begin());
    std::copy(out.x.begin(), out.x.begin() + out.n, p.x.begin());
    std::copy(out.y.begin(), out.y.begin() + out.n, p.y.begin());
    p.n = out.n;
}

// A font paints a contour that crosses itself in every loop its winding
// leaves nonzero (a bow-tie in both lobes, a counter drawn as a loop the
// other way not at all), but the offset takes each contour for a simple one
// and reads its inside from the nesting: a bow-tie cancelled itself and was
// lost, a counter drawn so was filled. Such contours are split at their
// crossings into their loops, which the nesting then reads as the font
// paints them (loops side by side are shapes, a loop inside another running
// the other way its hole, one running the same way a shape laid over it).
// Loops of less than a square unit are specks of the crossing, left out.
// True when the loops would not fit room points.
bool splitSelfCrossings(Points& p, int room)
{
    constexpr double LEAST_LOOP_AREA = 1.0;
    const int split = splitSelfCrossingContours(&p.n, p.k.data(), p.x.data(), p.y.data(), room, LEAST_LOOP_AREA);
    if (split > 0)
        startAwayFromSharedPoints(p);
    return split < 0;
}

// Outer contours clockwise, holes counter-clockwise, as TrueType has them.
void orientOuterClockwise(Points& p)
{
    orientByDepth(p, CLOCKWISE);
}

} // namespace

namespace {

thread_local PXB_CN_REFUSAL lastContouringRefusal;

// Fails the call, recording why.
int refuse(int reason, int value = 0)
{
    lastContouringRefusal = {reason, value};
    return 1;
}

// Why the split of a buffer's contours failed: more chosen points than the
// work arrays hold, or points that belong to no contour.
int splitRefusal(PXB_BUFFER* b, const int32_t* flags)
{
    int chosen = 0, taken = 0;
    for (int c = 0; c < pxb_contour_count(b); ++c) {
        int first = 0, count = 0;
        pxb_contour_info(b, c, false, nullptr, nullptr, nullptr, &count, &first);
        taken += count;
        chosen += flags && flags[c] ? count : 0;
    }
    return chosen > GLUE_WORK_POINTS ? refuse(PXB_CN_REFUSAL_CHOSEN_POINTS, GLUE_WORK_POINTS)
                                     : refuse(PXB_CN_REFUSAL_POINTS_OUTSIDE, std::max(0, b->point_count - taken));
}

// The algorithm's own reason for a failed call.
int algorithmRefusal()
{
    int reason = 0, value = 0;
    contouring_refusal_(&reason, &value);
    return refuse(reason == CN_REFUSAL_NONE ? int(CN_REFUSAL_STEP) : reason, value);
}

} // namespace

PXB_CN_REFUSAL pxb_contouring_refusal()
{
    return lastContouringRefusal;
}

int pxb_contouring(PXB_BUFFER* b, int, const CN_PARAM* params, const int32_t* contour_flags)
{
    lastContouringRefusal = {};
    if (!b || !params || pxb_alloc_arrays(b))
        return refuse(CN_REFUSAL_NO_MEMORY);
    const int n = b->point_count;
    Points chosen(GLUE_WORK_POINTS, Points::Unset{}), other(size_t(2 * n + 1));
    // A table for every contour the result can have (each takes at least two
    // points), the kept original's included: a fixed table of 1000 words
    // held 166 contours, and a glyph of more (a shade of 225 small squares)
    // was refused after all the work, as if it had outgrown the work arrays.
    const int tableWords = int(CONTOUR_TABLE_HEAD) + int(CONTOUR_WORDS) * (GLUE_WORK_POINTS / 2 + 1);
    std::vector<int16_t> table(size_t(tableWords), 0);
    if (!splitContours(b, contour_flags, chosen, other))
        return splitRefusal(b, contour_flags);
    // The distances and points go in the buffer's units: contouring_ itself
    // scales them (and the glyph values) to its internal unit and back, so
    // points and glyph values stay in one unit.
    float distances[16] = {};
    for (int i = 0; i < 3; ++i) {
        distances[i] = params->distance_x[i];
        distances[6 + i] = params->distance_y[i];
    }
    float units = float(pxb_units_per_em(b, 15000)), fx = params->factor_x, fy = params->factor_y;
    int notCut = params->cut_corners == 0 ? 1 : 0, keep = params->keep_original, mode = 1;
    int notBaseline = params->keep_baseline == 0 ? 1 : 0, fifth = 0, status = 0;
    int tableSize = tableWords;
    if (pxb_outline_kind(b) != PXB_OUTLINE_QUADRATIC) {
        turnSmoothToCorner(chosen);
        straightenDegenerateCurves(chosen);
        if (splitSelfCrossings(chosen, GLUE_WORK_POINTS))
            return refuse(PXB_CN_REFUSAL_CHOSEN_POINTS, GLUE_WORK_POINTS);
        buildTable(chosen, table);
        b->header[PXB_HDR_POINT_COUNT] = float(chosen.n);
        const int inputPoints = chosen.n;
        contouring_(b->header, table.data(), &tableSize, chosen.k.data(), chosen.x.data(), chosen.y.data(), &units,
                    &fx, &fy, distances, &notCut, &keep, &mode, &notBaseline, &fifth, &status);
        if (status)
            return algorithmRefusal();
        int resultCount = int(b->header[PXB_HDR_POINT_COUNT]);
        if (resultCount < 0 || resultCount > GLUE_WORK_POINTS)
            return refuse(PXB_CN_REFUSAL_RESULT_ROOM, GLUE_WORK_POINTS);
        chosen.n = resultCount;
        turnSmoothToCorner(chosen);
        uncrossOffset(chosen, GLUE_WORK_POINTS, keep == 1 ? inputPoints : 0);
        if (keepShapes(chosen, b) == 0)
            return refuse(CN_REFUSAL_NOTHING_LEFT);
        if (writeBack(b, chosen, other))
            return refuse(CN_REFUSAL_NO_MEMORY);
        pxb_build_contour_table(b);
        mark_smooth_points(b->kinds, b->x, b->y, b->contour_table);
        return 0;
    }
    Points cubic(GLUE_WORK_POINTS, Points::Unset{}), result(GLUE_WORK_POINTS, Points::Unset{}),
        matched(GLUE_WORK_POINTS, Points::Unset{});
    // Two control points in a row (valid TrueType, though the loader makes
    // their implied on-curve point explicit) would be read as a control and
    // an end point: the curve between them was lost, and the kept original
    // came back with the control as an on-curve point. A contour that starts
    // on a control (as many TrueType contours do) was read with a corner at
    // that control: the cubic copy starts each contour on the curve.
    // The cubic copy takes up to two points for each quadratic point.
    if (start_contours_on_curve(&chosen.n, chosen.k.data(), chosen.x.data(), chosen.y.data(), int(chosen.k.size()))
        || 2 * chosen.n > GLUE_WORK_POINTS)
        return refuse(PXB_CN_REFUSAL_CHOSEN_POINTS, GLUE_WORK_POINTS / 2);
    conic2bezier(chosen.k.data(), chosen.x.data(), chosen.y.data(), chosen.n, cubic.k.data(), cubic.x.data(),
                 cubic.y.data(), &cubic.n, GLUE_WORK_POINTS);
    // The offset starts from the cubic copy with its crossing contours split;
    // the match below takes the curves back from the unsplit one, whose
    // segments follow the quadratic points one for one.
    result.n = cubic.n;
    std::memcpy(result.k.data(), cubic.k.data(), sizeof(int16_t) * size_t(cubic.n));
    std::memcpy(result.x.data(), cubic.x.data(), sizeof(float) * size_t(cubic.n));
    std::memcpy(result.y.data(), cubic.y.data(), sizeof(float) * size_t(cubic.n));
    straightenDegenerateCurves(result);
    if (splitSelfCrossings(result, GLUE_WORK_POINTS / 2))
        return refuse(PXB_CN_REFUSAL_CHOSEN_POINTS, GLUE_WORK_POINTS / 2);
    buildTable(result, table);
    const int inputPoints = result.n;
    b->header[PXB_HDR_POINT_COUNT] = float(result.n);
    contouring_(b->header, table.data(), &tableSize, result.k.data(), result.x.data(), result.y.data(), &units, &fx,
                &fy, distances, &notCut, &keep, &mode, &notBaseline, &fifth, &status);
    if (status)
        return algorithmRefusal();
    result.n = int(b->header[PXB_HDR_POINT_COUNT]);
    if (result.n < 0 || result.n > GLUE_WORK_POINTS / 2)
        return refuse(PXB_CN_REFUSAL_RESULT_ROOM, GLUE_WORK_POINTS / 2);
    turnSmoothToCorner(result);
    uncrossOffset(result, GLUE_WORK_POINTS / 2, keep == 1 ? inputPoints : 0);
    if (segmatch(&result.n, result.k.data(), result.x.data(), result.y.data(), &chosen.n, chosen.k.data(),
                 chosen.x.data(), chosen.y.data(), &cubic.n, cubic.k.data(), cubic.x.data(), cubic.y.data(),
                 &matched.n, matched.k.data(), matched.x.data(), matched.y.data(), int(matched.k.size())))
        return refuse(PXB_CN_REFUSAL_RESULT_ROOM, GLUE_WORK_POINTS);
    if (keepShapes(matched, b) == 0)
        return refuse(CN_REFUSAL_NOTHING_LEFT);
    if (writeBack(b, matched, other))
        return refuse(CN_REFUSAL_NO_MEMORY);
    pxb_build_contour_table(b);
    return 0;
}

namespace {

// The contour (from 1, among the list's contours) holding a point that the
// algorithms cannot take: not finite, or beyond 100 em; 0 when none.
int firstUnusableContour(const Points& p)
{
    int contour = 0;
    for (int i = 0; i < p.n; ++i) {
        contour += p.k[size_t(i)] == PXB_KIND_START || i == 0 ? 1 : 0;
        if (!usableCoordinates(&p.x[size_t(i)], &p.y[size_t(i)], 1))
            return contour;
    }
    return 0;
}

// The glyph's numbers (from 1) of the contours the flags choose, in order.
std::vector<int> chosenNumbers(const int32_t* flags, int contours)
{
    std::vector<int> numbers;
    for (int c = 0; c < contours; ++c)
        if (flags && flags[c])
            numbers.push_back(c + 1);
    return numbers;
}

int glyphContour(const std::vector<int>& numbers, int chosen)
{
    return chosen >= 1 && size_t(chosen) <= numbers.size() ? numbers[size_t(chosen - 1)] : chosen;
}

// Hidden Lines' work arrays hold this many points for each point of the
// glyph (the package's form of a curve takes several), at least
// GLUE_WORK_POINTS and at most HL_WORK_POINTS_MOST.
constexpr int HL_WORK_POINTS_PER_POINT = 8;
constexpr int HL_WORK_POINTS_MOST = 2000000;

// Loops a self-crossing contour is split into that enclose less than this
// (in square units of the font) are left out: a lobe where the contour
// touches itself.
constexpr double LEAST_LOOP_AREA = 0.5;

// How far (in font units) the line between the T-disconnector's anchors may
// run outside the glyph, and how long a stretch counts: the outline's
// curves are weighed as polylines.
constexpr double CUT_OUTSIDE_TOLERANCE = 0.5;

// A contour that crosses itself with its loops running one way (a stroke of
// one contour laid over another, a counter drawn as a loop) is painted by a
// nonzero fill as its loops are: the package takes every contour for a
// simple one and failed on it. Every such contour of the cubic list becomes
// its loops, in its place (loops of less than least_area left out). Returns
// the number (from 1) of the first contour split, 0 when none crosses
// itself, -1 when the loops would not fit the work arrays (the list is then
// as it was). unite, where given, unites the loops of one contour in place
// (a cubic list of that contour's loops), so that each contour comes to the
// combination as the simple shapes it paints; false when it could not.
template <typename Unite>
int splitSelfCrossings(Points& p, int room, double least_area, Unite&& unite)
{
    int first = 0, number = 0;
    Points out(size_t(room), Points::Unset{});
    for (int from = 0; from < p.n;) {
        int end = from + 1;
        while (end < p.n && p.k[size_t(end)] != PXB_KIND_START)
            ++end;
        ++number;
        const int left = int(out.k.size()) - out.n;
        if (end - from > left)
            return -1;
        std::copy(p.k.begin() + from, p.k.begin() + end, out.k.begin() + out.n);
        std::copy(p.x.begin() + from, p.x.begin() + end, out.x.begin() + out.n);
        std::copy(p.y.begin() + from, p.y.begin() + end, out.y.begin() + out.n);
        int n = end - from;
        const int split = uncrossContours(&n, out.k.data() + out.n, out.x.data() + out.n, out.y.data() + out.n, left,
                                          least_area);
        if (split < 0)
            return -1;
        if (split > 0 && first == 0)
            first = number;
        if (split > 0) {
            Points loops(size_t(n), Points::Unset{});
            std::copy_n(out.k.begin() + out.n, n, loops.k.begin());
            std::copy_n(out.x.begin() + out.n, n, loops.x.begin());
            std::copy_n(out.y.begin() + out.n, n, loops.y.begin());
            loops.n = n;
            if (unite(loops) && loops.n <= left) {
                std::copy_n(loops.k.begin(), loops.n, out.k.begin() + out.n);
                std::copy_n(loops.x.begin(), loops.n, out.x.begin() + out.n);
                std::copy_n(loops.y.begin(), loops.n, out.y.begin() + out.n);
                n = loops.n;
            }
        }
        out.n += n;
        from = end;
    }
    if (first == 0)
        return 0;
    if (size_t(out.n) > p.k.size())
        p = Points(size_t(out.n), Points::Unset{});
    std::copy_n(out.k.begin(), out.n, p.k.begin());
    std::copy_n(out.x.begin(), out.n, p.x.begin());
    std::copy_n(out.y.begin(), out.n, p.y.begin());
    p.n = out.n;
    return first;
}

// The contour table for a point list of as many contours as it holds.
void sizeTableTo(const Points& p, std::vector<int16_t>& table)
{
    const int contours = int(std::count(p.k.begin(), p.k.begin() + p.n, int16_t(PXB_KIND_START)));
    table.assign(size_t(CONTOUR_TABLE_HEAD) + size_t(CONTOUR_WORDS) * size_t(contours + 1), 0);
}

constexpr int DISCONNECT_TABLE_CONTOURS = (int(DISCONNECT_TABLE_WORDS) - int(CONTOUR_TABLE_HEAD)) / int(CONTOUR_WORDS);

// The algorithm's code for a Hidden Lines tool code; codes the tool does not
// give pass unchanged.
int hiddenLinesAlgorithmCode(int tool_code)
{
    enum : int { INTERSECTION = 0, ONE_MINUS_TWO = 1, TWO_MINUS_ONE = 2, UNION = 3 };
    switch (tool_code) {
    case HL_TOOL_UNION:
        return UNION;
    case HL_TOOL_INTERSECTION:
        return INTERSECTION;
    case HL_TOOL_ONE_MINUS_TWO:
        return ONE_MINUS_TWO;
    case HL_TOOL_TWO_MINUS_ONE:
        return TWO_MINUS_ONE;
    default:
        return tool_code;
    }
}

} // namespace

int pxb_hidden_lines(PXB_BUFFER* b, int tool_operation, GlueRefusal* refusal)
{
    GlueRefusal ignored;
    GlueRefusal& why = refusal ? *refusal : ignored;
    why = {};
    auto refuse = [&why](int reason, int contour, int limit) {
        why = {reason, contour, limit};
        return 1;
    };
    int operation = hiddenLinesAlgorithmCode(tool_operation);
    if (!b || pxb_alloc_arrays(b))
        return 1;
    const int n = b->point_count;
    // The work arrays, and with them the package's working form, sized to
    // the glyph: curves become many points in the package's form, and a
    // large ideograph contoured outward and laid over a copy of itself took
    // more than a fixed room of 30,000.
    const int room = int(std::clamp<int64_t>(int64_t(HL_WORK_POINTS_PER_POINT) * n, GLUE_WORK_POINTS, HL_WORK_POINTS_MOST));
    int contours = pxb_contour_count(b);
    pxb_set_selection_mode(b, PXB_SELECT_CONTOURS);
    const int32_t* flags = pxb_selection(b, PXB_SELECTION_MAKE);
    if (!flags)
        return 1;
    // The package and the conversions write their output and work arrays
    // before they read them (as contouring's union relies on): they are not
    // cleared, which took a twentieth of a CJK glyph's union.
    std::vector<float, UninitialisedAllocator<float>> w[6];
    for (auto& v : w)
        v.resize(size_t(room));
    Points out(size_t(room), Points::Unset{}), work(size_t(room), Points::Unset{}), chosen(size_t(2 * n + 1)),
        other(size_t(2 * n + 1));
    // Contour tables as large as the chosen contours and the package's
    // result need: a fixed table of 1000 words held 166 contours and cut
    // a larger selection short. A result contour takes at least two points.
    std::vector<int16_t> table(size_t(CONTOUR_TABLE_HEAD) + size_t(CONTOUR_WORDS) * size_t(contours + 1), 0);
    std::vector<int16_t> outTable(size_t(CONTOUR_TABLE_HEAD) + size_t(CONTOUR_WORDS) * (room / 2 + 1), 0);
    float s = internalScale(b);
    if (!splitContours(b, flags, chosen, other))
        return refuse(GLUE_REFUSED_LOOSE_POINTS, 0, 0);
    const std::vector<int> numbers = chosenNumbers(flags, contours);
    int chosenContours = int(numbers.size());
    buildTable(chosen, table);
    // The result keeps the chosen contours' convention: TrueType outlines
    // run their outer contours clockwise, PostScript ones counter-clockwise.
    const bool quadratic = pxb_outline_kind(b) == PXB_OUTLINE_QUADRATIC;
    const int outer = outerDirection(table, quadratic ? CLOCKWISE : COUNTER_CLOCKWISE);
    scale(chosen, s);
    if (const int bad = firstUnusableContour(chosen))
        return refuse(GLUE_REFUSED_COORDINATES, glyphContour(numbers, bad), 0);
    // A contour crossing itself into loops that run opposite ways and
    // cancel (a bow-tie) is painted whole by a nonzero fill, but the package
    // takes a contour by its direction and lost it without a word. Contours
    // that keep a clear direction (strokes of one contour laid over each
    // other, as CJK fonts have, even with a smaller loop the other way) it
    // combines as it combines overlapping shapes.
    auto crossing = [&](const Points& cubic) {
        return firstContourWithOpposedLoops(cubic.n, cubic.k.data(), cubic.x.data(), cubic.y.data(), double(s) * s);
    };
    int outCap = room, tableSize = int(outTable.size()), workCap = room, status = 0;
    float tolerance = 10.0f;
    // The first chosen contour that crossed itself and was split into its
    // loops: where the package fails on the loops all the same, that
    // contour is the cause the tool names.
    int crossed = 0;
    auto failedCombination = [&] {
        return crossed > 0 ? GlueRefusal{GLUE_FAILED_SELF_CROSSING, glyphContour(numbers, crossed), 0}
                           : GlueRefusal{GLUE_FAILED_COMBINATION, 0, room};
    };
    // The loops of one contour united: the simple shapes the contour paints,
    // which the chosen operation then takes as one shape of its glyph (taken
    // one by one, the loops became operands of their own).
    auto uniteLoops = [&](Points& loops) {
        std::vector<int16_t> loopTable;
        sizeTableTo(loops, loopTable);
        if (buildTable(loops, loopTable) != 0)
            return false;
        Points united(room, Points::Unset{}), scratch(room, Points::Unset{});
        std::vector<int16_t> unitedTable(outTable.size(), 0);
        int count = loops.n, contourCount = tableContours(loopTable), cap = room,
            size = int(unitedTable.size()), workRoom = room, st = 0, unite = 3;
        float tol = tolerance;
        hiddenlines_(loopTable.data(), loops.k.data(), loops.x.data(), loops.y.data(), &count, &contourCount,
                     united.k.data(), united.x.data(), united.y.data(), &cap, unitedTable.data(), &size,
                     scratch.k.data(), scratch.x.data(), scratch.y.data(), &workRoom, w[0].data(), w[1].data(),
                     w[2].data(), w[3].data(), w[4].data(), w[5].data(), &tol, &unite, &st);
        if (st != 0 || count <= 0 || count > room)
            return false;
        united.n = count;
        dropEmptyContours(united);
        loops = united;
        return loops.n > 0;
    };
    Points* result = &out;
    // Contours that cross themselves are split into their loops (the table
    // made anew for them); false when the loops do not fit the room.
    auto splitLoops = [&](Points& p) {
        crossed = splitSelfCrossings(p, room, LEAST_LOOP_AREA * double(s) * s, uniteLoops);
        if (crossed > 0) {
            sizeTableTo(p, table);
            buildTable(p, table);
        }
        return crossed >= 0;
    };
    if (quadratic) {
        // The package and the match read a contour's start as on the curve.
        if (start_contours_on_curve(&chosen.n, chosen.k.data(), chosen.x.data(), chosen.y.data(), int(chosen.k.size())))
            return refuse(GLUE_REFUSED_POINTS, 0, int(chosen.k.size()));
        Points cubic(size_t(2 * chosen.n + 8));
        conic2bezier(chosen.k.data(), chosen.x.data(), chosen.y.data(), chosen.n, cubic.k.data(), cubic.x.data(),
                     cubic.y.data(), &cubic.n, int(cubic.k.size()));
        if (const int bad = crossing(cubic))
            return refuse(GLUE_REFUSED_SELF_CROSSING, glyphContour(numbers, bad), 0);
        buildTable(cubic, table);
        Points copy = cubic;
        if (!splitLoops(cubic))
            return refuse(GLUE_REFUSED_POINTS, 0, room);
        int count = cubic.n;
        hiddenlines_(table.data(), cubic.k.data(), cubic.x.data(), cubic.y.data(), &count, &chosenContours,
                     out.k.data(), out.x.data(), out.y.data(), &outCap, outTable.data(), &tableSize, work.k.data(),
                     work.x.data(), work.y.data(), &workCap, w[0].data(), w[1].data(), w[2].data(), w[3].data(),
                     w[4].data(), w[5].data(), &tolerance, &operation, &status);
        if (status) {
            why = failedCombination();
            b->point_count = 0;
            return status;
        }
        out.n = count < 0 || count > room ? 0 : count;
        dropEmptyContours(out);
        auto match = [&] {
            turnSmoothToCorner(out);
            return segmatch(&out.n, out.k.data(), out.x.data(), out.y.data(), &chosen.n, chosen.k.data(),
                            chosen.x.data(), chosen.y.data(), &copy.n, copy.k.data(), copy.x.data(), copy.y.data(),
                            &work.n, work.k.data(), work.x.data(), work.y.data(), int(work.k.size()));
        };
        if (match())
            return refuse(GLUE_FAILED_MATCH, 0, 0);
        // The match puts the input's own points and curves back where the
        // result runs along them, which can cross where the package's
        // points did not (two edges a hundredth of a unit apart): the
        // matched result is tidied as the cubic outline it stands for, and
        // matched again where that changed it (a result too large to be
        // raised to cubic curves in the work arrays stays as matched).
        if (2 * work.n <= room) {
            out.n = 0;
            conic2bezier(work.k.data(), work.x.data(), work.y.data(), work.n, out.k.data(), out.x.data(),
                         out.y.data(), &out.n, room);
            const int changed = tidyOverlapResult(out, s);
            if (changed < 0)
                return refuse(GLUE_REFUSED_POINTS, 0, room);
            if (changed > 0 && match())
                return refuse(GLUE_FAILED_MATCH, 0, 0);
        }
        orientByDepth(work, outer);
        remove_implied_points(&work.n, work.k.data(), work.x.data(), work.y.data());
        result = &work;
    } else {
        if (const int bad = crossing(chosen))
            return refuse(GLUE_REFUSED_SELF_CROSSING, glyphContour(numbers, bad), 0);
        if (!splitLoops(chosen))
            return refuse(GLUE_REFUSED_POINTS, 0, room);
        int count = chosen.n;
        hiddenlines_(table.data(), chosen.k.data(), chosen.x.data(), chosen.y.data(), &count, &chosenContours,
                     out.k.data(), out.x.data(), out.y.data(), &outCap, outTable.data(), &tableSize, work.k.data(),
                     work.x.data(), work.y.data(), &workCap, w[0].data(), w[1].data(), w[2].data(), w[3].data(),
                     w[4].data(), w[5].data(), &tolerance, &operation, &status);
        out.n = count < 0 || count > room ? 0 : count;
        if (status != 0)
            why = failedCombination();
        else if (tidyOverlapResult(out, s) < 0)
            status = refuse(GLUE_REFUSED_POINTS, 0, room);
        if (status == 0)
            orientByDepth(out, outer);
    }
    if (status) {
        b->point_count = 0;
        return status;
    }
    scale(*result, 1 / s);
    turnSmoothToCorner(*result);
    keepShapes(*result, b);
    if (writeBack(b, *result, other))
        return 1;
    if (pxb_outline_kind(b) == PXB_OUTLINE_CUBIC) {
        pxb_build_contour_table(b);
        mark_smooth_points(b->kinds, b->x, b->y, b->contour_table);
    }
    return 0;
}

int pxb_t_disconnector(int kind, int* count, int16_t* kinds, float* x, float* y, const int* capacity,
                       const int32_t* flags, int overlap, GlueRefusal* refusal)
{
    GlueRefusal ignored;
    GlueRefusal& why = refusal ? *refusal : ignored;
    why = {};
    auto refuse = [&why](int reason, int contour, int limit) {
        why = {reason, contour, limit};
        return 1;
    };
    std::vector<int16_t> table(DISCONNECT_TABLE_WORDS, 0);
    int n = *count, size = DISCONNECT_TABLE_WORDS, status = 0;
    qdmxq_(kinds, x, y, &n, table.data(), &size, &status);
    const bool tableFull = status != 0;
    int anchors = 0, index[2] = {0, 0}, contour[2] = {0, 0};
    float ax[2] = {}, ay[2] = {};
    int c = -1;
    for (int i = 0; i < n && flags; ++i) {
        if (kinds[i] == PXB_KIND_START)
            ++c;
        if (!flags[i] || kinds[i] == PXB_KIND_START)
            continue;
        if (kinds[i] == PXB_KIND_CONTROL)
            return 2;
        if (anchors == 2) {
            ++anchors;
            break;
        }
        index[anchors] = i + 1;
        contour[anchors] = c + 1;
        ax[anchors] = x[i];
        ay[anchors] = y[i];
        ++anchors;
    }
    if (anchors != 2)
        return 2;
    if (tableFull)
        return refuse(GLUE_REFUSED_CONTOURS, 0, DISCONNECT_TABLE_CONTOURS);
    {
        int contour = 0;
        for (int i = 0; i < n; ++i) {
            contour += kinds[i] == PXB_KIND_START || i == 0 ? 1 : 0;
            if (!usableCoordinates(&x[i], &y[i], 1))
                return refuse(GLUE_REFUSED_COORDINATES, contour, 0);
        }
    }
    int mode = DISCONNECT_MODE;
    int contours = (contour_get_split(table.data()) - CONTOUR_TABLE_HEAD) / CONTOUR_WORDS;
    // A cut runs along the line between the anchors: where that line leaves
    // the glyph (the tips of a bar's two serifs, the white under the bar
    // between them) the pieces would cross themselves and overlap where the
    // glyph has nothing. Anchors on two contours join them and are not cut.
    auto cutLeavesGlyph = [&](int cn, const int16_t* ck, const float* cx, const float* cy) {
        return contour[0] == contour[1]
            && chordLeavesOutline(cn, ck, cx, cy, ax[0], ay[0], ax[1], ay[1], CUT_OUTSIDE_TOLERANCE);
    };
    if (kind == PXB_OUTLINE_QUADRATIC) {
        // The quadratic outline as the font draws it, each contour started
        // on the curve (its implied points explicit, up to twice as many).
        Points quad(size_t(2 * n + 8));
        std::memcpy(quad.k.data(), kinds, sizeof(int16_t) * size_t(n));
        std::memcpy(quad.x.data(), x, sizeof(float) * size_t(n));
        std::memcpy(quad.y.data(), y, sizeof(float) * size_t(n));
        quad.n = n;
        if (start_contours_on_curve(&quad.n, quad.k.data(), quad.x.data(), quad.y.data(), int(quad.k.size())))
            return refuse(GLUE_REFUSED_POINTS, 0, *capacity);
        n = quad.n;
        // The cubic copy holds at most two points per quadratic point, and
        // the T-disconnector turns it into Sordan form in arrays of the
        // copy's room: give it room for the most that conversion places.
        const size_t room = size_t(DISCONNECT_SORDAN_POINTS_PER_SEGMENT) * 2 * size_t(n) + 8;
        Points cubic(room), matched(size_t(2 * n + 8));
        conic2bezier(quad.k.data(), quad.x.data(), quad.y.data(), n, cubic.k.data(), cubic.x.data(), cubic.y.data(),
                     &cubic.n, int(cubic.k.size()));
        if (cutLeavesGlyph(cubic.n, cubic.k.data(), cubic.x.data(), cubic.y.data()))
            return refuse(GLUE_REFUSED_CUT_OUTSIDE, contour[0], 0);
        Points copy = cubic;
        std::vector<int16_t> ctable(DISCONNECT_TABLE_WORDS, 0);
        buildTable(cubic, ctable);
        for (int a = 0; a < 2; ++a)
            for (int i = 0; i < cubic.n; ++i)
                if (cubic.k[size_t(i)] == PXB_KIND_ON && cubic.x[size_t(i)] == ax[a] && cubic.y[size_t(i)] == ay[a])
                    index[a] = i + 1;
        int cap = int(cubic.k.size()), cn = cubic.n;
        discosubprepare(&cap, ctable.data(), cubic.k.data(), cubic.x.data(), cubic.y.data(), &cn, &contours, &mode,
                        &overlap, &index[0], &index[1], &contour[0], &contour[1], &status);
        if (status)
            return refuse(GLUE_FAILED_CUT, contour[0], 0);
        cubic.n = cn;
        matched = Points(size_t(2 * cn + 8));
        if (segmatch(&cubic.n, cubic.k.data(), cubic.x.data(), cubic.y.data(), &n, quad.k.data(), quad.x.data(),
                     quad.y.data(), &copy.n, copy.k.data(), copy.x.data(), copy.y.data(), &matched.n, matched.k.data(),
                     matched.x.data(), matched.y.data(), int(matched.k.size())))
            return refuse(GLUE_FAILED_MATCH, 0, 0);
        if (matched.n > *capacity)
            return refuse(GLUE_REFUSED_POINTS, 0, *capacity);
        matched.n = keepShapes(matched.n, matched.k.data(), matched.x.data(), matched.y.data(), true);
        orientOuterClockwise(matched);
        std::memcpy(kinds, matched.k.data(), sizeof(int16_t) * size_t(matched.n));
        std::memcpy(x, matched.x.data(), sizeof(float) * size_t(matched.n));
        std::memcpy(y, matched.y.data(), sizeof(float) * size_t(matched.n));
        *count = matched.n;
        return 0;
    }
    if (cutLeavesGlyph(n, kinds, x, y))
        return refuse(GLUE_REFUSED_CUT_OUTSIDE, contour[0], 0);
    int cn = n;
    discosubprepare(capacity, table.data(), kinds, x, y, &cn, &contours, &mode, &overlap, &index[0], &index[1],
                    &contour[0], &contour[1], &status);
    if (status)
        return refuse(GLUE_FAILED_CUT, contour[0], 0);
    cn = keepShapes(cn, kinds, x, y, false);
    qdmxq_(kinds, x, y, &cn, table.data(), &size, &status);
    mark_smooth_points(kinds, x, y, table.data());
    *count = cn;
    return 0;
}
