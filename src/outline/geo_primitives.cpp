/*
 * Meets straight lines, circles and outline elements with each other, and answers through status
 * codes and output pointers. An element runs between two points of a list and is either its chord
 * or a biarc, two arcs fitted to its end tangents. elemsect_ builds both elements, meets their
 * lines or circles as unbounded shapes, and lets pickpt_ keep a point lying near both pieces.
 * Status 0 means a point was found in elemsect_, pickpt_ and segsect_, but no meeting in
 * segsectbox_, circline_ and circsect_. The routines share geo_tolerances and a memo of fitted
 * biarcs kept per thread.
 */
#include "outline/geo_primitives.h"

#include "outline/angles.h"
#include "outline/fortran_array.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_contour.h"
#include "outline/spline_tangents.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

// Read afresh on each call, so a change takes effect from the next one. The exception is the
// reaches held by BiarcMemo, which keep the extent_tol in force when their piece was fitted.
GEO_TOLERANCES geo_tolerances = {0.1f, 0.1f, 0.00001f, 0.1f};

// Meets the two unbounded lines through the segments, so the point may lie beyond their ends.
// Status 0 is a crossing, 1 parallel and apart, 2 one steep line, 3 one flat line, -1 or -2 a
// first or second segment of no length. xs and ys are written for status 0 alone.
void segsect_(const float* x1, const float* y1, const float* x2, const float* y2, const float* x3,
              const float* y3, const float* x4, const float* y4, float* xs, float* ys, int* status)
{
    *status = 0;
    float dx1 = *x2 - *x1, dy1 = *y2 - *y1, dx2 = *x4 - *x3, dy2 = *y4 - *y3;
    if (dx1 == 0 && dy1 == 0) {
        *status = -1;
        return;
    }
    if (dx2 == 0 && dy2 == 0) {
        *status = -2;
        return;
    }
    // Writing a steep line as x of y keeps the slope within 1 in size, so a vertical line needs no
    // division by zero. An exact diagonal counts as flat.
    bool steep1 = std::fabs(dy1) > std::fabs(dx1), steep2 = std::fabs(dy2) > std::fabs(dx2);
    // Steep: x = m y + c; flat: y = m x + c.
    float m1 = steep1 ? dx1 / dy1 : dy1 / dx1;
    float c1 = steep1 ? *x1 - m1 * *y1 : *y1 - m1 * *x1;
    float m2 = steep2 ? dx2 / dy2 : dy2 / dx2;
    float c2 = steep2 ? *x3 - m2 * *y3 : *y3 - m2 * *x3;
    const GEO_TOLERANCES& tol = geo_tolerances;
    if (steep1 == steep2) {
        float diff = m1 - m2;
        // The gap between parallel lines is the difference of their intercepts, measured along x
        // for steep lines and along y for flat ones, not at right angles to them.
        if (std::fabs(diff) < tol.slope_tol) {
            *status = std::fabs(c1 - c2) > tol.offset_tol ? 1 : (steep1 ? 2 : 3);
            return;
        }
        // From m1 v + c1 = m2 v + c2, where v is y for steep lines and x for flat ones.
        float v = (c2 - c1) / diff;
        if (steep1) {
            *ys = v;
            *xs = m1 * v + c1;
        } else {
            *xs = v;
            *ys = m1 * v + c1;
        }
        return;
    }
    // One line is put into the other's equation. The steep slope is strictly below 1 in size and
    // the flat one at most 1, so m1 * m2 - 1 cannot be zero. For (0,0)-(1,10) against
    // (0,5)-(10,5), m1 is 0.1 and m2 is 0, giving ys = -5 / -1 = 5 and xs = 0.5.
    if (steep1) {
        *ys = (m2 * *x3 - m2 * c1 - *y3) / (m1 * m2 - 1);
        *xs = m1 * *ys + c1;
    } else {
        *ys = (m1 * *x1 - *y1 - m1 * c2) / (m1 * m2 - 1);
        *xs = m2 * *ys + c2;
    }
}

namespace {

// Window code of one segment: 0 inside away from the ends, -1 off the
// segment, or the code of the end lying in the window.
int windowCode(float ax, float ay, float bx, float by, float xs, float ys, float w, int codeA, int codeB)
{
    // The point is already on the line, so one coordinate places it along the segment; the axis of
    // the longer extent separates the ends best.
    bool alongY = std::fabs(bx - ax) <= std::fabs(by - ay);
    float v = alongY ? ys : xs;
    float ca = alongY ? ay : ax, cb = alongY ? by : bx;
    float lo = fminOrdered(ca, cb), hi = fmaxOrdered(ca, cb);
    int loCode = ca <= cb ? codeA : codeB, hiCode = ca <= cb ? codeB : codeA;
    if (ca == cb)
        loCode = codeA, hiCode = codeB;
    if (v + w < lo || hi < v - w)
        return -1;
    int code = 0;
    if (lo > v - w)
        code = loCode;
    // Tested last, so on a segment shorter than twice the window, where both ends may lie in it,
    // the code of the higher end wins.
    if (hi < v + w)
        code = hiCode;
    return code;
}

} // namespace

