// contouring_: parallel offset contours of one glyph outline for up to six
// x/y distance sets. The cubic input is converted into the Sordan form (every
// point on the contour), grouped by containment, offset once per set by the
// offset pass, ordered again and fitted back into cubic curves; the glyph
// values follow. Everything runs in an internal unit of 15000 per em.
#include "algorithms/contouring.h"
#include "algorithms/box_grid.h"
#include "algorithms/contour_grouping.h"
#include "algorithms/contour_nesting.h"
#include "algorithms/contouring_constants.h"
#include "algorithms/contouring_folds.h"
#include "algorithms/contouring_geometry.h"
#include "algorithms/contouring_guard.h"
#include "algorithms/contouring_knots.h"
#include "algorithms/contouring_merge.h"
#include "algorithms/contouring_necks.h"
#include "algorithms/contouring_nest.h"
#include "algorithms/contouring_params.h"
#include "algorithms/contouring_runs.h"
#include "algorithms/contouring_spurs.h"
#include "algorithms/contouring_thin.h"
#include "algorithms/contouring_unite.h"
#include "algorithms/contouring_untangle.h"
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
#include "outline/outline_search.h"
#include "outline/point_arrays.h"
#include "outline/outline_algorithm_entries.h"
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

using namespace contouring_detail;

