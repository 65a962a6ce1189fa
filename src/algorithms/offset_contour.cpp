#include "algorithms/offset_contour.h"
#include "algorithms/point_kinds.h"

#include "algorithms/contouring_params.h"
#include "algorithms/curve_end_tangents.h"
#include "algorithms/offset_loops.h"
#include "outline/fortran_array.h"
#include "outline/geo_primitives.h"
#include "outline/point_arrays.h"
#include "outline/pxb_contour.h"
#include "outline/spline_tangents.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {


// A curve point of the offset, the join mark included.
bool isCurve(int16_t kind)
{
    return kind == KIND_CURVE || kind == CN_MARK_JOIN;
}

// Offset distance for the unit direction whose x part is tx: a horizontal
// direction is offset by the y distance, a vertical one by the x distance.
float directionalDistance(float xdist, float ydist, float tx)
{
    return xdist + (ydist - xdist) * tx * tx;
}

// The point before i in the closed contour F..L: for F the point before the
// closing copy, and the closing copy L (which carries F's real kind) in
// place of F itself.
int predecessor(int i, int F, int L)
{
    int j = i == F ? L - 1 : i - 1;
    return j == F ? L : j;
}

// The start point keeps kind 12: a kind change meant for F goes to its
// closing copy L.
int kindIndex(int i, int F, int L)
{
    return i == F ? L : i;
}

// The outline the corner routines insert into. Each call puts one point
// (kind, position, tangent, spline work) after `after` and tells whether it
// fit; the status says why not.
struct Inserter {
    const int* capacity;
    int* count;
    int16_t* kinds;
    float *x, *y, *tanx, *tany, *spline;
    int* status;
    bool operator()(int after, int16_t kind, float px, float py, float tx, float ty, float work) const
    {
        const int one = 1;
        insafter_(&after, &one, count, capacity, &kind, &px, &py, &tx, &ty, &work, kinds, x, y, tanx, tany, spline,
                  status);
        return *status == 0;
    }
};

// Stored incoming tangent of a corner at c (spline work c-2, c-1), or
// nothing when it was never stored there.
bool storedIncoming(const float* spline, int c, float* ux, float* uy)
{
    if (c - 2 < 1)
        return false;
    auto W = f1(spline);
    float vx = W[c - 2], vy = W[c - 1];
    // A stored tangent is a unit vector; anything else is left-over work.
    if (std::fabs(vx * vx + vy * vy - 1) > 0.01f)
        return false;
    *ux = vx;
    *uy = vy;
    return true;
}

// The sides of a corner whose mitre lies more than four distances out open
// by less than 2 asin(1/4), about 29 degrees: the cosine of that opening.
const float SHARP_MITRE_COS = 0.875f;

// The curves' own directions at a corner come from controls whose float
// coordinates, some thousands of internal units, lie a few ten-thousandths
// of a unit off; over an arm of a few dozen units that turns a direction by
// up to some 1e-5. Sides whose cross product stays below this turn back on
// each other (a cusp) as far as those directions can tell.
const float OWN_TURN_MIN_CROSS = 1e-4f;

// A mitre's tip lies where the offset lines along the two sides' directions
// cross, and at a sharp corner a degree moves it by several distances. Where
// a side is an input curve and the sides open by less than SHARP_MITRE_COS
// (the tip lies more than four distances out), the curve's own direction at
// the corner replaces the spline's (which follows the curve's first chords),
// as long as the corner still turns outward by more than OWN_TURN_MIN_CROSS;
// at a blunter corner the two move the tip by a fraction of a unit. At a
// cusp, whose curves leave it along one line, the own directions' offset
// lines run parallel and meet nowhere: the spline's, which turn outward by
// the curves' first chords, give the tip. tin arrives from the unmoved
// point (bx, by) before the corner (cx, cy); tout leaves it towards
// (nx, ny).
void owncurvedirections(int16_t before, int16_t after, float bx, float by, float cx, float cy, float nx, float ny,
                        float f, float* tinx, float* tiny, float* toutx, float* touty)
{
    CurveEndTangents* ends = CurveEndTangents::active();
    if (!ends || -(*tinx * *toutx + *tiny * *touty) < SHARP_MITRE_COS)
        return;
    float inx = *tinx, iny = *tiny, outx = *toutx, outy = *touty, ux, uy;
    if (cnbasekind(before) == KIND_CURVE && ends->leaving(cx, cy, bx, by, &ux, &uy)) {
        inx = -ux;
        iny = -uy;
    }
    if (isCurve(after) && ends->leaving(cx, cy, nx, ny, &ux, &uy)) {
        outx = ux;
        outy = uy;
    }
    if ((inx * outy - iny * outx) * f > -OWN_TURN_MIN_CROSS)
        return;
    *tinx = inx;
    *tiny = iny;
    *toutx = outx;
    *touty = outy;
}

