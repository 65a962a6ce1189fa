// contouring_: parallel offset contours of one glyph outline for up to six
// x/y distance sets. The cubic input is converted into the Sordan form (every
// point on the contour), grouped by containment, offset once per set by the
// offset pass, ordered again and fitted back into cubic curves; the glyph
// values follow. Everything runs in an internal unit of 15000 per em.
#include "algorithms/contouring.h"
#include "algorithms/box_grid.h"
#include "algorithms/contour_grouping.h"
#include "algorithms/contour_nesting.h"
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

namespace {

enum : int {
    CN_WORK = CN_WORK_POINTS,              // points of every working outline
    CN_FIT_CONTOURS = 3000,                // contours the fit walks
    CN_STARTS = CN_PIECE_LIMIT,            // contour starts, depths, order
    CN_GROUP_LIST = 2 * CN_PIECE_LIMIT,    // first result point per group entry
    CN_ORDER_CONTOURS = 300,               // containment matrix side
    CN_WORK_TABLE = int(CONTOUR_WORDS) * int(CN_WORK_POINTS) + int(CONTOUR_TABLE_HEAD),  // any outline of CN_WORK points
    CN_FRAME = 6,
    CN_MODE_BY_LENGTH = 99,                // curve points placed by arc length
};


// A cubic segment whose two controls lie within this distance (internal
// units) of its chord's line is drawn as a line.
const float CN_FLAT_DISTANCE = 1.0f;
// A curve point closer than this to a join point ends a fit segment.
const float CN_JOIN_DISTANCE = 1.0f;
// Largest distance of the fitted cubics from the offset points.
const float CN_FIT_TOLERANCE = 25.0f;
// A fitted contour that crosses itself is fitted again with the tolerance
// divided by CN_REFIT_DIVISOR, at most CN_REFITS times; the crossing test
// draws each cubic as chords within CN_CROSS_FLATNESS output units of it,
// at most CN_CROSS_STEPS of them, and a cubic that ends at a tip (where the
// contour turns back by more than a right angle) within CN_TIP_FLATNESS.
const int CN_REFITS = 2;
const float CN_REFIT_DIVISOR = 4.0f;
const double CN_CROSS_FLATNESS = 0.1;
const double CN_TIP_FLATNESS = 0.01;
const int CN_CROSS_STEPS = 64;
// The baseline shift starts below any set's y distance.
const float CN_NO_SHIFT = -200000.0f;
const double INTERNAL_UPM = 15000.0;
// The distance the overlap package's union may stray from the input's curves
// when they are fitted back (internal units).
const float CN_UNION_TOLERANCE = 10.0f;
const float CN_UNION_MERGE = 2.0f;
// Contours whose curves come nearer than CN_APART_GAP internal units count as
// meeting, and go to the union: twice the union's tolerance, so that a
// contour the union fits again cannot reach one it leaves alone. The curves
// are drawn as chords within CN_APART_FLATNESS of them, at most
// CN_APART_STEPS chords a segment.
const double CN_APART_GAP = 2 * CN_UNION_TOLERANCE;
const double CN_APART_FLATNESS = 0.5;
const int CN_APART_STEPS = 64;
// On-curve neighbours of the input closer than this (internal units) are one
// point.
const float CN_INPUT_MERGE = 1.0f;
// A knot of an offset spans at most this many chords.
const int CN_KNOT_CHORDS = 12;
// A fold cut is checked against the contour's own crossings, counted up to
// this many.
const int CN_CUT_CROSSINGS = 16;
// The guard cuts at most this many lobes off a contour.
const int CN_UNTANGLE_CUTS = 8;
// A fitted contour that still crosses itself has its crossing cubics made
// straight in at most this many rounds.
const int CN_STRAIGHTEN_ROUNDS = 8;
// The chords at the tip of a fold open by less than this (radians), and its
// sides are cut back to where they lie CN_FOLD_WIDTH output units apart.
const double CN_FOLD_ANGLE = 0.35;
const double CN_FOLD_WIDTH = 2.0;
const int CN_FOLD_CHORDS = 16;
// The sides of a neck are pushed apart to CN_NECK_WIDTH output units where
// they lie more than CN_NECK_ARC times that apart along the contour; a
// chord of a neck is split into at most CN_NECK_PIECES pieces.
const double CN_NECK_WIDTH = 2.0;
const double CN_NECK_ARC = 8.0;
const int CN_NECK_PIECES = 32;
// Points within CN_NECK_OWN widths of each other along the contour are
// its own neighbourhood, never a neck.
const double CN_NECK_OWN = 2.0;
// Sides closer than CN_NECK_TOUCH widths touch; where they touch along more
// than a width, the contour runs along one stretch twice, which is cut out,
// at most CN_NECK_CUTS times a contour.
const double CN_NECK_TOUCH = 0.05;
const int CN_NECK_CUTS = 8;
// The guard draws each cubic of the outline as CN_GUARD_STEPS chords.
const int CN_GUARD_STEPS = 16;
// A chord that bridges points the guard drops is sampled every tolerance,
// at most CN_GUARD_BRIDGE_STEPS times.
const int CN_GUARD_BRIDGE_STEPS = 64;
// Longest run of curve points the fit is given as one segment.
const int CN_FIT_RUN = 96;
// Curve points closer than this to the point kept before them are left out
// of the fit (internal units).
const float CN_THIN_DISTANCE = 6.0f;
// Largest coordinate or distance in internal units: 100 em, far beyond any
// glyph, and small enough for the snapping grid of the overlap removal.
const double CN_COORD_LIMIT = 1.5e6;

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

int cntablecount(const int16_t* table)
{
    return (contour_get_split(table) - CONTOUR_TABLE_HEAD) / CONTOUR_WORDS;
}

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

// Exact nesting depths of a working outline. A refinement that could not
// run leaves the standard depths, which serve as well; only a table without
// room fails.
int cnnest(bool sordan, int16_t* kinds, float* x, float* y, int n, int16_t* table, int tableSize)
{
    int status = 0;
    if (sordan)
        cnsordnest_(kinds, x, y, &n, table, &tableSize, &status);
    else
        qdmbegenau(kinds, x, y, &n, table, &tableSize, &status);
    return status == CN_STATUS_FULL ? int(CN_STATUS_FULL) : 0;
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

// Whether the boxes of two outer contours (even depth) of a cubic outline
// overlap or touch along a stretch: only then can the contours overlap or
// share an edge. Boxes that meet at a corner alone leave contours that can
// at most touch at that point (the squares of a checkerboard), which shrink
// apart as they are; united, they would make one outline pinched at every
// such point.
bool cnoutersmeet(const int16_t* table, const float* x, const float* y, int n)
{
    struct Box {
        float x0, x1, y0, y1;
    };
    std::vector<Box> boxes;
    const int contours = cntablecount(table);
    for (int c = 1; c <= contours; ++c) {
        int direction = 0, depth = 0, first = 0, last = 0, st = 0;
        getcont_(table, &c, &direction, &depth, &first, &last, &st);
        if (st || depth % 2 != 0 || first < 1 || last > n || last - first < 2)
            continue;
        Box b{x[first - 1], x[first - 1], y[first - 1], y[first - 1]};
        for (int i = first; i <= last; ++i) {
            b.x0 = std::min(b.x0, x[i - 1]);
            b.x1 = std::max(b.x1, x[i - 1]);
            b.y0 = std::min(b.y0, y[i - 1]);
            b.y1 = std::max(b.y1, y[i - 1]);
        }
        for (const Box& o : boxes) {
            const float width = std::min(b.x1, o.x1) - std::max(b.x0, o.x0);
            const float height = std::min(b.y1, o.y1) - std::max(b.y0, o.y0);
            if (width >= 0 && height >= 0 && (width > 0 || height > 0))
                return true;
        }
        boxes.push_back(b);
    }
    return false;
}

struct Point {
    float x, y;
};

// Whether the chords a-b and c-d cross inside both (their ends excluded),
// and where.
bool chordscross(Point a, Point b, Point c, Point d, float* px = nullptr, float* py = nullptr)
{
    const double den = (double(b.x) - a.x) * (double(d.y) - c.y) - (double(b.y) - a.y) * (double(d.x) - c.x);
    if (den == 0)
        return false;
    const double t = ((double(c.x) - a.x) * (double(d.y) - c.y) - (double(c.y) - a.y) * (double(d.x) - c.x)) / den;
    const double u = ((double(c.x) - a.x) * (double(b.y) - a.y) - (double(c.y) - a.y) * (double(b.x) - a.x)) / den;
    if (t <= 0 || t >= 1 || u <= 0 || u >= 1)
        return false;
    if (px && py) {
        *px = float(a.x + t * (double(b.x) - a.x));
        *py = float(a.y + t * (double(b.y) - a.y));
    }
    return true;
}

// The point of the chord a-b nearest to p.
Point chordfoot(Point p, Point a, Point b)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    return {float(a.x + t * dx), float(a.y + t * dy)};
}

// The distance between the chords a-b and c-d.
double chordgap(Point a, Point b, Point c, Point d)
{
    if (chordscross(a, b, c, d))
        return 0;
    auto gap = [](Point p, Point q, Point r) {
        const Point f = chordfoot(p, q, r);
        return std::hypot(double(p.x) - f.x, double(p.y) - f.y);
    };
    return std::min({gap(a, c, d), gap(b, c, d), gap(c, a, b), gap(d, a, b)});
}

// Where a stroke about twice the distance wide ends, its two offsets can meet
// in a knot a unit or two across that loop removal leaves: a loop of a few
// chords whose box is smaller than the fit tolerance. It is cut at its
// crossing, which becomes a corner; the fit would otherwise turn the knot
// into curves that cross each other. Works on chords; a contour's closing
// point stays.
void cnknots(int16_t* kinds, float* x, float* y, int* n)
{
    auto crossing = [&](int a, int b, float* px, float* py) {
        return chordscross({x[a], y[a]}, {x[a + 1], y[a + 1]}, {x[b], y[b]}, {x[b + 1], y[b + 1]}, px, py);
    };
    int start = 0;
    while (start < *n) {
        int end = start + 1;
        while (end < *n && kinds[end] != KIND_START)
            ++end;
        // One walk per contour: after a cut the same chord is tried again
        // against the chords that now follow it.
        int i = start;
        while (i + 3 < end) {
            bool cut = false;
            float x0 = x[i + 1], x1 = x0, y0 = y[i + 1], y1 = y0;
            for (int j = i + 2; j + 1 < end && j <= i + CN_KNOT_CHORDS; ++j) {
                x0 = std::min(x0, x[j]);
                x1 = std::max(x1, x[j]);
                y0 = std::min(y0, y[j]);
                y1 = std::max(y1, y[j]);
                if (x1 - x0 > CN_FIT_TOLERANCE || y1 - y0 > CN_FIT_TOLERANCE)
                    break;
                float px = 0, py = 0;
                if ((i == start && j + 2 == end) || !crossing(i, j, &px, &py))
                    continue;
                x[i + 1] = px;
                y[i + 1] = py;
                kinds[i + 1] = KIND_CORNER;
                const int after = i + 1, count = j - i - 1;
                cndelpts_(&after, &count, x, y, kinds, n);
                end -= count;
                cut = true;
                break;
            }
            if (!cut)
                ++i;
        }
        start = end;
    }
}

// The ranges of a chord of a closed polyline (chord k runs from point k to
// the next).
struct ChordSpan {
    float left, right, bottom, top;
    int chord;
};

// Sorts spans by their left ends, spans with equal left ends in any order:
// the left ends of the chords along a polyline rise and fall in long runs
// (the lines between the x extremes), which are merged.
void cnsortspans(std::vector<ChordSpan>* spans)
{
    std::vector<ChordSpan>& s = *spans;
    const size_t n = s.size();
    std::vector<size_t> runs{0};
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        if (j < n && s[j].left < s[i].left) {
            while (j < n && s[j].left <= s[j - 1].left)
                ++j;
            std::reverse(s.begin() + long(i), s.begin() + long(j));
        } else {
            while (j < n && s[j].left >= s[j - 1].left)
                ++j;
        }
        runs.push_back(j);
        i = j;
    }
    if (runs.size() <= 2)
        return;
    auto byLeft = [](const ChordSpan& a, const ChordSpan& b) { return a.left < b.left; };
    std::vector<ChordSpan> merged(n);
    std::vector<size_t> next;
    while (runs.size() > 2) {
        next.assign(1, 0);
        for (size_t r = 0; r + 1 < runs.size(); r += 2) {
            const size_t lo = runs[r], mid = runs[r + 1], hi = r + 2 < runs.size() ? runs[r + 2] : mid;
            std::merge(s.begin() + long(lo), s.begin() + long(mid), s.begin() + long(mid), s.begin() + long(hi),
                       merged.begin() + long(lo), byLeft);
            next.push_back(hi);
        }
        s.swap(merged);
        runs.swap(next);
    }
}