namespace {

// Work storage of one call, about 1.5 MB, allocated at entry and freed on
// every exit.
struct CnWorkArrays {
    int16_t wkind[CN_WORK];
    float wx[CN_WORK], wy[CN_WORK];
    int16_t skind[CN_WORK];
    float sx[CN_WORK], sy[CN_WORK];
    // The input after flattening and the start moves: its extremes and its
    // on-curve points serve after the conversion.
    int16_t pkind[CN_WORK];
    float px[CN_WORK], py[CN_WORK];
    float w1[CN_WORK], w2[CN_WORK], w3[CN_WORK], w4[CN_WORK], w5[CN_WORK], w6[CN_WORK], w7[CN_WORK], w8[CN_WORK],
        w9[CN_WORK];
    int32_t fitwork[CN_OUTPUT_POINTS];
    int16_t incl[CN_ORDER_CONTOURS * CN_ORDER_CONTOURS];
    int32_t cnfitend[CN_FIT_CONTOURS];
    int32_t cndepth[CN_STARTS], ccount[CN_STARTS], cstart[CN_STARTS];
    int32_t clist[CN_GROUP_LIST];
    int16_t corder[CN_STARTS];
    int16_t table[CN_WORK_TABLE];
    float frame1[CN_FRAME], frame2[CN_FRAME];
    // The result (fit output and kept original) before it goes to the
    // caller: a call that fails leaves the caller's arrays as they were.
    int16_t okind[CN_OUTPUT_POINTS];
    float ox[CN_OUTPUT_POINTS], oy[CN_OUTPUT_POINTS];
};

// Step 1: the sets. The side follows the x distance, or the y distance when
// the x distance is 0: a set of only a positive y distance grows the outline.
void cnsetparams(const float* distances, float s)
{
    for (int k = 0; k < CN_SET_COUNT; ++k) {
        const float dx = distances[k], dy = distances[k + CN_SET_COUNT];
        const float lead = dx != 0 ? dx : dy;
        cnpar.dset[k][0] = dx == 0 && dy == 0 ? 0.0f : (lead > 0 ? 1.0f : -1.0f);
        cnpar.dset[k][1] = std::fabs(dx) * s;
        cnpar.dset[k][2] = std::fabs(dy) * s;
    }
}

void cnfixedparams(float facx, float facy, int notCut)
{
    cnpar.xdist = cnpar.ydist = cnpar.dsign = 0;
    cnpar.cornmode = notCut == 1 ? 1 : 0;
    cnpar.ovlrem = 1;
    cnpar.cnw5 = 0;
    cnpar.cnw6 = 0.0f;
    cnpar.minarea = 2000.0f;
    cnpar.picktol = 0.1f;
    cnpar.mergetol1 = 2.0f;
    cnpar.mergetol2 = 2.0f;
    cnpar.colintol = 5.0f;
    cnpar.sectol = 0.1f;
    cnpar.partol = 0.00001f;
    cnpar.cnw14 = 50.0f;
    cnpar.boxtol = 0.1f;
    cnpar.facx = facx;
    cnpar.facy = facy;
    cnjoin.nj = 0;
}

// Whether every value the passes compute with is finite and within
// CN_COORD_LIMIT internal units.
bool cnsane(const float* x, const float* y, int n, double s, double facx, double facy, int* badPoint)
{
    auto fits = [](double v) { return std::isfinite(v) && std::fabs(v) <= CN_COORD_LIMIT; };
    *badPoint = -1;
    if (!fits(facx) || !fits(facy))
        return false;
    for (int k = 0; k < CN_SET_COUNT; ++k)
        if (!fits(cnpar.dset[k][1]) || !fits(cnpar.dset[k][2]))
            return false;
    for (int i = 0; i < n; ++i)
        if (!fits(double(x[i]) * s * facx) || !fits(double(y[i]) * s * facy)) {
            *badPoint = i;
            return false;
        }
    return true;
}

// What the last failed call refused (contouring_refusal_).
struct CnRefusal {
    int reason = CN_REFUSAL_NONE;
    int value = 0;
};
thread_local CnRefusal cnrefusal;

// Fails the call with status, recording why.
void cnrefuse(int* status, int code, int reason, int value = 0)
{
    *status = code;
    cnrefusal = {reason, value};
}

// The contour, from 1, that point i (from 0) of a point list belongs to.
int cncontourof(const int16_t* kinds, int i)
{
    int contour = 0;
    for (int k = 0; k <= i; ++k)
        contour += kinds[k] == KIND_START ? 1 : 0;
    return contour;
}

// Step 26 and 30: every closed contour turned to the direction its depth
// calls for (outer clockwise, holes counter-clockwise); with rotate, it
// starts at a corner first.
void cnorientall(int16_t* table, int16_t* kinds, float* x, float* y, bool rotate, int32_t* fitend)
{
    const int contours = cntablecount(table);
    for (int c = 1; c <= contours; ++c) {
        int direction = 0, depth = 0, first = 0, last = 0, st = 0;
        getcont_(table, &c, &direction, &depth, &first, &last, &st);
        if (st)
            continue;
        if (fitend)
            fitend[c - 1] = last - 1;
        if (rotate)
            startcorner_(&first, &last, kinds, x, y);
        const int wanted = depth % 2 == 0 ? -1 : 1;
        if (direction != 0 && direction != wanted) {
            revcont_(&first, &last, kinds, x, y);
            table[CONTOUR_TABLE_HEAD + (c - 1) * CONTOUR_WORDS + 2] = int16_t(-direction);
        }
    }
}

// The nesting of the Sordan outline, kept for the passes: each pass nests
// the outline again, which is the same one unless the grouping moved
// contours or the factors scaled it. Join marks (set in between) read as the
// curve points they mark, for the table as for the nesting.
class SordanNesting {
public:
    int nest(int16_t* kinds, float* x, float* y, int n, int16_t* table, int tableSize)
    {
        if (kept_ && n == int(x_.size()) && tableSize == tableSize_
            && (sameInputs(kinds, x, y, n) || reordered(kinds, x, y, n))) {
            std::copy(table_.begin(), table_.end(), table);
            return status_;
        }
        status_ = cnnest(true, kinds, x, y, n, table, tableSize);
        keep(kinds, x, y, n);
        tableSize_ = tableSize;
        const int words = std::clamp(contour_get_split(table), 0, tableSize);
        table_.assign(table, table + words);
        return status_;
    }

private:
    static int16_t plain(int16_t kind) { return kind == CN_MARK_JOIN ? int16_t(KIND_CURVE) : kind; }
    void keep(const int16_t* kinds, const float* x, const float* y, int n)
    {
        kinds_.resize(size_t(n));
        for (int i = 0; i < n; ++i)
            kinds_[size_t(i)] = plain(kinds[i]);
        x_.assign(x, x + n);
        y_.assign(y, y + n);
        kept_ = true;
    }
    bool sameInputs(const int16_t* kinds, const float* x, const float* y, int n) const
    {
        for (int i = 0; i < n; ++i)
            if (plain(kinds[i]) != kinds_[size_t(i)])
                return false;
        return std::memcmp(x, x_.data(), sizeof(float) * size_t(n)) == 0
               && std::memcmp(y, y_.data(), sizeof(float) * size_t(n)) == 0;
    }
    bool sameContour(const int16_t* kinds, const float* x, const float* y, int at, int keptAt, int count) const
    {
        for (int i = 0; i < count; ++i)
            if (plain(kinds[at + i]) != kinds_[size_t(keptAt + i)])
                return false;
        return std::memcmp(x + at, x_.data() + keptAt, sizeof(float) * size_t(count)) == 0
               && std::memcmp(y + at, y_.data() + keptAt, sizeof(float) * size_t(count)) == 0;
    }
    // The grouping moves contours: the outline is then the kept one with
    // its contours in another order. A contour's direction and depth
    // depend on its own points and the set of the others alone (the depth
    // counts the contours around it; the outline's box sets the dense
    // step), so the kept table holds them, and only where each contour
    // starts changes. True when the outline is such a reordering of a kept
    // outline whose table holds every contour, with table_ then its table
    // and the outline kept in its new order.
    bool reordered(const int16_t* kinds, const float* x, const float* y, int n)
    {
        const int contours = std::max(0, (contour_get_split(table_.data()) - CONTOUR_TABLE_HEAD) / CONTOUR_WORDS);
        if (status_ != 0 || n < 1 || plain(kinds[0]) != KIND_START || contours < 2
            || int(table_.size()) < CONTOUR_TABLE_HEAD + CONTOUR_WORDS * contours)
            return false;
        // The kept contours as the table lists them, which must cover the
        // kept outline from its first point.
        std::vector<int> keptFirst(size_t(contours), 0);
        int first = 0;
        for (int c = 0; c < contours; ++c) {
            const int count = uint16_t(table_[size_t(CONTOUR_TABLE_HEAD + CONTOUR_WORDS * c + 5)]);
            if (count < 1 || first + count > n || kinds_[size_t(first)] != KIND_START)
                return false;
            keptFirst[size_t(c)] = first;
            first += count;
        }
        if (first != n)
            return false;
        std::vector<int16_t> reorderedTable(table_.begin(), table_.begin() + CONTOUR_TABLE_HEAD);
        std::vector<char> used(size_t(contours), 0);
        int at = 0;
        for (int c = 0; c < contours; ++c) {
            if (at >= n || plain(kinds[at]) != KIND_START)
                return false;
            int end = at + 1;
            while (end < n && plain(kinds[end]) != KIND_START)
                ++end;
            const int count = end - at;
            int match = -1;
            for (int k = 0; k < contours && match < 0; ++k) {
                const int16_t* words = table_.data() + CONTOUR_TABLE_HEAD + CONTOUR_WORDS * k;
                if (!used[size_t(k)] && uint16_t(words[5]) == count
                    && sameContour(kinds, x, y, at, keptFirst[size_t(k)], count))
                    match = k;
            }
            if (match < 0)
                return false;
            used[size_t(match)] = 1;
            const int16_t* words = table_.data() + CONTOUR_TABLE_HEAD + CONTOUR_WORDS * match;
            reorderedTable.insert(reorderedTable.end(), words, words + CONTOUR_WORDS);
            contour_put_split(reorderedTable.data() + reorderedTable.size() - CONTOUR_WORDS, 2 * (at + 1) + 1);
            at = end;
        }
        if (at != n)
            return false;
        table_ = std::move(reorderedTable);
        keep(kinds, x, y, n);
        return true;
    }

    bool kept_ = false;
    int status_ = 0, tableSize_ = 0;
    std::vector<int16_t> kinds_, table_;
    std::vector<float> x_, y_;
};

} // namespace

void cnscale_(const float* factor, const int* n, float* x, float* y, float* header)
{
    for (int i = 0; i < *n; ++i) {
        x[i] *= *factor;
        y[i] *= *factor;
    }
    for (int v = PXB_HDR_ADVANCE; v <= PXB_HDR_YMAX; ++v)
        header[v] *= *factor;
}

