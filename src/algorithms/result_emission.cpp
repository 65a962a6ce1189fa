/*
 * Turns the ordered result contours of one combination into a flat point list. emitres_ takes the
 * contours in order and has a Writer either copy a store contour whole or build one from traced
 * pieces: meeting point, the source points between, meeting point. Each point passes through
 * putpt_, which rounds it and remembers it, so that later points can be compared with the last one
 * written. The source points' kinds steer which of them are kept, and some kinds in the element
 * store are changed on the way. dropcol_ works on a finished list alone and removes points that
 * lie on a straight stretch.
 */
#include "algorithms/result_emission.h"
#include "algorithms/point_kinds.h"

#include "algorithms/result_order.h"
#include "algorithms/set_phases.h"
#include "outline/pxb_contour.h"

#include <cmath>
#include <cstdlib>

namespace {


// Length of the chord, not of the arc, between a point and the curve point stepped from it; see
// arcstep_.
const float ARC_STEP = 50.0f;
// Squared distances: a source point near a meeting point (25 units), close
// to it (100 units); an arc piece long enough for one added curve point (50
// units) or for two (200 units).
const float NEAR_SQ = 625.0f;
const float CLOSE_SQ = 10000.0f;
const float ONE_POINT_SQ = 2500.0f;
const float TWO_POINTS_SQ = 40000.0f;
// A corner this close to the line through its neighbours is dropped.
const float COLLINEAR = 0.2f;

float sq(float ax, float ay, float bx, float by)
{
    return (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
}

// Writes points for one combination.
class Writer {
public:
    Writer(ResultOrder& order, int capacity, int16_t* kinds, float* x, float* y)
        : ro(order), bt(order.bt), st(order.bt.st), cap(capacity), k(kinds), xs(x), ys(y)
    {
    }

    int count = 0;
    int status = 0;

    void put(int kind, float px, float py)
    {
        // putpt_ clears the status at each call, so the first failure is held here and later
        // points are ignored.
        if (status != 0)
            return;
        int16_t kind16 = int16_t(kind);
        int kind_int = kind16;
        putpt_(&cap, &count, k, xs, ys, &kind_int, &px, &py, &lastx, &lasty, &status);
    }
    // A meeting point, unless it falls on the last point written.
    void meeting(float px, float py)
    {
        // lastx and lasty hold rounded values, so the new point must go through nint_ too before
        // it is compared. Two pieces that share a meeting point thus write it once.
        if (count > 0 && float(nint_(px)) == lastx && float(nint_(py)) == lasty)
            return;
        put(KIND_CORNER, px, py);
    }
    bool isLast(float px, float py) const
    {
        return count > 0 && float(nint_(px)) == lastx && float(nint_(py)) == lasty;
    }

    // Writes the points with a nonzero kind, then repeats the first point to close the contour.
    // The former kind is read first because KIND_START replaces it in the store and stays there.
    void wholeContour(int c)
    {
        const int first = st.firstElement(c);
        const int former = st.elpkind(first);
        st.elpkind(first) = KIND_START;
        for (int e = first; e <= st.lastElement(c); ++e)
            if (st.elpkind(e) != 0)
                put(st.elpkind(e), st.elx(e), st.ely(e));
        put(former, st.elx(first), st.ely(first));
    }

    void tracedContour(int kc)
    {
        const std::vector<RESULT_PIECE>& ps = ro.tracedPieces(kc);
        if (ps.empty())
            return;
        // resend holds the last row of each traced contour, so this one begins a row after its
        // predecessor's end. Row f + i belongs to piece i, and m switches between 1 and 2 from
        // piece to piece.
        const int f = bt.resend(kc - 1) + 1;
        const int first = bt.resrow(f);
        put(KIND_START, bt.px(first, 1), bt.py(first, 1));
        int m = 1;
        for (std::size_t i = 0; i < ps.size() && status == 0; ++i, m = 3 - m) {
            const RESULT_PIECE& pc = ps[i];
            const int R = bt.resrow(f + int(i));
            const int s = pc.s;
            // At a used switch crossing the starting meeting point is left out; the one that ends
            // the piece is written in either case.
            if (std::abs(bt.type(R, m)) != TRACE_SWITCH_CROSSING + TRACE_USED)
                meeting(bt.px(pc.a, s), bt.py(pc.a, s));
            piece(pc);
            meeting(bt.px(pc.b, s), bt.py(pc.b, s));
        }
    }

private:
    ResultOrder& ro;
    BoundaryTrace& bt;
    ElementStore& st;
    int cap;
    int16_t* k;
    float *xs, *ys;
    float lastx = 0, lasty = 0;

    int advance(int v, int d) const { return d > 0 ? bt.nextElement(v) : bt.previousElement(v); }
    // The element the stretch from source point v onwards lies on.
    int stretchElement(int v, int d) const { return d > 0 ? v : bt.previousElement(v); }
    bool isArcElement(int e) const
    {
        return isArcKind(st.elkind(e));
    }
    // A curve point on element e, from (x0, y0) towards (x1, y1): 50 units
    // along an arc, the straight midpoint on a line.
    void curveFrom(int e, float r, float x0, float y0, float x1, float y1)
    {
        if (isArcElement(e)) {
            float px, py, cx = st.elcx(e), cy = st.elcy(e), step = ARC_STEP;
            arcstep_(&x0, &y0, &r, &cx, &cy, &step, &px, &py);
            put(KIND_CURVE, px, py);
        } else {
            // A control point midway between its neighbours keeps a quadratic curve straight.
            put(KIND_CURVE, (x0 + x1) / 2, (y0 + y1) / 2);
        }
    }
    // Adds curve points by chord length: none below 50 units, one at the middle up to and
    // including 200, two beyond. A chord of 300 gets one point 50 units from each end.
    void arcPoints(const PIECE_PART& p, float ax, float ay, float bx, float by)
    {
        const float chord = sq(ax, ay, bx, by);
        if (!p.arc || chord < ONE_POINT_SQ)
            return;
        float cx = p.cx, cy = p.cy, step = ARC_STEP;
        if (chord > TWO_POINTS_SQ) {
            // The sign of the radius gives the turning direction, so the step back from b needs it
            // reversed.
            float px, py, r = p.r, back = -p.r;
            arcstep_(&ax, &ay, &r, &cx, &cy, &step, &px, &py);
            put(KIND_CURVE, px, py);
            arcstep_(&bx, &by, &back, &cx, &cy, &step, &px, &py);
            put(KIND_CURVE, px, py);
        } else {
            float mx, my;
            int kind = ELEMENT_ARC;
            float r = p.r;
            elmid_(&ax, &ay, &bx, &by, &r, &kind, &mx, &my);
            put(KIND_CURVE, mx, my);
        }
    }

    // Writes only what lies between the two meeting points; tracedContour writes those itself. The
    // numbered rules are tried in order, and the first two end the piece when they apply.
    void piece(const RESULT_PIECE& pc)
    {
        const int s = pc.s, d = pc.d;
        const float ax = bt.px(pc.a, s), ay = bt.py(pc.a, s), bx = bt.px(pc.b, s), by = bt.py(pc.b, s);
        if (pc.straight)
            return;
        if (pc.one_element) {
            if (!pc.parts.empty())
                arcPoints(pc.parts.front(), ax, ay, bx, by);
            return;
        }
        const std::vector<int>& v = pc.vertices;
        if (v.empty())
            return;
        const int n = st.lastElement(st.contourOf(v.front())) - st.firstElement(st.contourOf(v.front())) + 1;
        const bool single_pass = int(v.size()) < n;
        // P2, P3 and E2, E3 are taken from the contour rather than from v, so with a single vertex
        // they can lie beyond the piece.
        const int P1 = v.front(), P2 = advance(P1, d), P3 = advance(P2, d);
        const int E1 = v.back(), E2 = advance(E1, -d), E3 = advance(E2, -d);
        const int eA = bt.element(pc.a, s), eB = bt.element(pc.b, s);
        auto X = [&](int p) { return st.elx(p); };
        auto Y = [&](int p) { return st.ely(p); };
        auto kind = [&](int p) { return st.elpkind(p); };
        // Walking an element backwards reverses its turning direction, hence the factor d.
        auto radius = [&](int e) { return st.elr(e) * float(d); };
        // 1: one source point near a meeting point stands for the piece.
        if (v.size() == 1 && single_pass && kind(P1) != KIND_CORNER
            && (sq(ax, ay, X(P1), Y(P1)) < NEAR_SQ || sq(bx, by, X(P1), Y(P1)) < NEAR_SQ)) {
            // Even a point of kind 0, which is otherwise passed over, is written here as a corner.
            put(KIND_CORNER, X(P1), Y(P1));
            return;
        }
        // 2: two source points, each near its meeting point.
        if (v.size() == 2 && single_pass && kind(P1) != KIND_CORNER && sq(ax, ay, X(P1), Y(P1)) < NEAR_SQ
            && sq(bx, by, X(E1), Y(E1)) < NEAR_SQ && kind(E1) != KIND_CORNER
            && !(kind(P1) == KIND_TANGENT && kind(E1) == KIND_TANGENT)) {
            // On an arc both source points are dropped and only curve points between them are
            // written, since the meeting points lie within 25 units of them.
            const int e = stretchElement(P1, d);
            if (isArcElement(e)) {
                PIECE_PART p{X(P1), Y(P1), X(E1), Y(E1), e, true, st.elcx(e), st.elcy(e), radius(e)};
                arcPoints(p, X(P1), Y(P1), X(E1), Y(E1));
            } else {
                put(KIND_CORNER, X(P1), Y(P1));
                put(KIND_CORNER, X(E1), Y(E1));
            }
            return;
        }
        // 3: the start of the piece.
        bool p1_written = false;
        {
            // k1 is the kind P1 will be written with; the rules below may change it. A corner
            // reached along a line needs none of them.
            int k1 = kind(P1);
            bool leave_out = false;
            if (!(k1 == KIND_CORNER && !isArcElement(eA))) {
                const float dA = sq(ax, ay, X(P1), Y(P1)), dP = sq(X(P1), Y(P1), X(P2), Y(P2));
                // A tangent point becomes a corner when the next source point is a corner or
                // tangent too, as no curve point then follows it.
                auto tangent_rule = [&]() {
                    if (kind(P2) == KIND_CORNER || kind(P2) == KIND_TANGENT)
                        k1 = KIND_CORNER;
                };
                if (dA < CLOSE_SQ) {
                    if (k1 == KIND_CORNER) {
                    } else if (k1 == KIND_TANGENT && isArcElement(eA)) {
                        tangent_rule();
                    } else if (dA < NEAR_SQ) {
                        if (k1 == KIND_TANGENT && (kind(P2) == KIND_CORNER || kind(P2) == KIND_TANGENT)) {
                            tangent_rule();
                        } else {
                            // The meeting point, under 25 units away, takes the place of P1. If P2
                            // is more than 100 units off, a curve point is added on the stretch
                            // towards it.
                            leave_out = true;
                            if (dP > CLOSE_SQ) {
                                const int e = stretchElement(P1, d);
                                curveFrom(e, radius(e), X(P1), Y(P1), X(P2), Y(P2));
                            } else if (sq(X(P2), Y(P2), X(P3), Y(P3)) >= NEAR_SQ && kind(P2) == 0 && v.size() > 2) {
                                // Changing the kind in the store makes step 4 write P2, which
                                // needs more than two vertices to be an inner point. With exactly
                                // three, P2 is also E2, and step 5 sees the new kind.
                                st.elpkind(P2) = KIND_CURVE;
                            }
                        }
                    } else if (k1 == KIND_TANGENT) {
                        tangent_rule();
                    } else if (k1 == 0 && dP >= NEAR_SQ) {
                        k1 = KIND_CURVE;
                    }
                } else if (k1 == KIND_TANGENT && !isArcElement(eA)) {
                    tangent_rule();
                } else {
                    // Over 100 units from the meeting point the stretch gets its own curve point,
                    // written before P1 to keep the order of travel.
                    curveFrom(eA, radius(eA), ax, ay, X(P1), Y(P1));
                }
            }
            if (!leave_out && k1 != 0 && !isLast(X(P1), Y(P1))) {
                put(k1, X(P1), Y(P1));
                p1_written = true;
            }
        }
        // 4: the source points between.
        for (std::size_t i = 1; i + 1 < v.size(); ++i)
            if (kind(v[i]) != 0)
                put(kind(v[i]), X(v[i]), Y(v[i]));
        // With one vertex P1 and E1 are the same point, which must not be written twice.
        if (v.size() == 1 && p1_written)
            return;
        // 5: the end of the piece, mirrored.
        int k1 = kind(E1);
        bool leave_out = false;
        // The curve point between E1 and the final meeting point must follow E1, so it is only
        // noted here and written last.
        bool curve_after = false;
        if (!(k1 == KIND_CORNER && !isArcElement(eB))) {
            const float dB = sq(bx, by, X(E1), Y(E1)), dE = sq(X(E1), Y(E1), X(E2), Y(E2));
            auto tangent_rule = [&]() {
                if (kind(E2) == KIND_CORNER || kind(E2) == KIND_TANGENT)
                    k1 = KIND_CORNER;
            };
            if (dB < CLOSE_SQ) {
                if (k1 == KIND_CORNER) {
                } else if (k1 == KIND_TANGENT && isArcElement(eB)) {
                    tangent_rule();
                } else if (dB < NEAR_SQ) {
                    if (k1 == KIND_TANGENT && (kind(E2) == KIND_CORNER || kind(E2) == KIND_TANGENT)) {
                        tangent_rule();
                    } else {
                        leave_out = true;
                        if (dE > CLOSE_SQ) {
                            const int e = stretchElement(E2, d);
                            // The step runs from E1 back towards E2, against the travel, so the
                            // radius is negated. The points between are already written, so
                            // changing a kind here, as step 3 does, would have no effect.
                            curveFrom(e, -radius(e), X(E1), Y(E1), X(E2), Y(E2));
                        }
                        (void)E3;
                    }
                } else if (k1 == KIND_TANGENT) {
                    tangent_rule();
                } else if (k1 == 0 && dE >= NEAR_SQ) {
                    k1 = KIND_CURVE;
                }
            } else if (k1 == KIND_TANGENT && !isArcElement(eB)) {
                tangent_rule();
            } else {
                curve_after = true;
            }
        }
        if (!leave_out && k1 != 0 && !(v.size() == 1 && p1_written))
            put(k1, X(E1), Y(E1));
        if (curve_after)
            curveFrom(eB, -radius(eB), bx, by, X(E1), Y(E1));
    }
};

} // namespace

void putpt_(const int* capacity, int* count, int16_t* kinds, float* x, float* y, const int* kind, const float* px,
            const float* py, float* lastx, float* lasty, int* status)
{
    *status = 0;
    // Tested before anything is stored: on a full list the count, the arrays and the last point
    // stay as they were.
    if (*count >= *capacity) {
        *status = 1;
        return;
    }
    ++*count;
    kinds[*count - 1] = int16_t(*kind);
    x[*count - 1] = float(nint_(*px));
    y[*count - 1] = float(nint_(*py));
    *lastx = x[*count - 1];
    *lasty = y[*count - 1];
}

// Rotates the start point about the centre by the angle whose chord is step; a positive r turns
// from the x axis towards the y axis. r must not be zero.
void arcstep_(const float* x0, const float* y0, const float* r, const float* cx, const float* cy, const float* step,
              float* px, float* py)
{
    // b is the sine of half the angle, c the cosine of the whole. For step 50 and radius 100, b is
    // 0.25, c is 0.875 and the sine about 0.484, so (100, 0) about the origin moves to (87.5,
    // 48.4), 50 units away.
    const float b = *step / (2 * std::fabs(*r));
    const float b2 = b * b;
    const float c = 1 - 2 * b2;
    float sn = 0;
    // The tested value is the square of the sine. For a step equal to the diameter it is 0, the
    // sine stays 0 and the point lands opposite.
    if (4 * (b2 - b2 * b2) >= 1e-36f)
        sn = std::copysign(2 * b * std::sqrt(std::fabs(1 - b2)), *r);
    const float dx = *x0 - *cx, dy = *y0 - *cy;
    *px = *cx + c * dx - sn * dy;
    *py = *cy + sn * dx + c * dy;
}

namespace {

// Whether point p lies within the collinearity limit of the line from a to
// b, between them.
bool onLineBetween(float px, float py, float ax, float ay, float bx, float by)
{
    const float ux = bx - ax, uy = by - ay, len2 = ux * ux + uy * uy;
    // Ends less than 0.001 unit apart give no usable direction, and the divisions below would fail
    // for equal ends.
    if (len2 < 1e-6f)
        return false;
    const float len = std::sqrt(len2);
    const float dist = std::fabs((px - ax) * uy - (py - ay) * ux) / len;
    // t is the position along the line, 0 at a and 1 at b. From (0, 0) to (100, 0), the point (50,
    // 0.1) passes, while (120, 0) has t = 1.2 and is kept as the tip of a spike.
    const float t = ((px - ax) * ux + (py - ay) * uy) / len2;
    return dist < COLLINEAR && t > 0 && t < 1;
}

// i counts from 1; the points after it move down one place.
void removePoint(int* count, int16_t* kinds, float* x, float* y, int i)
{
    for (int j = i; j < *count; ++j) {
        kinds[j - 1] = kinds[j];
        x[j - 1] = x[j];
        y[j - 1] = y[j];
    }
    --*count;
}

bool cornerOrTangent(int16_t kind)
{
    return kind == KIND_CORNER || kind == KIND_TANGENT;
}

} // namespace

// Looks at each point i with its successor j, counting from 1. After a removal i stays put, so the
// point that moved into its place is tested as well; each such round shortens the list, so the
// loop ends.
void dropcol_(int* count, int16_t* kinds, float* x, float* y)
{
    auto K = [&](int i) { return kinds[i - 1]; };
    auto X = [&](int i) { return x[i - 1]; };
    auto Y = [&](int i) { return y[i - 1]; };
    int i = 1;
    while (i + 1 <= *count) {
        const int j = i + 1;
        if (K(i) == KIND_CURVE || !cornerOrTangent(K(j))) {
            ++i;
            continue;
        }
        if (cornerOrTangent(K(i)) && i - 1 >= 1 && K(i - 1) != KIND_CURVE
            && onLineBetween(X(i), Y(i), X(j), Y(j), X(i - 1), Y(i - 1))) {
            removePoint(count, kinds, x, y, i);
            continue;
        }
        // The start has no predecessor in the list, so its contour's last point m is sought. That
        // point is taken as the closing repeat of the start, and mp before it serves as the
        // neighbour on the other side.
        if (K(i) == KIND_START) {
            int m = i + 1;
            while (m + 1 <= *count && K(m + 1) != KIND_START)
                ++m;
            if (K(m) == KIND_CORNER) {
                const int mp = m - 1;
                // j < mp means at least four points, the closing one included.
                if (j < mp && cornerOrTangent(K(mp)) && onLineBetween(X(i), Y(i), X(j), Y(j), X(mp), Y(mp))) {
                    if (K(j) == KIND_CORNER) {
                        const int16_t jk = K(j);
                        const float jx = X(j), jy = Y(j);
                        // The corner j becomes the new start, and the closing point, now at m - 1,
                        // takes its place and kind. Start (50, 0), corners (100, 0), (100, 80),
                        // (0, 0), (50, 0) become start (100, 0), corners (100, 80), (0, 0), (100,
                        // 0).
                        removePoint(count, kinds, x, y, i);
                        kinds[i - 1] = KIND_START;
                        kinds[m - 2] = jk;
                        x[m - 2] = jx;
                        y[m - 2] = jy;
                    } else {
                        // With a tangent at j the start moves back onto mp instead; removing the
                        // old closing point leaves mp, with its own kind, to close the contour.
                        x[i - 1] = X(mp);
                        y[i - 1] = Y(mp);
                        removePoint(count, kinds, x, y, m);
                    }
                    continue;
                }
            }
        }
        ++i;
    }
}

// Stops at the first contour that does not fit; count then holds the number of points already
// written.
void emitres_(ResultOrder& ro, const int* capacity, int* count, int16_t* kinds, float* x, float* y, int* status)
{
    Writer w(ro, *capacity, kinds, x, y);
    for (int i = 1; i <= ro.norder && w.status == 0; ++i) {
        // Numbers above ntr stand for contours copied whole, and for those resend holds a contour
        // number of the store, not a row.
        const int kc = ro.rorder(i);
        if (kc > ro.bt.ntr)
            w.wholeContour(ro.bt.resend(kc));
        else
            w.tracedContour(kc);
    }
    *count = w.count;
    *status = w.status;
}