enum : int {
    STATUS_POINTS_FULL = 1,  // the working outline has no room for the points
    STATUS_TABLE = 2,        // the contour table is full or lacks a contour
    STATUS_JOIN_FULL = 17,   // the join-point list is full
    SEARCH_NONE = 2,  // a short-edge search that found nothing (not a failure)
    SECT_FOUND = 1,   // a segment's offset meets the line
    SECT_NONE = 2,
    BACK_SEARCH_SEGMENTS = 10,
    FORWARD_SEARCH_SEGMENTS = 4,
};

const float MIN_SEARCH_GAP = 2.0f;       // crossing this far beyond an offset point starts a search
const float SEARCH_CORNER_STEP = 5.0f;   // the corner put beside a found segment's offset
const float MITRE_LINE_LENGTH = 10.0f;   // second point of an offset line along its tangent
const float ROUND_PIECE_ANGLE = 0.5235988f;  // one piece of a round corner turns at most this far
const float ROUND_MIN_DISTANCE = 80.0f;  // below this, round corners are mitred instead
const float INNER_PUSH = 1.1f;           // unequal distances push an inner pair apart by this much more
const float INNER_MIN_CROSS = 0.001f;

} // namespace

void offsetpt_(float* x, float* y, const float* tx, const float* ty, const float* xdist, const float* ydist,
               const float* factor)
{
    float X = *xdist, Y = *ydist, f = *factor;
    if (X == Y) {
        *x += -X * *ty * f;
        *y += Y * *tx * f;
        return;
    }
    float sy = *ty >= 0 ? 1.0f : -1.0f, sx = *tx >= 0 ? 1.0f : -1.0f;
    *x += -X * f * sy * std::sqrt(std::fabs(*ty));
    *y += Y * f * sx * std::sqrt(std::fabs(*tx));
}

void innercorner_(const int* capacity, int* count, int16_t* kinds, float* x, float* y, float* tx, float* ty,
                  float* work, int* i, const float* tinx, const float* tiny, const float* toutx, const float* touty,
                  const float* factor, const float* xdist, const float* ydist, int* status)
{
    auto X = f1(x);
    auto Y = f1(y);
    auto W = f1(work);
    const Inserter insert{capacity, count, kinds, x, y, tx, ty, work, status};
    const int I = *i;
    const float f = *factor, px = X[I], py = Y[I];
    const float din = directionalDistance(*xdist, *ydist, *tinx);
    const float dout = directionalDistance(*xdist, *ydist, *toutx);
    const float dot = *tinx * *toutx + *tiny * *touty;
    const float cross = *tinx * *touty - *tiny * *toutx;
    // With unequal distances the two offset lines need not cross where the
    // points land: both ends are pushed on so that the pair still crosses.
    float e1 = 0, e2 = 0;
    if (nint_(*xdist) != nint_(*ydist) && dot > 0 && std::fabs(cross) > INNER_MIN_CROSS) {
        e1 = std::fabs(dot * din / cross);
        e2 = std::fabs(dot * dout / cross);
    }
    const float qx = px + f * dout * -*touty - INNER_PUSH * e2 * *toutx;
    const float qy = py + f * dout * *toutx - INNER_PUSH * e2 * *touty;
    if (!insert(I, CN_MARK_INNER_PAIR, qx, qy, *toutx, *touty, W[I]))
        return;
    X[I] = px + f * din * -*tiny + INNER_PUSH * e1 * *tinx;
    Y[I] = py + f * din * *tinx + INNER_PUSH * e1 * *tiny;
    *i = I + 1;
}