// Limits segsect_ to the segments, widened by window_tol. Status 0 is no meeting, 2 a crossing
// away from the ends, 6 a collinear overlap; -1, -2 and 1 pass through from segsect_. Otherwise it
// is the sum of the end codes: 3 and 4 for segment 1's start and end, 5 and 7 for segment 2's. The
// sums 8, 9, 10 and 11 for two ends meeting stay distinct, and none is 2 or 6. xs and ys may be
// overwritten even when the status is 0.
void segsectbox_(const float* x1, const float* y1, const float* x2, const float* y2, const float* x3,
                 const float* y3, const float* x4, const float* y4, float* xs, float* ys, int* status)
{
    *status = 0;
    float w = geo_tolerances.window_tol;
    auto rejected = [w](float a1, float a2, float b1, float b2) {
        float lo = fminOrdered(a1, a2), hi = fmaxOrdered(a1, a2);
        return (b1 > hi + w && b2 > hi + w) || (b1 < lo - w && b2 < lo - w);
    };
    // Beyond saving work, this is what guarantees that collinear segments reaching the last part
    // overlap or lie within the window of each other: segsect_ compares unbounded lines and cannot
    // tell. A segment of no length rejected here gives 0, not -1 or -2.
    if (rejected(*x1, *x2, *x3, *x4) || rejected(*y1, *y2, *y3, *y4))
        return;
    int st = 0;
    segsect_(x1, y1, x2, y2, x3, y3, x4, y4, xs, ys, &st);
    if (st < 0 || st == 1) {
        *status = st;
        return;
    }
    if (st == 0) {
        int code1 = windowCode(*x1, *y1, *x2, *y2, *xs, *ys, w, 3, 4);
        if (code1 < 0)
            return;
        int code2 = windowCode(*x3, *y3, *x4, *y4, *xs, *ys, w, 5, 7);
        if (code2 < 0)
            return;
        *status = (code1 == 0 && code2 == 0) ? 2 : code1 + code2;
        return;
    }
    // Collinear: the end of the overlap in segment 2's running direction.
    bool alongY = st == 2;
    float c3 = alongY ? *y3 : *x3, c4 = alongY ? *y4 : *x4;
    float c1 = alongY ? *y1 : *x1, c2 = alongY ? *y2 : *x2;
    *status = 6;
    bool oneIsLow = c1 <= c2;
    float lowC = oneIsLow ? c1 : c2, highC = oneIsLow ? c2 : c1;
    float lowX = oneIsLow ? *x1 : *x2, lowY = oneIsLow ? *y1 : *y2;
    float highX = oneIsLow ? *x2 : *x1, highY = oneIsLow ? *y2 : *y1;
    // Segment 2's end is taken if it stops before segment 1 does, otherwise segment 1's end on
    // that side. With segment 1 from 0 to 10 and segment 2 running from 4 to 15, 15 is not below
    // 10, so the point at 10 is given.
    if (c4 < c3) {
        if (c4 > lowC) {
            *xs = *x4;
            *ys = *y4;
        } else {
            *xs = lowX;
            *ys = lowY;
        }
    } else {
        if (c4 < highC) {
            *xs = *x4;
            *ys = *y4;
        } else {
            *xs = highX;
            *ys = highY;
        }
    }
}

// Half the distance below which the two points of a line and a circle are
// one touching point.
const float CIRCLINE_TOUCH_HALF_CHORD = 0.5f;

