// contouring_: parallel offset contours of one glyph outline for up to six
// x/y distance sets, with the glyph values brought up to date. The offset
// geometry itself lives in offset_outline.cpp; this file is the frame: the
// parameter sets, the internal unit of 15000 per em, the passes, the kept
// original, the baseline, the side bearings and the contour table.
#include "algorithms/offset_fit.h"
#include "algorithms/point_kinds.h"
#include "algorithms/offset_outline.h"
#include "outline/outline_algorithm_entries.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_contour.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

enum : int {
    CN_SETS = 6,                // distance sets: x distances at 0..5, y distances at 6..11
    CN_POINTS = 10000,          // points of the offset result, and of the input
    CN_INPUT_CONTOURS = 300,    // contours of the input
    CN_STATUS_MEMORY = 1,       // also: too many input contours, or a pass without result
    CN_STATUS_NO_DISTANCE = 11,
    CN_STATUS_FULL = 17,
};

constexpr double INTERNAL_UPM = 15000.0;
// Largest coordinate or distance in internal units: 100 em, far beyond any
// glyph, and small enough for the snapping grid of the union.
constexpr double CN_COORD_LIMIT = 1.5e6;
// Below this distance (internal units) round corners would be mere noise: the
// corners of such a pass are mitred.
constexpr double ROUND_CORNER_MIN_DISTANCE = 80.0;

// One distance set: its side (+1 outward, -1 inward, 0 unused) and its
// distances in internal units.
struct DistanceSet {
    double sign = 0, xdist = 0, ydist = 0;
};

// Step 1: the sets. The side follows the x distance, or the y distance when
// the x distance is 0, so that a set of only a y distance is offset outward
// when that distance is positive.
void cnsets(const float* distances, double s, DistanceSet sets[CN_SETS])
{
    for (int k = 0; k < CN_SETS; ++k) {
        double dx = distances[k], dy = distances[k + CN_SETS];
        double lead = dx != 0 ? dx : dy;
        sets[k].sign = dx == 0 && dy == 0 ? 0 : (lead > 0 ? 1 : -1);
        sets[k].xdist = std::fabs(dx) * s;
        sets[k].ydist = std::fabs(dy) * s;
    }
}

// Whether every value the passes compute with is finite and within
// CN_COORD_LIMIT internal units.
bool cninputsane(const float* x, const float* y, int n, double s, double facx, double facy,
                 const DistanceSet sets[CN_SETS])
{
    auto fits = [](double v) { return std::isfinite(v) && std::fabs(v) <= CN_COORD_LIMIT; };
    if (!std::isfinite(facx) || !std::isfinite(facy))
        return false;
    for (int k = 0; k < CN_SETS; ++k)
        if (!fits(sets[k].xdist) || !fits(sets[k].ydist))
            return false;
    for (int i = 0; i < n; ++i)
        if (!fits(double(x[i]) * s * facx) || !fits(double(y[i]) * s * facy))
            return false;
    return true;
}

struct Box {
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    bool empty = true;
    void add(double x, double y)
    {
        if (empty) {
            xmin = xmax = x;
            ymin = ymax = y;
            empty = false;
            return;
        }
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }
};

// The output point list in the caller's arrays.
struct Output {
    int16_t* kinds;
    float* x;
    float* y;
    int count = 0;
    int capacity = 0;

    bool append(int16_t k, double px, double py)
    {
        if (count >= capacity)
            return false;
        kinds[count] = k;
        x[count] = float(px);
        y[count] = float(py);
        ++count;
        return true;
    }
};

// Step 28: the result rings fitted by cubic curves, outer contours
// clockwise and holes counter-clockwise, in the caller's unit. A fit that
// would make a contour cross itself (two parts of it nearer than the
// tolerance) is done again with a fifth of it, and failing that the ring
// goes out as its polyline.
bool cnfit(const std::vector<OffsetRing>& rings, double toCaller, double shift, Output& out)
{
    std::vector<FitPoint> contour;
    for (const auto& ring : rings) {
        // Reversed: the union traces outer rings counter-clockwise.
        OffsetRing turned{std::vector<OffsetPoint>(ring.points.rbegin(), ring.points.rend()), ring.depth};
        contour.clear();
        offsetfit(turned, OFFSET_FIT_TOLERANCE, contour);
        if (offsetfitcrosses(contour)) {
            contour.clear();
            offsetfit(turned, OFFSET_FIT_TOLERANCE / 5, contour);
        }
        if (offsetfitcrosses(contour)) {
            contour.clear();
            for (const auto& p : turned.points)
                contour.push_back({contour.empty() ? int16_t(FIT_KIND_START) : KIND_CORNER, p.x, p.y});
            contour.push_back({KIND_CORNER, turned.points[0].x, turned.points[0].y});
        }
        for (const auto& p : contour)
            if (!out.append(p.kind, p.x * toCaller, (p.y + shift) * toCaller))
                return false;
    }
    return true;
}