void roundcorner_(const int* capacity, int* count, int16_t* kinds, float* x, float* y, float* tx, float* ty,
                  float* work, int* i, const float* tinx, const float* tiny, const float* toutx, const float* touty,
                  const int* first, int* last, const float* factor, int* status)
{
    auto K = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    auto TX = f1(tx);
    auto TY = f1(ty);
    auto W = f1(work);
    const int I = *i, F = *first;
    int L = *last;
    const float f = *factor, px = X[I], py = Y[I];
    // The arc runs at the pass's distances: a circle of radius xdist when
    // they are equal, otherwise the curve offsetpt_ follows for the other
    // points, so that the x and the y distance both hold at the corner.
    auto arcPoint = [&](float nx, float ny, float* ax, float* ay) {
        const float tx = f * ny, ty = -f * nx;
        *ax = px;
        *ay = py;
        offsetpt_(ax, ay, &tx, &ty, &cnpar.xdist, &cnpar.ydist, &f);
    };
    float mx = 0, my = 0;
    arcPoint(-f * *tiny, f * *tinx, &mx, &my);
    const float dot = *tinx * *toutx + *tiny * *touty;
    const float cross = *tinx * *touty - *tiny * *toutx;
    float theta = std::atan2(cross, dot);
    theta = angnorm_(&theta);
    // At most six pieces: the turn is folded into half a turn either way
    // (and a turn that is no number takes the most).
    const float turn = std::fabs(theta);
    // A corner that hardly turns (a point on a straight stretch, or nearly)
    // moves like its neighbours and stays a corner. An arc end put beside it
    // would merge with it into a curve point (cleancont_ makes two tangent
    // points within mergetol2 in x and y one curve point), and the fit would
    // bend the straight edges there.
    if (turn * std::max(cnpar.xdist, cnpar.ydist) < std::sqrt(2.0f) * cnpar.mergetol2) {
        X[I] = mx;
        Y[I] = my;
        TX[I] = *tinx;
        TY[I] = *tiny;
        *status = 0;
        return;
    }
    const int pieces = turn < 6 * ROUND_PIECE_ANGLE ? int(turn / ROUND_PIECE_ANGLE) + 1 : 6;
    const float step = theta / float(pieces);
    const int j = predecessor(I, F, L);
    const int16_t ownKind = isCurve(K[j]) ? KIND_CURVE : KIND_TANGENT;

    int16_t nk[6];
    float nx[6], ny[6], na[6], nb[6], nc[6];
    const float phi0 = std::atan2(*tinx * f, -*tiny * f);
    const float travel = step >= 0 ? 1.0f : -1.0f;
    for (int m = 1; m < pieces; ++m) {
        float phi = phi0 + float(m) * step;
        nk[m - 1] = KIND_CURVE;
        arcPoint(std::cos(phi), std::sin(phi), &nx[m - 1], &ny[m - 1]);
        na[m - 1] = -travel * std::sin(phi);
        nb[m - 1] = travel * std::cos(phi);
        nc[m - 1] = W[I];
    }
    const int e = pieces - 1;
    nk[e] = I + 1 <= L && isCurve(K[I + 1]) ? KIND_CURVE : KIND_TANGENT;
    arcPoint(-f * *touty, f * *toutx, &nx[e], &ny[e]);
    na[e] = *toutx;
    nb[e] = *touty;
    nc[e] = W[I];
    int p = I, n = pieces;
    insafter_(&p, &n, count, capacity, nk, nx, ny, na, nb, nc, kinds, x, y, tx, ty, work, status);
    if (*status != 0)
        return;
    L += pieces;
    X[I] = mx;
    Y[I] = my;
    TX[I] = *tinx;
    TY[I] = *tiny;
    K[kindIndex(I, F, L)] = ownKind;
    *i = I + pieces;
    *last = L;
}