// Meets a circle with an unbounded line. Status 0 is a miss, 1 two crossings, 2 a touch with both
// outputs on the same point, and -1 a radius below 1 or line points less than a unit apart in both
// x and y. The outputs are written for 1 and 2 alone. For radius 5 about the origin and the line y
// = 3, m = 0, c = 3 and k = 1, so s = 4 and the points are (4,3) and (-4,3).
void circline_(const float* cx, const float* cy, const float* r, const float* x1, const float* y1,
               const float* x2, const float* y2, float* xa, float* ya, float* xb, float* yb, int* status)
{
    float R = std::fabs(*r);
    float dx = *x2 - *x1, dy = *y2 - *y1;
    if (R < 1 || (std::fabs(dx) < 1 && std::fabs(dy) < 1)) {
        *status = -1;
        return;
    }
    // The line is taken relative to the centre, so (fx, fy) is the foot of the perpendicular from
    // the centre and d2 its squared distance.
    float ex = *x1 - *cx, ey = *y1 - *cy;
    bool steep = std::fabs(dx) < std::fabs(dy);
    float m, c, k, fx, fy;
    if (steep) {
        m = dx / dy;
        c = ex - m * ey;
        k = m * m + 1;
        fx = c / k;
        fy = -m * fx;
    } else {
        m = dy / dx;
        c = ey - m * ex;
        k = m * m + 1;
        fy = c / k;
        fx = -m * fy;
    }
    float d2 = fx * fx + fy * fy;
    // R * R + 2 * R is (R + 1) squared less 1, so a line passing up to about a unit outside still
    // goes on to the touch test.
    if (d2 > R * R + 2 * R) {
        *status = 0;
        return;
    }
    // Touching: the line passes within a unit outside the circle, or cuts
    // it in two points less than a unit apart. A line that cuts a large
    // circle within a unit of its centre's distance R still crosses it in
    // two distinct points (for R = 110, 26 units apart), and a crossing
    // reported as a touch there leaves a loop of an offset uncut.
    if (d2 > R * R - CIRCLINE_TOUCH_HALF_CHORD * CIRCLINE_TOUCH_HALF_CHORD) {
        *status = 2;
        *xa = *xb = *cx + fx;
        *ya = *yb = *cy + fy;
        return;
    }
    *status = 1;
    float t = m * c / k;
    // The two roots of the line put into the circle's equation are -t + s and -t - s. The clamp to
    // zero keeps rounding from handing sqrt a negative number.
    float s = std::sqrt(fmaxOrdered(k * R * R - c * c, 0.0f)) / k;
    if (steep) {
        *ya = *cy - t + s;
        *yb = *cy - t - s;
        *xa = m * *ya + *x1 - m * *y1;
        *xb = m * *yb + *x1 - m * *y1;
    } else {
        *xa = *cx - t + s;
        *xb = *cx - t - s;
        *ya = m * *xa + *y1 - m * *x1;
        *yb = m * *xb + *y1 - m * *x1;
    }
}

// Status 0 is circles apart, 1 one inside the other, 2 two crossings, 3 a touch from outside, 4 a
// touch from inside, 5 a common centre with different radii and -1 the same circle. Both points
// are written for 2, only the first for 3 and 4, and none otherwise, so a caller must check the
// status before reading them. Radii may be negative; their sign matters only to the order of the
// points.
void circsect_(const float* c1x, const float* c1y, const float* r1, const int* mode, const float* c2x,
               const float* c2y, const float* r2, float* xa, float* ya, float* xb, float* yb, int* status)
{
    // Worked in double because the squares of large radii, as nearly flat arcs have, cancel in the
    // differences below and would leave float few correct digits.
    double R1 = std::fabs(double(*r1)), R2 = std::fabs(double(*r2));
    double dx = double(*c2x) - *c1x, dy = double(*c2y) - *c1y;
    double D2 = dx * dx + dy * dy;
    if (D2 <= 2) {
        *status = std::fabs(R1 - R2) < 1 ? -1 : 5;
        return;
    }
    // S is the squared sum of the radii and E a margin of about a unit of distance either side of
    // it; Sd and Ed do the same for the difference of the radii.
    double S = R1 * R1 + R2 * R2 + 2 * R1 * R2, E = 2 * (R1 + R2);
    if (D2 > S + E) {
        *status = 0;
        return;
    }
    if (D2 >= S - E) {
        *status = 3;
        *xa = float(*c1x + dx * R1 / (R1 + R2));
        *ya = float(*c1y + dy * R1 / (R1 + R2));
        return;
    }
    double Sd = (R1 - R2) * (R1 - R2), Ed = std::fabs(2 * (R1 - R2));
    if (D2 < Sd - Ed) {
        *status = 1;
        return;
    }
    if (D2 <= Sd + Ed) {
        *status = 4;
        double D = std::sqrt(D2), ux = dx / D, uy = dy / D;
        // An inside touch lies on the smaller circle, at its point farthest from the larger one's
        // centre.
        if (R1 > R2) {
            *xa = float(*c2x + R2 * ux);
            *ya = float(*c2y + R2 * uy);
        } else {
            *xa = float(*c1x - R1 * ux);
            *ya = float(*c1y - R1 * uy);
        }
        return;
    }
    *status = 2;
    // h is the share of the way from centre 2 to centre 1 at which the common chord crosses, and s
    // half that chord in units of the centre distance. For radii 5 and centres (0,0) and (6,0), h
    // = 0.5 and s = 2/3, giving (3,-4) and (3,4).
    double h = (R2 * R2 + D2 - R1 * R1) / (2 * D2);
    double mx = *c2x - h * dx, my = *c2y - h * dy;
    double q = h * h;
    double v = R2 * R2 / D2 - q;
    double s = v > 0 ? std::sqrt(v) : 0;
    double ax = mx + s * dy, ay = my - s * dx, bx = mx - s * dy, by = my + s * dx;
    // A mode other than zero sets the order of the points, else the sign of r1 does. The order
    // matters because pickpt_ prefers the first point when both fit. In the example above, mode 0
    // and a positive r1 put (3,4) first.
    int dir = *mode != 0 ? *mode : (*r1 < 0 ? -1 : 1);
    if ((q <= D2 && dir > 0) || (q > D2 && dir < 0)) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    *xa = float(ax);
    *ya = float(ay);
    *xb = float(bx);
    *yb = float(by);
}