// How many times the closed polyline crosses itself, counted up to limit,
// and the first chords found to cross (chord k runs from point k to the
// next): chords are compared in the order of their left ends while their x
// ranges overlap.
int cnlinecrossings(const std::vector<Point>& line, int limit, int* first = nullptr, int* second = nullptr)
{
    // A line that does not end at its start closes with a chord back to it.
    const bool open = line.size() > 2 && (line.front().x != line.back().x || line.front().y != line.back().y);
    const int chords = int(line.size()) - (open ? 0 : 1);
    if (chords < 3)
        return 0;
    auto at = [&](int i) { return line[size_t(i) < line.size() ? size_t(i) : 0]; };
    // Each chord's ranges are taken once and sorted with it; the sort sees
    // the same comparisons as a sort of the chord numbers by their left
    // ends, so chords with equal left ends keep the same order.
    std::vector<ChordSpan> spans(static_cast<size_t>(chords));
    auto span = [&](int k) {
        const Point p = at(k), q = at(k + 1);
        return ChordSpan{std::min(p.x, q.x), std::max(p.x, q.x), std::min(p.y, q.y), std::max(p.y, q.y), k};
    };
    bool ordered = true;
    for (int k = 0; k < chords; ++k) {
        spans[size_t(k)] = span(k);
        ordered = ordered && !std::isnan(at(k).x) && !std::isnan(at(k).y);
    }
    auto neighbours = [chords](int a, int b) {
        const int gap = std::abs(a - b);
        return gap <= 1 || gap == chords - 1;  // they share an end
    };
    // Most lines do not cross themselves. The sweep below compares the same
    // pairs of chords whatever the order of chords with equal left ends,
    // and only that order decides which of two such chords is tested
    // against the other: testing those both ways over a cheaper sort, a
    // line none of whose pairs crosses is one the sweep finds none in
    // (NaNs, which leave the order to the sort, aside).
    if (ordered) {
        cnsortspans(&spans);
        bool apart = true;
        for (size_t i = 0; i < spans.size() && apart; ++i) {
            const ChordSpan& si = spans[i];
            for (size_t j = i + 1; j < spans.size() && spans[j].left <= si.right; ++j) {
                const ChordSpan& sj = spans[j];
                if (sj.bottom > si.top || sj.top < si.bottom || neighbours(si.chord, sj.chord))
                    continue;
                const int a = si.chord, b = sj.chord;
                if (chordscross(at(a), at(a + 1), at(b), at(b + 1))
                    || (sj.left == si.left && chordscross(at(b), at(b + 1), at(a), at(a + 1)))) {
                    apart = false;
                    break;
                }
            }
        }
        if (apart)
            return 0;
        // The sweep sorts the chords from their own order.
        for (int k = 0; k < chords; ++k)
            spans[size_t(k)] = span(k);
    }
    std::sort(spans.begin(), spans.end(), [](const ChordSpan& a, const ChordSpan& b) { return a.left < b.left; });
    int found = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        const int a = spans[i].chord;
        const float right = spans[i].right, bottom = spans[i].bottom, top = spans[i].top;
        for (size_t j = i + 1; j < spans.size() && spans[j].left <= right; ++j) {
            // Chords whose y ranges lie apart cannot cross, as those whose
            // x ranges do.
            if (spans[j].bottom > top || spans[j].top < bottom)
                continue;
            const int b = spans[j].chord;
            if (neighbours(a, b))
                continue;
            if (!chordscross(at(a), at(a + 1), at(b), at(b + 1)))
                continue;
            if (found == 0 && first && second) {
                *first = std::min(a, b);
                *second = std::max(a, b);
            }
            if (++found >= limit)
                return found;
        }
    }
    return found;
}

bool cnlinecrossing(const std::vector<Point>& line, int* first, int* second)
{
    return cnlinecrossings(line, 1, first, second) > 0;
}

bool cnlinecrosses(const std::vector<Point>& line)
{
    return cnlinecrossings(line, 1) > 0;
}

// The area a closed polyline encloses, and its length.
double cnarea(const std::vector<Point>& line)
{
    double area = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const Point p = line[i], q = line[(i + 1) % line.size()];
        area += double(p.x) * q.y - double(q.x) * p.y;
    }
    return 0.5 * std::fabs(area);
}

double cnperimeter(const std::vector<Point>& line)
{
    double perimeter = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const Point p = line[i], q = line[(i + 1) % line.size()];
        perimeter += std::hypot(double(q.x) - p.x, double(q.y) - p.y);
    }
    return perimeter;
}

// Twice the area of a closed polyline over its perimeter: its width on
// average, for a thin one.
double cnmeanwidth(const std::vector<Point>& line)
{
    const double perimeter = cnperimeter(line);
    return perimeter > 0 ? 2 * cnarea(line) / perimeter : 0.0;
}

// Cuts off the lobes of a closed polyline (no closing point) that lie
// beyond a crossing and are thinner on average than width, the smaller
// side of each crossing, each crossing becoming a corner; the start stays
// unless it lies in a lobe. Returns whether the polyline no longer crosses
// itself.
bool cnuntangle(std::vector<Point>* ring, std::vector<int16_t>* kinds, double width)
{
    for (int cut = 0; cut <= CN_UNTANGLE_CUTS; ++cut) {
        int a = 0, b = 0;
        if (!cnlinecrossing(*ring, &a, &b))
            return true;
        if (cut == CN_UNTANGLE_CUTS)
            return false;
        const size_t m = ring->size();
        const Point pa = (*ring)[size_t(a)], pa1 = (*ring)[size_t(a) + 1];
        const Point pb = (*ring)[size_t(b)], pb1 = (*ring)[(size_t(b) + 1) % m];
        Point cross{};
        chordscross(pa, pa1, pb, pb1, &cross.x, &cross.y);
        std::vector<Point> inner{cross}, outer;
        std::vector<int16_t> innerKinds{KIND_CORNER}, outerKinds;
        inner.insert(inner.end(), ring->begin() + a + 1, ring->begin() + b + 1);
        innerKinds.insert(innerKinds.end(), kinds->begin() + a + 1, kinds->begin() + b + 1);
        outer.assign(ring->begin(), ring->begin() + a + 1);
        outerKinds.assign(kinds->begin(), kinds->begin() + a + 1);
        outer.push_back(cross);
        outerKinds.push_back(KIND_CORNER);
        outer.insert(outer.end(), ring->begin() + b + 1, ring->end());
        outerKinds.insert(outerKinds.end(), kinds->begin() + b + 1, kinds->end());
        const bool innerLobe = cnarea(inner) < cnarea(outer);
        const std::vector<Point>& lobe = innerLobe ? inner : outer;
        if (cnmeanwidth(lobe) >= width || (innerLobe ? outer : inner).size() < 3)
            return false;
        *ring = innerLobe ? std::move(outer) : std::move(inner);
        *kinds = innerLobe ? std::move(outerKinds) : std::move(innerKinds);
    }
    return false;
}

// Where a stroke is a little narrower than twice the distance, or a ring
// pinches to nothing, what loop removal leaves can end in a fold: the
// contour runs out to a tip and back along itself, its sides closer than a
// unit, and their fitted and rounded curves cross. FoldCut cuts such folds
// off, one contour at a time:
// - A tip is a point where the contour turns back (its chords open by less
//   than CN_FOLD_ANGLE) and whose nearer neighbour lies within the width of
//   the other chord's line; or two points closer than the width (the two
//   mitres at the end of a stroke a little wider than twice the distance)
//   where the chords on either side of them turn back so.
// - From a tip both sides are walked back, point by point, while the next
//   point of one side lies within the width of the other side.
// - What they enclose is cut off by a straight chord between two corners
//   where the sides lie the width apart; the cut lies within half of the
//   width of the sides' distance.
// A contour whose cut would cross its other side keeps its folds. One that
// is all fold, thinner than the width from end to end, is a sliver the
// offset leaves where a stroke is just twice the distance wide: it is left
// out when it is thinner than half of the width on average, else its tips
// are cut at half of the width, or it stays as it is.
class FoldCut {
public:
    FoldCut(const int16_t* kinds, const float* x, const float* y) : kinds_(kinds), x_(x), y_(y) {}

    // Appends the contour start .. end (its closing copy of the start
    // included) to the output, cut at width; returns whether it changed.
    bool contour(int start, int end, float width, std::vector<int16_t>* kinds, std::vector<Point>* points);

private:
    // Ring positions (any integer) to point indices.
    int at(int r) const { return start_ + ((r % m_) + m_) % m_; }
    size_t slot(int r) const { return size_t(at(r) - start_); }
    Point pt(int r) const { return {x_[at(r)], y_[at(r)]}; }
    static double apart(Point p, Point q) { return std::hypot(double(p.x) - q.x, double(p.y) - q.y); }
    // The point of the chord r - s nearest to p.
    Point foot(Point p, int r, int s) const;
    // The distance of p from the chords of one side, from ring position
    // from towards the tip in steps of step, at most CN_FOLD_CHORDS of them.
    double sideGap(Point p, int from, int step, int tip) const;
    bool isTip(int r, float w) const;
    // The two points r, r + 1 make a blunt tip.
    bool isBluntTip(int r, float w) const;
    // One pass over the tips at width w; false when a walk finds the
    // contour all fold.
    bool cutTips(float w);
    void placeCut(int a, int b, int tip, float w);

    const int16_t* kinds_;
    const float* x_;
    const float* y_;
    int start_ = 0, m_ = 0;
    std::vector<char> keep_, corner_;
    std::vector<std::vector<Point>> added_;  // corners that follow a kept point
};

Point FoldCut::foot(Point p, int r, int s) const
{
    return chordfoot(p, pt(r), pt(s));
}

double FoldCut::sideGap(Point p, int from, int step, int tip) const
{
    double g = std::numeric_limits<double>::max();
    for (int q = from, k = 0; q != tip && k < CN_FOLD_CHORDS; q += step, ++k)
        g = std::min(g, apart(p, foot(p, q, q + step)));
    return g;
}

bool FoldCut::isTip(int r, float w) const
{
    if (!keep_[slot(r - 1)] || !keep_[slot(r)] || !keep_[slot(r + 1)])
        return false;
    const Point a = pt(r - 1), b = pt(r), c = pt(r + 1);
    const double ux = double(a.x) - b.x, uy = double(a.y) - b.y, vx = double(c.x) - b.x, vy = double(c.y) - b.y;
    // Chords that do not turn back more than a right angle open by a cosine
    // of at most 0, whatever their lengths: most points go without them.
    const double dot = ux * vx + uy * vy;
    if (dot <= 0)
        return false;
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    if (lu == 0 || lv == 0 || dot / (lu * lv) < std::cos(CN_FOLD_ANGLE))
        return false;
    return std::fabs(ux * vy - uy * vx) / std::max(lu, lv) < w;
}