void segoffsect_(const int16_t* kinds, const float* x, const float* y, const float* tx, const float* ty,
                 const float* work, const int* i, const int* a, const int* b, const float* factor,
                 const float* tinx, const float* tiny, const float* l1x, const float* l1y, const float* l2x,
                 const float* l2y, float* sx, float* sy, float* dx, float* dy, int* status)
{
    auto K = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    auto TX = f1(tx);
    auto TY = f1(ty);
    const int A = *a, B = *b, I = *i;
    const float f = *factor;
    float len;
    // Start of the segment's offset: the point itself once it is offset.
    float t0x, t0y;
    if (isCurve(K[A])) {
        t0x = TX[A];
        t0y = TY[A];
    } else {
        unitvec_(&X[A], &Y[A], &X[B], &Y[B], &len, &t0x, &t0y);
    }
    float p0x = X[A], p0y = Y[A];
    if (A >= I) {
        float d = directionalDistance(cnpar.xdist, cnpar.ydist, t0x);
        p0x += f * d * -t0y;
        p0y += f * d * t0x;
    }
    float t1x, t1y;
    if (K[B] != KIND_CORNER && K[B] != CN_MARK_INNER_PAIR) {
        t1x = TX[B];
        t1y = TY[B];
    } else if (isCurve(K[A]) && storedIncoming(work, B, &t1x, &t1y)) {
    } else if (B == I) {
        t1x = *tinx;
        t1y = *tiny;
    } else {
        unitvec_(&X[A], &Y[A], &X[B], &Y[B], &len, &t1x, &t1y);
    }
    float p1x = X[B], p1y = Y[B];
    if (B >= I) {
        float d = directionalDistance(cnpar.xdist, cnpar.ydist, t1x);
        p1x += f * d * -t1y;
        p1y += f * d * t1x;
    }
    *status = SECT_NONE;
    if (isCurve(K[A]) || isCurve(K[B])) {
        float jx, jy, r0, c0x, c0y, r1, c1x, c1y;
        int fit = 1;
        legfit_(&p0x, &p0y, &t0x, &t0y, &p1x, &p1y, &t1x, &t1y, &jx, &jy, &r0, &c0x, &c0y, &r1, &c1x, &c1y, &fit);
        if (fit == 0) {
            const float arcs[2][7] = {{c0x, c0y, r0, p0x, p0y, jx, jy}, {c1x, c1y, r1, jx, jy, p1x, p1y}};
            for (const auto& arc : arcs) {
                float r = std::fabs(arc[2]), ax, ay, bx, by;
                int met = 0;
                circline_(&arc[0], &arc[1], &r, l1x, l1y, l2x, l2y, &ax, &ay, &bx, &by, &met);
                if (met != 1)
                    continue;
                float da = (ax - p0x) * (ax - p0x) + (ay - p0y) * (ay - p0y);
                float db = (bx - p0x) * (bx - p0x) + (by - p0y) * (by - p0y);
                float qx = da <= db ? ax : bx, qy = da <= db ? ay : by;
                bool ahead = t0x * (qx - arc[3]) + t0y * (qy - arc[4]) > 0;
                bool before = t0x * (arc[5] - qx) + t0y * (arc[6] - qy) > 0;
                if (!ahead || !before)
                    continue;
                float ux = -(qy - arc[1]), uy = qx - arc[0];
                float n = std::sqrt(ux * ux + uy * uy);
                if (n == 0)
                    continue;
                ux /= n;
                uy /= n;
                if (ux * t0x + uy * t0y < 0) {
                    ux = -ux;
                    uy = -uy;
                }
                *sx = qx;
                *sy = qy;
                *dx = ux;
                *dy = uy;
                *status = SECT_FOUND;
                return;
            }
        }
    }
    float qx, qy;
    int met = 0;
    segsect_(&p0x, &p0y, &p1x, &p1y, l1x, l1y, l2x, l2y, &qx, &qy, &met);
    if (met != 0)
        return;
    if (t0x * (qx - p0x) + t0y * (qy - p0y) <= 0 || t0x * (p1x - qx) + t0y * (p1y - qy) <= 0)
        return;
    *sx = qx;
    *sy = qy;
    unitvec_(&qx, &qy, &p1x, &p1y, &len, dx, dy);
    *status = SECT_FOUND;
}

void backsearch_(const int* capacity, int* count, int16_t* kinds, float* x, float* y, float* tx, float* ty,
                 float* work, int* i, const float* tinx, const float* tiny, const float* toutx, const float* touty,
                 const int* first, int* last, const float* factor, const float* l1x, const float* l1y,
                 const float* l2x, const float* l2y, int* status)
{
    auto K = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    auto W = f1(work);
    const Inserter insert{capacity, count, kinds, x, y, tx, ty, work, status};
    int I = *i, L = *last;
    const int F = *first;
    const float f = *factor;
    // The walk runs round the closed contour, on which F and L are one
    // position: it starts at the corner, never passes it again and stays
    // inside F+1..L.
    const int corner = I == F ? L : I;
    auto before = [&](int o) { return o == F + 1 ? L : o - 1; };
    int o = corner, a = 0;
    float hx = 0, hy = 0, ux = 0, uy = 0;
    bool found = false;
    for (int walked = 0; walked < BACK_SEARCH_SEGMENTS && !found; ++walked) {
        a = before(o);
        if (a == corner)
            break;
        int met = SECT_NONE;
        segoffsect_(kinds, x, y, tx, ty, work, &I, &a, &o, factor, tinx, tiny, l1x, l1y, l2x, l2y, &hx, &hy, &ux,
                    &uy, &met);
        if (met == SECT_FOUND)
            found = true;
        else
            o = a;
    }
    if (!found) {
        *status = SEARCH_NONE;
        return;
    }
    const bool curveBefore = isCurve(K[a]);
    // Every point from the found segment's end up to the corner collapses
    // onto the crossing; one not offset yet goes where its own offset will
    // bring it there.
    const float d = directionalDistance(cnpar.xdist, cnpar.ydist, ux);
    for (int q = corner;; q = before(q)) {
        if (q == L) {
            X[F] = X[L] = hx;
            Y[F] = Y[L] = hy;
            K[L] = KIND_CORNER;
        } else if (q > I) {
            X[q] = hx - f * d * -uy;
            Y[q] = hy - f * d * ux;
            K[q] = KIND_CORNER;
        } else {
            X[q] = hx;
            Y[q] = hy;
            if (q != F)
                K[q] = KIND_CORNER;
        }
        if (q == o)
            break;
    }
    *status = 0;
    if (curveBefore) {
        // The offset curve arrives at the crossing along U and a short line
        // goes on in the same direction: a smooth junction.
        K[o == F ? L : o] = KIND_TANGENT;
        if (!insert(I, KIND_CORNER, hx + SEARCH_CORNER_STEP * ux, hy + SEARCH_CORNER_STEP * uy, ux, uy, W[I]))
            return;
        ++I;
        ++L;
    }
    if (I + 1 <= L && isCurve(K[I + 1])) {
        if (!insert(I, KIND_TANGENT, *l2x, *l2y, *toutx, *touty, W[I]))
            return;
        ++I;
        ++L;
    }
    *i = I;
    *last = L;
}

