#include "algorithms/offset_elements.h"
#include "algorithms/point_kinds.h"

#include "algorithms/box_grid.h"
#include "algorithms/contour_grouping.h"
#include "algorithms/contouring_params.h"
#include "algorithms/offset_contour.h"
#include "algorithms/offset_loops.h"
#include "algorithms/offset_pass.h"
#include "outline/fortran_array.h"
#include "outline/geo_primitives.h"
#include "outline/point_arrays.h"
#include "outline/pxb_contour.h"
#include "outline/sordan_conic.h"
#include "outline/spline_tangents.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Radii beyond this are no arcs worth the name: the chord stays a line.
const float LARGEST_RADIUS = 5e15f;
// Two elements whose linking element is shorter than this in both
// coordinates count as neighbours: their crossing is the shared point.
const float NEIGHBOUR_SPAN = 1.5f;
// A crossing this close (in both coordinates) to the last one is the same.
const float SAME_CROSSING = 1.0f;
// An arc piece whose end vectors have a cosine below this (about 5 degrees)
// keeps a curve point 2.5 degrees away from the cut.
const float LONG_PIECE_COS = 0.9962f;
// The last point of a split-off piece this close to its start is dropped.
const float CLOSING_SPAN = 1.0f;
// The cut that parted two pieces lies within this of a point of each: the
// crossing's own span, and a last point next to the start that stands for
// the cut.
const float PARTED_SPAN = SAME_CROSSING + CLOSING_SPAN;
// Pieces of a shrinking offset smaller than this are slivers.
const float SLIVER_AREA = 100.0f;
// Short end chords of curve runs below this are lengthened after the pass.
const float SHORT_END_LIMIT = 100.0f;
// A growing offset's pieces are joined where they cross the widest piece at
// most this many times a contour.
const int JOIN_LIMIT = 8;
// A shrinking offset's kept pieces are joined where dropped ones cross them
// at most this many times a contour: each counter a mitre cuts into takes one.
const int SHRINK_JOIN_LIMIT = 64;

const int16_t KIND_JUNCTION = 0;

// The scratch kinds and the start list of the pass.
int16_t passkinds[ELEM_SCRATCH];
int passstarts[ELEM_SCRATCH];

// The last crossing point accepted while one contour is split; none at the
// start of each contour, so that no crossing is mistaken for one at (0, 0).
struct LastCrossing {
    bool set = false;
    float x = 0, y = 0;
};
LastCrossing lastcross;
// Contours the split of one offset contour may still add before it has more
// pieces than its limit (and fails anyway).
int splitroom = 0;

int elemType(int16_t code) { return code / ELEM_TYPE_UNIT; }
int elemBase(int16_t code) { return code % ELEM_TYPE_UNIT; }
bool isArc(int type) { return type == ELEM_ARC_CW || type == ELEM_ARC_CCW; }
int16_t makeCode(int base, int type) { return int16_t(base + ELEM_TYPE_UNIT * type); }

// Base kind of an outline point as an element entry carries it.
int entryKind(int16_t kind)
{
    int b = cnbasekind(kind);
    return b >= 0 && b < ELEM_TYPE_UNIT ? b : KIND_CORNER;
}

// The element list arrays seen from 1.
struct ElemList {
    F1<int16_t> k;
    F1<float> x, y, dx, dy, r;
    int* count;

    // Moves the entries from..count by delta places (the caller has checked
    // the room); count changes by delta.
    void shiftTail(int from, int delta)
    {
        int n = *count;
        if (delta > 0) {
            for (int i = n; i >= from; --i)
                copyEntry(i + delta, i);
        } else if (delta < 0) {
            for (int i = from; i <= n; ++i)
                copyEntry(i + delta, i);
        }
        *count = n + delta;
    }
    void copyEntry(int to, int from)
    {
        ::copyEntry(to, from, k, x, y, dx, dy, r);
    }
    // Removes the entries first..last.
    void remove(int first, int last) { shiftTail(last + 1, -(last - first + 1)); }
};

ElemList elemList(int16_t* skind, float* sx, float* sy, float* w7, float* w8, float* w9, int* count)
{
    return ElemList{f1(skind), f1(sx), f1(sy), f1(w7), f1(w8), f1(w9), count};
}

// Appends one entry when there is room; false when the list is full.
bool pushEntry(ElemList& e, int capacity, int16_t code, float px, float py, float dx, float dy, float r)
{
    if (*e.count >= capacity)
        return false;
    int i = ++*e.count;
    e.k[i] = code;
    e.x[i] = px;
    e.y[i] = py;
    e.dx[i] = dx;
    e.dy[i] = dy;
    e.r[i] = r;
    return true;
}

// The elements of the chord k-1 -> k: a biarc when its end tangents allow
// one, else a straight line. False when the list is full.
bool chordElements(ElemList& e, int capacity, int k, F1<const float> X, F1<const float> Y, F1<const int16_t> K,
                   F1<const float> TX, F1<const float> TY, F1<const float> W)
{
    int bk = entryKind(K[k]), bp = entryKind(K[k - 1]);
    if (bk == KIND_CURVE || bp == KIND_CURVE) {
        float t0x = TX[k - 1], t0y = TY[k - 1], t1x = TX[k], t1y = TY[k];
        if (bk == KIND_CORNER && k >= 3) {
            // A corner ending a curve run: the run's own arriving tangent.
            t1x = W[k - 2];
            t1y = W[k - 1];
        }
        float c = 0, ux = 1, uy = 0;
        unitvec_(&X[k - 1], &Y[k - 1], &X[k], &Y[k], &c, &ux, &uy);
        float s0 = 0, s1 = 0, c0 = 0, c1 = 0;
        int sense = 0;
        // A chord of no length has no arc through it (and would give radii 0).
        if (c > 0)
            legcheck_(&ux, &uy, &t0x, &t0y, &t1x, &t1y, &s0, &s1, &c0, &c1, &sense);
        if (sense != 0 && 1 - c0 > 0 && 1 - c1 > 0) {
            float F = (1 - c1) / (1 - c0);
            float r1 = c / (F * s0 + s1);
            float r0 = F * r1;
            if (std::isfinite(r0) && std::isfinite(r1) && r0 >= 0 && r1 >= 0 && r0 <= LARGEST_RADIUS
                && r1 <= LARGEST_RADIUS) {
                int type = sense > 0 ? ELEM_ARC_CCW : ELEM_ARC_CW;
                if (sense < 0) {
                    r0 = -r0;
                    r1 = -r1;
                }
                float c0x = X[k - 1] - r0 * t0y, c0y = Y[k - 1] + r0 * t0x;
                float jx = c0x + r0 * uy, jy = c0y - r0 * ux;
                float c1x = X[k] - r1 * t1y, c1y = Y[k] + r1 * t1x;
                return pushEntry(e, capacity, makeCode(KIND_JUNCTION, type), jx, jy, X[k - 1] - c0x,
                                 Y[k - 1] - c0y, std::fabs(r0))
                    && pushEntry(e, capacity, makeCode(bk, type), X[k], Y[k], jx - c1x, jy - c1y, std::fabs(r1));
            }
        }
    }
    return pushEntry(e, capacity, makeCode(bk, ELEM_LINE), X[k], Y[k], 0, 0, 0);
}

// Where the element a0 -> a1 starts; its circle when it is an arc.
struct Piece {
    float ax, ay, bx, by;
    int type;
    bool arc;
    float cx = 0, cy = 0, r = 0;
};

Piece pieceAt(const int16_t* skind, const float* sx, const float* sy, const float* w7, const float* w8,
              const float* w9, int a0, int a1)
{
    auto K = f1(skind);
    auto X = f1(sx);
    auto Y = f1(sy);
    Piece p{X[a0], Y[a0], X[a1], Y[a1], elemType(K[a1]), false};
    p.arc = isArc(p.type) && f1(w9)[a1] > 0;
    if (p.arc) {
        p.cx = X[a0] - f1(w7)[a1];
        p.cy = Y[a0] - f1(w8)[a1];
        p.r = f1(w9)[a1];
    }
    return p;
}

Piece pieceOf(const ElemList& e, int a0, int a1)
{
    return pieceAt(e.k.p, e.x.p, e.y.p, e.dx.p, e.dy.p, e.r.p, a0, a1);
}

// The box of the element from entry i to entry j, grown so that elements
// whose boxes are apart cannot cross: a crossing point the picker takes lies
// within an element's length (plus its tolerance) of both its ends, and a
// line's within the segment test's window.
using ElemBox = GridBox;