// Gives the first of two candidate points that lies near both segments, with status 0, or status 1
// and xs, ys untouched. Near means no farther from either end than the segment's length plus
// extent_tol: a lens around the chord, wide enough for the bulge of an arc drawn on it, not a test
// on the arc itself.
void pickpt_(const float* a1x, const float* a1y, const float* b1x, const float* b1y, const float* a2x,
             const float* a2y, const float* b2x, const float* b2y, const float* p1x, const float* p1y,
             const float* p2x, const float* p2y, float* xs, float* ys, int* status)
{
    *status = 1;
    float e = geo_tolerances.extent_tol;
    auto d2 = [](float ax, float ay, float bx, float by) { return (ax - bx) * (ax - bx) + (ay - by) * (ay - by); };
    float D1 = std::hypot(*b1x - *a1x, *b1y - *a1y) + e;
    D1 *= D1;
    auto within1 = [&](float px, float py) { return d2(px, py, *a1x, *a1y) <= D1 && d2(px, py, *b1x, *b1y) <= D1; };
    const bool near1 = within1(*p1x, *p1y), near2 = within1(*p2x, *p2y);
    // Neither point lies within the first segment's extent: the second's
    // need not be measured.
    if (!near1 && !near2)
        return;
    float D2 = std::hypot(*b2x - *a2x, *b2y - *a2y) + e;
    D2 *= D2;
    auto within2 = [&](float px, float py) { return d2(px, py, *a2x, *a2y) <= D2 && d2(px, py, *b2x, *b2y) <= D2; };
    if (near1 && within2(*p1x, *p1y)) {
        *xs = *p1x;
        *ys = *p1y;
        *status = 0;
    } else if (near2 && within2(*p2x, *p2y)) {
        *xs = *p2x;
        *ys = *p2y;
        *status = 0;
    }
}

namespace {

// Segments longer than this may give pickpt_ an infinite reach in float.
const double REACH_LONGEST_SQ = 1e36;
// Margins of a reach over the float tests of pickpt_, whose rounding moves
// a bound by a few parts in ten million.
const double REACH_RELATIVE = 1e-5;
// Keeps some margin for very short segments, where the relative one shrinks to almost nothing.
const double REACH_ABSOLUTE = 1e-3;

} // namespace

// A point within D of both ends of a segment of length L lies within
// sqrt(D * D - L * L / 4) of its middle.
PickReach pickreach(float ax, float ay, float bx, float by)
{
    // The test is written negated so that a NaN length also takes the unbounded reach instead of a
    // meaningless one.
    const double dx = double(bx) - ax, dy = double(by) - ay, l2 = dx * dx + dy * dy;
    if (!(l2 < REACH_LONGEST_SQ))
        return {0, 0, INFINITY};
    // The reach must not fall below what pickpt_ accepts, or elemsect_ would skip a pair that has
    // a valid point; hence the margins are added, never taken off. Without them and extent_tol, a
    // segment of length 10 has reach sqrt(100 - 25), about 8.66.
    const double d = (std::sqrt(l2) + geo_tolerances.extent_tol) * (1 + REACH_RELATIVE) + REACH_ABSOLUTE;
    const double q = d * d - l2 / 4;
    // The centre is stored as the sum of the ends, twice the middle, so whatever compares reaches
    // must allow for the doubled coordinates.
    return {double(ax) + bx, double(ay) + by, q > 0 ? std::sqrt(q) : 0};
}