void fwdsearch_(const int* capacity, int* count, int16_t* kinds, float* x, float* y, float* tx, float* ty,
                float* work, int* i, const float* tinx, const float* tiny, const float* toutx, const float* touty,
                const int* first, int* last, const float* factor, const float* l1x, const float* l1y,
                const float* l2x, const float* l2y, int* status)
{
    (void)toutx;
    (void)touty;
    (void)l2x;
    (void)l2y;
    auto K = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    auto W = f1(work);
    const Inserter insert{capacity, count, kinds, x, y, tx, ty, work, status};
    int I = *i, L = *last;
    const int F = *first;
    // Segments from the corner on; the one leaving L runs to F+1 and ends
    // the walk (from F it would be the first segment again).
    int k = I, e = 0;
    float hx = 0, hy = 0, ux = 0, uy = 0;
    bool found = false;
    for (int walked = 0; walked < FORWARD_SEARCH_SEGMENTS; ++walked) {
        if (k == L && I == F)
            break;
        e = k == L ? F + 1 : k + 1;
        int met = SECT_NONE;
        segoffsect_(kinds, x, y, tx, ty, work, &I, &k, &e, factor, tinx, tiny, l1x, l1y, l2x, l2y, &hx, &hy, &ux,
                    &uy, &met);
        if (met == SECT_FOUND) {
            found = true;
            break;
        }
        if (k == L)
            break;
        k = e;
    }
    if (!found) {
        *status = SEARCH_NONE;
        return;
    }
    const float zx = hx - SEARCH_CORNER_STEP * ux, zy = hy - SEARCH_CORNER_STEP * uy;
    const bool wrapped = k == L;
    const bool curveAfter = !wrapped && isCurve(K[e]);
    if (k == I) {
        if (isCurve(K[predecessor(I, F, L)])) {
            K[kindIndex(I, F, L)] = KIND_TANGENT;
            X[I] = *l1x;
            Y[I] = *l1y;
        } else {
            X[I] = zx;
            Y[I] = zy;
        }
    } else {
        for (int q = I; q <= k; ++q) {
            X[q] = zx;
            Y[q] = zy;
            if (q != F)
                K[q] = KIND_CORNER;
        }
        if (wrapped) {
            X[F] = zx;
            Y[F] = zy;
        }
    }
    if (!insert(k, KIND_CORNER, zx, zy, ux, uy, W[I]))
        return;
    ++L;
    I = k + 1;
    if (curveAfter) {
        // The line from the corner meets the offset curve along its own
        // direction: the meeting point is kept as a smooth junction so that
        // the curve starts where its offset was found.
        if (!insert(I, KIND_TANGENT, hx, hy, ux, uy, W[I]))
            return;
        ++L;
        ++I;
    }
    *i = I;
    *last = L;
}