ElemBox elemBox(const ElemList& e, int i, int j)
{
    const float tol = 2 * std::max(geo_tolerances.extent_tol, geo_tolerances.window_tol);
    float x0 = std::min(e.x[i], e.x[j]), x1 = std::max(e.x[i], e.x[j]);
    float y0 = std::min(e.y[i], e.y[j]), y1 = std::max(e.y[i], e.y[j]);
    float m = tol;
    if (isArc(elemType(e.k[j])))
        m += std::hypot(x1 - x0, y1 - y0);
    return {x0 - m, x1 + m, y0 - m, y1 + m};
}

// A grid kept over splits is made again once this many elements lie in
// none of its spans, or its spans are this many.
const int GRID_LOOSE_LIMIT = 12;
const size_t GRID_SPAN_LIMIT = 4;

// Whether two elements can cross at all: their grown boxes meet.
bool mayCross(const ElemBox& a, const ElemBox& b)
{
    return !(a.x1 < b.x0 || b.x1 < a.x0 || a.y1 < b.y0 || b.y1 < a.y0);
}

bool shortElement(const ElemList& e, int from, int to)
{
    return std::fabs(e.x[to] - e.x[from]) < NEIGHBOUR_SPAN && std::fabs(e.y[to] - e.y[from]) < NEIGHBOUR_SPAN;
}

// Cosine of the angle between the radii to two points of a circle; 1 when
// either radius vanishes (the piece counts as short).
float radiusCos(float cx, float cy, float px, float py, float qx, float qy)
{
    double ax = double(px) - cx, ay = double(py) - cy, bx = double(qx) - cx, by = double(qy) - cy;
    double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    if (!(la > 0) || !(lb > 0) || !std::isfinite(la * lb))
        return 1.0f;
    return float((ax * bx + ay * by) / (la * lb));
}

// The point of an arc's circle a small angle from X, after X along the arc's
// travel (ahead = true) or before it.
void pointBeside(const Piece& p, float X, float Y, bool ahead, float& px, float& py)
{
    static const double delta = std::acos(double(LONG_PIECE_COS)) / 2;
    double vx = double(X) - p.cx, vy = double(Y) - p.cy, len = std::hypot(vx, vy);
    double sense = p.type == ELEM_ARC_CCW ? 1.0 : -1.0;
    double a = std::atan2(vy, vx) + (ahead ? sense : -sense) * delta;
    if (!(len > 0))
        a = 0;
    px = float(p.cx + p.r * std::cos(a));
    py = float(p.cy + p.r * std::sin(a));
}

// The two contours of a split, laid out in the scratch arrays: position,
// code and, for an arc entry, its circle (centre and radius).
struct SplitLayout {
    F1<float> x, y, cx, cy, r;
    F1<int16_t> k;
    int capacity;
    int n = 0;
    bool full = false;

    void add(int16_t code, float px, float py, float ccx = 0, float ccy = 0, float rr = 0)
    {
        if (n >= capacity) {
            full = true;
            return;
        }
        ++n;
        k[n] = code;
        x[n] = px;
        y[n] = py;
        cx[n] = ccx;
        cy[n] = ccy;
        r[n] = rr;
    }
    void add(int16_t code, float px, float py, const Piece& p) { add(code, px, py, p.cx, p.cy, p.r); }
    // Copies the list entry i; an arc entry takes its circle from its
    // predecessor in the list, so that it keeps it after the move.
    void copy(const ElemList& e, int i, int16_t code)
    {
        if (isArc(elemType(code)) && i > 1)
            add(code, e.x[i], e.y[i], e.x[i - 1] - e.dx[i], e.y[i - 1] - e.dy[i], e.r[i]);
        else
            add(code, e.x[i], e.y[i]);
    }
};

// The crossing elemcross_ finds of pieces A and B, given the reaches of
// their chords (pickreach of their ends).
void crossPieces(const Piece& A, const PickReach& reachA, const Piece& B, const PickReach& reachB, float* X, float* Y,
                 int* status)
{
    *status = 1;
    // A crossing just made lies on the end of the elements it cut: read as
    // lines they meet there only, not again on the circles. An element
    // with one end there still meets the others on its circle: its chord
    // strays from a wide arc by up to the arc's bulge, and a crossing
    // found on the chord lies that far from the one the circle gives.
    auto isLast = [&](float px, float py) { return px == *X && py == *Y; };
    bool aArc = A.arc, bArc = B.arc;
    if ((isLast(A.ax, A.ay) || isLast(A.bx, A.by)) && (isLast(B.ax, B.ay) || isLast(B.bx, B.by)))
        aArc = bArc = false;
    float px = 0, py = 0, qx = 0, qy = 0;
    int st = 0;
    if (!aArc && !bArc) {
        segsectbox_(&A.ax, &A.ay, &A.bx, &A.by, &B.ax, &B.ay, &B.bx, &B.by, &px, &py, &st);
        // Coordinates near the float range can overflow into no point at all.
        if (st > 1 && std::isfinite(px) && std::isfinite(py)) {
            *X = px;
            *Y = py;
            *status = 0;
        }
        return;
    }
    // No point the picker would take: the circles need not be met.
    if (!pickmeet(reachA, reachB))
        return;
    if (aArc != bArc) {
        const Piece& arc = aArc ? A : B;
        const Piece& line = aArc ? B : A;
        circline_(&arc.cx, &arc.cy, &arc.r, &line.ax, &line.ay, &line.bx, &line.by, &px, &py, &qx, &qy, &st);
        if (st != 1 && st != 2)
            return;
    } else {
        int orientation = A.type == ELEM_ARC_CCW ? 1 : -1;
        circsect_(&A.cx, &A.cy, &A.r, &orientation, &B.cx, &B.cy, &B.r, &px, &py, &qx, &qy, &st);
        if (st != 2)
            return;
    }
    float rx = 0, ry = 0;
    pickpt_(&A.ax, &A.ay, &A.bx, &A.by, &B.ax, &B.ay, &B.bx, &B.by, &px, &py, &qx, &qy, &rx, &ry, &st);
    if (st == 0 && std::isfinite(rx) && std::isfinite(ry)) {
        *X = rx;
        *Y = ry;
        *status = 0;
    }
}

// An arc that bulges less than this (internal units) from its chord is read
// as its chord: the chord of an arc a fraction of a unit long on a wide
// circle runs the way its ends were rounded, and which side of it the arc
// lies on is lost.
const double FLAT_ARC_SAGITTA = 0.05;

bool flatArc(const ElemList& e, int i)
{
    const double cx = double(e.x[i]) - e.x[i - 1], cy = double(e.y[i]) - e.y[i - 1];
    return !isArc(elemType(e.k[i])) || !(e.r[i] > 0) || cx * cx + cy * cy < 8 * FLAT_ARC_SAGITTA * e.r[i];
}

// Whether the point lies inside the contour s..t of the list, its arcs taken
// as arcs: the parity of the crossings of a ray to the right. An arc crosses
// the ray as often as its chord does, once more where the point lies in the
// circular segment between them.
bool insidePiece(const ElemList& e, int s, int t, double px, double py)
{
    bool inside = false;
    for (int i = s + 1; i <= t; ++i) {
        const double ax = e.x[i - 1], ay = e.y[i - 1], bx = e.x[i], by = e.y[i];
        const int type = elemType(e.k[i]);
        // An element the ray cannot meet: an arc bulges from its chord by no
        // more than the chord's length.
        const double grow = isArc(type) ? std::fabs(bx - ax) + std::fabs(by - ay) : 0;
        if (py < std::min(ay, by) - grow || py > std::max(ay, by) + grow || px > std::max(ax, bx) + grow)
            continue;
        if ((ay > py) != (by > py) && ax + (py - ay) * (bx - ax) / (by - ay) > px)
            inside = !inside;
        if (flatArc(e, i))
            continue;
        const double cx = ax - e.dx[i], cy = ay - e.dy[i], r = e.r[i];
        const double side = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
        // A counter-clockwise arc lies right of its chord, a clockwise one left.
        const bool arcSide = type == ELEM_ARC_CCW ? side < 0 : side > 0;
        if (arcSide && (px - cx) * (px - cx) + (py - cy) * (py - cy) < r * r)
            inside = !inside;
    }
    return inside;
}