namespace {

// A piece of contour ready for meeting: when biarc is false just the chord between its ends,
// otherwise arc 1 from the start to the join (jx, jy) and arc 2 from there to the end. The arc
// fields mean nothing unless biarc is true.
struct Element {
    float ax, ay, bx, by;   // end points
    bool biarc = false;
    float jx = 0, jy = 0, r1 = 0, c1x = 0, c1y = 0, r2 = 0, c2x = 0, c2y = 0;
    // Of a biarc: the reaches of its arcs' chords (start to join, join to end).
    PickReach reach1{}, reach2{};
};

// The biarcs of recent elements, by the exact bits of the ends and
// tangents they were fitted to. The loop search tries each piece of its
// window against many others, and legfit_ depends on these eight numbers
// alone: a piece met again with the same bits gets the biarc it got before.
class BiarcMemo {
public:
    // The fit of e's ends with tangents t0 and t1; e.biarc tells whether one
    // was found (the other fields then hold what legfit_ left).
    void fit(Element& e, float t0x, float t0y, float t1x, float t1y)
    {
        const float in[INPUTS] = {e.ax, e.ay, t0x, t0y, e.bx, e.by, t1x, t1y};
        uint32_t bits[INPUTS];
        std::memcpy(bits, in, sizeof bits);
        // The ends alone tell the pieces of one contour apart.
        const uint32_t h = ((bits[0] ^ bits[1] * HASH_MULTIPLIER) ^ (bits[4] ^ bits[5] * HASH_MULTIPLIER))
            * HASH_MULTIPLIER;
        // The slot comes from bits 16 to 21 of the product, which depend on more of the input than
        // its lowest bits. Each hash has one slot, so pieces sharing it replace each other; that
        // costs a new fit, never a wrong answer, as the full bits are compared.
        Entry& slot = slots_[(h >> HASH_SHIFT) % SLOTS];
        // The used flag is needed because an empty slot's zero bits would otherwise match a piece
        // whose inputs are all zero.
        if (!slot.used || std::memcmp(slot.bits, bits, sizeof bits) != 0) {
            slot.used = true;
            std::memcpy(slot.bits, bits, sizeof bits);
            int st = 1;
            legfit_(&e.ax, &e.ay, &t0x, &t0y, &e.bx, &e.by, &t1x, &t1y, &e.jx, &e.jy, &e.r1, &e.c1x, &e.c1y,
                    &e.r2, &e.c2x, &e.c2y, &st);
            e.biarc = st == 0;
            if (e.biarc) {
                e.reach1 = pickreach(e.ax, e.ay, e.jx, e.jy);
                e.reach2 = pickreach(e.jx, e.jy, e.bx, e.by);
            }
            // Stored after a failed fit too, so a piece without a biarc is not tried again while
            // it keeps its slot.
            slot.fit = e;
            return;
        }
        // The end points are not copied back: the matching bits mean e already holds the same
        // ones.
        const Element& f = slot.fit;
        e.biarc = f.biarc;
        e.jx = f.jx, e.jy = f.jy;
        e.r1 = f.r1, e.c1x = f.c1x, e.c1y = f.c1y;
        e.r2 = f.r2, e.c2x = f.c2x, e.c2y = f.c2y;
        e.reach1 = f.reach1, e.reach2 = f.reach2;
    }

private:
    static const int INPUTS = 8;
    static const size_t SLOTS = 64;
    static const uint32_t HASH_MULTIPLIER = 0x9E3779B1u;
    static const int HASH_SHIFT = 16;
    struct Entry {
        bool used = false;
        uint32_t bits[INPUTS] = {};
        Element fit{};
    };
    Entry slots_[SLOTS];
};

// One memo per thread, so fits need no lock. constinit makes the compiler reject any change that
// would need the memo initialised at run time.
constinit thread_local BiarcMemo biarcMemo;

// Builds the element from point i to point j, counted from 1. It is a line unless one end is a
// control point, and also falls back to the line when no biarc can be fitted.
Element elementOf(const int16_t* kinds, const float* x, const float* y, const float* tx, const float* ty,
                  const float* corner, int i, int j)
{
    auto K = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    auto TX = f1(tx);
    auto TY = f1(ty);
    auto CT = f1(corner);
    Element e{X[i], Y[i], X[j], Y[j]};
    if (K[i] == PXB_KIND_CONTROL || K[j] == PXB_KIND_CONTROL) {
        float t0x = TX[i], t0y = TY[i];
        float t1x = TX[j], t1y = TY[j];
        // At an on-curve end the arriving direction comes from corner, with x at i - 1 and y at i,
        // instead of the point's own tangent. The bound on i keeps the read inside the array;
        // elempoint_ follows the same rule and the two must agree.
        if (K[j] == PXB_KIND_ON && i - 1 >= 1) {
            t1x = CT[i - 1];
            t1y = CT[i];
        }
        biarcMemo.fit(e, t0x, t0y, t1x, t1y);
    }
    return e;
}

bool sameRounded(float ax, float ay, float bx, float by)
{
    return nint_(ax) == nint_(bx) && nint_(ay) == nint_(by);
}

} // namespace