bool FoldCut::isBluntTip(int r, float w) const
{
    if (!keep_[slot(r - 1)] || !keep_[slot(r)] || !keep_[slot(r + 1)] || !keep_[slot(r + 2)])
        return false;
    // Straight sides stay straight in the fit and cannot cross there: only
    // curved ones make the tip a fold (a straight sliver the width of two
    // distances stays, as the reference keeps it).
    auto curved = [&](int q) { return kinds_[at(q)] == KIND_CURVE || kinds_[at(q)] == KIND_TANGENT; };
    if (!curved(r - 1) || !curved(r + 2))
        return false;
    const Point a = pt(r - 1), b = pt(r), c = pt(r + 1), d = pt(r + 2);
    const double ux = double(a.x) - b.x, uy = double(a.y) - b.y, vx = double(d.x) - c.x, vy = double(d.y) - c.y;
    const double dot = ux * vx + uy * vy;
    if (dot <= 0 || apart(b, c) >= w)
        return false;
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    if (lu == 0 || lv == 0 || dot / (lu * lv) < std::cos(CN_FOLD_ANGLE))
        return false;
    // The nearer of the two neighbours lies within the width of the other
    // side's chord.
    const Point near = lu <= lv ? a : d;
    const Point f = lu <= lv ? foot(a, r + 1, r + 2) : foot(d, r - 1, r);
    return apart(near, f) < w;
}

bool FoldCut::cutTips(float w)
{
    keep_.assign(size_t(m_), 1);
    corner_.assign(size_t(m_), 0);
    added_.assign(size_t(m_), {});
    int kept = m_;
    for (int r = 0; r < m_ && m_ >= 8; ++r) {
        const bool tip = isTip(r, w), blunt = !tip && isBluntTip(r, w);
        if (!tip && !blunt)
            continue;
        // a and b are the last points of the two sides that stay. Each step
        // cuts one point, and a walk stops at a point an earlier cut took.
        int a = r - 1, b = blunt ? r + 2 : r + 1, cut = blunt ? 2 : 1;
        while (kept - cut > 4) {
            const double da = sideGap(pt(a), b + 1, -1, r), db = sideGap(pt(b), a - 1, 1, r);
            if (da < w && (da <= db || db >= w) && keep_[slot(a - 1)])
                --a;
            else if (db < w && keep_[slot(b + 1)])
                ++b;
            else
                break;
            ++cut;
        }
        if (kept - cut <= 4 || b - a >= m_)
            return false;
        for (int q = a + 1; q < b; ++q)
            keep_[slot(q)] = 0;
        placeCut(a, b, r, w);
        kept -= cut;
    }
    return true;
}

// The cut between the kept ends a and b: on the side whose last chord is
// shorter, the point where the distance from the other side reaches w (in
// proportion between the chord's ends); on the other side the nearest
// point of its last chord. A side that reaches the cut along a long chord (a
// straight edge beside a curve that slowly leaves it) is so cut across from
// the curve, not at its far end.
void FoldCut::placeCut(int a, int b, int tip, float w)
{
    const bool alongB = apart(pt(b), pt(b - 1)) <= apart(pt(a), pt(a + 1));
    const int inner = alongB ? b - 1 : a + 1, outer = alongB ? b : a;
    auto gapToOther = [&](int r) {
        return alongB ? sideGap(pt(r), a - 1, 1, tip) : sideGap(pt(r), b + 1, -1, tip);
    };
    const double d0 = gapToOther(inner), d1 = gapToOther(outer);
    const double t = d1 > d0 ? std::clamp((w - d0) / (d1 - d0), 0.0, 1.0) : 1.0;
    const Point p0 = pt(inner), p1 = pt(outer);
    const Point q{float(p0.x + t * (double(p1.x) - p0.x)), float(p0.y + t * (double(p1.y) - p0.y))};
    const Point f = alongB ? foot(q, a, a + 1) : foot(q, b, b - 1);
    const Point endA = alongB ? f : q, endB = alongB ? q : f;
    std::vector<Point>& added = added_[slot(a)];
    if (apart(endA, pt(a)) > CN_JOIN_DISTANCE)
        added.push_back(endA);
    else
        corner_[slot(a)] = 1;
    if (apart(endB, pt(b)) > CN_JOIN_DISTANCE)
        added.push_back(endB);
    else
        corner_[slot(b)] = 1;
}

bool FoldCut::contour(int start, int end, float width, std::vector<int16_t>* kinds, std::vector<Point>* points)
{
    start_ = start;
    const bool closes = end - start > 1 && x_[end - 1] == x_[start] && y_[end - 1] == y_[start];
    m_ = (closes ? end - 1 : end) - start;
    if (!cutTips(width)) {
        std::vector<Point> ring;
        for (int r = 0; r < m_; ++r)
            ring.push_back(pt(r));
        if (cnmeanwidth(ring) < width / 2)
            return true;  // left out
        if (!cutTips(width / 2))
            keep_.assign(size_t(m_), 1);
    }
    bool cut = std::find(keep_.begin(), keep_.end(), 0) != keep_.end();
    // The cut contour starts at its first kept point; it keeps its folds
    // when a cut crosses its other side, that is when the cut contour
    // crosses itself more often than the contour did (which can cross
    // itself elsewhere: the hook of Linux Libertine's U+0191 15 in, beside
    // the fold at its serif).
    int first = 0;
    if (cut) {
        while (!keep_[size_t(first)])
            ++first;
        std::vector<Point> line, whole;
        for (int r = first; r < first + m_; ++r)
            if (keep_[slot(r)]) {
                line.push_back(pt(r));
                line.insert(line.end(), added_[slot(r)].begin(), added_[slot(r)].end());
            }
        const int crossings = cnlinecrossings(line, CN_CUT_CROSSINGS);
        if (crossings > 0) {
            for (int r = 0; r < m_; ++r)
                whole.push_back(pt(r));
            if (crossings >= CN_CUT_CROSSINGS || crossings > cnlinecrossings(whole, CN_CUT_CROSSINGS)) {
                cut = false;
                first = 0;
            }
        }
    }
    for (int r = first; r < first + m_; ++r) {
        if (cut && !keep_[slot(r)])
            continue;
        const bool cornered = cut && corner_[slot(r)];
        kinds->push_back(r == first ? int16_t(KIND_START) : cornered ? int16_t(KIND_CORNER) : kinds_[at(r)]);
        points->push_back(pt(r));
        if (cut)
            for (const Point& p : added_[slot(r)]) {
                kinds->push_back(KIND_CORNER);
                points->push_back(p);
            }
    }
    if (closes) {
        const bool cornered = cut && corner_[size_t(first)];
        kinds->push_back(first == 0 && !cornered ? kinds_[end - 1] : int16_t(KIND_CORNER));
        points->push_back(pt(first));
    }
    return cut;
}

// Runs rewrite(start, end, &kinds, &points) over every contour (start ..
// end, end past its last point): it appends the contour, changed or not, and
// says whether it changed it. The outline changes only when a contour did and
// the result fits in capacity points.
template <class Rewrite>
void cnrewrite(int16_t* kinds, float* x, float* y, int* n, int capacity, Rewrite rewrite)
{
    std::vector<int16_t> outKinds;
    std::vector<Point> outPoints;
    outKinds.reserve(size_t(*n));
    outPoints.reserve(size_t(*n));
    bool changed = false;
    for (int start = 0, end = 0; start < *n; start = end) {
        end = start + 1;
        while (end < *n && kinds[end] != KIND_START)
            ++end;
        changed = rewrite(start, end, &outKinds, &outPoints) || changed;
    }
    if (!changed || int(outKinds.size()) > capacity)
        return;
    *n = int(outKinds.size());
    std::copy(outKinds.begin(), outKinds.end(), kinds);
    for (size_t i = 0; i < outPoints.size(); ++i) {
        x[i] = outPoints[i].x;
        y[i] = outPoints[i].y;
    }
}

// The fold cut over every contour.
void cnfolds(int16_t* kinds, float* x, float* y, int* n, int capacity, float width)
{
    FoldCut folds(kinds, x, y);
    cnrewrite(kinds, x, y, n, capacity, [&](int start, int end, std::vector<int16_t>* k, std::vector<Point>* p) {
        return folds.contour(start, end, width, k, p);
    });
}

// Chords filed by the square cells of a grid they pass, so that a point
// finds the chords within margin of it in the few cells around it without
// walking all of them. The filing is one sorted list; the cell is at least
// twice the margin and grows with the chords' mean length, so that a chord
// is filed in a few cells.
class ChordGrid {
public:
    ChordGrid(const std::vector<std::pair<Point, Point>>& chords, double cell, double margin);

    // Calls visit(k) for every chord that may lie within margin of p; a
    // chord can come more than once.
    template <class Visit>
    void near(Point p, Visit visit) const
    {
        box(p, p, margin_, [&](int64_t key) {
            for (int k : filed(key))
                visit(k);
        });
    }
    // Calls visit(k) for every chord that may lie within margin of the chord
    // a-b; a chord can come more than once.
    template <class Visit>
    void along(Point a, Point b, Visit visit) const
    {
        walk(a, b, margin_ + cell_ / 4, [&](int64_t key) {
            for (int k : filed(key))
                visit(k);
        });
    }

private:
    static int64_t pack(int64_t col, int64_t row) { return (col << 32) ^ (row & 0xffffffff); }
    std::span<const int> filed(int64_t key) const;
    // Calls f with the key of every cell that the box of a and b, grown by
    // grow, covers.
    // The columns and rows of the cells the box of a and b, grown by grow,
    // covers.
    struct CellSpan {
        int64_t c0, c1, r0, r1;
        bool holds(int64_t c, int64_t r) const { return c >= c0 && c <= c1 && r >= r0 && r <= r1; }
    };
    CellSpan span(Point a, Point b, double grow) const
    {
        return {int64_t(std::floor((std::min(a.x, b.x) - grow) / cell_)),
                int64_t(std::floor((std::max(a.x, b.x) + grow) / cell_)),
                int64_t(std::floor((std::min(a.y, b.y) - grow) / cell_)),
                int64_t(std::floor((std::max(a.y, b.y) + grow) / cell_))};
    }
    template <class F>
    void box(Point a, Point b, double grow, F f) const
    {
        const CellSpan s = span(a, b, grow);
        for (int64_t c = s.c0; c <= s.c1; ++c)
            for (int64_t r = s.r0; r <= s.r1; ++r)
                f(pack(c, r));
    }
    // Calls f with the key of every cell within grow of the points of a-b
    // at steps of half a cell: with grow a quarter of a cell, every cell the
    // chord passes. With once, each cell comes once: the points step
    // monotonically along both axes (every rounding on the way is
    // monotone), so the bounds of their spans do too, and the steps whose
    // span holds a cell are a run; a cell the step before held came then.
    // (Coordinates that are not numbers can bring a cell twice, which
    // finds the same chord twice.)
    template <class F>
    void walk(Point a, Point b, double grow, F f, bool once = false) const
    {
        const double l = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
        const int steps = int(std::ceil(2 * l / cell_));
        CellSpan before{1, 0, 1, 0};  // holds nothing
        for (int i = 0; i <= steps; ++i) {
            const double t = steps > 0 ? double(i) / steps : 0.0;
            const Point p{float(a.x + t * (double(b.x) - a.x)), float(a.y + t * (double(b.y) - a.y))};
            const CellSpan s = span(p, p, grow);
            for (int64_t c = s.c0; c <= s.c1; ++c)
                for (int64_t r = s.r0; r <= s.r1; ++r)
                    if (!once || !before.holds(c, r))
                        f(pack(c, r));
            before = s;
        }
    }

    static int64_t column(int64_t key) { return key >> 32; }
    static int64_t row(int64_t key) { return int64_t(int32_t(uint32_t(key & 0xffffffff))); }