// The point a fraction f along element i (from entry i - 1 to entry i).
void pointAlong(const ElemList& e, int i, double f, double& px, double& py)
{
    const double ax = e.x[i - 1], ay = e.y[i - 1], bx = e.x[i], by = e.y[i];
    const int type = elemType(e.k[i]);
    if (flatArc(e, i)) {
        px = ax + f * (bx - ax);
        py = ay + f * (by - ay);
        return;
    }
    const double cx = ax - e.dx[i], cy = ay - e.dy[i];
    const double a0 = std::atan2(ay - cy, ax - cx), a1 = std::atan2(by - cy, bx - cx);
    const double sense = type == ELEM_ARC_CCW ? 1 : -1;
    double sweep = sense * (a1 - a0);
    if (sweep < 0)
        sweep += 2 * M_PI;
    const double a = a0 + sense * f * sweep;
    px = cx + e.r[i] * std::cos(a);
    py = cy + e.r[i] * std::sin(a);
}

int16_t promoted(int16_t code)
{
    return elemBase(code) == KIND_JUNCTION ? makeCode(KIND_CURVE, elemType(code)) : code;
}

// Whether the arc of p from (fx, fy) to (tx, ty) is long enough to keep a
// curve point beside a cut.
bool longArc(const Piece& p, float fx, float fy, float tx, float ty)
{
    return p.arc && radiusCos(p.cx, p.cy, fx, fy, tx, ty) < LONG_PIECE_COS;
}

// Arrives along p at the cut (cx, cy) from the entry `from`, the last one
// written: a long arc keeps a curve point beside the cut, a short one makes
// that entry (unless it starts the contour) a curve point; then the cut, a
// corner.
void arriveAtCut(SplitLayout& out, const ElemList& e, const Piece& p, int from, bool contourStart, float cx,
                 float cy)
{
    if (p.arc) {
        if (longArc(p, e.x[from], e.y[from], cx, cy)) {
            float px, py;
            pointBeside(p, cx, cy, false, px, py);
            out.add(makeCode(KIND_CURVE, p.type), px, py, p);
        } else if (out.n > 0 && !contourStart) {
            out.k[out.n] = promoted(out.k[out.n]);
        }
    }
    out.add(makeCode(KIND_CORNER, p.type), cx, cy, p);
}

// Leaves the cut (cx, cy) along p towards the entry `to`: a long arc keeps a
// curve point beside the cut. Returns the code `to` takes (the end of a
// short arc becomes a curve point).
int16_t leaveCut(SplitLayout& out, const ElemList& e, const Piece& p, int to, float cx, float cy)
{
    int16_t code = e.k[to];
    if (p.arc) {
        if (longArc(p, cx, cy, e.x[to], e.y[to])) {
            float px, py;
            pointBeside(p, cx, cy, true, px, py);
            out.add(makeCode(KIND_CURVE, p.type), px, py, p);
        } else {
            code = promoted(code);
        }
    }
    return code;
}

// The direction, area and width of the piece s..t, as the selection of the
// pieces measures them.
struct PieceMeasure {
    float direction = 0, area = 0, width = 0;
};

PieceMeasure measurePiece(const ElemList& e, int s, int t)
{
    PieceMeasure m;
    int st = 0;
    contdir_(e.k.p, e.x.p, e.y.p, &s, &t, &m.direction, &st);
    if (st != 0)
        m.direction = 0;
    contarea_(e.x.p, e.y.p, &s, &t, &m.area, &st);
    float lo = e.x[s], hi = e.x[s];
    for (int i = s + 1; i <= t; ++i) {
        lo = std::min(lo, e.x[i]);
        hi = std::max(hi, e.x[i]);
    }
    m.width = hi - lo;
    return m;
}

// The element of the piece h..l that ends on entry a1 starts on a0: the
// first element runs from the closing entry.
int elementStart(int h, int l, int a1)
{
    return a1 == h + 1 ? l : a1 - 1;
}

// Whether (px, py) lies at an end of the element i -> j.
bool atAnEnd(const ElemList& e, float px, float py, int i, int j)
{
    return (std::fabs(px - e.x[i]) <= SAME_CROSSING && std::fabs(py - e.y[i]) <= SAME_CROSSING)
        || (std::fabs(px - e.x[j]) <= SAME_CROSSING && std::fabs(py - e.y[j]) <= SAME_CROSSING);
}

// Joins the piece hB..lB into the piece hA..lA where the element b0 -> b1
// of the one crosses a0 -> a1 of the other at X: from A's start to the
// crossing, around B from the crossing back to it, and on along A to its
// end, as the offset runs where the two pieces were one contour. The joined
// piece takes A's place and B's entries go; false (list unchanged) when the
// list cannot hold it.
bool joinAt(ElemList& e, int elemCapacity, F1<float> s1, F1<float> s2, F1<float> s3, F1<float> s4, F1<float> s5,
            F1<int16_t> scratchKinds, int hA, int lA, int hB, int lB, int a0, int a1, int b0, int b1, float cx,
            float cy)
{
    const Piece A = pieceOf(e, a0, a1), B = pieceOf(e, b0, b1);
    const int aFrom = a1 == hA + 1 ? hA : a0;
    auto same = [&](int i) { return e.x[i] == cx && e.y[i] == cy; };
    SplitLayout out{s1, s2, s3, s4, s5, scratchKinds, CN_WORK_POINTS};
    for (int i = hA; i <= aFrom; ++i)
        out.copy(e, i, e.k[i]);
    arriveAtCut(out, e, A, aFrom, aFrom == hA, cx, cy);
    int16_t b0code = e.k[b0];
    const bool longB0 = longArc(B, e.x[b0], e.y[b0], cx, cy);
    if (B.arc && !longB0)
        b0code = promoted(b0code);
    const int16_t b1code = leaveCut(out, e, B, b1, cx, cy);
    // B's entries from b1 around to b0; its closing entry stands for its
    // start.
    const int span = lB - hB;
    for (int t = 0; t < span; ++t) {
        const int i = hB + 1 + (b1 - hB - 1 + t) % span;
        if (i == b1 && same(i))
            continue;
        out.copy(e, i, i == b1 ? b1code : (i == b0 ? b0code : e.k[i]));
    }
    if (longB0) {
        float px, py;
        pointBeside(B, cx, cy, false, px, py);
        out.add(makeCode(KIND_CURVE, B.type), px, py, B);
    }
    out.add(makeCode(KIND_CORNER, B.type), cx, cy, B);
    const int16_t a1code = leaveCut(out, e, A, a1, cx, cy);
    for (int i = a1; i <= lA; ++i) {
        if (i == a1 && same(i))
            continue;
        out.copy(e, i, i == a1 ? a1code : e.k[i]);
    }
    const int delta = out.n - (lA - hA + 1) - (lB - hB + 1);
    if (out.full || *e.count + std::max(delta, 0) > elemCapacity)
        return false;
    e.remove(hB, lB);
    int h = hA, l = lA;
    if (hB < hA) {
        h -= lB - hB + 1;
        l -= lB - hB + 1;
    }
    // Every arc entry records its start vector from its circle's centre as
    // seen from its new predecessor.
    e.shiftTail(l + 1, out.n - (l - h + 1));
    for (int j = 1; j <= out.n; ++j) {
        const int i = h + j - 1;
        e.k[i] = out.k[j];
        e.x[i] = out.x[j];
        e.y[i] = out.y[j];
        const bool arc = isArc(elemType(out.k[j])) && j > 1 && out.r[j] > 0;
        e.dx[i] = arc ? out.x[j - 1] - out.cx[j] : 0;
        e.dy[i] = arc ? out.y[j - 1] - out.cy[j] : 0;
        e.r[i] = arc ? out.r[j] : 0;
    }
    return true;
}

} // namespace

void nextpiece_(const int* position, const int* elem_count, const int16_t* skind, int* start, int* end)
{
    auto K = f1(skind);
    int n = *elem_count, s = std::max(*position, 0) + 1;
    while (s <= n && K[s] != ELEM_START_CODE)
        ++s;
    int e = s + 1;
    while (e <= n && K[e] != ELEM_START_CODE)
        ++e;
    *start = s;
    *end = s > n ? n : e - 1;
}