// Finds where element i1-j1 meets element i2-j2: status 0 with the point, or 1 with none. Two
// lines go to segsectbox_, whose codes from 2 up become 0, while parallel and degenerate cases
// count as none.
void elemsect_(const int16_t* kinds, const float* x, const float* y, const float* tx, const float* ty,
               const float* corner, const int* i1, const int* j1, const int* i2, const int* j2, float* xs,
               float* ys, int* status)
{
    *status = 1;
    auto K = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    Element e1 = elementOf(kinds, x, y, tx, ty, corner, *i1, *j1);
    Element e2 = elementOf(kinds, x, y, tx, ty, corner, *i2, *j2);
    if (!e1.biarc && !e2.biarc) {
        int st = 0;
        segsectbox_(&e1.ax, &e1.ay, &e1.bx, &e1.by, &e2.ax, &e2.ay, &e2.bx, &e2.by, xs, ys, &st);
        if (st >= 2)
            *status = 0;
        return;
    }
    // A pair of arcs (or an arc and the line) is met only where pickpt_ may
    // take a point for both: elsewhere it would reject whatever they gave.
    struct Arc { float cx, cy, r, sx, sy, ex, ey; PickReach reach; };
    auto arcsOf = [](const Element& e, Arc out[2]) {
        out[0] = {e.c1x, e.c1y, e.r1, e.ax, e.ay, e.jx, e.jy, e.reach1};
        out[1] = {e.c2x, e.c2y, e.r2, e.jx, e.jy, e.bx, e.by, e.reach2};
    };
    if (e1.biarc && e2.biarc) {
        Arc a1[2], a2[2];
        arcsOf(e1, a1);
        arcsOf(e2, a2);
        // The first pair to yield a point ends the search, so this order decides the answer when
        // the elements meet more than once. The first index picks element 1's arc, the second
        // element 2's.
        const int order[4][2] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
        for (const auto& o : order) {
            const Arc& p = a1[o[0]];
            const Arc& q = a2[o[1]];
            if (!pickmeet(p.reach, q.reach))
                continue;
            float xa, ya, xb, yb;
            int st = 0, mode = 0;
            circsect_(&p.cx, &p.cy, &p.r, &mode, &q.cx, &q.cy, &q.r, &xa, &ya, &xb, &yb, &st);
            // Touches are passed over along with misses; they also leave the second point unset,
            // so pickpt_ must not see them.
            if (st != 2)
                continue;
            pickpt_(&p.sx, &p.sy, &p.ex, &p.ey, &q.sx, &q.sy, &q.ex, &q.ey, &xa, &ya, &xb, &yb, xs, ys, status);
            if (*status == 0)
                return;
        }
        return;
    }
    // One biarc against one line.
    bool firstIsArc = e1.biarc;
    const Element& arcEl = firstIsArc ? e1 : e2;
    const Element& line = firstIsArc ? e2 : e1;
    Arc arcs[2];
    arcsOf(arcEl, arcs);
    const PickReach lineReach = pickreach(line.ax, line.ay, line.bx, line.by);
    for (int k = 0; k < 2; ++k) {
        const Arc& a = arcs[k];
        if (!pickmeet(a.reach, lineReach))
            continue;
        float xa, ya, xb, yb;
        int st = 0;
        circline_(&a.cx, &a.cy, &a.r, &line.ax, &line.ay, &line.bx, &line.by, &xa, &ya, &xb, &yb, &st);
        if (st != 1)
            continue;
        // Which shared vertex this pair can touch: the arcs at element 1's
        // end / element 2's start share P(j1); the others P(i1).
        bool atJoin = firstIsArc ? k == 1 : k == 0;
        float vx, vy;
        bool shared;
        if (atJoin) {
            vx = X[*j1];
            vy = Y[*j1];
            shared = *j1 == *i2 || (K[*i2] == PXB_KIND_START && X[*j1] == X[*i2] && Y[*j1] == Y[*i2]);
        } else {
            vx = X[*i1];
            vy = Y[*i1];
            shared = K[*i1] == PXB_KIND_START && X[*i1] == X[*j2] && Y[*i1] == Y[*j2];
        }
        // Neighbours meet at their common vertex anyway, which is not a crossing to report. When
        // the first point rounds to it, the second takes its place, so pickpt_ weighs that one
        // alone.
        if (shared && sameRounded(xa, ya, vx, vy)) {
            xa = xb;
            ya = yb;
        }
        pickpt_(&a.sx, &a.sy, &a.ex, &a.ey, &line.ax, &line.ay, &line.bx, &line.by, &xa, &ya, &xb, &yb, xs, ys,
                status);
        if (*status == 0)
            return;
    }
}