    double cell_ = 1, margin_ = 0;
    // The filing, sorted by cell (each cell's chords in their order):
    // keys_[i] holds chords_[i]. Where the cells the chords pass span a
    // table of modest size, starts_ gives each cell of it its first entry
    // (and the next cell's first entry its end), so that a look-up is an
    // index, not a search; keys_ is then left empty.
    std::vector<int64_t> keys_;
    std::vector<int> chords_;
    std::vector<int> starts_;
    int64_t col0_ = 0, row0_ = 0, cols_ = 0, rows_ = 0;
};

// The table of a grid has at most this many cells, or a few per filed chord
// where there are more: beyond it (chords spread far apart) the filing is
// searched.
const int64_t CN_GRID_TABLE_CELLS = int64_t(1) << 16;
const int64_t CN_GRID_CELLS_PER_ENTRY = 4;
// A bound computed in doubles, grown by this much, holds whatever the
// roundings of the values it bounds (sums of up to millions of terms).
const double CN_BOUND_MARGIN = 1.0 + 1e-6;

ChordGrid::ChordGrid(const std::vector<std::pair<Point, Point>>& chords, double cell, double margin)
{
    auto length = [](Point a, Point b) { return std::hypot(double(b.x) - a.x, double(b.y) - a.y); };
    // A chord is no longer than the sum of its sides (with CN_BOUND_MARGIN
    // for the roundings of both): where the sums bound the mean length and a
    // chord's length below what they are compared with, the lengths
    // themselves are not needed.
    auto sides = [](Point a, Point b) { return std::fabs(double(b.x) - a.x) + std::fabs(double(b.y) - a.y); };
    const double least = std::max({cell, 2 * margin, 1e-3});
    double sideTotal = 0;
    for (const auto& [a, b] : chords)
        sideTotal += sides(a, b);
    const bool meanBounded = sideTotal * CN_BOUND_MARGIN < 4 * least * double(chords.size());
    double total = 0;
    if (!meanBounded)
        for (const auto& [a, b] : chords)
            total += length(a, b);
    const double mean = chords.empty() || meanBounded ? 0.0 : total / double(chords.size());
    cell_ = std::max(least, mean / 4);
    margin_ = margin;
    // A chord no longer than a cell is filed by its box; a longer one step
    // by step, each cell once.
    std::vector<std::pair<int64_t, int>> filing;
    filing.reserve(chords.size());
    for (size_t k = 0; k < chords.size(); ++k) {
        const Point a = chords[k].first, b = chords[k].second;
        if (sides(a, b) * CN_BOUND_MARGIN <= cell_ || length(a, b) <= cell_) {
            box(a, b, 0, [&](int64_t key) { filing.emplace_back(key, int(k)); });
            continue;
        }
        // The cells of one chord may come in any order: the filing is
        // ordered by cell and, within a cell, by chord.
        walk(a, b, cell_ / 4, [&](int64_t key) { filing.emplace_back(key, int(k)); }, true);
    }
    if (!filing.empty()) {
        int64_t c0 = column(filing[0].first), c1 = c0, r0 = row(filing[0].first), r1 = r0;
        for (const auto& entry : filing) {
            c0 = std::min(c0, column(entry.first));
            c1 = std::max(c1, column(entry.first));
            r0 = std::min(r0, row(entry.first));
            r1 = std::max(r1, row(entry.first));
        }
        const int64_t limit = std::max(CN_GRID_TABLE_CELLS, CN_GRID_CELLS_PER_ENTRY * int64_t(filing.size()));
        const int64_t cols = c1 - c0 + 1, rows = r1 - r0 + 1;
        if (cols <= limit && rows <= limit && cols * rows <= limit) {
            // A counting sort into the table: the filing lists each chord's
            // cells in the order of the chords, so every cell keeps its
            // chords in that order, as the sorted filing does.
            col0_ = c0;
            row0_ = r0;
            cols_ = cols;
            rows_ = rows;
            // Each cell's count goes two entries on, so that after the sum
            // starts_[i + 1] is where cell i begins, and filing a chord
            // there moves it on to where cell i + 1 begins: once all are
            // filed, starts_[i] is where cell i begins (no copy of the
            // starts to fill from).
            starts_.assign(size_t(cols * rows + 2), 0);
            auto index = [&](int64_t key) { return size_t((column(key) - c0) * rows + (row(key) - r0)); };
            for (const auto& entry : filing)
                ++starts_[index(entry.first) + 2];
            for (size_t i = 2; i < starts_.size(); ++i)
                starts_[i] += starts_[i - 1];
            chords_.resize(filing.size());
            for (const auto& [key, k] : filing)
                chords_[size_t(starts_[index(key) + 1]++)] = k;
            return;
        }
    }
    std::sort(filing.begin(), filing.end());
    keys_.reserve(filing.size());
    chords_.reserve(filing.size());
    for (const auto& [key, k] : filing) {
        keys_.push_back(key);
        chords_.push_back(k);
    }
}

std::span<const int> ChordGrid::filed(int64_t key) const
{
    if (!starts_.empty()) {
        const int64_t c = column(key) - col0_, r = row(key) - row0_;
        if (c < 0 || c >= cols_ || r < 0 || r >= rows_)
            return {};
        const size_t i = size_t(c * rows_ + r);
        return {chords_.data() + starts_[i], size_t(starts_[i + 1] - starts_[i])};
    }
    const auto [lo, hi] = std::equal_range(keys_.begin(), keys_.end(), key);
    return {chords_.data() + (lo - keys_.begin()), size_t(hi - lo)};
}

// Where two parts of one contour come within a unit of each other (a neck
// where a ring is just twice the distance wide, or a channel where two
// outward offsets nearly meet) and no tip lies between them, the fold cut
// does not reach them: both sides keep the distance, but their fitted curves
// cross once rounded to whole units. NeckWidening pushes the two sides of
// such a neck apart to width, one contour at a time:
// - A chord is near another when the two lie within width of each other,
//   their bulges included, and more than CN_NECK_ARC widths apart along the
//   contour. The curve points lie far apart on gentle curves, so the chords
//   of a neck are first split, on the arc that the neighbouring points give
//   them, into pieces shorter than half of width.
// - Every point closer than width to a far part of the contour then moves
//   away from it by half of what is missing: two sides with points facing
//   each other end width apart.
// The region changes by a strip narrower than width, neck and channel stay
// open and the number of contours stays. A contour whose widened line would
// cross itself stays as it was.
// A squared distance this much beyond the square of another is surely the
// larger distance, whatever the rounding of either.
const double CN_SQUARE_MARGIN = 1.0 + 1e-9;

// The box of a chord, grown, in the sweep that finds the near chords.
struct ChordBox {
    double x0, x1, y0, y1;
    int chord;
};
// Boxes are grown by this much more (internal units), so that rounding in
// the box test cannot lose a pair the gap test would take.
const double CN_BOX_SLACK = 1.0;

class NeckWidening {
public:
    // Appends the contour start .. end (its closing copy of the start
    // included) to the output, widened to width; returns whether it changed.
    bool contour(int start, int end, float width, const int16_t* kinds, const float* x, const float* y,
                 std::vector<int16_t>* outKinds, std::vector<Point>* outPoints);

private:
    int m() const { return int(ring_.size()); }
    Point pt(int r) const { return ring_[size_t(((r % m()) + m()) % m())]; }
    void measure();
    // The distance along the contour between ring positions a and b, the
    // shorter way round.
    double along(int a, int b) const;
    bool far(int a, int b, double reach) const { return along(a, b) > reach && along(a, (b + 1) % m()) > reach; }
    // The signed curvature of the circle through ring points r - 1, r and
    // r + 1.
    double curvature(int r) const;
    // The sagitta of chord k on the circle through its ends and a curve
    // point next to it, positive when it bows to the left (curvatures_ must
    // hold the ring's curvatures).
    double bulge(int k) const;
    // The grid of the ring's chords.
    ChordGrid index(double cell, double margin) const;
    void split(const std::vector<char>& near, float width);
    // A run of ring points closer than a width to a far part of the ring,
    // [begin, end) counted on past the end of the ring: whether some lead
    // into a tip, and whether its sides touch along more than a width.
    struct NeckRun {
        int begin, end;
        bool tipward, stretch;
    };
    // Cuts the first stretch the contour runs along twice out of it, and
    // appends what lies beyond its two ends as two contours, each widened;
    // returns whether it cut.
    bool cutStretch(const std::vector<NeckRun>& runs, const std::vector<int>& fromChord, float width,
                    std::vector<int16_t>* outKinds, std::vector<Point>* outPoints);

    std::vector<Point> ring_;
    std::vector<int16_t> kind_;
    std::vector<double> arc_;         // length from the start to each ring point
    std::vector<double> chord_;       // length of each chord, from its point on
    std::vector<double> curvatures_;  // at each curve point, 0 elsewhere
    std::vector<int> added_;          // the chord a split point lies on, or -1
    double perimeter_ = 0;
    int depth_ = 0;  // stretches cut on the way to the contour at hand
};

void NeckWidening::measure()
{
    arc_.resize(ring_.size());
    chord_.resize(ring_.size());
    perimeter_ = 0;
    for (int r = 0; r < m(); ++r) {
        arc_[size_t(r)] = perimeter_;
        const Point p = pt(r), q = pt(r + 1);
        chord_[size_t(r)] = std::hypot(double(q.x) - p.x, double(q.y) - p.y);
        perimeter_ += chord_[size_t(r)];
    }
}

double NeckWidening::along(int a, int b) const
{
    const double d = std::fabs(arc_[size_t(a)] - arc_[size_t(b)]);
    return std::min(d, perimeter_ - d);
}

double NeckWidening::curvature(int r) const
{
    const Point a = pt(r - 1), b = pt(r), c = pt(r + 1);
    const double cross = (double(b.x) - a.x) * (double(c.y) - b.y) - (double(b.y) - a.y) * (double(c.x) - b.x);
    // The sides from a to b and from b to c are chords r - 1 and r.
    const double ab = chord_[size_t((r - 1 + m()) % m())], bc = chord_[size_t(r % m())];
    const double ca = std::hypot(double(a.x) - c.x, double(a.y) - c.y);
    return ab > 0 && bc > 0 && ca > 0 ? 2 * cross / (ab * bc * ca) : 0.0;
}

double NeckWidening::bulge(int k) const
{
    const double l = chord_[size_t(k)];
    double sum = 0;
    int count = 0;
    if (kind_[size_t(k)] == KIND_CURVE) {
        sum += curvatures_[size_t(k)];
        ++count;
    }
    if (kind_[size_t((k + 1) % m())] == KIND_CURVE) {
        sum += curvatures_[size_t((k + 1) % m())];
        ++count;
    }
    // A chord on a circle turning left bows to the right of it.
    const double kappa = count > 0 ? sum / count : 0.0;
    return std::clamp(-kappa * l * l / 8, -l / 4, l / 4);
}

ChordGrid NeckWidening::index(double cell, double margin) const
{
    std::vector<std::pair<Point, Point>> chords;
    chords.reserve(ring_.size());
    for (int k = 0; k < m(); ++k)
        chords.push_back({pt(k), pt(k + 1)});
    return ChordGrid(chords, cell, margin);
}

// Splits every near chord longer than half of width on its arc.
void NeckWidening::split(const std::vector<char>& near, float width)
{
    std::vector<Point> ring;
    std::vector<int16_t> kinds;
    added_.clear();
    for (int k = 0; k < m(); ++k) {
        ring.push_back(pt(k));
        kinds.push_back(kind_[size_t(k)]);
        added_.push_back(-1);
        const Point a = pt(k), b = pt(k + 1);
        const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, l = std::hypot(dx, dy);
        if (!near[size_t(k)] || l <= width / 2)
            continue;
        const int pieces = std::min(int(std::ceil(2 * l / width)), CN_NECK_PIECES);
        const double h = bulge(k);
        for (int i = 1; i < pieces; ++i) {
            const double s = double(i) / pieces, off = 4 * h * s * (1 - s) / l;
            ring.push_back({float(a.x + s * dx - off * dy), float(a.y + s * dy + off * dx)});
            kinds.push_back(KIND_CURVE);
            added_.push_back(k);
        }
    }
    ring_ = std::move(ring);
    kind_ = std::move(kinds);
    measure();
}