// Step 30: the nesting depths of the table counted on the flattened
// contours, where the control points that the table's own count samples may
// lie outside a contour that the curve itself stays in.
void cnexactdepths(int16_t* table, const int16_t* kinds, const float* x, const float* y)
{
    const int contours = (contour_get_split(table) - CONTOUR_TABLE_HEAD) / CONTOUR_WORDS;
    std::vector<OffsetRing> rings;
    std::vector<int> ringOf;  // table contour of each ring
    for (int c = 1; c <= contours; ++c) {
        int direction = 0, depth = 0, first = 0, last = 0, st = 0;
        getcont_(table, &c, &direction, &depth, &first, &last, &st);
        std::vector<OffsetRing> one;
        if (st || offsetflatten(kinds + first - 1, x + first - 1, y + first - 1, last - first + 1, one) !=
                      OffsetStatus::Ok || one.size() != 1)
            return;  // an open or degenerate contour: the table keeps its own depths
        rings.push_back(std::move(one[0]));
        ringOf.push_back(c);
    }
    offsetnest(rings);
    for (size_t i = 0; i < rings.size(); ++i)
        table[CONTOUR_TABLE_HEAD + (ringOf[i] - 1) * CONTOUR_WORDS + 3] = int16_t(rings[i].depth);
}

// Step 30: every closed contour turned to the direction its nesting depth
// calls for (outer clockwise, holes counter-clockwise).
void cnorient(int16_t* table, int16_t* kinds, float* x, float* y)
{
    int contours = (contour_get_split(table) - CONTOUR_TABLE_HEAD) / CONTOUR_WORDS;
    for (int c = 1; c <= contours; ++c) {
        int direction = 0, depth = 0, first = 0, last = 0, st = 0;
        getcont_(table, &c, &direction, &depth, &first, &last, &st);
        if (st || direction == 0)
            continue;
        int wanted = depth % 2 == 0 ? -1 : 1;
        if (direction != wanted) {
            revcont_(&first, &last, kinds, x, y);
            table[CONTOUR_TABLE_HEAD + (c - 1) * CONTOUR_WORDS + 2] = int16_t(wanted);
        }
    }
}

}  // namespace