void biarcelems_(const int* n, const float* x, const float* y, const int16_t* kinds, const int* elem_capacity,
                 int* elem_count, float* sx, float* sy, int16_t* skind, const float*, const float*, const float*,
                 const float* tx, const float* ty, const float* work, float* w7, float* w8, float* w9,
                 const int* limit, int* status)
{
    *status = 0;
    *elem_count = 0;
    ElemList e = elemList(skind, sx, sy, w7, w8, w9, elem_count);
    auto X = f1(x);
    auto Y = f1(y);
    auto K = f1(kinds);
    int ncont = 0, st = 0;
    int capacity = std::clamp(*limit, 0, ELEM_SCRATCH - 1);
    cnstarts_(kinds, n, &capacity, &ncont, passstarts, &st);
    if (st != 0 || ncont < 1) {
        *status = 2;
        return;
    }
    auto S = f1(passstarts);
    for (int c = 1; c <= ncont; ++c) {
        int s = S[c], last = c < ncont ? S[c + 1] - 1 : *n;
        if (!pushEntry(e, *elem_capacity, ELEM_START_CODE, X[s], Y[s], 0, 0, 0)) {
            *status = 1;
            return;
        }
        for (int k = s + 1; k <= last; ++k)
            if (!chordElements(e, *elem_capacity, k, X, Y, K, f1(tx), f1(ty), f1(work))) {
                *status = 1;
                return;
            }
    }
}

void ptstoelem_(const int* n, const float* frame1, const float* x, const float* y, const int16_t* kinds,
                const int* elem_capacity, int* elem_count, float* frame2, float* sx, float* sy, int16_t* skind,
                float* chlen, float* chx, float* chy, float* tx, float* ty, float* work, float* w7, float* w8,
                float* w9, const int* limit, int* status)
{
    *status = 0;
    *elem_count = 0;
    if (frame1 && frame2)
        std::copy(frame1, frame1 + 6, frame2);
    if (*n < 1) {
        *status = 2;
        return;
    }
    if (*n == 1) {
        ElemList e = elemList(skind, sx, sy, w7, w8, w9, elem_count);
        if (!pushEntry(e, *elem_capacity, ELEM_START_CODE, x[0], y[0], 0, 0, 0))
            *status = 1;
        return;
    }
    runtangents_(n, kinds, x, y, tx, ty, work, chlen, chx, chy);
    biarcelems_(n, x, y, kinds, elem_capacity, elem_count, sx, sy, skind, chlen, chx, chy, tx, ty, work, w7, w8, w9,
                limit, status);
}

void elemcross_(const float* sx, const float* sy, const int16_t* skind, const float* w7, const float* w8,
                const float* w9, const int* a0, const int* a1, const int* b0, const int* b1, float* X, float* Y,
                int* status)
{
    const Piece A = pieceAt(skind, sx, sy, w7, w8, w9, *a0, *a1), B = pieceAt(skind, sx, sy, w7, w8, w9, *b0, *b1);
    crossPieces(A, pickreach(A.ax, A.ay, A.bx, A.by), B, pickreach(B.ax, B.ay, B.bx, B.by), X, Y, status);
}

void splitat_(const int*, const int* elem_capacity, int* elem_count, int16_t* skind, float* sx, float* sy,
              int16_t* scratch_kinds, float* s1, float* s2, float* s3, float* s4, float* s5, float* w7, float* w8,
              float* w9, const int* a0, const int* a1, const int* b0, const int* b1, const float* X, const float* Y,
              const int* start, int* end, int* status)
{
    *status = 0;
    ElemList e = elemList(skind, sx, sy, w7, w8, w9, elem_count);
    const int h = *start, l = *end;
    // The two elements must lie in the contour in order, A before B.
    if (!(h >= 1 && h < *a1 && *a1 <= *b0 && *b0 < *b1 && *b1 <= l && l <= *elem_count && *a0 >= h && *a0 <= l)) {
        *status = 1;
        return;
    }
    const bool wrap = *a1 == h + 1;  // A is the contour's first element, from its closing entry
    const int aFrom = wrap ? h : *a0;
    const Piece A = pieceOf(e, *a0, *a1), B = pieceOf(e, *b0, *b1);
    const float cx = *X, cy = *Y;
    auto same = [&](int i) { return e.x[i] == cx && e.y[i] == cy; };

    SplitLayout out{f1(s1), f1(s2), f1(s3), f1(s4), f1(s5), f1(scratch_kinds), CN_WORK_POINTS};
    // Contour 1: the entries up to A's start, the cut, then B's end onwards.
    for (int i = h; i <= aFrom; ++i)
        out.copy(e, i, e.k[i]);
    arriveAtCut(out, e, A, aFrom, aFrom == h, cx, cy);
    const int16_t b1code = leaveCut(out, e, B, *b1, cx, cy);
    for (int i = *b1; i <= l; ++i) {
        int16_t code = i == *b1 ? b1code : e.k[i];
        if (i == *b1 && same(i)) {
            if (i != l)
                continue;  // the cut already stands there
            // The cut falls on the closing entry: that entry ends A's piece.
            --out.n;
            out.add(makeCode(elemBase(code), A.type), e.x[i], e.y[i], A);
            continue;
        }
        out.copy(e, i, code);
    }
    const int len1 = out.n;

    // Contour 2: from the cut along A's far part and back along B to it.
    bool startAtCut = true;
    int16_t b0code = e.k[*b0];
    const int c2 = out.n + 1;
    if (longArc(B, e.x[*b0], e.y[*b0], cx, cy)) {
        float px, py;
        pointBeside(B, cx, cy, false, px, py);
        out.add(ELEM_START_CODE, px, py);
        out.add(makeCode(KIND_CORNER, B.type), cx, cy, B);
        startAtCut = false;
    } else {
        out.add(ELEM_START_CODE, cx, cy);
        if (B.arc)
            b0code = promoted(b0code);
    }
    const int16_t a1code = leaveCut(out, e, A, *a1, cx, cy);
    for (int i = *a1; i <= *b0; ++i) {
        if (i == *a1 && same(i))
            continue;
        int16_t code = i == *a1 ? a1code : (i == *b0 ? b0code : e.k[i]);
        out.copy(e, i, code);
    }
    // The closing entry; a last entry next to the start becomes the closing
    // entry itself (its element keeps its own circle, which passes within
    // the span of the start) instead of leaving an element without a circle.
    const int16_t closingKind = startAtCut ? KIND_CORNER : KIND_CURVE;
    const int keep = startAtCut ? c2 : c2 + 1;  // neither the start nor the cut is taken
    if (out.n > keep && !out.full && std::fabs(out.x[out.n] - out.x[c2]) <= CLOSING_SPAN
        && std::fabs(out.y[out.n] - out.y[c2]) <= CLOSING_SPAN) {
        out.x[out.n] = out.x[c2];
        out.y[out.n] = out.y[c2];
        out.k[out.n] = makeCode(closingKind, elemType(out.k[out.n]));
    } else {
        out.add(makeCode(closingKind, B.type), out.x[c2], out.y[c2], B);
    }

    const int delta = out.n - (l - h + 1);
    if (out.full || *elem_count + delta > *elem_capacity) {
        *status = 1;
        return;
    }
    // Write back: every arc entry records its start vector from its circle's
    // centre as seen from its new predecessor, so later tests find the circle.
    e.shiftTail(l + 1, delta);
    for (int j = 1; j <= out.n; ++j) {
        int i = h + j - 1;
        e.k[i] = out.k[j];
        e.x[i] = out.x[j];
        e.y[i] = out.y[j];
        bool arc = isArc(elemType(out.k[j])) && j > 1 && out.r[j] > 0;
        e.dx[i] = arc ? out.x[j - 1] - out.cx[j] : 0;
        e.dy[i] = arc ? out.y[j - 1] - out.cy[j] : 0;
        e.r[i] = arc ? out.r[j] : 0;
    }
    *end = h + len1 - 1;
}