bool NeckWidening::contour(int start, int end, float width, const int16_t* kinds, const float* x, const float* y,
                           std::vector<int16_t>* outKinds, std::vector<Point>* outPoints)
{
    auto keep = [&] {
        for (int i = start; i < end; ++i) {
            outKinds->push_back(kinds[i]);
            outPoints->push_back({x[i], y[i]});
        }
        return false;
    };
    const bool closes = end - start > 1 && x[end - 1] == x[start] && y[end - 1] == y[start];
    const int count = (closes ? end - 1 : end) - start;
    if (count < 8 || width <= 0)
        return keep();
    ring_.resize(size_t(count));
    kind_.assign(kinds + start, kinds + start + count);
    for (int r = 0; r < count; ++r)
        ring_[size_t(r)] = {x[start + r], y[start + r]};
    measure();
    // A sliver, thin from end to end, is left to the fold cut and the fit.
    const double reach = CN_NECK_ARC * width;
    // The mean width as cnmeanwidth() gives it: measure() summed the same
    // chord lengths in the same order.
    if (perimeter_ < 4 * reach || (perimeter_ > 0 ? 2 * cnarea(ring_) / perimeter_ : 0.0) < 2 * width)
        return keep();

    // The near chords, their bulges included; each curve point's curvature
    // serves the chords either side of it.
    curvatures_.resize(ring_.size());
    for (int r = 0; r < m(); ++r)
        curvatures_[size_t(r)] = kind_[size_t(r)] == KIND_CURVE ? curvature(r) : 0.0;
    std::vector<double> bulges(ring_.size());
    for (int k = 0; k < m(); ++k)
        bulges[size_t(k)] = bulge(k);
    // Two chords can only be near where their boxes, each grown by half of
    // width and its own bulge, overlap: a sweep over the boxes sorted by
    // their left sides finds those pairs (most contours have none, and a
    // grid grown by the largest bulge of the contour had to visit many).
    std::vector<ChordBox> boxes(ring_.size());
    for (int k = 0; k < m(); ++k) {
        const Point a = pt(k), b = pt(k + 1);
        const double grow = width / 2 + std::fabs(bulges[size_t(k)]) + CN_BOX_SLACK;
        boxes[size_t(k)] = {std::min(a.x, b.x) - grow, std::max(a.x, b.x) + grow, std::min(a.y, b.y) - grow,
                            std::max(a.y, b.y) + grow, k};
    }
    std::sort(boxes.begin(), boxes.end(), [](const ChordBox& p, const ChordBox& q) {
        return p.x0 < q.x0 || (p.x0 == q.x0 && p.chord < q.chord);
    });
    std::vector<char> near(ring_.size(), 0);
    bool any = false;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t l = i + 1; l < boxes.size() && boxes[l].x0 <= boxes[i].x1; ++l) {
            if (boxes[l].y0 > boxes[i].y1 || boxes[l].y1 < boxes[i].y0)
                continue;
            const int k = boxes[i].chord, j = boxes[l].chord;
            if (!far(k, j, reach) || !far(j, k, reach))
                continue;
            // Judged from either chord, as the gap of their ends to the
            // other need not be the same both ways in floats.
            const double limit = width + std::fabs(bulges[size_t(k)]) + std::fabs(bulges[size_t(j)]);
            if (chordgap(pt(k), pt(k + 1), pt(j), pt(j + 1)) < limit ||
                chordgap(pt(j), pt(j + 1), pt(k), pt(k + 1)) < limit) {
                near[size_t(k)] = near[size_t(j)] = 1;
                any = true;
            }
        }
    if (!any)
        return keep();

    // The pushes, measured on the split chords. A run of points closer than
    // width to the contour beyond their own neighbourhood is a neck when
    // each of them is near a far part; where some are near a part close by
    // along the contour, the run leads into a tip or a sharp corner, which
    // stays.
    split(near, width);
    const ChordGrid grid = index(4 * width, width);
    const double own = CN_NECK_OWN * width;
    std::vector<double> gaps(ring_.size(), width);
    std::vector<Point> from(ring_.size());
    std::vector<int> fromChord(ring_.size(), -1);
    std::vector<char> tipward(ring_.size(), 0);
    for (int r = 0; r < m(); ++r) {
        const Point p = pt(r);
        grid.near(p, [&](int k) {
            if (!far(r, k, own))
                return;
            const Point f = chordfoot(p, pt(k), pt(k + 1));
            const double g = std::hypot(double(p.x) - f.x, double(p.y) - f.y);
            if (g < gaps[size_t(r)]) {
                gaps[size_t(r)] = g;
                from[size_t(r)] = f;
                fromChord[size_t(r)] = k;
                tipward[size_t(r)] = !far(r, k, reach);
            }
        });
    }
    int first = 0;
    while (first < m() && gaps[size_t(first)] < width)
        ++first;
    if (first == m())
        return keep();

    // The runs of points closer than width to a far part, counted on from
    // first (which is not in one). Sides that touch along more than a width
    // form a stretch the contour runs along twice (the bar between the bowls
    // of Linux Libertine's three.superior 15 in): they cannot be pushed
    // apart, since which side is which cannot be told; sides that touch at
    // a point (a pinch, its braceleft 15 in) can.
    std::vector<NeckRun> runs;
    for (int r = first + 1; r <= first + m();) {
        if (gaps[size_t(r % m())] >= width) {
            ++r;
            continue;
        }
        NeckRun run{r, r, false, false};
        int touchFirst = -1, touchLast = -1;
        for (; gaps[size_t(run.end % m())] < width; ++run.end) {
            const size_t q = size_t(run.end % m());
            run.tipward = run.tipward || tipward[q];
            if (gaps[q] <= CN_NECK_TOUCH * width) {
                touchFirst = touchFirst < 0 ? run.end : touchFirst;
                touchLast = run.end;
            }
        }
        if (touchFirst >= 0) {
            const Point a = pt(touchFirst), b = pt(touchLast);
            run.stretch = std::hypot(double(b.x) - a.x, double(b.y) - a.y) > width;
        }
        runs.push_back(run);
        r = run.end;
    }
    if (depth_ < CN_NECK_CUTS && cutStretch(runs, fromChord, width, outKinds, outPoints))
        return true;

    std::vector<Point> moved = ring_;
    bool changed = false;
    for (const NeckRun& run : runs) {
        if (run.tipward || run.stretch)
            continue;
        for (int r = run.begin; r < run.end; ++r) {
            const size_t q = size_t(r % m());
            const Point p = ring_[q], f = from[q];
            const double gap = gaps[q];
            if (gap <= 0)
                continue;
            const double push = (width - gap) / 2 / gap;
            moved[q] = {float(p.x + push * (double(p.x) - f.x)), float(p.y + push * (double(p.y) - f.y))};
            changed = true;
        }
    }
    if (!changed)
        return keep();
    // The split points of a chord none of whose points moved go again: the
    // fit would draw a straight chord through them as a curve.
    std::vector<char> chordMoved(size_t(count), 0);
    for (int r = 0; r < m(); ++r)
        if (added_[size_t(r)] >= 0 && (moved[size_t(r)].x != ring_[size_t(r)].x || moved[size_t(r)].y != ring_[size_t(r)].y))
            chordMoved[size_t(added_[size_t(r)])] = 1;
    std::vector<int16_t> widenedKinds;
    std::vector<Point> widened;
    for (int r = 0; r < m(); ++r)
        if (added_[size_t(r)] < 0 || chordMoved[size_t(added_[size_t(r)])]) {
            widenedKinds.push_back(kind_[size_t(r)]);
            widened.push_back(moved[size_t(r)]);
        }
    if (cnlinecrosses(widened))
        return keep();
    outKinds->insert(outKinds->end(), widenedKinds.begin(), widenedKinds.end());
    outPoints->insert(outPoints->end(), widened.begin(), widened.end());
    if (closes) {
        outKinds->push_back(kinds[end - 1]);
        outPoints->push_back(widened.front());
    }
    return true;
}

bool NeckWidening::cutStretch(const std::vector<NeckRun>& runs, const std::vector<int>& fromChord, float width,
                              std::vector<int16_t>* outKinds, std::vector<Point>* outPoints)
{
    auto runOf = [&](int r) {
        for (size_t i = 0; i < runs.size(); ++i)
            for (int q = runs[i].begin; q < runs[i].end; ++q)
                if (q % m() == r % m())
                    return int(i);
        return -1;
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        if (!runs[i].stretch)
            continue;
        const int mid = (runs[i].begin + runs[i].end) / 2;
        const int other = fromChord[size_t(mid % m())] < 0 ? -1 : runOf(fromChord[size_t(mid % m())]);
        if (other < 0 || size_t(other) == i || !runs[size_t(other)].stretch)
            continue;
        // The two sides go; what lies beyond each end of the stretch closes
        // with a chord across that end, where the sides lie a width apart.
        const NeckRun& a = runs[std::min(i, size_t(other))];
        const NeckRun& b = runs[std::max(i, size_t(other))];
        const std::pair<int, int> pieces[] = {{a.end, b.begin}, {b.end, a.begin + m()}};
        std::vector<std::vector<int16_t>> pieceKinds(2);
        std::vector<std::vector<Point>> piecePoints(2);
        for (int k = 0; k < 2; ++k) {
            const auto [from, to] = pieces[k];
            for (int q = from; q < to; ++q) {
                const size_t r = size_t(q % m());
                // Split points go again, as where nothing moved.
                if (added_[r] >= 0 && q != from && q != to - 1)
                    continue;
                const bool end = q == from || q == to - 1;
                pieceKinds[size_t(k)].push_back(end || kind_[r] == KIND_START ? int16_t(KIND_CORNER) : kind_[r]);
                piecePoints[size_t(k)].push_back(ring_[r]);
            }
            if (piecePoints[size_t(k)].size() < 3 || cnlinecrosses(piecePoints[size_t(k)]))
                return false;
            pieceKinds[size_t(k)].front() = KIND_START;
            pieceKinds[size_t(k)].push_back(KIND_CORNER);
            piecePoints[size_t(k)].push_back(piecePoints[size_t(k)].front());
        }
        // Each piece is widened on its own, and may hold a stretch again.
        ++depth_;
        for (int k = 0; k < 2; ++k) {
            std::vector<float> px, py;
            for (const Point& p : piecePoints[size_t(k)]) {
                px.push_back(p.x);
                py.push_back(p.y);
            }
            contour(0, int(px.size()), width, pieceKinds[size_t(k)].data(), px.data(), py.data(), outKinds, outPoints);
        }
        --depth_;
        return true;
    }
    return false;
}

// The neck widening over every contour.
void cnnecks(int16_t* kinds, float* x, float* y, int* n, int capacity, float width)
{
    NeckWidening necks;
    cnrewrite(kinds, x, y, n, capacity, [&](int start, int end, std::vector<int16_t>* k, std::vector<Point>* p) {
        return necks.contour(start, end, width, kinds, x, y, k, p);
    });
}