// Gives the point and running direction at share t of the element from point i to i + 1, measured
// by arc length along its biarc, or along the chord when there is none. A negative t is set to 0
// in the caller's variable too; there is no upper limit. The tangents must have unit length, since
// the centres are set off from the ends by radius times their normal. Note that diry comes before
// dirx in the arguments.
void elempoint_(const int* i, const int* n, const int* m, float* t, const int16_t* kinds, const float* x,
                const float* y, const float* tx, const float* ty, const float* corner, const float* ux,
                const float* uy, const float* chord, float* px, float* py, float* diry, float* dirx)
{
    auto K = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    auto TX = f1(tx);
    auto TY = f1(ty);
    auto CT = f1(corner);
    int I = *i;
    if (*t < 0)
        *t = 0;
    float p0x = X[I], p0y = Y[I], p1x = X[I + 1], p1y = Y[I + 1];
    float t0x = TX[I], t0y = TY[I], t1x = TX[I + 1], t1y = TY[I + 1];
    if (K[I + 1] == PXB_KIND_ON && I - 1 >= 1) {
        t1x = CT[I - 1];
        t1y = CT[I];
    }
    float cux = ux[I - 1], cuy = uy[I - 1], L = chord[I - 1];
    // ux, uy and chord hold the element's unit direction and length at its start position, read
    // here from zero-based arrays.
    bool tryArc = (I < *n) || (I > *n && (K[I] == PXB_KIND_CONTROL || K[I + 1] == PXB_KIND_CONTROL))
        || (I == *n && (K[*m] == PXB_KIND_CONTROL || K[I + 1] == PXB_KIND_CONTROL));
    if (tryArc) {
        float c1, c2, d1 = 0, d2 = 0;
        int sign = 0;
        legcheck_(&cux, &cuy, &t0x, &t0y, &t1x, &t1y, &c1, &c2, &d1, &d2, &sign);
        if (sign != 0 && d1 != 1) {
            // The arcs join where the tangent runs along the chord. Equal heights there, r1 (1 -
            // d1) = r2 (1 - d2), give k, and the two spans along the chord must add up to L. With
            // c1 = c2 = 0.6, d1 = d2 = 0.8 and L = 120, k = 1 and both radii are 100. The test for
            // d1 = 1 above avoids dividing by zero when the start tangent lies on the chord.
            float k = (1 - d2) / (1 - d1);
            float r2 = L / (k * c1 + c2);
            float r1 = k * r2;
            if (r1 >= 1 && r2 >= 1) {
                float a1 = std::atan2(c1, d1), a2 = std::atan2(c2, d2);
                float s1 = r1 * a1, s2 = r2 * a2, S = s1 + s2;
                // A negative radius puts the centre on the other side of the tangent, so the same
                // formulas serve both turning directions.
                if (sign < 0) {
                    r1 = -r1;
                    r2 = -r2;
                }
                float C1x = p0x + r1 * -t0y, C1y = p0y + r1 * t0x;
                float C2x = p1x + r2 * -t1y, C2y = p1y + r2 * t1x;
                float theta, cx, cy, r;
                float tS = *t * S;
                // With arc lengths 60 and 40 and t = 0.75, tS is 75, so the point lies 15/40 of
                // the way through the second arc's turn, which starts from the chord's direction.
                if (tS <= s1) {
                    theta = float(sign) * (tS / s1) * a1 + std::atan2(t0y, t0x);
                    cx = C1x, cy = C1y, r = r1;
                } else {
                    theta = float(sign) * ((tS - s1) / s2) * a2 + std::atan2(cuy, cux);
                    cx = C2x, cy = C2y, r = r2;
                }
                theta = angnorm_(&theta);
                *px = cx + r * std::sin(theta);
                *py = cy - r * std::cos(theta);
                *dirx = std::cos(theta);
                *diry = std::sin(theta);
                return;
            }
        }
    }
    *px = p0x + *t * (p1x - p0x);
    *py = p0y + *t * (p1y - p0y);
    *diry = cuy;
    *dirx = cux;
}