void cnflatseg_(int* n, int16_t* kinds, float* x, float* y)
{
    auto k = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    bool dropped = false;
    // A segment ending at the last point is left as it is.
    for (int i = 2; i <= *n - 3; ++i) {
        if (k[i] != KIND_CURVE || k[i + 1] != KIND_CURVE)
            continue;
        float d1 = 0, d2 = 0, ux = 0, uy = 0;
        linedist_(&X[i], &Y[i], &X[i - 1], &Y[i - 1], &X[i + 2], &Y[i + 2], &d1, &ux, &uy);
        linedist_(&X[i + 1], &Y[i + 1], &X[i - 1], &Y[i - 1], &X[i + 2], &Y[i + 2], &d2, &ux, &uy);
        if (std::fabs(d1) <= CN_FLAT_DISTANCE && std::fabs(d2) <= CN_FLAT_DISTANCE) {
            k[i] = 0;
            k[i + 1] = 0;
            dropped = true;
        }
    }
    if (dropped)
        dropzero_(n, kinds, x, y);
}

void cnlinestart_(const int16_t* table, int16_t* kinds, float* x, float* y)
{
    auto k = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    const int contours = cntablecount(table);
    for (int c = 1; c <= contours; ++c) {
        int direction = 0, depth = 0, f = 0, l = 0, st = 0;
        getcont_(table, &c, &direction, &depth, &f, &l, &st);
        if (st || l - f <= 4)
            continue;
        auto straight = [](int16_t kind) { return kind == KIND_CORNER || kind == KIND_TANGENT; };
        if (k[f + 1] != KIND_CURVE || !straight(k[l]) || !straight(k[l - 1]))
            continue;
        // The start point keeps the junction kind it has as the closing
        // point; the closing line's first point becomes the start.
        k[f] = k[l];
        int lm1 = l - 1;
        i2rotate_(&f, &lm1, &lm1, kinds);
        r4rotate_(&f, &lm1, &lm1, x);
        r4rotate_(&f, &lm1, &lm1, y);
        k[l] = k[f];
        X[l] = X[f];
        Y[l] = Y[f];
        k[f] = KIND_START;
    }
}

void cnmarkorig_(const int* n, int16_t* wkind, const float* wx, const float* wy, const int* ninput,
                 const int16_t* kinds, const float* x, const float* y)
{
    // The on-curve input points, sorted, so each curve point is looked up
    // instead of compared with all of them.
    std::vector<std::pair<float, float>> onCurve;
    onCurve.reserve(size_t(std::max(0, *ninput)));
    for (int i = 0; i < *ninput; ++i)
        if (kinds[i] != KIND_CURVE)
            onCurve.emplace_back(x[i], y[i]);
    std::sort(onCurve.begin(), onCurve.end());
    for (int i = 0; i < *n; ++i)
        if (wkind[i] == KIND_CURVE && std::binary_search(onCurve.begin(), onCurve.end(), std::make_pair(wx[i], wy[i])))
            wkind[i] = CN_MARK_JOIN;
}

void cnmarkjoin_(const int* n, int16_t* wkind, const float* wx, const float* wy)
{
    const int nj = std::clamp(cnjoin.nj, 0, int(CN_JOIN_CAPACITY));
    if (nj == 0)
        return;
    // Join points by x, so each curve point checks only those within one
    // unit of it in x.
    std::vector<std::pair<float, float>> joins;
    joins.reserve(size_t(nj));
    for (int j = 0; j < nj; ++j)
        joins.emplace_back(cnjoin.jx[j], cnjoin.jy[j]);
    std::sort(joins.begin(), joins.end());
    for (int i = 0; i < *n; ++i) {
        if (wkind[i] != KIND_CURVE)
            continue;
        auto it = std::lower_bound(joins.begin(), joins.end(), std::make_pair(wx[i] - CN_JOIN_DISTANCE, -INFINITY));
        for (; it != joins.end() && it->first <= wx[i] + CN_JOIN_DISTANCE; ++it) {
            float len = 0, ux = 0, uy = 0;
            unitvec_(&wx[i], &wy[i], &it->first, &it->second, &len, &ux, &uy);
            if (len < CN_JOIN_DISTANCE) {
                wkind[i] = CN_MARK_JOIN;
                break;
            }
        }
    }
}