// Loop removal can leave what is not an offset of anything: specks of a few
// chords where the offsets of small features knot (DejaVu Sans U+2603 30
// in), or a corner cut where two offsets cross inside the region instead of
// where they meet the offset between them (U+269A 60 out, 12 units short).
// Every point of an offset lies at the distance from the outline, so a point
// much closer than that is wrong. OffsetGuard measures each point of a
// pass's result against the outline it came from: a contour all of whose
// points are closer than the distance less the tolerance is left out; a
// point of another contour that close moves straight away from the nearest
// point of the outline, out to the distance, unless the contour would then
// cross itself. A point that cannot move clear (a spike where two offsets
// meet) is dropped with the other close points of its contour where the
// chords bridging them keep the distance. Points farther than the distance
// (mitred corners) stay. Shrinking, a contour whose points clear of the
// outline all lie outside it bounds nothing of the shrunk region, which
// lies within the outline: the far end of a mitre that runs out through
// the glyph (the notch of no angle where a curve leaves a line along it,
// DejaVu Sans tcommaaccent 15 in, whose mitre runs 17,000 units out).
class OffsetGuard {
public:
    // The outline: on-curve points and cubic controls in the work unit,
    // scaled by facx and facy as the passes see it.
    OffsetGuard(const int16_t* kinds, const float* x, const float* y, int n, float facx, float facy, float reach);

    // Checks the contours of a pass result (kinds, x, y, n points) at
    // distance, from inside the outline when shrinking; returns whether it
    // changed.
    bool apply(int16_t* kinds, float* x, float* y, int* n, float distance, float tolerance, bool shrinking) const;

private:
    // The distance from p to the outline and the outline's nearest point,
    // where it is less than within (at most reach_); within otherwise, the
    // foot untouched. Only the points closer than some bound are looked at
    // further, and most points lie beyond it: measuring from that bound
    // spares the roots and feet of the chords beyond it, and the nearest
    // of the chords within it is the same.
    double nearest(Point p, double within, Point* foot) const;
    // Whether the chord a b keeps at least near from the outline, sampled
    // every step.
    bool clearChord(Point a, Point b, double near, double step) const;
    // Whether p lies inside the outline: the chords that cross the line
    // through p to its right, counted by their direction, do not cancel.
    // Meant for points clear of the outline.
    bool inside(Point p) const;
    // The outline's contours of three points or more as chords, each cubic
    // drawn as CN_GUARD_STEPS of them.
    static std::vector<std::pair<Point, Point>> outlineChords(const int16_t* kinds, const float* x, const float* y,
                                                              int n, float facx, float facy);

    // The box of a chord.
    struct Bounds {
        float x0, x1, y0, y1;
    };
    static std::vector<Bounds> boundsOf(const std::vector<std::pair<Point, Point>>& chords);
    // The boxes of runs of CN_GUARD_RUN boxes (fewer in the last run).
    static std::vector<Bounds> runBoundsOf(const std::vector<Bounds>& bounds);

    // Whether chord k lies nearer to p than best, the window x0 .. y1 framed
    // for it, and if so its foot and distance.
    bool nearer(Point p, int k, double best, float x0, float x1, float y0, float y1, Point* foot,
                double* d) const;
    // Whether some chord of the outline lies nearer to p than best, as
    // nearer() tells.
    bool anyNearer(Point p, double best, float x0, float x1, float y0, float y1) const;

    float reach_;
    std::vector<std::pair<Point, Point>> chords_;
    std::vector<Bounds> bounds_;
    // The boxes of the runs of chords_ (runs_[0]), of the runs of those
    // (runs_[1]) and of the runs of those (runs_[2]).
    std::array<std::vector<Bounds>, 3> runs_;
    // Built on the first point that some chord lies nearer to than it is
    // asked within: most outlines have none, and the grid costs more than
    // all the looks that find nothing. The guard lives in one call of
    // the contouring, on one thread.
    mutable std::optional<ChordGrid> grid_;
};

// Outline chords in a run: consecutive chords lie along one contour, so
// that a run's box is small and most lie outside the window of a point.
const size_t CN_GUARD_RUN = 4;

OffsetGuard::OffsetGuard(const int16_t* kinds, const float* x, const float* y, int n, float facx, float facy,
                         float reach)
    : reach_(reach), chords_(outlineChords(kinds, x, y, n, facx, facy)), bounds_(boundsOf(chords_)),
      runs_{runBoundsOf(bounds_)}
{
    runs_[1] = runBoundsOf(runs_[0]);
    runs_[2] = runBoundsOf(runs_[1]);
}

std::vector<OffsetGuard::Bounds> OffsetGuard::boundsOf(const std::vector<std::pair<Point, Point>>& chords)
{
    std::vector<Bounds> bounds;
    bounds.reserve(chords.size());
    for (const auto& [a, b] : chords)
        bounds.push_back({std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)});
    return bounds;
}

std::vector<OffsetGuard::Bounds> OffsetGuard::runBoundsOf(const std::vector<Bounds>& bounds)
{
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<Bounds> runs((bounds.size() + CN_GUARD_RUN - 1) / CN_GUARD_RUN, Bounds{inf, -inf, inf, -inf});
    for (size_t i = 0; i < bounds.size(); ++i) {
        const Bounds& b = bounds[i];
        Bounds& run = runs[i / CN_GUARD_RUN];
        // A box with a NaN can pass a window that its run's box, the NaN
        // left out, would not: the run that holds one passes every window.
        if (!(b.x0 <= b.x1 && b.y0 <= b.y1)) {
            run = {-inf, inf, -inf, inf};
            continue;
        }
        run.x0 = std::min(run.x0, b.x0);
        run.x1 = std::max(run.x1, b.x1);
        run.y0 = std::min(run.y0, b.y0);
        run.y1 = std::max(run.y1, b.y1);
    }
    return runs;
}

std::vector<std::pair<Point, Point>> OffsetGuard::outlineChords(const int16_t* kinds, const float* x, const float* y,
                                                                int n, float facx, float facy)
{
    std::vector<std::pair<Point, Point>> chords;
    for (int start = 0, end = 0; start < n; start = end) {
        end = start + 1;
        while (end < n && kinds[end] != KIND_START)
            ++end;
        // A contour of one or two points (a mark left in a glyph) fills
        // nothing, and nothing is offset from it.
        if (end - start < 3)
            continue;
        Point last{x[start] * facx, y[start] * facy};
        auto add = [&](float px, float py) {
            const Point p{px * facx, py * facy};
            chords.push_back({last, p});
            last = p;
        };
        for (int i = start + 1; i < end;) {
            if (kinds[i] == KIND_CONTROL && i + 2 < end) {
                // The cubic from point i - 1, counted from 1 as i.
                for (int k = 1; k <= CN_GUARD_STEPS; ++k) {
                    const float t = float(k) / CN_GUARD_STEPS;
                    float px = 0, py = 0;
                    bezpoint_(x, y, &i, &t, &px, &py);
                    add(px, py);
                }
                i += 3;
            } else {
                add(x[i], y[i]);
                ++i;
            }
        }
        add(x[start], y[start]);
    }
    return chords;
}

// The largest float not above v and the smallest not below it: a float
// lies above v exactly where it lies above floatBelow(v), and below v
// exactly where it lies below floatAbove(v), so that a float compared with
// them needs no widening to double.
float floatBelow(double v)
{
    const float f = float(v);
    return double(f) > v ? std::nextafter(f, -std::numeric_limits<float>::infinity()) : f;
}
float floatAbove(double v)
{
    const float f = float(v);
    return double(f) < v ? std::nextafter(f, std::numeric_limits<float>::infinity()) : f;
}

double OffsetGuard::nearest(Point p, double within, Point* foot) const
{
    double best = std::min(within, double(reach_));
    // The window around p that a box must meet to be measured, the nearest
    // so far and CN_BOX_SLACK out on every side: a box outside it lies
    // further along one axis than the measure below would take, and most
    // boxes do. Its sides are taken as the floats that tell the float
    // sides of a box the same.
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    auto frame = [&] {
        const double reachable = best + CN_BOX_SLACK;
        x0 = floatAbove(p.x - reachable);
        x1 = floatBelow(p.x + reachable);
        y0 = floatAbove(p.y - reachable);
        y1 = floatBelow(p.y + reachable);
    };
    frame();
    // The chords the grid names come in its order, and the first of the
    // nearest of them gives the foot; which chords nearer than the first
    // nearest do not matter. Where no chord of the outline at all passes
    // the tests below at the first nearest, none that the grid names
    // does: nothing changes, whatever the order.
    if (!anyNearer(p, best, x0, x1, y0, y1))
        return best;
    if (!grid_)
        grid_.emplace(chords_, reach_, reach_);
    grid_->near(p, [&](int k) {
        Point f{};
        double d = 0;
        if (nearer(p, k, best, x0, x1, y0, y1, &f, &d)) {
            best = d;
            *foot = f;
            frame();
        }
    });
    return best;
}

bool OffsetGuard::nearer(Point p, int k, double best, float x0, float x1, float y0, float y1, Point* foot,
                         double* d) const
{
    const Bounds& box = bounds_[size_t(k)];
    if (box.x0 > x1 || box.x1 < x0 || box.y0 > y1 || box.y1 < y0)
        return false;
    // A chord whose box lies further than the nearest so far (by more
    // than the foot's rounding to float) is further itself.
    const double bx = std::max({double(box.x0) - p.x, 0.0, double(p.x) - box.x1});
    const double by = std::max({double(box.y0) - p.y, 0.0, double(p.y) - box.y1});
    const double reachable = best + CN_BOX_SLACK;
    if (bx * bx + by * by > reachable * reachable)
        return false;
    const Point a = chords_[size_t(k)].first, b = chords_[size_t(k)].second;
    const Point f = chordfoot(p, a, b);
    const double dx = double(p.x) - f.x, dy = double(p.y) - f.y;
    // Most chords lie clearly further than the nearest so far: the
    // square tells without the root (with a margin far above rounding,
    // so that a chord the root would take is never passed over).
    if (dx * dx + dy * dy > best * best * CN_SQUARE_MARGIN)
        return false;
    *d = std::hypot(dx, dy);
    *foot = f;
    return *d < best;
}

bool OffsetGuard::anyNearer(Point p, double best, float x0, float x1, float y0, float y1) const
{
    // A run whose box lies outside the window holds no box that meets it.
    auto outside = [&](const Bounds& box) { return box.x0 > x1 || box.x1 < x0 || box.y0 > y1 || box.y1 < y0; };
    // The runs of runs[level] that run r of the level above holds.
    auto held = [&](size_t level, size_t r) {
        return std::pair{r * CN_GUARD_RUN, std::min(runs_[level].size(), (r + 1) * CN_GUARD_RUN)};
    };
    for (size_t r2 = 0; r2 < runs_[2].size(); ++r2) {
        if (outside(runs_[2][r2]))
            continue;
        for (auto [r1, end1] = held(1, r2); r1 < end1; ++r1) {
            if (outside(runs_[1][r1]))
                continue;
            for (auto [r0, end0] = held(0, r1); r0 < end0; ++r0) {
                if (outside(runs_[0][r0]))
                    continue;
                const size_t end = std::min(chords_.size(), (r0 + 1) * CN_GUARD_RUN);
                for (size_t k = r0 * CN_GUARD_RUN; k < end; ++k) {
                    Point f{};
                    double d = 0;
                    if (nearer(p, int(k), best, x0, x1, y0, y1, &f, &d))
                        return true;
                }
            }
        }
    }
    return false;
}