void mitrecorner_(const int* capacity, int* count, int16_t* kinds, float* x, float* y, float* tx, float* ty,
                  float* work, int* i, const float* tinx, const float* tiny, const float* toutx, const float* touty,
                  const int* first, int* last, const float* factor, int* status)
{
    auto K = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    auto W = f1(work);
    const Inserter insert{capacity, count, kinds, x, y, tx, ty, work, status};
    int I = *i, L = *last;
    const int F = *first;
    *status = 0;
    float p1x = X[I], p1y = Y[I], p2x = X[I], p2y = Y[I];
    offsetpt_(&p1x, &p1y, tinx, tiny, &cnpar.xdist, &cnpar.ydist, factor);
    offsetpt_(&p2x, &p2y, toutx, touty, &cnpar.xdist, &cnpar.ydist, factor);
    const float q1x = p1x + MITRE_LINE_LENGTH * *tinx, q1y = p1y + MITRE_LINE_LENGTH * *tiny;
    const float q2x = p2x + MITRE_LINE_LENGTH * *toutx, q2y = p2y + MITRE_LINE_LENGTH * *touty;
    float hx, hy;
    int met = 0;
    segsect_(&p1x, &p1y, &q1x, &q1y, &p2x, &p2y, &q2x, &q2y, &hx, &hy, &met);
    if (met != 0) {
        // Parallel or degenerate offset lines: both offset points stay.
        if (!insert(I, KIND_CORNER, p2x, p2y, *toutx, *touty, W[I]))
            return;
        X[I] = p1x;
        Y[I] = p1y;
        *i = I + 1;
        *last = L + 1;
        return;
    }
    if (cnpar.xdist * cnpar.ydist != 0) {
        float len, ux, uy;
        unitvec_(&hx, &hy, &p1x, &p1y, &len, &ux, &uy);
        // The crossing lies behind the incoming offset point: the incoming
        // edge is too short for the distance, and an earlier segment's
        // offset meets the outgoing line first.
        if (len > MIN_SEARCH_GAP && *tinx * ux + *tiny * uy > 0) {
            backsearch_(capacity, count, kinds, x, y, tx, ty, work, i, tinx, tiny, toutx, touty, first, last,
                        factor, &p2x, &p2y, &q2x, &q2y, status);
            if (*status != SEARCH_NONE)
                return;
        }
        unitvec_(&p2x, &p2y, &hx, &hy, &len, &ux, &uy);
        if (len > MIN_SEARCH_GAP && *toutx * ux + *touty * uy > 0) {
            fwdsearch_(capacity, count, kinds, x, y, tx, ty, work, i, tinx, tiny, toutx, touty, first, last, factor,
                       &p1x, &p1y, &q1x, &q1y, status);
            if (*status != SEARCH_NONE)
                return;
        }
        // Nothing found on either side: the plain mitre.
        *status = 0;
    }
    // The mitre: where the two offset lines cross.
    if (isCurve(K[predecessor(I, F, L)])) {
        if (!insert(I, KIND_CORNER, hx, hy, *toutx, *touty, W[I]))
            return;
        ++L;
        K[kindIndex(I, F, L)] = KIND_CURVE;
        X[I] = p1x;
        Y[I] = p1y;
        ++I;
    } else {
        X[I] = hx;
        Y[I] = hy;
    }
    if (I + 1 <= L && isCurve(K[I + 1])) {
        if (!insert(I, KIND_CURVE, p2x, p2y, *toutx, *touty, W[I]))
            return;
        ++I;
        ++L;
    }
    *i = I;
    *last = L;
}

void dropsmall_(int* count, int16_t* kinds, float* x, float* y, float* a, float* b, float* c, const int* first,
                int* last)
{
    const int F = *first, L = *last;
    if (L < F)
        return;
    int n = L - F + 1;
    float xmin, xmax, ymin, ymax;
    kminmax_(kinds + F - 1, x + F - 1, &n, &xmin, &xmax);
    kminmax_(kinds + F - 1, y + F - 1, &n, &ymin, &ymax);
    if (xmax - xmin > 2 * cnpar.xdist && ymax - ymin > 2 * cnpar.ydist)
        return;
    int p = F - 1;
    delpoints_(&p, &n, x, y, a, b, c, kinds, count);
    *last = F - 1;
}