namespace {

// The weights of the four points of a cubic at t, as bezpoint_ takes them:
// summed in the same order, they give the points it gives.
std::array<double, 4> cnbezweights(float t)
{
    const double u = t, s = 1 - u;
    return {s * s * s, 3 * s * s * u, 3 * s * u * u, u * u * u};
}

// The fitted contour out[start .. end) as the caller gets it, each cubic
// drawn as chords. Two stretches of an offset can run a unit apart, so the
// chords follow the curve closely.
// The line goes to *line, whose memory is kept from call to call; ends,
// when given, receives for each point of the line the index of the fitted
// point that ends the piece it lies on.
void cnfitline(const int16_t* kinds, const float* x, const float* y, int start, int end, float grid,
               std::vector<Point>* line, std::vector<int>* ends = nullptr)
{
    const double flatness = CN_CROSS_FLATNESS * (grid > 0 ? grid : 1.0f);
    // The points as the caller gets them: on the grid of whole output units.
    thread_local std::vector<float> gx, gy;
    gx.assign(x + start, x + end);
    gy.assign(y + start, y + end);
    if (grid > 0)
        for (size_t i = 0; i < gx.size(); ++i) {
            gx[i] = float(nint_(gx[i] / grid)) * grid;
            gy[i] = float(nint_(gy[i] / grid)) * grid;
        }
    line->clear();
    // The weights of the points of a cubic drawn in each number of chords,
    // taken the first time a cubic asks for that number: those for m chords
    // start at m (m - 1) / 2.
    thread_local std::vector<std::array<double, 4>> weights(size_t(CN_CROSS_STEPS * (CN_CROSS_STEPS + 1) / 2));
    thread_local std::array<bool, CN_CROSS_STEPS + 1> weighed{};
    const int count = end - start;
    // Whether the contour turns back by more than a right angle at its
    // on-curve point i: the two sides of a tip leave it a few degrees apart,
    // and where their cubics cross, they cross by less than a tenth of a
    // unit. The contour closes on its start, whose arrival is the last
    // point's.
    auto direction = [&](int from, int step) {
        for (int k = 1; k <= 2; ++k) {
            const int to = from + k * step;
            if (to < 0 || to >= count)
                break;
            const double dx = double(gx[size_t(to)]) - gx[size_t(from)];
            const double dy = double(gy[size_t(to)]) - gy[size_t(from)];
            if (dx != 0 || dy != 0)
                return Point{float(dx), float(dy)};
            if (kinds[start + to] != KIND_CONTROL)
                break;
        }
        return Point{0, 0};
    };
    auto isTip = [&](int i) {
        const int arriving = i == 0 ? count - 1 : i;
        const Point back = direction(arriving, -1), on = direction(i == count - 1 ? 0 : i, 1);
        return double(back.x) * on.x + double(back.y) * on.y > 0;
    };
    for (int i = 0; i < count; ++i) {
        if (kinds[start + i] == KIND_CONTROL && i + 2 < count && i > 0) {
            // The cubic from the on-curve point before i, counted from 1.
            const int from = i;
            const double fine = isTip(i - 1) || isTip(i + 2) ? CN_TIP_FLATNESS * (grid > 0 ? grid : 1.0f) : flatness;
            auto at = [&](int k) { return Point{gx[size_t(k)], gy[size_t(k)]}; };
            const int steps = std::clamp(int(cncubicchords(at(i - 1), at(i), at(i + 1), at(i + 2), fine)), 1,
                                         CN_CROSS_STEPS);
            const size_t row = size_t(steps) * size_t(steps - 1) / 2;
            if (!weighed[size_t(steps)]) {
                for (int k = 1; k <= steps; ++k)
                    weights[row + size_t(k - 1)] = cnbezweights(float(k) / float(steps));
                weighed[size_t(steps)] = true;
            }
            const double x0 = gx[size_t(from - 1)], x1 = gx[size_t(from)], x2 = gx[size_t(from + 1)],
                         x3 = gx[size_t(from + 2)];
            const double y0 = gy[size_t(from - 1)], y1 = gy[size_t(from)], y2 = gy[size_t(from + 1)],
                         y3 = gy[size_t(from + 2)];
            for (int k = 1; k <= steps; ++k) {
                const std::array<double, 4>& b = weights[row + size_t(k - 1)];
                const Point p{float(b[0] * x0 + b[1] * x1 + b[2] * x2 + b[3] * x3),
                              float(b[0] * y0 + b[1] * y1 + b[2] * y2 + b[3] * y3)};
                line->push_back(p);
                if (ends)
                    ends->push_back(start + i + 2);
            }
            i += 2;
        } else {
            line->push_back({gx[size_t(i)], gy[size_t(i)]});
            if (ends)
                ends->push_back(start + i);
        }
    }
}

// Where a fitted contour still crosses itself once rounded, by a fraction of
// a unit at a sharp tip whose cubic leaves it at a slant (the inward offsets
// of Liberation Serif's small v at 30), the cubics whose chords cross are
// made straight, those whose controls lie within tolerance of their chord,
// a few at a time. Returns whether the contour out[start .. end) then no
// longer crosses itself; what it straightened stays either way.
bool cnstraighten(const int16_t* kinds, float* x, float* y, int start, int end, float grid, float tolerance)
{
    std::vector<Point> line;
    for (int round = 0; round < CN_STRAIGHTEN_ROUNDS; ++round) {
        std::vector<int> ends;
        cnfitline(kinds, x, y, start, end, grid, &line, &ends);
        int a = 0, b = 0;
        if (!cnlinecrossing(line, &a, &b))
            return true;
        bool straightened = false;
        for (const int chord : {a, b}) {
            const int e = ends[size_t(chord + 1) % ends.size()];
            if (e - 3 < start || kinds[e - 1] != KIND_CONTROL || kinds[e - 2] != KIND_CONTROL)
                continue;
            const Point from{x[e - 3], y[e - 3]}, to{x[e], y[e]};
            bool flat = true;
            for (const int c : {e - 2, e - 1}) {
                const Point f = chordfoot({x[c], y[c]}, from, to);
                flat = flat && std::hypot(double(x[c]) - f.x, double(y[c]) - f.y) <= tolerance;
            }
            if (!flat || (x[e - 2] == from.x && y[e - 2] == from.y && x[e - 1] == to.x && y[e - 1] == to.y))
                continue;
            x[e - 2] = from.x;
            y[e - 2] = from.y;
            x[e - 1] = to.x;
            y[e - 1] = to.y;
            straightened = true;
        }
        if (!straightened)
            return false;
    }
    cnfitline(kinds, x, y, start, end, grid, &line);
    return !cnlinecrosses(line);
}

// The index of the on-curve point that ends the piece of out leaving the
// on-curve point i.
int cnpieceend(const int16_t* kinds, int i, int end)
{
    return i + 2 < end && kinds[i + 1] == KIND_CONTROL && kinds[i + 2] == KIND_CONTROL ? i + 3 : i + 1;
}

// Where the end of a stroke a little wider than twice the distance leaves
// two mitres less than the fold width apart, joined by a piece of their
// own, the two sides can cross next to them once the points are rounded
// (Noto Naskh Arabic U+FDFA 15 in). The two mitres of a piece that lies
// between the two crossing pieces become one point between them, a few at a
// time. Returns whether the contour out[start .. *end) then no longer
// crosses itself; what it joined stays either way.
bool cnjointips(int16_t* kinds, float* x, float* y, int start, int* end, float grid)
{
    std::vector<Point> line;
    for (int round = 0; round < CN_STRAIGHTEN_ROUNDS; ++round) {
        std::vector<int> ends;
        cnfitline(kinds, x, y, start, *end, grid, &line, &ends);
        int a = 0, b = 0;
        if (!cnlinecrossing(line, &a, &b))
            return true;
        // The on-curve points that end the two crossing pieces, in order;
        // between them lies one piece, the one that leaves the first.
        const int ea = ends[size_t(a + 1) % ends.size()], eb = ends[size_t(b + 1) % ends.size()];
        const int p = std::min(ea, eb), q = std::max(ea, eb);
        const int m = cnpieceend(kinds, p, *end);
        if (p <= start || m >= q || cnpieceend(kinds, m, *end) != q)
            return false;
        const double gap = std::hypot(double(x[m]) - x[p], double(y[m]) - y[p]);
        if (gap > CN_FOLD_WIDTH * (grid > 0 ? grid : 1.0f))
            return false;
        float mx = 0.5f * (x[p] + x[m]), my = 0.5f * (y[p] + y[m]);
        if (grid > 0) {
            mx = float(nint_(mx / grid)) * grid;
            my = float(nint_(my / grid)) * grid;
        }
        // Controls of the pieces either side that sat on a mitre move with it.
        if (kinds[p - 1] == KIND_CONTROL && x[p - 1] == x[p] && y[p - 1] == y[p]) {
            x[p - 1] = mx;
            y[p - 1] = my;
        }
        if (kinds[m + 1] == KIND_CONTROL && x[m + 1] == x[m] && y[m + 1] == y[m]) {
            x[m + 1] = mx;
            y[m + 1] = my;
        }
        x[p] = mx;
        y[p] = my;
        const int drop = m - p;
        std::copy(kinds + m + 1, kinds + *end, kinds + p + 1);
        std::copy(x + m + 1, x + *end, x + p + 1);
        std::copy(y + m + 1, y + *end, y + p + 1);
        *end -= drop;
    }
    cnfitline(kinds, x, y, start, *end, grid, &line);
    return !cnlinecrosses(line);
}

} // namespace