void selfsplit_(const int* capacity, const int* elem_capacity, int* elem_count, int16_t* skind, float* sx,
                float* sy, float* s1, float* s2, float* s3, float* s4, float* s5, float* w7, float* w8, float* w9,
                const int* start, int* end, int* new_count, int16_t* scratch_kinds, int* status)
{
    *status = 0;
    *new_count = 0;
    const int h = *start;
    ElemList e = elemList(skind, sx, sy, w7, w8, w9, elem_count);
    // The grown box of each element of the contour, by the entry it ends
    // on (the first from the closing entry): every pair is tested against
    // them, so they are made once, and again after each split.
    std::vector<ElemBox> boxes;
    // A large contour's boxes in a grid: only the elements whose boxes may
    // meet are tried, in the order the walk over all of them tries them.
    std::unique_ptr<BoxGrid> grid;
    std::vector<int> tried;
    // A split keeps most of the contour's elements, moved up or down: the
    // grid made before it still files their boxes, under their old numbers.
    // Each span maps elements lo .. hi whose boxes are the ones the grid
    // filed as lo - shift .. hi - shift; the elements of no span (the few
    // the split made) are tried one by one. The grid only passes over boxes
    // that cannot meet, so the elements tried, and their order, are those
    // of a fresh grid.
    struct GridSpan {
        int lo, hi, shift;
    };
    std::vector<GridSpan> spans;
    std::vector<ElemBox> oldBoxes;
    // The reach of each element's chord beside its box: the crossing test
    // of every pair with an arc asks for it, and an element is tried against
    // many. It depends on the element's ends alone, as its box does.
    std::vector<PickReach> reaches, oldReaches;
    auto boxElement = [&](int j) {
        const int i = j == h + 1 ? *end : j - 1;
        boxes[size_t(j - h)] = elemBox(e, i, j);
        reaches[size_t(j - h)] = pickreach(e.x[i], e.y[i], e.x[j], e.y[j]);
    };
    // The grid's number for the box of each element (by j - h), 0 for none.
    std::vector<int> filedAs, oldFiledAs;
    auto makeBoxes = [&] {
        boxes.resize(size_t(std::max(*end - h + 1, 0)));
        reaches.resize(boxes.size());
        for (int j = h + 1; j <= *end; ++j)
            boxElement(j);
    };
    // After a split of the contour that ended at oldEnd (its boxes now in
    // oldBoxes): the contour keeps its entries h .. keptTo where they stood
    // and moves movedFrom + 1 .. oldEnd, unchanged, up to its new end. An
    // element between two entries kept or moved alike has the box it had.
    auto remakeBoxes = [&](int oldEnd, int keptTo, int movedFrom) {
        const int d = *end - oldEnd;
        boxes.resize(size_t(std::max(*end - h + 1, 0)));
        reaches.resize(boxes.size());
        for (int j = h + 1; j <= *end; ++j) {
            const int i = j - d;
            const size_t at = size_t(j - h);
            if (j >= h + 2 && j <= keptTo) {
                boxes[at] = oldBoxes[at];
                reaches[at] = oldReaches[at];
            } else if (j >= h + 2 && i >= movedFrom + 2 && i <= oldEnd) {
                boxes[at] = oldBoxes[size_t(i - h)];
                reaches[at] = oldReaches[size_t(i - h)];
            } else {
                boxElement(j);
            }
        }
    };
    auto sameBox = [](const ElemBox& a, const ElemBox& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // After a split of the contour that ended at oldEnd (its boxes now in
    // oldBoxes): an element keeps the grid's number of the element it was
    // before (at the same place, or moved along with the contour's end)
    // when its box is that element's.
    auto remap = [&](int oldEnd) {
        if (!grid)
            return;
        const int d = *end - oldEnd;
        oldFiledAs.swap(filedAs);
        filedAs.assign(boxes.size(), 0);
        spans.clear();
        int loose = 0;
        for (int j = h + 1; j <= *end; ++j) {
            const size_t at = size_t(j - h);
            int g = 0;
            if (j <= oldEnd && sameBox(boxes[at], oldBoxes[at]))
                g = oldFiledAs[at];
            const int i = j - d;
            if (g == 0 && d != 0 && i > h && i <= oldEnd && sameBox(boxes[at], oldBoxes[size_t(i - h)]))
                g = oldFiledAs[size_t(i - h)];
            filedAs[at] = g;
            if (g == 0)
                ++loose;
            else if (!spans.empty() && spans.back().hi == j - 1 && spans.back().shift == j - g)
                spans.back().hi = j;
            else
                spans.push_back({j, j, j - g});
        }
        if (loose > GRID_LOOSE_LIMIT || spans.size() > GRID_SPAN_LIMIT)
            grid.reset();
    };
    makeBoxes();
    int b0 = h + 2;
    while (*end - h > 3 && b0 + 1 <= *end) {
        const int l = *end, b1 = b0 + 1;
        const bool lastB = b1 == l;
        // Whether the contour splits where element a1 crosses b1; the cut
        // and its point when it does.
        int a0 = 0, a1 = 0;
        float X = 0, Y = 0;
        const Piece B = pieceOf(e, b0, b1);
        const PickReach& reachB = reaches[size_t(b1 - h)];
        // The last crossing, where crossPieces starts from.
        const float lastX = lastcross.set ? lastcross.x : std::numeric_limits<float>::max();
        const float lastY = lastcross.set ? lastcross.y : std::numeric_limits<float>::max();
        auto isLast = [&](int i) { return e.x[i] == lastX && e.y[i] == lastY; };
        const bool bLast = isLast(b0) || isLast(b1);
        // splitsAt for an element a whose box meets b1's.
        auto splitsNear = [&](int a) {
            a1 = a;
            a0 = a1 == h + 1 ? l : a1 - 1;
            // crossPieces meets a pair with an arc, unless an end of each
            // is the last crossing, only where their reaches meet: the pair
            // it would turn down is passed over before its pieces are made.
            if (!pickmeet(reaches[size_t(a - h)], reachB) && (B.arc || (isArc(elemType(e.k[a1])) && e.r[a1] > 0))
                && !(bLast && (isLast(a0) || isLast(a1))))
                return false;
            X = lastX;
            Y = lastY;
            int st = 1;
            crossPieces(pieceOf(e, a0, a1), reaches[size_t(a - h)], B, reachB, &X, &Y, &st);
            if (st != 0)
                return false;
            if (a1 == b0 - 1 && shortElement(e, b0 - 1, b0))
                return false;
            if (lastB && a0 == h + 1 && shortElement(e, h, h + 1))
                return false;
            if (lastcross.set && std::fabs(X - lastcross.x) <= SAME_CROSSING
                && std::fabs(Y - lastcross.y) <= SAME_CROSSING)
                return false;
            return true;
        };
        auto splitsAt = [&](int a) { return mayCross(boxes[size_t(a - h)], boxes[size_t(b1 - h)]) && splitsNear(a); };
        const int from = lastB ? h + 2 : h + 1;
        bool found = false;
        if (b0 - from >= BoxGrid::SMALLEST) {
            if (!grid) {
                grid = std::make_unique<BoxGrid>(&boxes[1], *end - h, h + 1);
                spans.assign(1, GridSpan{h + 1, *end, 0});
                filedAs.resize(boxes.size());
                for (int j = h + 1; j <= *end; ++j)
                    filedAs[size_t(j - h)] = j;
            }
            const ElemBox& b = boxes[size_t(b1 - h)];
            // The grid knows the cells of b when it filed b itself.
            const int bFiled = filedAs[size_t(b1 - h)];
            const int hi = b0 - 1;
            // An element of no span is taken when its box meets b, as
            // splitsAt would find.
            auto takeLoose = [&](int lo, int to) {
                for (int j = lo; j <= to; ++j)
                    if (mayCross(boxes[size_t(j - h)], b))
                        tried.push_back(j);
            };
            tried.clear();
            int next = from;
            for (const GridSpan& s : spans) {
                if (s.hi < next)
                    continue;
                if (s.lo > hi)
                    break;
                takeLoose(next, s.lo - 1);
                next = std::max(next, s.lo);
                const int lo = next - s.shift, top = std::min(s.hi, hi) - s.shift;
                for (int g : bFiled != 0 ? grid->nearFiled(b, bFiled, lo, top) : grid->near(b, lo, top))
                    tried.push_back(g + s.shift);
                next = s.hi + 1;
            }
            takeLoose(next, hi);
            for (size_t i = 0; i < tried.size() && !found; ++i)
                found = splitsAt(tried[i]);
        } else {
            for (int a = from; a <= b0 - 1 && !found; ++a)
                found = splitsAt(a);
        }
        if (!found) {
            ++b0;
            continue;
        }
        lastcross = {true, X, Y};
        splitat_(capacity, elem_capacity, elem_count, skind, sx, sy, scratch_kinds, s1, s2, s3, s4, s5, w7, w8, w9,
                 &a0, &a1, &b0, &b1, &X, &Y, &h, end, status);
        if (*status != 0)
            return;
        ++*new_count;
        if (--splitroom < 0)
            return;
        oldBoxes.swap(boxes);
        oldReaches.swap(reaches);
        remakeBoxes(l, a1 == h + 1 ? h : a0, b1);
        remap(l);
        b0 = a1 == h + 1 ? h + 2 : std::max(a0, h + 2);
    }
}

void splitall_(const int* capacity, const int* elem_capacity, int* elem_count, int16_t* skind, float* sx, float* sy,
               float* s1, float* s2, float* s3, float* s4, float* s5, float* w7, float* w8, float* w9,
               const int* limit, int* piece_count, int16_t* scratch_kinds, int* status)
{
    *status = 0;
    // Crossings of an earlier contour's split say nothing about this one.
    lastcross = LastCrossing{};
    int p = 1, done = 0, position = 0;
    splitroom = *limit - p;
    while (done < p) {
        int s = 0, t = 0, added = 0;
        nextpiece_(&position, elem_count, skind, &s, &t);
        if (s > *elem_count)
            break;
        ++done;
        selfsplit_(capacity, elem_capacity, elem_count, skind, sx, sy, s1, s2, s3, s4, s5, w7, w8, w9, &s, &t,
                   &added, scratch_kinds, status);
        p += added;
        if (*status != 0)
            break;
        // More pieces than the limit fail the selection anyway.
        if (p > *limit)
            break;
        position = t;
    }
    *piece_count = p;
}

namespace {

// Splits the piece joined at (X, Y), which starts at entry start, again at
// its own crossings, with the pieces split off it. The join is the last
// crossing: the elements it cut meet there only. A split where the two were
// parted before leaves two pieces that cross at their other crossing,
// joined there in the next round.
void splitJoined(const int* capacity, const int* elem_capacity, int* elem_count, int16_t* skind, float* sx,
                 float* sy, float* s1, float* s2, float* s3, float* s4, float* s5, float* w7, float* w8, float* w9,
                 int start, float X, float Y, const int* limit, int* piece_count, int16_t* scratch_kinds, int* status)
{
    lastcross = {true, X, Y};
    splitroom = *limit - *piece_count;
    int todo = 1, done = 0, position = start - 1, s = 0, t = 0;
    while (done < todo) {
        int added = 0;
        nextpiece_(&position, elem_count, skind, &s, &t);
        if (s > *elem_count)
            break;
        ++done;
        selfsplit_(capacity, elem_capacity, elem_count, skind, sx, sy, s1, s2, s3, s4, s5, w7, w8, w9, &s, &t,
                   &added, scratch_kinds, status);
        todo += added;
        *piece_count += added;
        if (*status != 0 || *piece_count > *limit)
            break;
        position = t;
    }
}

// A piece of the list and a box that holds its elements' boxes.
struct BoxedPiece {
    int s, t;
    ElemBox reach;
};

// Where two pieces cross: the element a0 -> a1 of the one, b0 -> b1 of the
// other, and the point.
struct PieceCrossing {
    int a0 = 0, a1 = 0, b0 = 0, b1 = 0;
    float x = 0, y = 0;
};

// Pieces parted at a crossing touch there, at element ends. Growing, that is
// at an end of an element of each; shrinking, at an end of either (a
// crossing at one end is where the split parted them) where the other piece
// has a point too, or where the piece whose point it is only touches the
// other there. A crossing that falls beside a point of one piece, which runs
// across the other there, with no point of the other near, is a crossing of
// its own: the offsets of the two edges of a stroke thinner than twice the
// distance cross a fraction of a unit from a point of one of them.
enum class PartedAt { EndsOfBoth, EndOfEither };

// The piece s..t; the boxes of its elements go to boxes, by the entry each
// ends on.
BoxedPiece boxPiece(const ElemList& e, int s, int t, std::vector<ElemBox>& boxes)
{
    BoxedPiece p{s, t, {}};
    for (int j = s + 1; j <= t; ++j) {
        const ElemBox b = boxes[size_t(j)] = elemBox(e, elementStart(s, t, j), j);
        p.reach = j == s + 1 ? b
                             : ElemBox{std::min(p.reach.x0, b.x0), std::max(p.reach.x1, b.x1),
                                       std::min(p.reach.y0, b.y0), std::max(p.reach.y1, b.y1)};
    }
    return p;
}

// Whether an entry of piece P lies within PARTED_SPAN of (px, py) in both
// coordinates.
bool pointNear(const ElemList& e, const BoxedPiece& P, float px, float py)
{
    for (int i = P.s; i <= P.t; ++i)
        if (std::fabs(px - e.x[i]) <= PARTED_SPAN && std::fabs(py - e.y[i]) <= PARTED_SPAN)
            return true;
    return false;
}

// The side of element Q that (px, py) lies on: of its chord for a line or a
// flat arc, of its circle for an arc; 0 within FLAT_ARC_SAGITTA of it.
int sideOf(const Piece& Q, double px, double py)
{
    const double cx = double(Q.bx) - Q.ax, cy = double(Q.by) - Q.ay, chord = std::hypot(cx, cy);
    double s = 0;
    if (Q.arc && chord * chord >= 8 * FLAT_ARC_SAGITTA * Q.r)
        s = std::hypot(px - Q.cx, py - Q.cy) - Q.r;
    else if (chord > 0)
        s = (cx * (py - Q.ay) - cy * (px - Q.ax)) / chord;
    return s > FLAT_ARC_SAGITTA ? 1 : s < -FLAT_ARC_SAGITTA ? -1 : 0;
}

// Whether piece P only touches element Q at P's entry nearest (px, py), an
// end of P's element a0 -> a1: the entries before and after it along P lie
// on one side of Q (or on it). Where they lie on either side, P runs across
// Q there.
bool touchesAtEntry(const ElemList& e, const BoxedPiece& P, int a0, int a1, const Piece& Q, float px, float py)
{
    auto apart = [&](int i) { return std::max(std::fabs(px - e.x[i]), std::fabs(py - e.y[i])); };
    // The entries s + 1 .. t form the ring of the piece; t stands for s.
    int v = apart(a0) <= apart(a1) ? a0 : a1;
    if (v == P.s)
        v = P.t;
    const int before = v == P.s + 1 ? P.t : v - 1, after = v == P.t ? P.s + 1 : v + 1;
    const int a = sideOf(Q, e.x[before], e.y[before]), b = sideOf(Q, e.x[after], e.y[after]);
    return a == 0 || a == b;
}

// The first crossing of an element of piece A with one of piece B, by the
// element boxes of the list.
bool piecesCross(const ElemList& e, const std::vector<ElemBox>& boxes, const BoxedPiece& A, const BoxedPiece& B,
                 PartedAt parted, PieceCrossing* c)
{
    if (!mayCross(A.reach, B.reach))
        return false;
    thread_local std::vector<int> nearA, nearB;
    nearA.clear();
    nearB.clear();
    for (int i = A.s + 1; i <= A.t; ++i)
        if (mayCross(boxes[size_t(i)], B.reach))
            nearA.push_back(i);
    if (nearA.empty())
        return false;
    for (int j = B.s + 1; j <= B.t; ++j)
        if (mayCross(boxes[size_t(j)], A.reach))
            nearB.push_back(j);
    for (int i : nearA) {
        const int i0 = elementStart(A.s, A.t, i);
        const Piece PA = pieceOf(e, i0, i);
        const PickReach reachA = pickreach(PA.ax, PA.ay, PA.bx, PA.by);
        for (int j : nearB) {
            if (!mayCross(boxes[size_t(i)], boxes[size_t(j)]))
                continue;
            const int j0 = elementStart(B.s, B.t, j);
            const Piece PB = pieceOf(e, j0, j);
            float px = std::numeric_limits<float>::max(), py = px;
            int st = 1;
            crossPieces(PA, reachA, PB, pickreach(PB.ax, PB.ay, PB.bx, PB.by), &px, &py, &st);
            if (st != 0)
                continue;
            const bool atA = atAnEnd(e, px, py, i0, i), atB = atAnEnd(e, px, py, j0, j);
            if (parted == PartedAt::EndsOfBoth
                    ? atA && atB
                    : (atA && (atB || pointNear(e, B, px, py) || touchesAtEntry(e, A, i0, i, PB, px, py)))
                          || (atB && (pointNear(e, A, px, py) || touchesAtEntry(e, B, j0, j, PA, px, py))))
                continue;
            *c = {i0, i, j0, j, px, py};
            return true;
        }
    }
    return false;
}

// Joins piece B into piece A where they cross and splits the joined piece
// again; false when the joining ends (no room for the join, a failed split,
// too many pieces).
bool joinAndSplit(const int* capacity, const int* elem_capacity, int* elem_count, int16_t* skind, float* sx,
                  float* sy, float* s1, float* s2, float* s3, float* s4, float* s5, float* w7, float* w8, float* w9,
                  const int* limit, int* piece_count, int16_t* scratch_kinds, int* status, ElemList& e,
                  const BoxedPiece& A, const BoxedPiece& B, const PieceCrossing& c)
{
    if (!joinAt(e, *elem_capacity, f1(s1), f1(s2), f1(s3), f1(s4), f1(s5), f1(scratch_kinds), A.s, A.t, B.s, B.t,
                c.a0, c.a1, c.b0, c.b1, c.x, c.y))
        return false;
    --*piece_count;
    splitJoined(capacity, elem_capacity, elem_count, skind, sx, sy, s1, s2, s3, s4, s5, w7, w8, w9,
                B.s < A.s ? A.s - (B.t - B.s + 1) : A.s, c.x, c.y, limit, piece_count, scratch_kinds, status);
    return *status == 0 && *piece_count <= *limit;
}

} // namespace

void joincrossing(const int* capacity, const int* elem_capacity, int* elem_count, int16_t* skind, float* sx,
                  float* sy, float* s1, float* s2, float* s3, float* s4, float* s5, float* w7, float* w8, float* w9,
                  const float* direction, const int* limit, int* piece_count, int16_t* scratch_kinds, int* status)
{
    *status = 0;
    ElemList e = elemList(skind, sx, sy, w7, w8, w9, elem_count);
    thread_local std::vector<ElemBox> boxes;
    for (int joins = 0; joins < JOIN_LIMIT && *piece_count > 1 && *piece_count <= *limit; ++joins) {
        // The widest piece that runs the contour's way, as the selection
        // takes it, and the narrower ones it would leave out.
        struct Span {
            int s, t;
            float width;
        };
        std::vector<Span> sameWay;
        float widest = -1;
        int position = 0, s = 0, t = 0;
        for (nextpiece_(&position, elem_count, skind, &s, &t); s <= *elem_count;
             position = t, nextpiece_(&position, elem_count, skind, &s, &t)) {
            const PieceMeasure m = measurePiece(e, s, t);
            if (m.direction == *direction || m.direction == 0) {
                sameWay.push_back({s, t, m.width});
                widest = std::max(widest, m.width);
            }
        }
        const auto w = std::find_if(sameWay.begin(), sameWay.end(), [&](const Span& p) { return p.width >= widest; });
        if (w == sameWay.end())
            return;
        boxes.resize(size_t(*elem_count) + 1);
        std::optional<BoxedPiece> A;
        BoxedPiece B{};
        PieceCrossing c;
        const auto b = std::find_if(sameWay.begin(), sameWay.end(), [&](const Span& p) {
            if (p.width >= widest)
                return false;
            if (!A)
                A = boxPiece(e, w->s, w->t, boxes);
            B = boxPiece(e, p.s, p.t, boxes);
            return piecesCross(e, boxes, *A, B, PartedAt::EndsOfBoth, &c);
        });
        if (b == sameWay.end()
            || !joinAndSplit(capacity, elem_capacity, elem_count, skind, sx, sy, s1, s2, s3, s4, s5, w7, w8, w9, limit,
                             piece_count, scratch_kinds, status, e, *A, B, c))
            return;
    }
}

void joinshrinking(const int* capacity, const int* elem_capacity, int* elem_count, int16_t* skind, float* sx,
                   float* sy, float* s1, float* s2, float* s3, float* s4, float* s5, float* w7, float* w8, float* w9,
                   const float* direction, const int* limit, int* piece_count, int16_t* scratch_kinds, int* status)
{
    *status = 0;
    ElemList e = elemList(skind, sx, sy, w7, w8, w9, elem_count);
    thread_local std::vector<ElemBox> boxes;
    for (int joins = 0; joins < SHRINK_JOIN_LIMIT && *piece_count > 1 && *piece_count <= *limit; ++joins) {
        // The pieces the selection keeps (the contour's way) and those it
        // drops (the other way), with the boxes of their elements.
        std::vector<BoxedPiece> kept, dropped;
        boxes.resize(size_t(*elem_count) + 1);
        int position = 0, s = 0, t = 0;
        for (nextpiece_(&position, elem_count, skind, &s, &t); s <= *elem_count;
             position = t, nextpiece_(&position, elem_count, skind, &s, &t)) {
            float way = 0;
            int st = 0;
            contdir_(skind, sx, sy, &s, &t, &way, &st);
            if (st != 0 || (way != *direction && way != -*direction))
                continue;
            (way == *direction ? kept : dropped).push_back(boxPiece(e, s, t, boxes));
        }
        PieceCrossing c;
        const BoxedPiece* w = nullptr;
        const BoxedPiece* b = nullptr;
        for (size_t i = 0; i < kept.size() && !b; ++i)
            for (size_t j = 0; j < dropped.size() && !b; ++j)
                if (piecesCross(e, boxes, kept[i], dropped[j], PartedAt::EndOfEither, &c)) {
                    w = &kept[i];
                    b = &dropped[j];
                }
        if (!b
            || !joinAndSplit(capacity, elem_capacity, elem_count, skind, sx, sy, s1, s2, s3, s4, s5, w7, w8, w9, limit,
                             piece_count, scratch_kinds, status, e, *w, *b, c))
            return;
    }
}

void selectpieces_(int* elem_count, int16_t* skind, float* sx, float* sy, float* w7, float* w8, float* w9,
                   const int* piece_count, const float* direction, const int* depth_sign, const int* limit,
                   int* status)
{
    *status = 0;
    if (*piece_count > *limit) {
        *status = 2;
        return;
    }
    ElemList e = elemList(skind, sx, sy, w7, w8, w9, elem_count);
    auto measure = [&](int s, int t) { return measurePiece(e, s, t); };
    const float d = *direction;
    const bool shrinking = cnpar.dsign * float(*depth_sign) <= 0;
    float widest = -1;
    if (!shrinking) {
        int position = 0, s = 0, t = 0;
        for (nextpiece_(&position, elem_count, skind, &s, &t); s <= *elem_count;
             position = t, nextpiece_(&position, elem_count, skind, &s, &t)) {
            PieceMeasure m = measure(s, t);
            if (m.direction == d || m.direction == 0)
                widest = std::max(widest, m.width);
        }
    }
    // Shrinking, a piece of the offset's direction bounds the result only
    // where the other pieces wind around it zero times: a piece that lies in
    // a loop running the other way (the mitre of a narrow white wedge,
    // reaching through a stroke) is the boundary of nothing. A ray to the
    // right from a point meets a piece only within its reach: its box, grown
    // by the longest of its arcs' chords.
    struct Reach {
        int s, t;
        float xmax, ymin, ymax;
    };
    thread_local std::vector<PieceMeasure> measures;
    thread_local std::vector<Reach> reaches;
    thread_local std::vector<char> enclosed;
    measures.clear();
    enclosed.clear();
    if (shrinking) {
        int position = 0, s = 0, t = 0;
        for (nextpiece_(&position, elem_count, skind, &s, &t); s <= *elem_count;
             position = t, nextpiece_(&position, elem_count, skind, &s, &t))
            measures.push_back(measure(s, t));
        enclosed.assign(measures.size(), 0);
        if (measures.size() > 1) {
            reaches.clear();
            for (position = 0, nextpiece_(&position, elem_count, skind, &s, &t); s <= *elem_count;
                 position = t, nextpiece_(&position, elem_count, skind, &s, &t)) {
                Reach r{s, t, e.x[s], e.y[s], e.y[s]};
                float grow = 0;
                for (int i = s + 1; i <= t; ++i) {
                    r.xmax = std::max(r.xmax, e.x[i]);
                    r.ymin = std::min(r.ymin, e.y[i]);
                    r.ymax = std::max(r.ymax, e.y[i]);
                    if (isArc(elemType(e.k[i])))
                        grow = std::max(grow, std::fabs(e.x[i] - e.x[i - 1]) + std::fabs(e.y[i] - e.y[i - 1]));
                }
                reaches.push_back({s, t, r.xmax + grow, r.ymin - grow, r.ymax + grow});
            }
            for (size_t a = 0; a < reaches.size(); ++a) {
                const PieceMeasure& m = measures[a];
                if (!(m.direction == d && m.area >= SLIVER_AREA))
                    continue;
                // Sampled along every element: a piece that crosses another
                // (the split parts a contour at its own crossings only) lies
                // partly inside it, and only a piece wholly enclosed goes.
                bool wholly = true;
                for (int i = reaches[a].s + 1; i <= reaches[a].t && wholly; ++i)
                    for (double f : {0.25, 0.5, 0.75}) {
                        double px = 0, py = 0;
                        pointAlong(e, i, f, px, py);
                        float winding = 0;
                        for (size_t b = 0; b < reaches.size(); ++b) {
                            const Reach& r = reaches[b];
                            if (b != a && px <= r.xmax && py >= r.ymin && py <= r.ymax
                                && insidePiece(e, r.s, r.t, px, py))
                                winding += measures[b].direction;
                        }
                        if (winding == 0) {
                            wholly = false;
                            break;
                        }
                    }
                enclosed[a] = wholly;
            }
        }
    }
    int position = 0, s = 0, t = 0, ordinal = 0;
    for (nextpiece_(&position, elem_count, skind, &s, &t); s <= *elem_count;
         nextpiece_(&position, elem_count, skind, &s, &t), ++ordinal) {
        const PieceMeasure m = shrinking ? measures[size_t(ordinal)] : measure(s, t);
        bool keep = shrinking ? m.direction == d && m.area >= SLIVER_AREA && !enclosed[size_t(ordinal)]
                              : !(m.direction == d || m.direction == 0) || m.width >= widest;
        if (keep) {
            position = t;
        } else {
            e.remove(s, t);
            position = s - 1;
        }
    }
}

void elemsplit_(const int* capacity, const int* elem_capacity, int* elem_count, int16_t* skind, float* sx, float* sy,
                float* s1, float* s2, float* s3, float* s4, float* s5, float* w7, float* w8, float* w9,
                const int* direction, const int* depth, const int* limit, int* piece_count, int16_t* scratch_kinds,
                int* status)
{
    int p = 0;
    splitall_(capacity, elem_capacity, elem_count, skind, sx, sy, s1, s2, s3, s4, s5, w7, w8, w9, limit, &p,
              scratch_kinds, status);
    if (*status == 0) {
        float d = float(*direction);
        int sign = *depth % 2 == 0 ? 1 : -1;
        if (cnpar.dsign * float(sign) > 0)
            joincrossing(capacity, elem_capacity, elem_count, skind, sx, sy, s1, s2, s3, s4, s5, w7, w8, w9, &d,
                         limit, &p, scratch_kinds, status);
        else if (p > 1)
            joinshrinking(capacity, elem_capacity, elem_count, skind, sx, sy, s1, s2, s3, s4, s5, w7, w8, w9, &d,
                          limit, &p, scratch_kinds, status);
    }
    if (*status == 0) {
        float d = float(*direction);
        int sign = *depth % 2 == 0 ? 1 : -1;
        selectpieces_(elem_count, skind, sx, sy, w7, w8, w9, &p, &d, &sign, limit, status);
    }
    auto K = f1(skind);
    *piece_count = 0;
    for (int i = 1; i <= *elem_count; ++i)
        if (K[i] == ELEM_START_CODE)
            ++*piece_count;
}

void elemtopts_(const int* elem_count, const float* frame2, const float* sx, const float* sy, const int16_t* skind,
                int* count, float* frame1, float* xout, float* yout, int16_t* kout)
{
    auto K = f1(skind);
    auto X = f1(sx);
    auto Y = f1(sy);
    auto XO = f1(xout);
    auto YO = f1(yout);
    auto KO = f1(kout);
    int m = 0;
    for (int i = 1; i <= *elem_count; ++i) {
        int base = elemBase(K[i]);
        if (base <= 0)
            continue;  // a biarc junction only joins two arcs
        ++m;
        XO[m] = X[i];
        YO[m] = Y[i];
        KO[m] = int16_t(base);
    }
    *count = m;
    if (frame1 && frame2)
        std::copy(frame2, frame2 + 6, frame1);
}

void startall_(int16_t* kinds, float* x, float* y, const int* count, const int* limit, int* starts, int* status)
{
    *status = 0;
    auto S = f1(starts);
    int ncont = 0, st = 0;
    int capacity = std::clamp(*limit, 0, ELEM_SCRATCH - 1);
    cnstarts_(kinds, count, &capacity, &ncont, starts, &st);
    if (st == 1) {
        *status = 2;
        return;
    }
    if (st != 0)
        ncont = 0;
    S[ncont + 1] = 0;
    for (int c = 1; c <= ncont; ++c) {
        int first = S[c], last = c < ncont ? S[c + 1] - 1 : *count;
        startcorner_(&first, &last, kinds, x, y);
    }
}

void cleanall_(int16_t* kinds, float* x, float* y, int* count, float* chlen, float* chx, float* chy,
               const int* limit, int* starts, int* status)
{
    *status = 0;
    int ncont = 0, st = 0;
    int capacity = std::clamp(*limit, 0, ELEM_SCRATCH - 1);
    cnstarts_(kinds, count, &capacity, &ncont, starts, &st);
    if (st == 1) {
        *status = 2;
        return;
    }
    if (st != 0)
        return;
    int position = 0;
    for (int c = 1; c <= ncont && position < *count; ++c) {
        int first = 0, last = 0;
        cnnextcont_(&position, count, kinds, &first, &last);
        if (first > *count)
            break;
        if (last - first > 3)
            cleancont_(&first, &last, count, x, y, kinds, chlen, chx, chy, &cnpar.mergetol1, &cnpar.mergetol2);
        position = std::max(last, first - 1);
    }
}

void elempass_(const int* capacity, int* count, int16_t* kinds, float* x, float* y, float* frame1,
               const int* elem_capacity, int* elem_count, int16_t* skind, float* sx, float* sy, float* frame2,
               float* w6, float* w4, float* w5, float* w1, float* w2, float* w3, float* w7, float* w8, float* w9,
               const int* F, int* L, const int* direction, const int* depth, int* piece_count,
               const int* piece_limit, int* status)
{
    *status = 0;
    *piece_count = 0;
    const int f = *F;
    if (*L < f || f < 1 || *L > *count)
        return;
    // The work arrays are indexed like the outline's points.
    if (*count > CN_WORK_POINTS) {
        *status = 1;
        return;
    }
    const int room = std::min(*capacity, int(CN_WORK_POINTS));
    capacity = &room;
    const int n = *L - f + 1;
    // The element list lives in arrays of the working outline's size, and the
    // scratch of the back conversion too: it never holds more.
    const int ecap = std::clamp(*elem_capacity, 0, int(CN_WORK_POINTS));
    const int limit = std::clamp(*piece_limit, 0, ELEM_SCRATCH - 1);
    const int o = f - 1;

    // Points to elements.
    ptstoelem_(&n, frame1, x + o, y + o, kinds + o, &ecap, elem_count, frame2, sx, sy, skind, w6 + o, w4 + o,
               w5 + o, w1 + o, w2 + o, w3 + o, w7, w8, w9, &limit, status);
    if (*status != 0)
        return;
    // Split at the self-crossings and keep the pieces of the result.
    int pieces = 0;
    elemsplit_(capacity, &ecap, elem_count, skind, sx, sy, w6, w4, w5, w1, w2, w7, w8, w9, direction, depth, &limit,
               &pieces, passkinds, status);
    if (*status != 0)
        return;
    // Back to points, in place of the contour's old points; the outline keeps
    // the contour when the new points do not fit.
    int m = 0;
    elemtopts_(elem_count, frame2, sx, sy, skind, &m, frame1, w4, w5, passkinds);
    if (*count - n + m >= *capacity) {
        *status = 1;
        return;
    }
    int st = 0;
    cndelpts_(&o, &n, x, y, kinds, count);
    if (m > 0)
        inspoints_(&o, &m, count, capacity, w4, w5, passkinds, x, y, kinds, &st);
    if (st != 0) {
        *status = 1;
        return;
    }
    *L = f + m - 1;
    if (m == 0)
        return;
    // Every piece starts at a corner (else a tangent point) and gets its short
    // curve ends lengthened.
    startall_(kinds + o, x + o, y + o, &m, &limit, passstarts, &st);
    if (st != 0) {
        *status = 2;
        return;
    }
    auto S = f1(passstarts);
    for (int c = 1; S[c] != 0; ++c) {
        int first = o + S[c], last = S[c + 1] != 0 ? o + S[c + 1] - 1 : *L;
        shortends_(&first, &last, count, capacity, kinds, x, y, w1, w2, w3, w4, w5, w6, &SHORT_END_LIMIT);
    }
    // Merge near points; the points merged away leave a gap behind the new
    // last point, closed here.
    int kept = m;
    cleanall_(kinds + o, x + o, y + o, &kept, w6 + o, w4 + o, w5 + o, &limit, passstarts, &st);
    if (kept < m) {
        int gap = m - kept;
        *L = f + kept - 1;
        cndelpts_(L, &gap, x, y, kinds, count);
    }
    // The pieces that are left: the clean-up may have removed some.
    auto K = f1(kinds);
    for (int i = f; i <= *L; ++i)
        if (K[i] == KIND_START)
            ++*piece_count;
}