void offsetcont_(const int* capacity, int* count, int16_t* kinds, float* x, float* y, float* w6, float* w4,
                 float* w5, float* w1, float* w2, float* w3, const int* first, int* last, const float* direction,
                 const float* depth_sign, int* status)
{
    auto K = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    auto TX = f1(w1);
    auto TY = f1(w2);
    const int F = *first;
    int L = *last;
    *status = 0;
    if (L < F)
        return;
    if (F < 1 || L > *count || L - F < 1) {
        *status = STATUS_POINTS_FULL;
        return;
    }
    // Round corners need room for their arcs; small distances mitre.
    const int savedMode = cnpar.cornmode;
    if (cnpar.cornmode == 0 && (cnpar.xdist < ROUND_MIN_DISTANCE || cnpar.ydist < ROUND_MIN_DISTANCE))
        cnpar.cornmode = 1;

    // Tangents come from the kinds without join marks; the copy holds just
    // this contour (and a closing zero), so it never reads past the outline.
    static std::vector<int16_t> plain;
    const int m = L - F + 1;
    try {
        plain.assign(kinds + F - 1, kinds + L);
        plain.push_back(0);
    } catch (const std::bad_alloc&) {
        cnpar.cornmode = savedMode;
        *status = STATUS_POINTS_FULL;
        return;
    }
    unmarkjoin_(&m, plain.data());
    runtangents_(&m, plain.data(), x + F - 1, y + F - 1, w1 + F - 1, w2 + F - 1, w3 + F - 1, w6 + F - 1,
                 w4 + F - 1, w5 + F - 1);

    const float f = -(*direction * *depth_sign * cnpar.dsign);
    float qx = X[L - 1], qy = Y[L - 1];
    for (int i = F; i < L; ++i) {
        const bool corner = K[i] == KIND_CORNER || (K[i] == KIND_START && K[L] == KIND_CORNER);
        if (!corner) {
            qx = X[i];
            qy = Y[i];
            const int t = i == F ? L : i;
            offsetpt_(&X[i], &Y[i], &TX[t], &TY[t], &cnpar.xdist, &cnpar.ydist, &f);
            continue;
        }
        const int j = predecessor(i, F, L);
        const int n = i + 1;
        float len, tinx, tiny, toutx, touty;
        // The point before a corner at F+1 is F itself, whose incoming
        // tangent at F+1 was never stored: the chord stands in for it.
        if (!(cnbasekind(K[j]) == KIND_CURVE && j != L && storedIncoming(w3, j + 1, &tinx, &tiny)))
            unitvec_(&qx, &qy, &X[i], &Y[i], &len, &tinx, &tiny);
        if (isCurve(K[n])) {
            toutx = TX[i];
            touty = TY[i];
        } else {
            unitvec_(&X[i], &Y[i], &X[n], &Y[n], &len, &toutx, &touty);
        }
        const float beforex = qx, beforey = qy;
        qx = X[i];
        qy = Y[i];
        const float cross = tinx * touty - tiny * toutx;
        if (cross * f > 0) {
            innercorner_(capacity, count, kinds, x, y, w1, w2, w3, &i, &tinx, &tiny, &toutx, &touty, &f,
                         &cnpar.xdist, &cnpar.ydist, status);
            if (*status == 0)
                ++L;
        } else if (cnpar.cornmode == 1) {
            owncurvedirections(K[j], K[n], beforex, beforey, X[i], Y[i], X[n], Y[n], f, &tinx, &tiny, &toutx,
                               &touty);
            mitrecorner_(capacity, count, kinds, x, y, w1, w2, w3, &i, &tinx, &tiny, &toutx, &touty, first, &L, &f,
                         status);
        } else {
            roundcorner_(capacity, count, kinds, x, y, w1, w2, w3, &i, &tinx, &tiny, &toutx, &touty, first, &L, &f,
                         status);
        }
        if (*status == STATUS_POINTS_FULL)
            break;
    }
    X[L] = X[F];
    Y[L] = Y[F];
    cnpar.cornmode = savedMode;
    *last = L;
}

void offsetpass_(const int* capacity, int* count, int16_t* kinds, float* x, float* y, float* frame1,
                 const int* elem_capacity, int* elem_count, int16_t* skind, float* sx, float* sy, float* frame2,
                 float* w6, float* w4, float* w5, float* w1, float* w2, float* w3, float* w7, float* w8, float* w9,
                 int* ncont, int16_t* table, const int* piece_limit, const int* cndepth, int* clist, int* status,
                 int* record)
{
    auto K = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    auto DEPTH = f1(cndepth);
    *status = 0;
    record[0] = 0;
    const int tableWords = CONTOUR_WORDS * *piece_limit;
    int shift = 0, pieces = 0;
    bool removed = false;
    for (int c = 1; c <= *ncont; ++c) {
        // Contours before this one may have been split into several or
        // removed: the table index moves with them.
        if (pieces > 1)
            shift += pieces - 1;
        if (removed)
            --shift;
        pieces = 0;
        removed = false;
        int index = c + shift, tdir = 0, tdepth = 0, F = 0, L = 0, found = 1;
        getcont_(table, &index, &tdir, &tdepth, &F, &L, &found);
        if (found != 0 || c > *piece_limit) {
            *status = STATUS_TABLE;
            return;
        }
        const bool closed = F >= 1 && L <= *count && L - F > 2 && X[L] == X[F] && Y[L] == Y[F];
        if (closed) {
            const float side = DEPTH[c] % 2 == 0 ? 1.0f : -1.0f;
            if (cnpar.dsign * side < 0)
                dropsmall_(count, kinds, x, y, w1, w2, w3, &F, &L);
            float dir = 1;
            if (L >= F) {
                int dirStatus = 0;
                contdir_(kinds, x, y, &F, &L, &dir, &dirStatus);
                if (cnpar.xdist != 0 || cnpar.ydist != 0) {
                    offsetcont_(capacity, count, kinds, x, y, w6, w4, w5, w1, w2, w3, &F, &L, &dir, &side, status);
                    // Curve points that sit on an on-curve point of the input
                    // are remembered where their offsets landed.
                    for (int q = F; q <= L; ++q) {
                        if (K[q] != CN_MARK_JOIN)
                            continue;
                        K[q] = KIND_CURVE;
                        if (cnjoin.nj >= CN_JOIN_CAPACITY) {
                            if (*status == 0)
                                *status = STATUS_JOIN_FULL;
                            continue;
                        }
                        cnjoin.jx[cnjoin.nj] = X[q];
                        cnjoin.jy[cnjoin.nj] = Y[q];
                        ++cnjoin.nj;
                    }
                    if (*status != 0)
                        return;
                    cleancont_(&F, &L, count, x, y, kinds, w6, w4, w5, &cnpar.mergetol1, &cnpar.mergetol2);
                }
            }
            const int idir = dir < 0 ? -1 : 1;
            const int depth = DEPTH[c];
            offsetpost_(capacity, count, kinds, x, y, frame1, elem_capacity, elem_count, skind, sx, sy, frame2, w6,
                        w4, w5, w1, w2, w3, w7, w8, w9, &idir, &depth, &c, &F, &L, piece_limit, &pieces, clist,
                        status);
            if (*status != 0)
                return;
            removed = L < F;
        }
        int full = 0;
        mkcontab_sized(kinds, *count, table, tableWords, &full);
        if (full != 0) {
            *status = STATUS_TABLE;
            return;
        }
    }
}