void cnfit_(int16_t* kinds, float* x, float* y, const int* n, const int* ncont, const int* cnfitend, float* w1,
            float* w2, float* w3, float* w4, float* w5, float* w6, const float* scale, const float* tolerance,
            int16_t* out_kinds, float* out_x, float* out_y, int32_t* fitwork, int* nout, const int* out_capacity,
            int* status, float grid)
{
    *status = 0;
    *nout = 0;
    if (*n <= 0)
        return;
    if (*n == 1) {
        if (*out_capacity < 1) {
            *status = CN_STATUS_FULL;
            return;
        }
        out_kinds[0] = kinds[0];
        out_x[0] = x[0] * *scale;
        out_y[0] = y[0] * *scale;
        *nout = 1;
        return;
    }
    const int mode = 0;
    int previous = -1;  // last point of the previous contour, from 0
    std::vector<Point> line;  // the fitted contour drawn as chords, its memory kept from contour to contour
    for (int c = 0; c < *ncont; ++c) {
        const int first = previous + 1, last = cnfitend[c];
        if (last >= *n || last < first)
            break;
        previous = last;
        if (last - first + 1 <= 3)
            continue;
        // Where two stretches of an offset run closer than the tolerance
        // (a stroke about twice the distance wide), the curves fitted to
        // them can cross: such a contour is fitted again, closer. One that
        // still crosses itself and is thinner on average than the fold
        // width is a sliver of nothing but crossing edges: it is left out.
        const std::vector<int16_t> marks(kinds + first, kinds + last + 1);
        const int start = *nout;
        float fitTolerance = *tolerance;
        for (int refit = 0;; ++refit) {
            fitcont_(&mode, &first, &last, scale, kinds, x, y, out_kinds, out_x, out_y, out_capacity, nout, w3, w1,
                     w2, w6, w4, w5, &fitTolerance, status, fitwork);
            if (*status != 0)
                return;
            cnfitline(out_kinds, out_x, out_y, start, *nout, grid, &line);
            if (!cnlinecrosses(line))
                break;
            if (refit == CN_REFITS) {
                if (!cnstraighten(out_kinds, out_x, out_y, start, *nout, grid, *tolerance) &&
                    !cnjointips(out_kinds, out_x, out_y, start, nout, grid) && grid > 0 &&
                    cnmeanwidth(line) < CN_FOLD_WIDTH * grid)
                    *nout = start;
                break;
            }
            std::copy(marks.begin(), marks.end(), kinds + first);
            *nout = start;
            fitTolerance /= CN_REFIT_DIVISOR;
        }
    }
}