void bezinfl_(const float* x, const float* y, const int* i, int* found, float* t)
{
    auto X = f1(x);
    auto Y = f1(y);
    int I = *i;
    *found = 0;
    *t = 0;
    float a1x = X[I + 1] - X[I], a1y = Y[I + 1] - Y[I];
    float a2x = X[I] - 2 * X[I + 1] + X[I + 2], a2y = Y[I] - 2 * Y[I + 1] + Y[I + 2];
    float a3x = 3 * X[I + 1] - X[I] - 3 * X[I + 2] + X[I + 3], a3y = 3 * Y[I + 1] - Y[I] - 3 * Y[I + 2] + Y[I + 3];
    float den = a2x * a3y - a2y * a3x;
    if (den == 0)
        return;
    float p = 0.5f * (a1x * a3y - a1y * a3x) / den;
    float q = (a1x * a2y - a1y * a2x) / den;
    float disc = p * p - q;
    if (disc < 0)
        return;
    float root = std::sqrt(disc);
    float t1 = root - p, t2 = -p - root;
    float best = 2;
    for (float r : {t1, t2})
        if (r > 0 && r < 1 && r < best)
            best = r;
    if (best > 1)
        return;
    // Only the smallest root between 0 and 1 gets this far, and it is dropped near the ends, where
    // a split would leave a tiny piece. Roots 0.05 and 0.5 therefore report nothing.
    if (best >= 0.1f && best <= 0.9f) {
        *found = 1;
        *t = best;
    }
}

// Tidies a cubic in place: a control point within a unit of its end in both x and y moves onto it,
// and a straight cubic whose points do not advance in order along the chord gets its control
// points at the thirds. (0,0), (1,0), (60,0), (90,0) becomes 0, 30, 60, 90 along x.
void bezsnap_(const int*, float* x0, float* y0, float* x1, float* y1, float* x2, float* y2, float* x3, float* y3)
{
    float d01x = *x1 - *x0, d01y = *y1 - *y0, d02x = *x2 - *x0, d02y = *y2 - *y0;
    float d03x = *x3 - *x0, d03y = *y3 - *y0, d12x = *x2 - *x1, d12y = *y2 - *y1;
    float d13x = *x3 - *x1, d13y = *y3 - *y1, d23x = *x3 - *x2, d23y = *y3 - *y2;
    if (std::fabs(d01x) <= 1 && std::fabs(d01y) <= 1) {
        *x1 = *x0;
        *y1 = *y0;
        // A zero vector passes the straightness test below and fails the forward one, which is how
        // a snapped point on a straight curve leads to the thirds.
        d01x = d01y = 0;
    }
    if (std::fabs(d23x) <= 1 && std::fabs(d23y) <= 1) {
        *x2 = *x3;
        *y2 = *y3;
        d23x = d23y = 0;
    }
    // Without a chord there is no direction to test or divide; the snaps above stand.
    if (d03x == 0 && d03y == 0)
        return;
    auto cross = [](float ax, float ay, float bx, float by) { return ax * by - ay * bx; };
    auto dot = [](float ax, float ay, float bx, float by) { return ax * bx + ay * by; };
    // Straightness is exact, with no tolerance, so a curve with the slightest bend keeps its
    // shape.
    if (cross(d03x, d03y, d01x, d01y) != 0 || cross(d03x, d03y, d02x, d02y) != 0)
        return;
    if (dot(d01x, d01y, d03x, d03y) <= 0 || dot(d02x, d02y, d03x, d03y) <= 0 || dot(d12x, d12y, d03x, d03y) <= 0
        || dot(d13x, d13y, d03x, d03y) <= 0 || dot(d23x, d23y, d03x, d03y) <= 0) {
        *x1 = *x0 + 0.33333334f * d03x;
        *y1 = *y0 + 0.33333334f * d03y;
        *x2 = *x0 + 0.6666667f * d03x;
        *y2 = *y0 + 0.6666667f * d03y;
    }
}

// The distance is signed by the cross product of the line's direction with the offset of the
// point: for the line (0,0)-(10,0), the point (3,4) gives 4 and (3,-4) gives -4. The direction is
// handed back as well.
void linedist_(const float* px, const float* py, const float* x1, const float* y1, const float* x2,
               const float* y2, float* distance, float* ux, float* uy)
{
    float len;
    unitvec_(x1, y1, x2, y2, &len, ux, uy);
    *distance = (*py - *y1) * *ux - (*px - *x1) * *uy;
}

float angnorm_(const float* angle)
{
    return angle_norm(*angle);
}

// The sign of n picks the copying order for overlapping ranges: positive runs upward, for a
// destination below the source, and negative copies -n entries from the last down, for one above
// it. With n = -3 the entries go 2, 1, 0; zero copies nothing.
void i4copy_(const int32_t* source, const int* n, int32_t* destination)
{
    if (*n > 0)
        for (int i = 0; i < *n; ++i)
            destination[i] = source[i];
    else
        for (int i = -*n - 1; i >= 0; --i)
            destination[i] = source[i];
}