void contouring_(float* header, int16_t* table, const int* table_size, int16_t* kinds, float* x, float* y,
                 const float* units, const float* factor_x, const float* factor_y, const float* distances,
                 const int* not_cut_corners, const int* keep_original, const int* mode, const int* not_keep_baseline,
                 const int* keep_side_bearings, int* status)
{
    (void)mode;  // one conversion serves every mode: the outline is flattened directly
    *status = 0;
    const double upm = *units > 0 ? double(*units) : INTERNAL_UPM;
    const double s = INTERNAL_UPM / upm;
    const double facx = *factor_x, facy = *factor_y;
    const bool keepSideBearings = *keep_side_bearings == 1;

    // Steps 1 to 3: the sets, the input, its contour count.
    DistanceSet sets[CN_SETS];
    cnsets(distances, s, sets);
    const int n = std::max(0, int(header[PXB_HDR_POINT_COUNT]));
    if (n > CN_POINTS) {
        *status = CN_STATUS_FULL;
        return;
    }
    const int inputContours = (contour_get_split(table) - CONTOUR_TABLE_HEAD) / CONTOUR_WORDS;
    if (inputContours > CN_INPUT_CONTOURS) {
        *status = CN_STATUS_MEMORY;
        return;
    }
    const double lsb0 = header[PXB_HDR_LSB], rsb0 = header[PXB_HDR_RSB], advance0 = header[PXB_HDR_ADVANCE];

    // Step 4: an empty glyph (a single point is dropped).
    if (n <= 1) {
        double g = 0;
        if (keepSideBearings)
            for (const auto& set : sets)
                if (set.sign != 0)
                    g = std::max(g, set.sign * set.xdist / s);
        header[PXB_HDR_LSB] = float((lsb0 + g) * facx);
        header[PXB_HDR_WIDTH] = float(header[PXB_HDR_WIDTH] * facx);
        header[PXB_HDR_RSB] = float((rsb0 + g) * facx);
        header[PXB_HDR_ADVANCE] = header[PXB_HDR_LSB] + header[PXB_HDR_WIDTH] + header[PXB_HDR_RSB];
        header[PXB_HDR_POINT_COUNT] = 0;
        contour_put_split(table, CONTOUR_TABLE_HEAD);
        return;
    }

    // Coordinates, factors and distances come from a font: refuse what is
    // not a number or lies beyond any glyph, before the geometry sorts and
    // snaps them.
    if (!cninputsane(x, y, n, s, facx, facy, sets)) {
        *status = CN_STATUS_MEMORY;
        return;
    }

    // Step 16: at least one set must have a distance.
    int npass = 0;
    for (const auto& set : sets)
        if (set.sign != 0)
            ++npass;
    if (npass == 0) {
        *status = CN_STATUS_NO_DISTANCE;
        return;
    }

    // Step 2: the input as received, for the kept original and the origin
    // and advance lines.
    std::vector<int16_t> okind(kinds, kinds + n);
    std::vector<float> ox(x, x + n), oy(y, y + n);
    Box input;
    for (int i = 0; i < n; ++i)
        if (okind[size_t(i)] >= 0)
            input.add(ox[size_t(i)], oy[size_t(i)]);

    // Steps 5 to 14: the outline in the internal unit with the factors
    // applied, flattened, with exact nesting depths and matching directions.
    std::vector<float> ix(static_cast<size_t>(n)), iy(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        ix[size_t(i)] = float(ox[size_t(i)] * s * facx);
        iy[size_t(i)] = float(oy[size_t(i)] * s * facy);
    }
    std::vector<OffsetRing> source;
    if (offsetflatten(okind.data(), ix.data(), iy.data(), n, source) != OffsetStatus::Ok) {
        *status = CN_STATUS_FULL;
        return;
    }
    offsetnest(source);
    const double originLine = (input.xmin - lsb0) * facx, advanceLine = (input.xmax + rsb0) * facx;

    // Step 19: one pass per set with a distance, in set order.
    const bool roundMode = *not_cut_corners != 1;
    std::vector<OffsetRing> result;
    double shift = -200000;
    for (const auto& set : sets) {
        if (set.sign == 0)
            continue;
        bool round = roundMode && set.xdist >= ROUND_CORNER_MIN_DISTANCE && set.ydist >= ROUND_CORNER_MIN_DISTANCE;
        std::vector<OffsetRing> raw, pass;
        // A very small offset keeps small rings: they are the glyph's own
        // small parts rather than slivers of the offset.
        const bool small = set.xdist < OFFSET_SMALL_DISTANCE && set.ydist < OFFSET_SMALL_DISTANCE;
        if (offsetrings(source, set.xdist, set.ydist, set.sign, round, raw) != OffsetStatus::Ok ||
            offsetunion(raw, pass, small ? OFFSET_SMALL_MIN_AREA : OFFSET_MIN_AREA) != OffsetStatus::Ok) {
            *status = CN_STATUS_FULL;
            return;
        }
        if (pass.empty()) {
            // Nothing is left of the outline at this distance: the pass
            // failed, and the caller keeps the glyph as it was.
            *status = CN_STATUS_MEMORY;
            return;
        }
        shift = std::max(shift, set.sign * set.ydist);
        for (auto& ring : pass)
            result.push_back(std::move(ring));
    }
    // Step 22: keep the baseline.
    if (*not_keep_baseline >= 1)
        shift = 0;

    // Steps 28 and 29: the result, then the original when it is kept.
    const bool keepOriginal = *keep_original == 1;
    Output out{kinds, x, y, 0, CN_POINTS};
    if (!cnfit(result, 1 / s, shift, out)) {
        *status = CN_STATUS_FULL;
        return;
    }
    if (keepOriginal) {
        out.capacity = out.count + n;
        for (int i = 0; i < n; ++i)
            out.append(okind[size_t(i)], ox[size_t(i)] * facx, oy[size_t(i)] * facy + shift / s);
    }
    const int nout = out.count;

    // Steps 30 and 31: whole units (halves away from zero), the contour table
    // with exact depths and the directions it calls for.
    for (int i = 0; i < nout; ++i) {
        x[i] = float(std::round(double(x[i])));
        y[i] = float(std::round(double(y[i])));
    }
    int tableStatus = 0;
    qdmxq_(kinds, x, y, &nout, table, table_size, &tableStatus);
    if (tableStatus) {
        *status = CN_STATUS_FULL;
        return;
    }
    cnexactdepths(table, kinds, x, y);
    cnorient(table, kinds, x, y);

    // Steps 23, 24, 31 and 32: the glyph values.
    Box box;
    for (int i = 0; i < nout; ++i)
        if (kinds[i] >= 0)
            box.add(x[i], y[i]);
    header[PXB_HDR_POINT_COUNT] = float(nout);
    header[PXB_HDR_XMIN] = float(box.xmin);
    header[PXB_HDR_XMAX] = float(box.xmax);
    header[PXB_HDR_YMIN] = float(box.ymin);
    header[PXB_HDR_YMAX] = float(box.ymax);
    const double width = box.xmax - box.xmin;
    header[PXB_HDR_WIDTH] = float(width);
    if (keepSideBearings) {
        header[PXB_HDR_LSB] = float(lsb0);
        header[PXB_HDR_RSB] = float(rsb0);
        header[PXB_HDR_ADVANCE] = float(width + lsb0 + rsb0);
        return;
    }
    // The advance stays as it came in; the right side bearing takes up what
    // the offsets and factors changed.
    const double lsb = box.xmin - originLine;
    const double rsb = advanceLine - box.xmax;
    const double diff = lsb + width + rsb - advance0;
    header[PXB_HDR_LSB] = float(lsb);
    header[PXB_HDR_RSB] = float(rsb - diff);
    header[PXB_HDR_ADVANCE] = float(advance0);
}