namespace {

void cndrive(float* header, int16_t* table, const int* table_size, int16_t* kinds, float* x, float* y,
             const float* units, const float* factor_x, const float* factor_y, const float* distances,
             const int* not_cut_corners, const int* keep_original, const int* mode, const int* not_keep_baseline,
             const int* keep_side_bearings, bool ownCurveDirections, int* status)
{
    // Step 1: work storage and parameters.
    // Not cleared as a whole: every step writes what it reads, and only the
    // work arrays the passes add to start from zeros (step 18).
    cnrefusal = {};
    std::unique_ptr<CnWorkArrays> work(new (std::nothrow) CnWorkArrays);
    if (!work) {
        cnrefuse(status, CN_STATUS_REFUSED, CN_REFUSAL_NO_MEMORY);
        return;
    }
    CnWorkArrays& w = *work;
    // The tangents of curve runs and the turns of segments met again in a
    // later step come from this call's earlier steps.
    SplineTangentMemo tangentMemo;
    BezierTurnMemo turnMemo;
    for (float* a : {w.w1, w.w2, w.w3, w.w7, w.w8, w.w9})
        std::fill(a, a + CN_WORK, 0.0f);
    std::fill(w.cndepth, w.cndepth + CN_STARTS, 0);
    std::fill(w.cnfitend, w.cnfitend + CN_FIT_CONTOURS, 0);
    std::fill(w.table, w.table + CONTOUR_TABLE_HEAD, int16_t(0));
    *status = 0;
    const float upm = *units > 0 && std::isfinite(*units) ? *units : float(INTERNAL_UPM);
    const float s = float(INTERNAL_UPM) / upm;
    const float facx = *factor_x, facy = *factor_y;
    const bool keepSideBearings = *keep_side_bearings == 1;
    cnfixedparams(facx, facy, *not_cut_corners);
    cnsetparams(distances, s);

    // The glyph values are worked on in a copy: the caller's header changes
    // only when the call succeeds.
    float hv[100];
    std::copy(header, header + 100, hv);

    // Steps 2 and 3: the input, its contours.
    if (!std::isfinite(hv[PXB_HDR_POINT_COUNT])) {
        cnrefuse(status, CN_STATUS_REFUSED, CN_REFUSAL_COORDINATES);
        return;
    }
    int n = int(std::clamp(hv[PXB_HDR_POINT_COUNT], 0.0f, float(CN_WORK + 1)));
    if (n > CN_WORK) {
        cnrefuse(status, CN_STATUS_FULL, CN_REFUSAL_WORK_POINTS, CN_WORK);
        return;
    }
    int inputStarts = 0;
    for (int i = 0; i < n; ++i)
        if (kinds[i] == KIND_START)
            ++inputStarts;
    if (cntablecount(table) > CN_INPUT_CONTOURS || inputStarts > CN_INPUT_CONTOURS) {
        cnrefuse(status, CN_STATUS_REFUSED, CN_REFUSAL_INPUT_CONTOURS, CN_INPUT_CONTOURS);
        return;
    }
    const float advance0 = hv[PXB_HDR_ADVANCE], lsb0 = hv[PXB_HDR_LSB], rsb0 = hv[PXB_HDR_RSB];
    const int ninput = n;

    // Step 4: an empty glyph (a single point is dropped).
    if (n <= 1) {
        float g = 0;
        if (keepSideBearings)
            for (int k = 0; k < CN_SET_COUNT; ++k)
                if (cnpar.dset[k][0] != 0)
                    g = std::max(g, cnpar.dset[k][0] * cnpar.dset[k][1] / s);
        header[PXB_HDR_LSB] = (lsb0 + g) * facx;
        header[PXB_HDR_WIDTH] = hv[PXB_HDR_WIDTH] * facx;
        header[PXB_HDR_RSB] = (rsb0 + g) * facx;
        header[PXB_HDR_ADVANCE] = header[PXB_HDR_LSB] + header[PXB_HDR_WIDTH] + header[PXB_HDR_RSB];
        header[PXB_HDR_POINT_COUNT] = 0;
        contour_put_split(table, CONTOUR_TABLE_HEAD);
        return;
    }
    int badPoint = -1;
    if (!cnsane(x, y, n, s, facx, facy, &badPoint)) {
        cnrefuse(status, CN_STATUS_REFUSED, CN_REFUSAL_COORDINATES, badPoint < 0 ? 0 : cncontourof(kinds, badPoint));
        return;
    }
    // Step 16, ahead of the work: the sets that make passes.
    int passSet[CN_SET_COUNT];
    int npass = 0;
    for (int k = 0; k < CN_SET_COUNT; ++k)
        if (cnpar.dset[k][0] != 0)
            passSet[npass++] = k;
    if (npass == 0) {
        cnrefuse(status, CN_STATUS_NO_DISTANCE, CN_REFUSAL_NO_DISTANCE);
        return;
    }

    // Steps 5 to 8 on a copy of the input in the internal unit: flat cubic
    // segments straightened, exact nesting, contours that close with a line
    // started at it.
    std::copy(kinds, kinds + n, w.pkind);
    std::copy(x, x + n, w.px);
    std::copy(y, y + n, w.py);
    cnscale_(&s, &n, w.px, w.py, hv);
    // A contour whose end misses its start by a rounding error (fractional
    // CFF coordinates) closes with a line of no length: the offset would
    // take the corner's direction from it and turn a sharp tip the wrong way.
    cnmergenear(w.pkind, w.px, w.py, &n, CN_INPUT_MERGE);
    cndropspurs(w.pkind, w.px, w.py, &n);
    cnflatseg_(&n, w.pkind, w.px, w.py);
    const int tableSize = CN_WORK_TABLE;
    *status = cnnest(false, w.pkind, w.px, w.py, n, w.table, tableSize);
    if (*status != 0)
        return;
    // Inward, outer contours that still overlap (no union asked, or one that
    // failed) each shrink on their own, closer to the other's edges than the
    // distance: the guard below does not measure their results. Outward, a
    // shape laid over the contour around it (drawn the outer way, mostly
    // inside it) would grow as its hole, shrinking, and cut its own offset
    // out of the other's: it is united with it first.
    bool outersApart = true;
    if (std::any_of(passSet, passSet + npass, [](int k) { return cnpar.dset[k][0] < 0; }))
        outersApart = cnpar.ovlrem == 1 ? cnunite(w.pkind, w.px, w.py, &n, w.table, tableSize)
                                        : !cnoutersmeet(w.table, w.px, w.py, n);
    else if (cnpar.ovlrem == 1 && cnshapeslaidover(w.table, w.pkind, w.px, w.py, n))
        cnunite(w.pkind, w.px, w.py, &n, w.table, tableSize);
    cnlinestart_(w.table, w.pkind, w.px, w.py);
    float farthest = 0;
    for (int p = 0; p < npass; ++p)
        farthest = std::max({farthest, cnpar.dset[passSet[p]][1], cnpar.dset[passSet[p]][2]});
    // The guard measures on the outline as the passes see it, the factors
    // applied. Outward, every point of a result lies outside the filled
    // region, at the distance from all of it, edges inside it included.
    const OffsetGuard guard(w.pkind, w.px, w.py, n, facx, facy, farthest + 2 * CN_FIT_TOLERANCE);

    // Step 9: the Sordan outline.
    int nw = 0;
    {
        float one = 1.0f;
        const int capacity = CN_WORK;
        if (*mode == CN_MODE_BY_LENGTH) {
            hv[PXB_HDR_POINT_COUNT] = float(n);
            cnaltconv_(hv, w.table, &tableSize, &one, w.pkind, w.px, w.py, w.wkind, w.wx, w.wy, &capacity, status);
            nw = int(hv[PXB_HDR_POINT_COUNT]);
        } else {
            sordan_convert(SORDAN_CONTOURING, w.table, &one, w.pkind, w.px, w.py, n, w.wkind, w.wx, w.wy, &capacity,
                           &nw, status);
        }
        if (*status != 0)
            return;
    }
    // The mitres of the passes take the input curves' own directions at
    // their ends.
    std::optional<CurveEndTangents> curveEnds;
    if (ownCurveDirections)
        curveEnds.emplace(w.pkind, w.px, w.py, n, facx, facy);
    if (nw > CN_WORK) {
        cnrefuse(status, CN_STATUS_FULL, CN_REFUSAL_WORK_POINTS, CN_WORK);
        return;
    }
    if (nw < 2) {
        cnrefuse(status, CN_STATUS_REFUSED, CN_REFUSAL_NOTHING_LEFT);  // nothing of the outline has an area
        return;
    }

    // Step 10: glyph values of the Sordan outline.
    hv[PXB_HDR_POINT_COUNT] = float(nw);
    float lsb = float(nint_(hv[PXB_HDR_LSB])), rsb = float(nint_(hv[PXB_HDR_RSB]));
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    kminmax_(w.wkind, w.wx, &nw, &xmin, &xmax);
    kminmax_(w.wkind, w.wy, &nw, &ymin, &ymax);
    float width = xmax - xmin;
    if (float(nint_(hv[PXB_HDR_ADVANCE])) != lsb + width + rsb) {
        float xmin0 = 0, xmax0 = 0;
        minmax_(w.px, &n, &xmin0, &xmax0);
        lsb += xmin - xmin0;
        rsb += xmax0 - xmax;
    }

    // Steps 11 to 14: nesting, factors, origin and advance lines, grouping.
    SordanNesting sordanNesting;
    *status = sordanNesting.nest(w.wkind, w.wx, w.wy, nw, w.table, tableSize);
    if (*status != 0)
        return;
    for (int i = 0; i < nw; ++i) {
        w.wx[i] *= facx;
        w.wy[i] *= facy;
    }
    const float originLine = (xmin - lsb) * facx, advanceLine = (xmax + rsb) * facx;
    int ncont = 0, largestEven = 0;
    {
        const int capacity = CN_WORK, starts = CN_STARTS;
        cngroup_(&capacity, &nw, w.wx, w.wy, w.wkind, &capacity, w.sx, w.sy, w.skind, &starts, &ncont, w.cstart,
                 &largestEven, w.cndepth, w.table, status);
        if (*status != 0)
            return;
    }

    // Steps 15 to 20: one pass per set with a distance, each on its own
    // copy of the source when there are several.
    const int n0 = nw;
    int total = n0;
    cnmarkorig_(&nw, w.wkind, w.wx, w.wy, &n, w.pkind, w.px, w.py);
    float shift = CN_NO_SHIFT;
    for (int p = 0; p < npass; ++p) {
        const int k = passSet[p];
        *status = sordanNesting.nest(w.wkind, w.wx, w.wy, n0, w.table, tableSize);
        if (*status != 0)
            return;
        const int tableContours = cntablecount(w.table);
        cnpar.dsign = cnpar.dset[k][0];
        cnpar.xdist = cnpar.dset[k][1];
        cnpar.ydist = cnpar.dset[k][2];
        shift = std::max(shift, cnpar.dset[k][0] * cnpar.dset[k][2]);
        const int at = npass > 1 ? total : 0;
        if (npass > 1) {
            if (total + n0 > CN_WORK) {
                cnrefuse(status, CN_STATUS_FULL, CN_REFUSAL_WORK_POINTS, CN_WORK);
                return;
            }
            std::copy(w.wkind, w.wkind + n0, w.wkind + at);
            std::copy(w.wx, w.wx + n0, w.wx + at);
            std::copy(w.wy, w.wy + n0, w.wy + at);
        }
        const int capacity = CN_WORK - at, scratchCapacity = CN_WORK, starts = CN_STARTS;
        int count = n0, scratchCount = 0, nlist = 0;
        std::fill(w.frame1, w.frame1 + CN_FRAME, 0.0f);
        std::fill(w.frame2, w.frame2 + CN_FRAME, 0.0f);
        std::fill(w.clist, w.clist + CN_GROUP_LIST, 0);
        cnpass_(&capacity, &count, w.wkind + at, w.wx + at, w.wy + at, w.frame1, &scratchCapacity, &scratchCount,
                w.skind, w.sx, w.sy, w.frame2, w.w6, w.w4, w.w5, w.w1, w.w2, w.w3, &nlist, w.cndepth, &largestEven,
                w.w7, w.w8, w.w9, &starts, &tableContours, w.table, hv, w.clist, w.cstart, status);
        // A pass that fails, or leaves nothing, fails the call: the caller
        // keeps the glyph as it was.
        if (*status != 0) {
            // Status 1 is an empty pass, or a pass whose offset ran out of
            // room in the working outline (round corners take more points
            // than mitres).
            if (*status != CN_STATUS_FULL && count <= 0)
                cnrefuse(status, *status, CN_REFUSAL_NOTHING_LEFT);
            else if (*status == CN_STATUS_FULL || *status == 1)
                cnrefuse(status, *status, CN_REFUSAL_WORK_POINTS, CN_WORK);
            return;
        }
        if (cnpar.xdist == cnpar.ydist && (cnpar.dsign > 0 || outersApart) && count > 0 && count <= capacity)
            guard.apply(w.wkind + at, w.wx + at, w.wy + at, &count, capacity, cnpar.xdist, CN_FIT_TOLERANCE,
                        cnpar.dsign < 0);
        if (count <= 0 || count > capacity) {
            if (count <= 0)
                cnrefuse(status, CN_STATUS_REFUSED, CN_REFUSAL_NOTHING_LEFT);
            else
                cnrefuse(status, CN_STATUS_REFUSED, CN_REFUSAL_WORK_POINTS, CN_WORK);
            return;
        }
        total = npass > 1 ? total + count : count;
    }
    if (npass > 1) {
        int none = 0, drop = n0;
        cndelpts_(&none, &drop, w.wx, w.wy, w.wkind, &total);
    }
    hv[PXB_HDR_POINT_COUNT] = float(total);

    // Step 21: islands before the contour they lie in.
    {
        const int starts = CN_STARTS, matrix = CN_ORDER_CONTOURS * CN_ORDER_CONTOURS;
        int st = 0;
        cnstarts_(w.wkind, &total, &starts, &ncont, w.cstart, &st);
        if (st == 0) {
            cnorder_(w.wx, w.wy, w.cstart, &ncont, &total, &matrix, w.incl, w.ccount, w.corder, &st);
            if (st != 1 && st != 3)
                cnreorder_(w.wkind, w.wx, w.wy, w.cstart, &ncont, &total, w.corder, w.sx, w.sy, w.skind);
        }
    }

    // Step 22: keep the baseline.
    if (*not_keep_baseline >= 1)
        shift = 0;
    if (shift != 0) {
        for (int i = 0; i < total; ++i)
            w.wy[i] += shift;
        for (int j = 0; j < std::clamp(cnjoin.nj, 0, int(CN_JOIN_CAPACITY)); ++j)
            cnjoin.jy[j] += shift;
    }

    cnknots(w.wkind, w.wx, w.wy, &total);
    cnfolds(w.wkind, w.wx, w.wy, &total, CN_WORK, float(CN_FOLD_WIDTH * s));
    cnnecks(w.wkind, w.wx, w.wy, &total, CN_WORK, float(CN_NECK_WIDTH * s));
    hv[PXB_HDR_POINT_COUNT] = float(total);

    // Steps 25 to 28: contour table, start at a corner, directions, join
    // marks, the fit.
    *status = cnnest(true, w.wkind, w.wx, w.wy, total, w.table, tableSize);
    if (*status != 0)
        return;
    const int resultContours = cntablecount(w.table);
    if (resultContours > CN_FIT_CONTOURS) {
        cnrefuse(status, CN_STATUS_FULL, CN_REFUSAL_RESULT_CONTOURS, CN_FIT_CONTOURS);
        return;
    }
    cnorientall(w.table, w.wkind, w.wx, w.wy, true, w.cnfitend);
    cnmarkjoin_(&total, w.wkind, w.wx, w.wy);
    cnthin(w.wkind, w.wx, w.wy, &total, w.cnfitend, resultContours);
    cnsplitruns(w.wkind, total);
    int nout = 0;
    {
        const float one = 1.0f, tolerance = CN_FIT_TOLERANCE;
        const int capacity = CN_WORK;
        cnfit_(w.wkind, w.wx, w.wy, &total, &resultContours, w.cnfitend, w.w1, w.w2, w.w3, w.w4, w.w5, w.w6, &one,
               &tolerance, w.okind, w.ox, w.oy, w.fitwork, &nout, &capacity, status, s);
        if (*status != 0)
            return;
        if (nout <= 0 || nout > capacity) {
            if (nout > capacity)
                cnrefuse(status, CN_STATUS_FULL, CN_REFUSAL_WORK_POINTS, CN_WORK);
            else
                cnrefuse(status, CN_STATUS_REFUSED, CN_REFUSAL_NOTHING_LEFT);
            return;
        }
    }

    // Step 29: the original beside the result.
    if (*keep_original == 1) {
        if (nout + ninput > CN_OUTPUT_POINTS) {
            cnrefuse(status, CN_STATUS_FULL, CN_REFUSAL_RESULT_POINTS, CN_OUTPUT_POINTS);
            return;
        }
        for (int i = 0; i < ninput; ++i) {
            w.okind[nout + i] = kinds[i];
            w.ox[nout + i] = x[i] * s * facx;
            w.oy[nout + i] = y[i] * s * facy + shift;
        }
        nout += ninput;
    }

    // Steps 30 and 31: the caller's unit, whole units (halves away from
    // zero), the contour table with exact depths and the directions it
    // calls for.
    const float back = 1.0f / s;
    cnscale_(&back, &nout, w.ox, w.oy, hv);
    for (int i = 0; i < nout; ++i) {
        w.ox[i] = float(nint_(w.ox[i]));
        w.oy[i] = float(nint_(w.oy[i]));
    }
    if (*table_size < CONTOUR_TABLE_HEAD) {
        *status = CN_STATUS_FULL;
        return;
    }
    std::vector<int16_t> outTable(size_t(*table_size), 0);
    *status = cnnest(false, w.okind, w.ox, w.oy, nout, outTable.data(), *table_size);
    if (*status != 0)
        return;
    cnorientall(outTable.data(), w.okind, w.ox, w.oy, false, nullptr);

    // Steps 23, 24, 31 and 32: the glyph values of the output. The side
    // bearings are measured on the output as it is handed back (fitted and
    // rounded) against the origin and advance lines, so that they and the
    // box agree to the unit.
    kminmax_(w.okind, w.ox, &nout, &xmin, &xmax);
    kminmax_(w.okind, w.oy, &nout, &ymin, &ymax);
    width = xmax - xmin;
    if (keepSideBearings) {
        lsb = lsb0;
        rsb = rsb0;
    } else {
        lsb = xmin - originLine * back;
        rsb = advanceLine * back - xmax;
    }
    float advance = lsb + width + rsb;
    if (!keepSideBearings && advance != advance0) {
        // The advance stays as it came in; the right side bearing takes up
        // what the offsets and factors changed.
        rsb -= advance - advance0;
        advance = advance0;
    }

    // Success: everything goes to the caller.
    std::copy(w.okind, w.okind + nout, kinds);
    std::copy(w.ox, w.ox + nout, x);
    std::copy(w.oy, w.oy + nout, y);
    std::copy(outTable.begin(), outTable.end(), table);
    std::copy(hv, hv + 100, header);
    header[PXB_HDR_POINT_COUNT] = float(nout);
    header[PXB_HDR_XMIN] = xmin;
    header[PXB_HDR_XMAX] = xmax;
    header[PXB_HDR_YMIN] = ymin;
    header[PXB_HDR_YMAX] = ymax;
    header[PXB_HDR_WIDTH] = width;
    header[PXB_HDR_LSB] = lsb;
    header[PXB_HDR_RSB] = rsb;
    header[PXB_HDR_ADVANCE] = advance;
}

} // namespace