bool OffsetGuard::apply(int16_t* kinds, float* x, float* y, int* n, float distance, float tolerance,
                        bool shrinking) const
{
    if (distance - tolerance <= 0 || distance + tolerance > reach_ || chords_.empty())
        return false;
    const double near = distance - tolerance;
    int out = 0;
    bool changed = false;
    for (int start = 0, end = 0; start < *n; start = end) {
        end = start + 1;
        while (end < *n && kinds[end] != KIND_START)
            ++end;
        // Each point as it stays, or moved straight away from the outline's
        // nearest point out to the distance; where the outline is narrower
        // than twice the distance the point cannot move clear of it and is
        // stuck.
        std::vector<Point> moved;
        std::vector<bool> close;
        bool anyMoved = false, anyStuck = false;
        for (int i = start; i < end; ++i) {
            const Point p{x[i], y[i]};
            Point f{};
            const double d = nearest(p, near, &f);
            const bool tooClose = d < near && d > 0;
            close.push_back(tooClose);
            if (!tooClose) {
                moved.push_back(p);
                continue;
            }
            const double scale = distance / d;
            const Point q{float(f.x + (double(p.x) - f.x) * scale), float(f.y + (double(p.y) - f.y) * scale)};
            Point g{};
            const bool clear = nearest(q, near, &g) >= near;
            moved.push_back(clear ? q : p);
            anyMoved = anyMoved || clear;
            anyStuck = anyStuck || !clear;
        }
        const int count = end - start;
        const int closeCount = int(std::count(close.begin(), close.end(), true));
        if (closeCount == count) {
            changed = true;  // left out
            continue;
        }
        if (shrinking) {
            bool anyInside = false;
            for (int i = start; i < end && !anyInside; ++i)
                anyInside = !close[size_t(i - start)] && inside({x[i], y[i]});
            if (!anyInside) {
                changed = true;  // left out
                continue;
            }
        }
        // A stuck point is a spike loop removal left where the offsets of
        // two edges meet (Liberation Serif U+1F96 30 in); points that move
        // clear but cross their neighbours then are a tip run on past the
        // end of a stroke (U+03F5 30 in). Either way the contour goes on
        // without the close points if the chords that then bridge them keep
        // the distance and, once slivers thinner than half the tolerance are
        // cut off, it does not cross itself.
        const bool movedCrosses = anyMoved && cnlinecrosses(moved);
        if ((anyStuck || movedCrosses) && count - closeCount >= 3) {
            std::vector<Point> ring;
            std::vector<int16_t> ringKinds;
            bool bridgesClear = true;
            for (int i = 0; i < count && bridgesClear; ++i) {
                if (close[size_t(i)])
                    continue;
                ring.push_back({x[start + i], y[start + i]});
                ringKinds.push_back(kinds[start + i]);
                if (!close[size_t((i + 1) % count)])
                    continue;
                int j = (i + 1) % count;
                while (close[size_t(j)])
                    j = (j + 1) % count;
                bridgesClear = clearChord({x[start + i], y[start + i]}, {x[start + j], y[start + j]}, near, tolerance);
            }
            // A closing point that repeats the start goes while the lobes
            // are cut, and comes back after: a corner where the start moved.
            const bool closes = count > 1 && x[end - 1] == x[start] && y[end - 1] == y[start];
            if (closes && !close[0]) {
                ring.pop_back();
                ringKinds.pop_back();
            }
            if (bridgesClear && ring.size() >= 3 && cnuntangle(&ring, &ringKinds, 0.5 * tolerance)) {
                changed = true;
                const bool sameStart = ring.front().x == x[start] && ring.front().y == y[start];
                if (closes) {
                    ring.push_back(ring.front());
                    ringKinds.push_back(sameStart ? kinds[end - 1] : int16_t(KIND_CORNER));
                }
                ringKinds.front() = KIND_START;
                for (size_t i = 0; i < ring.size(); ++i, ++out) {
                    kinds[out] = ringKinds[i];
                    x[out] = ring[i].x;
                    y[out] = ring[i].y;
                }
                continue;
            }
        }
        const bool move = anyMoved && !movedCrosses;
        changed = changed || move;
        for (int i = start; i < end; ++i, ++out) {
            kinds[out] = kinds[i];
            x[out] = move ? moved[size_t(i - start)].x : x[i];
            y[out] = move ? moved[size_t(i - start)].y : y[i];
        }
    }
    *n = out;
    return changed;
}

bool OffsetGuard::inside(Point p) const
{
    int winding = 0;
    for (size_t r = 0; r < runs_[0].size(); ++r) {
        // Chords that cross the line through p have an end at or below it
        // and one above it, and cross it right of p only if some end does.
        const Bounds& run = runs_[0][r];
        if (run.y0 > p.y || run.y1 <= p.y || run.x1 <= p.x)
            continue;
        const size_t last = std::min(chords_.size(), (r + 1) * CN_GUARD_RUN);
        for (size_t k = r * CN_GUARD_RUN; k < last; ++k) {
            const auto& [a, b] = chords_[k];
            if ((a.y <= p.y) == (b.y <= p.y))
                continue;
            const double t = (double(p.y) - a.y) / (double(b.y) - a.y);
            if (a.x + t * (double(b.x) - a.x) > p.x)
                winding += b.y > a.y ? 1 : -1;
        }
    }
    return winding != 0;
}

bool OffsetGuard::clearChord(Point a, Point b, double near, double step) const
{
    const double length = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    const int steps = std::clamp(int(std::ceil(length / step)), 2, CN_GUARD_BRIDGE_STEPS);
    for (int k = 1; k < steps; ++k) {
        const double t = double(k) / steps;
        const Point p{float(a.x + t * (double(b.x) - a.x)), float(a.y + t * (double(b.y) - a.y))};
        Point f{};
        if (nearest(p, near, &f) < near)
            return false;
    }
    return true;
}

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

// A point where a contour of lines turns straight back lies on the line of
// its neighbours (within this, internal units): the spur out to it and back
// encloses nothing.
const double CN_SPUR_WIDTH = 0.01;

// Removes the tips of spurs: corners between two lines where the contour
// turns back along the line it came by (a contour that closes with a
// back-tracking step of a unit, (702, 0) to (701, 0) to (724, 0), after a
// curve). The offset at such a tip turns by half a turn, and mitred, the
// offset ran out to a spike and back across the outline; a spur of no area
// changes no offset. A spur that comes back to the point it left loses its
// return point too; a contour that starts at a tip starts at the point after
// it. Contours keep three points besides their closing copy.
void cndropspurs(int16_t* kinds, float* x, float* y, int* n)
{
    const int one = 1;
    auto line = [&](int i) { return kinds[i] != KIND_CONTROL; };
    // Whether b is a tip between a and c, and whether c returns to a.
    auto tip = [&](int a, int b, int c, bool* returns) {
        if (!line(a) || !line(b) || !line(c))
            return false;
        const double ax = x[a], ay = y[a], bx = x[b], by = y[b], cx = x[c], cy = y[c];
        const double back = (bx - ax) * (cx - bx) + (by - ay) * (cy - by);
        if (!(back < 0))
            return false;
        const double span = std::hypot(cx - ax, cy - ay);
        const double off = span > 0 ? std::fabs((bx - ax) * (cy - ay) - (by - ay) * (cx - ax)) / span : 0;
        *returns = span < CN_INPUT_MERGE;
        return off <= CN_SPUR_WIDTH;
    };
    for (int first = 0; first < *n;) {
        int last = first + 1;
        while (last < *n && kinds[last] != KIND_START)
            ++last;
        --last;
        const bool closed = last > first && x[last] == x[first] && y[last] == y[first];
        // Two walks: a tip cut at the start can leave one just after it.
        for (int walk = 0; walk < 2; ++walk) {
            bool rotated = false;
            for (int i = first + 1; i < last && last - first > 3;) {
                bool returns = false;
                if (!tip(i - 1, i, i + 1, &returns)) {
                    ++i;
                    continue;
                }
                const int after = i;
                cndelpts_(&after, &one, x, y, kinds, n);
                --last;
                // The return point goes too, unless it closes the contour.
                if (returns && i < last && last - first > 3) {
                    cndelpts_(&after, &one, x, y, kinds, n);
                    --last;
                }
                // The point before may have become a tip in turn.
                if (i - 1 > first)
                    --i;
            }
            bool returns = false;
            while (closed && last - first > 3 && tip(last - 1, first, first + 1, &returns)) {
                const int after = first;
                cndelpts_(&after, &one, x, y, kinds, n);
                --last;
                kinds[first] = KIND_START;
                x[last] = x[first];
                y[last] = y[first];
                rotated = true;
            }
            if (!rotated)
                break;
        }
        first = last + 1;
    }
}

// How many chords of equal parameter steps draw the cubic p0..p3 within
// flatness of it: m such chords stray from the curve by at most 3/4 of the
// larger second difference of its points over m squared. Not rounded to a
// bound: callers clamp or refuse.
double cncubicchords(Point p0, Point p1, Point p2, Point p3, double flatness)
{
    auto second = [](Point a, Point b, Point c) {
        return std::hypot(double(a.x) - 2.0 * b.x + c.x, double(a.y) - 2.0 * b.y + c.y);
    };
    const double bend = std::max(second(p0, p1, p2), second(p1, p2, p3));
    return std::ceil(std::sqrt(0.75 * bend / flatness));
}

// The chords of every contour of a cubic outline, each within
// CN_APART_FLATNESS of its curve, with the contour each belongs to. False
// when a contour is not a plain run of lines and cubic segments.
bool cnoutlinechords(const int16_t* table, const int16_t* kinds, const float* x, const float* y, int n,
                     std::vector<std::pair<Point, Point>>* chords, std::vector<int>* owner)
{
    const int contours = cntablecount(table);
    for (int c = 1; c <= contours; ++c) {
        int direction = 0, depth = 0, first = 0, last = 0, st = 0;
        getcont_(table, &c, &direction, &depth, &first, &last, &st);
        if (st || first < 1 || last > n || last < first)
            return false;
        const int f = first - 1, l = last - 1;
        // Past the last point the contour closes at its first.
        auto at = [&](int i) { return i > l ? Point{x[f], y[f]} : Point{x[i], y[i]}; };
        for (int i = f; i <= l;) {
            if (kinds[i] == KIND_CONTROL)
                return false;
            const Point p0 = at(i);
            if (i == l || kinds[i + 1] != KIND_CONTROL) {
                chords->emplace_back(p0, at(i + 1));
                owner->push_back(c);
                ++i;
                continue;
            }
            // A cubic: two controls, then an on-curve end (the first point
            // past the last).
            if (i + 2 > l || kinds[i + 2] != KIND_CONTROL || (i + 3 <= l && kinds[i + 3] == KIND_CONTROL))
                return false;
            const Point p1 = at(i + 1), p2 = at(i + 2), p3 = at(i + 3);
            const double need = cncubicchords(p0, p1, p2, p3, CN_APART_FLATNESS);
            if (!(need <= CN_APART_STEPS))
                return false;
            const int m = std::max(1, int(need));
            Point previous = p0;
            for (int k = 1; k <= m; ++k) {
                const double t = double(k) / m, u = 1 - t;
                const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
                const Point q = k == m ? p3
                                       : Point{float(b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x),
                                               float(b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y)};
                chords->emplace_back(previous, q);
                owner->push_back(c);
                previous = q;
            }
            i += 3;
        }
    }
    return true;
}

bool boxesmeet(const GridBox& p, const GridBox& q)
{
    return !(p.x1 < q.x0 || q.x1 < p.x0 || p.y1 < q.y0 || q.y1 < p.y0);
}

// Whether p lies inside the closed polyline of the chords from..to - 1.
bool cninsidechords(const std::vector<std::pair<Point, Point>>& chords, size_t from, size_t to, Point p)
{
    bool inside = false;
    for (size_t k = from; k < to; ++k) {
        const auto [a, b] = chords[k];
        if ((a.y > p.y) != (b.y > p.y)
            && p.x < a.x + (double(p.y) - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y))
            inside = !inside;
    }
    return inside;
}