void runtangents_(const int* count, const int16_t* kinds, const float* x, const float* y, float* tx, float* ty,
                  float* work, float* chlen, float* chx, float* chy)
{
    auto K = f1(kinds);
    int n = *count;
    // Each contour (from a start point to the point before the next one) is
    // handed to the spline with its own first and last point, so a run never
    // reads across into its neighbour.
    int first = 1;
    while (first < n) {
        int last = first + 1;
        while (last < n && K[last + 1] != KIND_START)
            ++last;
        int s = first;
        while (s < last) {
            int e = s + 1;
            while (e < last && K[e] == KIND_CURVE)
                ++e;
            if (e - s >= 2)
                splinetan_(&s, &e, &first, &last, kinds, x, y, tx, ty, work, chx, chy, chlen);
            s = e;
        }
        first = last + 1;
    }
}

void unmarkjoin_(const int* count, int16_t* kinds)
{
    auto K = f1(kinds);
    for (int i = 1; i <= *count; ++i)
        if (K[i] == CN_MARK_JOIN)
            K[i] = KIND_CURVE;
}

void insafter_(const int* p, const int* n, int* count, const int* capacity, const int16_t* new_kinds,
               const float* new_x, const float* new_y, const float* new_a, const float* new_b, const float* new_c,
               int16_t* kinds, float* x, float* y, float* a, float* b, float* c, int* status)
{
    int at = *p, add = *n, have = *count;
    // Room is checked before anything moves: a refused insertion leaves the
    // outline exactly as it was.
    if (at < 0 || at > have || add < 0 || have + add >= *capacity) {
        *status = STATUS_POINTS_FULL;
        return;
    }
    *status = 0;
    if (add == 0)
        return;
    std::copy_backward(kinds + at, kinds + have, kinds + have + add);
    std::copy_backward(x + at, x + have, x + have + add);
    std::copy_backward(y + at, y + have, y + have + add);
    std::copy_backward(a + at, a + have, a + have + add);
    std::copy_backward(b + at, b + have, b + have + add);
    std::copy_backward(c + at, c + have, c + have + add);
    std::copy(new_kinds, new_kinds + add, kinds + at);
    std::copy(new_x, new_x + add, x + at);
    std::copy(new_y, new_y + add, y + at);
    std::copy(new_a, new_a + add, a + at);
    std::copy(new_b, new_b + add, b + at);
    std::copy(new_c, new_c + add, c + at);
    *count = have + add;
}

void delpoints_(const int* p, const int* n, float* x, float* y, float* a, float* b, float* c, int16_t* kinds,
                int* count)
{
    int at = *p, have = *count;
    if (at < 0 || at >= have || *n <= 0)
        return;
    // Never more than the points that follow p.
    int drop = std::min(*n, have - at);
    int from = at + drop;
    std::copy(kinds + from, kinds + have, kinds + at);
    std::copy(x + from, x + have, x + at);
    std::copy(y + from, y + have, y + at);
    std::copy(a + from, a + have, a + at);
    std::copy(b + from, b + have, b + at);
    std::copy(c + from, c + have, c + at);
    *count = have - drop;
}