void contouring_(float* header, int16_t* table, const int* table_size, int16_t* kinds, float* x, float* y,
                 const float* units, const float* factor_x, const float* factor_y, const float* distances,
                 const int* not_cut_corners, const int* keep_original, const int* mode, const int* not_keep_baseline,
                 const int* keep_side_bearings, int* status)
{
    cndrive(header, table, table_size, kinds, x, y, units, factor_x, factor_y, distances, not_cut_corners,
            keep_original, mode, not_keep_baseline, keep_side_bearings, true, status);
    // The curves' own directions move a mitre's tip; where the overlap
    // removal of a pass then cannot trace the offsets (a Tangut glyph 15 in),
    // the call runs again with the spline's directions, as the failed call
    // left the caller's glyph as it was. A call that leaves nothing, fills
    // an array or has no distance fails alike either way.
    if (*status != 0 && *status != CN_STATUS_REFUSED && *status != CN_STATUS_NO_DISTANCE && *status != CN_STATUS_FULL)
        cndrive(header, table, table_size, kinds, x, y, units, factor_x, factor_y, distances, not_cut_corners,
                keep_original, mode, not_keep_baseline, keep_side_bearings, false, status);
    // The steps report their own codes (a table overflow, a missing contour
    // start, a failed overlap removal); the caller knows a full array, a
    // call without a distance, and every other failure as 1.
    if (*status != 0 && *status != CN_STATUS_NO_DISTANCE && *status != CN_STATUS_FULL)
        *status = CN_STATUS_REFUSED;
    // A step that failed on its own says only its code: a full list or
    // table is the work arrays' limit, anything else the step's failure.
    if (*status == 0)
        cnrefusal = {};
    else if (cnrefusal.reason == CN_REFUSAL_NONE)
        cnrefusal = *status == CN_STATUS_FULL ? CnRefusal{CN_REFUSAL_WORK_POINTS, CN_WORK} : CnRefusal{CN_REFUSAL_STEP, 0};
}

void contouring_refusal_(int* reason, int* value)
{
    *reason = cnrefusal.reason;
    *value = cnrefusal.value;
}