// The contours of a cubic outline that a union of it can change (involved[c]
// set, for contour c of the table): those that come within CN_APART_GAP of
// another, and those inside one of them (its holes, a shape over it). Every
// other contour lies apart from all the others and outside every contour
// that meets another, so the union keeps it as it is. Returns how many
// contours meet another, or -1 when the outline is not one of lines and
// cubic segments.
int cnunioncontours(const int16_t* table, const int16_t* kinds, const float* x, const float* y, int n,
                    std::vector<char>* involved)
{
    std::vector<std::pair<Point, Point>> chords;
    std::vector<int> owner;
    if (!cnoutlinechords(table, kinds, x, y, n, &chords, &owner))
        return -1;
    const int contours = cntablecount(table);
    std::vector<char> meets(size_t(contours) + 1, 0);
    // Chords nearer than margin have boxes that meet once each box grows by
    // half of it.
    const float half = float(CN_APART_GAP / 2 + CN_APART_FLATNESS);
    std::vector<GridBox> boxes;
    boxes.reserve(chords.size());
    std::vector<GridBox> contourBoxes(size_t(contours) + 1, GridBox{INFINITY, -INFINITY, INFINITY, -INFINITY});
    for (size_t k = 0; k < chords.size(); ++k) {
        const auto [a, b] = chords[k];
        const GridBox box{std::min(a.x, b.x) - half, std::max(a.x, b.x) + half, std::min(a.y, b.y) - half,
                          std::max(a.y, b.y) + half};
        boxes.push_back(box);
        GridBox& c = contourBoxes[size_t(owner[k])];
        c = {std::min(c.x0, box.x0), std::max(c.x1, box.x1), std::min(c.y0, box.y0), std::max(c.y1, box.y1)};
    }
    // Only chords that reach into the box of another contour can come near
    // it: most chords of a glyph lie where no other contour's box reaches.
    std::vector<int> reaching;
    BoxGrid contourGrid(contourBoxes.data() + 1, contours, 1);
    // A chord's box lies within its contour's, so the boxes it meets are
    // among those that meet its contour's: each contour's list of them is
    // found once, not once for every chord. A box with a NaN in it lies
    // within none and is searched for as it stands.
    std::vector<int> aroundStart(size_t(contours) + 2, 0), around;
    for (int c = 1; c <= contours; ++c) {
        for (int m : contourGrid.near(contourBoxes[size_t(c)], 1, contours))
            if (m != c && boxesmeet(contourBoxes[size_t(c)], contourBoxes[size_t(m)]))
                around.push_back(m);
        aroundStart[size_t(c) + 1] = int(around.size());
    }
    auto hasNaN = [](const GridBox& b) {
        return std::isnan(b.x0) || std::isnan(b.x1) || std::isnan(b.y0) || std::isnan(b.y1);
    };
    for (size_t k = 0; k < chords.size(); ++k) {
        const GridBox& box = boxes[k];
        const int o = owner[k];
        bool reaches = false;
        if (hasNaN(box)) {
            for (int c : contourGrid.near(box, 1, contours))
                reaches = reaches || (c != o && boxesmeet(box, contourBoxes[size_t(c)]));
        } else {
            for (int j = aroundStart[size_t(o)]; j < aroundStart[size_t(o) + 1] && !reaches; ++j)
                reaches = boxesmeet(box, contourBoxes[size_t(around[size_t(j)])]);
        }
        if (reaches)
            reaching.push_back(int(k));
    }
    std::vector<GridBox> reachingBoxes;
    reachingBoxes.reserve(reaching.size());
    for (int k : reaching)
        reachingBoxes.push_back(boxes[size_t(k)]);
    BoxGrid grid(reachingBoxes.data(), int(reachingBoxes.size()), 0);
    const int last = int(reaching.size()) - 1;
    for (int r = 0; r < last; ++r) {
        const int k = reaching[size_t(r)];
        for (int q : grid.near(reachingBoxes[size_t(r)], r + 1, last)) {
            const int j = reaching[size_t(q)];
            const int ck = owner[size_t(k)], cj = owner[size_t(j)];
            if (ck == cj || (meets[size_t(ck)] && meets[size_t(cj)]) || !boxesmeet(boxes[size_t(k)], boxes[size_t(j)]))
                continue;
            const auto [a, b] = chords[size_t(k)];
            const auto [c, d] = chords[size_t(j)];
            if (chordgap(a, b, c, d) < 2 * half)
                meets[size_t(ck)] = meets[size_t(cj)] = 1;
        }
    }
    // A contour that runs the way its depth does not call for is a shape
    // laid over the one around it, not its hole, and the union takes it in
    // (a stroke drawn inside another): it counts as meeting its encloser.
    int outerDirection = 0;
    for (int c = 1; c <= contours; ++c) {
        int direction = 0, depth = 0, first = 0, last = 0, st = 0;
        getcont_(table, &c, &direction, &depth, &first, &last, &st);
        if (outerDirection == 0 && depth == 0)
            outerDirection = direction;
        if (direction == 0 || outerDirection == 0 || (depth % 2 == 0) != (direction == outerDirection))
            meets[size_t(c)] = 1;
    }
    // A contour apart from every other lies wholly inside or outside each:
    // one of its points tells. One that holds a contour of the union
    // changes with it too (the ring around a stroke over another).
    std::vector<size_t> firstChord(size_t(contours) + 2, chords.size());
    for (size_t k = chords.size(); k-- > 0;)
        firstChord[size_t(owner[k])] = k;
    for (int c = contours; c >= 1; --c)
        firstChord[size_t(c)] = std::min(firstChord[size_t(c)], firstChord[size_t(c) + 1]);
    auto within = [](const GridBox& p, const GridBox& q) {
        return q.x0 <= p.x0 && p.x1 <= q.x1 && q.y0 <= p.y0 && p.y1 <= q.y1;
    };
    involved->assign(size_t(contours) + 1, 0);
    int meeting = 0;
    for (int c = 1; c <= contours; ++c) {
        meeting += meets[size_t(c)];
        bool in = meets[size_t(c)];
        const size_t at = firstChord[size_t(c)];
        auto holds = [&](int outer, int inner) {
            const size_t from = firstChord[size_t(outer)], to = firstChord[size_t(outer) + 1];
            const size_t point = firstChord[size_t(inner)];
            return within(contourBoxes[size_t(inner)], contourBoxes[size_t(outer)]) && point < chords.size()
                   && cninsidechords(chords, from, to, chords[point].first);
        };
        for (int m = 1; m <= contours && !in && at < firstChord[size_t(c) + 1]; ++m)
            in = m != c && meets[size_t(m)] && (holds(m, c) || holds(c, m));
        (*involved)[size_t(c)] = in;
    }
    return meeting;
}

// The inward pass shrinks every outer contour on its own and subtracts only
// holes, so of two outer contours that overlap (a cedilla drawn into its c)
// each would shrink inside the other, and the junction would fall apart.
// Before a set shrinks the outline, overlapping outer contours are united by
// the overlap package, as the Hidden Lines tool unites them. Only the
// contours a union can change go to it, with the others behind what it
// returns: it would hand them back refitted, at the cost of the whole
// conversion, and where no contour comes near another (the strokes of an
// ideograph reach over one another's boxes everywhere) the outline is its
// own union. A union that fails or does not fit leaves the outline as it
// was. Returns whether the outer contours now lie apart.
bool cnunite(int16_t* kinds, float* x, float* y, int* n, int16_t* table, int tableSize)
{
    if (!cnoutersmeet(table, x, y, *n))
        return true;
    const int contours = cntablecount(table);
    std::vector<int16_t> inKinds(kinds, kinds + *n), apartKinds;
    std::vector<float> inX(x, x + *n), inY(y, y + *n), apartX, apartY;
    std::vector<char> involvedContours;
    const int meeting = cnunioncontours(table, kinds, x, y, *n, &involvedContours);
    if (meeting == 0)
        return true;
    if (meeting > 0) {
        inKinds.clear(), inX.clear(), inY.clear();
        for (int c = 1; c <= contours; ++c) {
            const bool involved = involvedContours[size_t(c)];
            int direction = 0, depth = 0, first = 0, last = 0, st = 0;
            getcont_(table, &c, &direction, &depth, &first, &last, &st);
            auto& k = involved ? inKinds : apartKinds;
            auto& px = involved ? inX : apartX;
            auto& py = involved ? inY : apartY;
            k.insert(k.end(), kinds + first - 1, kinds + last);
            px.insert(px.end(), x + first - 1, x + last);
            py.insert(py.end(), y + first - 1, y + last);
        }
    }
    const int capacity = CN_WORK;
    // The package writes its output and work arrays before it reads them,
    // and reads a contour table only up to its last contour: none of them
    // is cleared, and the tables are copied as far as they reach.
    auto room = [](size_t size) { return std::make_unique_for_overwrite<float[]>(size); };
    auto kindRoom = [](size_t size) { return std::make_unique_for_overwrite<int16_t[]>(size); };
    auto outKinds = kindRoom(CN_WORK), workKinds = kindRoom(CN_WORK), workTable = kindRoom(size_t(tableSize));
    auto outX = room(CN_WORK), outY = room(CN_WORK), workX = room(CN_WORK), workY = room(CN_WORK);
    std::unique_ptr<float[]> wk[6];
    for (auto& w : wk)
        w = room(CN_WORK);
    auto tableWords = [tableSize](const int16_t* t) { return std::clamp(contour_get_split(t), 0, tableSize); };
    auto inTable = kindRoom(size_t(tableSize));
    int count = int(inKinds.size()), status = 0;
    // Without contours left apart the outline's own table serves.
    if (apartKinds.empty()) {
        std::copy(table, table + tableWords(table), inTable.get());
    } else if (cnnest(false, inKinds.data(), inX.data(), inY.data(), count, inTable.get(), tableSize) != 0) {
        return false;
    }
    const int inContours = cntablecount(inTable.get());
    const float tolerance = CN_UNION_TOLERANCE;
    const int operation = OVERLAP_UNION;
    hiddenlines_(inTable.get(), inKinds.data(), inX.data(), inY.data(), &count, &inContours, outKinds.get(),
                 outX.get(), outY.get(), &capacity, workTable.get(), &tableSize, workKinds.get(), workX.get(),
                 workY.get(), &capacity, wk[0].get(), wk[1].get(), wk[2].get(), wk[3].get(), wk[4].get(),
                 wk[5].get(), &tolerance, &operation, &status);
    if (status != 0 || count < 2 || count > CN_WORK)
        return false;
    // The package marks smooth joins as tangent points, which the glue
    // never hands to contouring: they become plain on-curve points.
    std::replace(outKinds.get(), outKinds.get() + count, int16_t(KIND_TANGENT), int16_t(KIND_CORNER));
    // The package finds a crossing once for each contour, and the hair-thin
    // edge between the two finds would be offset into a spike.
    cnmergenear(outKinds.get(), outX.get(), outY.get(), &count, CN_UNION_MERGE);
    cnflatseg_(&count, outKinds.get(), outX.get(), outY.get());
    if (count + int(apartKinds.size()) > CN_WORK)
        return false;
    std::copy(apartKinds.begin(), apartKinds.end(), outKinds.get() + count);
    std::copy(apartX.begin(), apartX.end(), outX.get() + count);
    std::copy(apartY.begin(), apartY.end(), outY.get() + count);
    count += int(apartKinds.size());
    if (cnnest(false, outKinds.get(), outX.get(), outY.get(), count, workTable.get(), tableSize) != 0)
        return false;
    std::copy(outKinds.get(), outKinds.get() + count, kinds);
    std::copy(outX.get(), outX.get() + count, x);
    std::copy(outY.get(), outY.get() + count, y);
    std::copy(workTable.get(), workTable.get() + tableWords(workTable.get()), table);
    *n = count;
    return true;
}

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
    // distance: the guard below does not measure their results.
    bool outersApart = true;
    if (std::any_of(passSet, passSet + npass, [](int k) { return cnpar.dset[k][0] < 0; }))
        outersApart = cnpar.ovlrem == 1 ? cnunite(w.pkind, w.px, w.py, &n, w.table, tableSize)
                                        : !cnoutersmeet(w.table, w.px, w.py, n);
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
            guard.apply(w.wkind + at, w.wx + at, w.wy + at, &count, cnpar.xdist, CN_FIT_TOLERANCE, cnpar.dsign < 0);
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
