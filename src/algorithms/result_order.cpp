#include "algorithms/result_order.h"

#include "algorithms/element_store.h"
#include "algorithms/intersection_search.h"
#include "algorithms/point_in_contour.h"
#include "algorithms/set_phases.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

const float PI = 3.1415927f;
const float RESULT_MARGIN = 1.0f;
// Zone ends this much before another on one element count as wrapping.
const float WRAP_SLACK = 0.05f;
const int CROSSING_USED = TRACE_SWITCH_CROSSING + TRACE_USED;

// The end of its group a used switch row stands for on its own side (ws) and
// on the other side (wo).
int thisSideEnd(int type)
{
    return std::abs(type) > 32 ? 2 : 1;
}

int otherSideEnd(int type)
{
    int t = std::abs(type);
    return t == 32 || t == 34 ? 2 : 1;
}

int positionOf(BoundaryTrace& bt, int row, int s)
{
    return bt.od.ipgpos(bt.group(row, s), thisSideEnd(bt.type(row, s)), s);
}

void growBox(float box[4], float x, float y)
{
    box[0] = std::max(box[0], x);
    box[1] = std::min(box[1], x);
    box[2] = std::max(box[2], y);
    box[3] = std::min(box[3], y);
}

// The box of a part, an arc's bulge included where its ends lie on opposite
// sides of a centre line.
void partBox(const PIECE_PART& p, float box[4])
{
    growBox(box, p.x0, p.y0);
    growBox(box, p.x1, p.y1);
    if (!p.arc)
        return;
    const float rr = std::fabs(p.r);
    const bool ccw = p.r > 0;
    const int sx0 = p.x0 >= p.cx ? 1 : -1, sx1 = p.x1 >= p.cx ? 1 : -1;
    const int sy0 = p.y0 >= p.cy ? 1 : -1, sy1 = p.y1 >= p.cy ? 1 : -1;
    if (sx0 == 1 && sx1 == -1)
        growBox(box, p.cx, ccw ? p.cy + rr : p.cy - rr);
    if (sx0 == -1 && sx1 == 1)
        growBox(box, p.cx, ccw ? p.cy - rr : p.cy + rr);
    if (sy0 == 1 && sy1 == -1)
        growBox(box, ccw ? p.cx - rr : p.cx + rr, p.cy);
    if (sy0 == -1 && sy1 == 1)
        growBox(box, ccw ? p.cx + rr : p.cx - rr, p.cy);
}

void partMid(const PIECE_PART& p, float* mx, float* my)
{
    int kind = p.arc ? ELEMENT_ARC : ELEMENT_LINE;
    float x0 = p.x0, y0 = p.y0, x1 = p.x1, y1 = p.y1, r = p.r;
    elmid_(&x0, &y0, &x1, &y1, &r, &kind, mx, my);
}

} // namespace

void chainnb_(BoundaryTrace& bt, const int* ga, const int* gb, const int* ps, int* res)
{
    const int s = *ps;
    *res = 0;
    int i = 0;
    for (int k = 1; k <= bt.nzl[std::size_t(s)] && i == 0; ++k)
        if (bt.zlgrp(k, s) == -*ga)
            i = k;
    if (i == 0)
        return;
    if (bt.zlopen(i, s) == 0) {
        if (i - 1 >= 1 && bt.zlgrp(i - 1, s) == -*gb)
            *res = 2;
    } else if (i + 1 <= bt.nzl[std::size_t(s)] && bt.zlgrp(i + 1, s) == -*gb && bt.zlopen(i + 1, s) == 0) {
        *res = 1;
    }
}

void sameel_(BoundaryTrace& bt, const int* rowa, const int* rowb, const int* ps, const int* mode, int* res)
{
    const int s = *ps, A = *rowa, B = *rowb;
    *res = 0;
    const int d = typeSign(bt.type(A, s));
    const int cA = std::abs(bt.type(A, s)), cB = std::abs(bt.type(B, s));
    const int wA = thisSideEnd(cA), wB = thisSideEnd(cB);
    const float dt = float(d) * (bt.dist(B, s) - bt.dist(A, s));
    bool chained = false;
    if (*mode == 1) {
        if (cA == CROSSING_USED || cB == CROSSING_USED)
            return;
        chained = true;
    } else {
        int gA = bt.group(A, s) - (cA == CROSSING_USED ? 1 : 0);
        int gB = bt.group(B, s) - (cB == CROSSING_USED ? 1 : 0);
        if (gA != gB) {
            int nb;
            chainnb_(bt, &gA, &gB, &s, &nb);
            if (nb == 0) {
                *res = dt < 0 ? 2 : 0;
                return;
            }
            chained = cA != CROSSING_USED && cB != CROSSING_USED;
        }
        if (!chained) {
            int pA = bt.od.ipgpos(bt.group(A, s), wA, s), pB = bt.od.ipgpos(bt.group(B, s), wB, s);
            if ((pB - pA) * d > 0)
                *res = dt < 0 ? 1 : 0;
            else
                *res = 2;
            return;
        }
    }
    // Chained zones: compare the order of the two ends by element and by
    // position, each zone running over the contour's start unwrapped.
    const int gA = bt.group(A, s), gB = bt.group(B, s);
    if (gA == gB)
        return;
    const ElementStore& st = bt.st;
    const int c = bt.contour(A, s);
    const int nel = st.lastElement(c) - st.firstElement(c) + 1;
    auto zone_end = [&](int g, int w, int* e, int* p) {
        int lo = bt.od.ipgpos(g, 1, s), hi = bt.od.ipgpos(g, 2, s);
        int rl = bt.rowAt(lo, s), rh = bt.rowAt(hi, s);
        int el = bt.element(rl, s), eh = bt.element(rh, s);
        bool wraps = eh < el || (eh == el && bt.dist(rh, s) <= bt.dist(rl, s) - WRAP_SLACK);
        *e = w == 1 ? el : eh + (wraps ? nel : 0);
        *p = w == 1 ? lo : hi + (wraps && hi < lo ? bt.tb.nip : 0);
    };
    int eA, pA, eB, pB;
    zone_end(gA, wA, &eA, &pA);
    zone_end(gB, wB, &eB, &pB);
    const int dE = eB - eA, dP = pB - pA;
    if (dE * dP > 0)
        return;
    if (d * dP > 0)
        *res = 1;
    else if (d * dP < 0)
        *res = 2;
}

std::vector<RESULT_PIECE> ResultOrder::pieces(int k)
{
    std::vector<RESULT_PIECE> out;
    const ElementStore& st = bt.st;
    const int f = bt.resend(k - 1) + 1, l = bt.resend(k);
    int m = 1;
    for (int i = f; i <= l; ++i, m = 3 - m) {
        RESULT_PIECE pc;
        const int R = bt.resrow(i);
        const int s = 3 - m;
        pc.s = s;
        const int g = bt.group(R, m);
        if (!bt.validGroup(g))
            continue;
        const int posA = bt.od.ipgpos(g, otherSideEnd(bt.type(R, m)), s);
        if (posA < 1 || posA > bt.tb.nip)
            continue;
        pc.a = bt.rowAt(posA, s);
        if (pc.a < 1 || pc.a > bt.tb.nip)
            continue;
        pc.b = bt.resrow(i < l ? i + 1 : f);
        pc.d = typeSign(bt.type(pc.a, s));
        const int A = pc.a, B = pc.b, d = pc.d;
        const int eA = bt.element(A, s), eB = bt.element(B, s);
        const int c = st.contourOf(eA);
        const int n = st.lastElement(c) - st.firstElement(c) + 1;
        int turns = 0;
        const bool chains = bt.zlchain[std::size_t(s)] != 0;
        if (eA == eB) {
            int order = 0;
            if (chains) {
                const int mode = 0;
                sameel_(bt, &A, &B, &s, &mode, &order);
            } else {
                order = (positionOf(bt, B, s) - posA) * d >= 0 ? 0 : 2;
            }
            pc.one_element = order == 0;
            pc.straight = order == 1;
            turns = order == 2 ? 1 : 0;
        } else if (chains) {
            const int mode = 1;
            int order;
            sameel_(bt, &A, &B, &s, &mode, &order);
            pc.straight = order == 1;
            turns = order == 2 ? 1 : 0;
        }
        const float ax = bt.px(A, s), ay = bt.py(A, s), bx = bt.px(B, s), by = bt.py(B, s);
        auto part = [&](float x0, float y0, float x1, float y1, int e) {
            pc.parts.push_back({x0, y0, x1, y1, e, isArcKind(st.elkind(e)), st.elcx(e), st.elcy(e), st.elr(e) * float(d)});
        };
        if (pc.straight) {
            pc.parts.push_back({ax, ay, bx, by, eA, false, 0, 0, 0});
            out.push_back(std::move(pc));
            continue;
        }
        if (pc.one_element) {
            part(ax, ay, bx, by, eA);
            out.push_back(std::move(pc));
            continue;
        }
        int count = d > 0 ? (eB - eA + n) % n : (eA - eB + n) % n;
        count += turns * n;
        if (count == 0)
            count = n;
        pc.vertices.reserve(size_t(std::max(count, 0)));
        pc.parts.reserve(size_t(std::max(count, 0)) + 1);
        float x = ax, y = ay;
        // The walk stays on contour c, whose elements are numbered first to
        // last: the steps need not look the contour up again.
        const int first = c >= 1 ? st.firstElement(c) : 0, last = c >= 1 ? st.lastElement(c) : 0;
        auto next = [&](int e) { return c < 1 ? bt.nextElement(e) : e >= last ? first : e + 1; };
        auto previous = [&](int e) { return c < 1 ? bt.previousElement(e) : e <= first ? last : e - 1; };
        int v = d > 0 ? bt.nextElement(eA) : eA;
        int on = eA;  // the element the next part lies on
        for (int j = 0; j < count; ++j) {
            pc.vertices.push_back(v);
            part(x, y, st.elx(v), st.ely(v), on);
            x = st.elx(v);
            y = st.ely(v);
            if (d > 0) {
                on = v;
                v = next(v);
            } else {
                v = previous(v);
                on = v;
            }
        }
        part(x, y, bx, by, d > 0 ? on : eB);
        out.push_back(std::move(pc));
    }
    return out;
}

const std::vector<RESULT_PIECE>& ResultOrder::tracedPieces(int k)
{
    const size_t at = size_t(std::max(k, 0));
    if (at >= traced_.size()) {
        traced_.resize(at + 1);
        gathered_.resize(at + 1, 0);
    }
    if (!gathered_[at]) {
        traced_[at] = pieces(k);
        gathered_[at] = 1;
    }
    return traced_[at];
}

void ResultOrder::forgetPieces()
{
    traced_.clear();
    gathered_.clear();
    chains_.clear();
    chained_.clear();
}

void resbox_(ResultOrder& ro)
{
    BoundaryTrace& bt = ro.bt;
    ro.forgetPieces();
    for (int k = 1; k <= bt.nres; ++k) {
        float box[4] = {-1e20f, 1e20f, -1e20f, 1e20f};
        if (k <= bt.ntr) {
            for (const RESULT_PIECE& pc : ro.tracedPieces(k))
                for (const PIECE_PART& p : pc.parts)
                    partBox(p, box);
        } else {
            const int c = bt.resend(k);
            box[0] = bt.st.cxmax(c);
            box[1] = bt.st.cxmin(c);
            box[2] = bt.st.cymax(c);
            box[3] = bt.st.cymin(c);
        }
        ro.rxmax(k) = box[0];
        ro.rxmin(k) = box[1];
        ro.rymax(k) = box[2];
        ro.rymin(k) = box[3];
    }
}

void restest_(ResultOrder& ro, const int* pk, float* px, float* py)
{
    BoundaryTrace& bt = ro.bt;
    const ElementStore& st = bt.st;
    const int k = *pk;
    if (k > bt.ntr) {
        const int c = bt.resend(k);
        int e = st.lastElement(c) - 1 >= st.firstElement(c) ? st.lastElement(c) - 1 : st.lastElement(c);
        int after = bt.nextElement(e);
        float x0 = st.elx(e), y0 = st.ely(e), x1 = st.elx(after), y1 = st.ely(after), r = st.elr(e);
        int kind = st.elkind(e);
        elmid_(&x0, &y0, &x1, &y1, &r, &kind, px, py);
        return;
    }
    const std::vector<RESULT_PIECE>& ps = ro.tracedPieces(k);
    if (ps.empty() || ps.front().parts.empty()) {
        *px = *py = 0;
        return;
    }
    partMid(ps.front().parts.front(), px, py);
}

void subtend_(const float* x1, const float* y1, const float* x2, const float* y2, const float* r, const float* cx,
              const float* cy, const int* kind, const float* px, const float* py, float* angle)
{
    const float ax = *x1 - *px, ay = *y1 - *py, bx = *x2 - *px, by = *y2 - *py;
    const float c = ax * by - ay * bx, t = ax * bx + ay * by;
    float a;
    if (std::fabs(c) * 1e-6f >= std::fabs(t)) {
        a = std::copysign(PI / 2, c);
    } else {
        a = std::atan(c / t);
        if (t < 0)
            a += a > 0 ? -PI : PI;
        if (a == -PI)
            a = PI;
    }
    if (isArcKind(*kind)) {
        const float dx = *px - *cx, dy = *py - *cy;
        if (dx * dx + dy * dy < *r * *r) {
            const float ux = *x2 - *x1, uy = *y2 - *y1, e = ux * ux + uy * uy;
            if (e >= 0.0001f) {
                const float h = ax * uy - ay * ux;
                if (h * h / e < 0.0001f)
                    a = std::copysign(PI, *r);
                else if (h * *r <= 0)
                    a += a > 0 ? -2 * PI : 2 * PI;
            }
        }
    }
    *angle = a;
}

namespace {

// -1 when the parts subtend a whole turn about the point, else 1.
int insidePiecesBySum(const std::vector<RESULT_PIECE>& pieces, const float* px, const float* py)
{
    double sum = 0;
    for (const RESULT_PIECE& pc : pieces)
        for (const PIECE_PART& p : pc.parts) {
            int kind = p.arc ? ELEMENT_ARC : ELEMENT_LINE;
            float a;
            subtend_(&p.x0, &p.y0, &p.x1, &p.y1, &p.r, &p.cx, &p.cy, &kind, px, py, &a);
            sum += a;
        }
    return std::fabs(sum) > PI ? -1 : 1;
}

// The crossings of a chain of chords with the ray from a point towards +x
// count the number of whole turns the angle sum above makes about the
// point, found without a trigonometric call, where the chain is usable and
// the test below passes. Each part's angle there is its chord's, less a
// whole turn where the point lies in an arc's circle on the arc's side of
// the chord (a half turn where it lies on the chord's line, which this
// leaves to the sum); the chords and the joints between parts make a closed
// chain, whose winding number the signed crossings count.
//
// For a chord whose every point lies CHORD_GUARD or more from the point the
// angle taken is within PART_ERROR of the true one: its error is that of
// the products relative to their size, and the near half turn, where the
// sign of a vanishing cross product would pick the branch, lies closer to
// the chord than CHORD_GUARD for any chord within COORD_LIMIT. The joints,
// not in the sum, leave out at most their length over CHORD_GUARD each.
// While all that stays below ERROR_BUDGET, the sum lies within it of the
// turns counted, and beyond half a turn exactly when they are not 0. Every
// float comparison of the angle that picks a rule is made again here with
// the same operands and must not lie near its threshold.
const double CHORD_GUARD = 0.25;
// The links' boxes are grown in float: a little more than the guard keeps
// a point outside one at least the guard from the link.
const float BOX_GUARD = 0.26f;
const double PART_ERROR = 1e-5, ERROR_BUDGET = 1.0;
const float COORD_LIMIT = 1e5f;
// How far from its threshold a rule's comparison must lie, relatively, and
// how large against its terms a cross product must be to have a sign (and
// to be known to well within that margin).
const double NEAR_THRESHOLD = 1e-3, SIGN_ERROR = 1e-3;
const float CIRCLE_LIMIT = 1e18f;
// A point farther than this many radii from an arc's centre in x or y lies
// clearly outside its circle, float rounding of the distance and the
// comparison included.
const float CIRCLE_REACH = 1.01f;
const double SMALLEST_SQUARE = 1e-12;

CHORD_CHAIN chordChain(const std::vector<RESULT_PIECE>& pieces)
{
    CHORD_CHAIN chain;
    size_t parts = 0;
    for (const RESULT_PIECE& pc : pieces)
        parts += pc.parts.size();
    chain.links.reserve(2 * parts);
    double budget = 0;
    auto link = [&](float x0, float y0, float x1, float y1, const PIECE_PART* arc) {
        chain.links.push_back({x0, y0, x1, y1, std::min(x0, x1) - BOX_GUARD, std::max(x0, x1) + BOX_GUARD,
                               std::min(y0, y1) - BOX_GUARD, std::max(y0, y1) + BOX_GUARD, arc != nullptr,
                               arc ? arc->cx : 0, arc ? arc->cy : 0, arc ? arc->r : 0,
                               arc ? std::fabs(arc->r) * CIRCLE_REACH : 0});
    };
    auto join = [&](float x0, float y0, float x1, float y1) {
        if (x0 == x1 && y0 == y1)
            return;
        // Not less than the joint's length.
        budget += (std::fabs(double(x1) - x0) + std::fabs(double(y1) - y0)) / CHORD_GUARD;
        link(x0, y0, x1, y1, nullptr);
    };
    const PIECE_PART* first = nullptr;
    const PIECE_PART* previous = nullptr;
    for (const RESULT_PIECE& pc : pieces)
        for (const PIECE_PART& p : pc.parts) {
            if (!(std::fabs(p.x0) < COORD_LIMIT && std::fabs(p.y0) < COORD_LIMIT && std::fabs(p.x1) < COORD_LIMIT
                  && std::fabs(p.y1) < COORD_LIMIT))
                return chain;
            if (previous)
                join(previous->x1, previous->y1, p.x0, p.y0);
            else
                first = &p;
            link(p.x0, p.y0, p.x1, p.y1, p.arc ? &p : nullptr);
            budget += PART_ERROR;
            previous = &p;
        }
    if (!first)
        return chain;
    join(previous->x1, previous->y1, first->x0, first->y0);
    chain.usable = budget < ERROR_BUDGET;
    return chain;
}

// The winding number of the chain about the point; false where the angle
// sum might not tell the same.
bool chainWinding(const CHORD_CHAIN& chain, float px, float py, int* winding)
{
    if (!chain.usable || !(std::fabs(px) < COORD_LIMIT && std::fabs(py) < COORD_LIMIT))
        return false;
    const double x = px, y = py;
    // Whether the float comparison a < b (both not negative) is clear of
    // rounding.
    auto clearlyBelow = [](double a, double b) { return a < b * (1 - NEAR_THRESHOLD); };
    auto clearlyAbove = [](double a, double b) { return a > b * (1 + NEAR_THRESHOLD); };
    // The turn an arc's angle takes off its chord's: 0, or -1 or +1 against
    // the sign of the chord's angle; false where that is not clear.
    auto arcTurn = [&](const CHORD_LINK& p, int* turn) {
        *turn = 0;
        const float dx = px - p.cx, dy = py - p.cy;
        // Clear of the circle's square: clearly outside the circle.
        if (std::fabs(dx) > p.reach || std::fabs(dy) > p.reach)
            return true;
        // Squares the float arithmetic there holds without overflow, and
        // not so small that it would lose them.
        if (!(std::fabs(dx) < CIRCLE_LIMIT && std::fabs(dy) < CIRCLE_LIMIT && std::fabs(p.r) < CIRCLE_LIMIT))
            return false;
        const double d2 = double(dx) * dx + double(dy) * dy, r2 = double(p.r) * p.r;
        if (!(d2 > SMALLEST_SQUARE && r2 > SMALLEST_SQUARE))
            return false;
        if (clearlyAbove(d2, r2))
            return true;
        // Near the circle the sum may take the point for inside or outside
        // it; that matters on the arc's side of the chord alone.
        const bool onCircle = !clearlyBelow(d2, r2);
        const float ux = p.x1 - p.x0, uy = p.y1 - p.y0;
        const double e = double(ux) * ux + double(uy) * uy;
        if (clearlyBelow(e, 0.0001))
            return true;
        if (!clearlyAbove(e, 0.0001))
            return false;
        const float ax = p.x0 - px, ay = p.y0 - py, bx = p.x1 - px, by = p.y1 - py;
        const double h = double(ax) * uy - double(ay) * ux;
        if (!(std::fabs(h) > SIGN_ERROR * (std::fabs(double(ax) * uy) + std::fabs(double(ay) * ux))))
            return false;
        if (!clearlyAbove(h * h / e, 0.0001))
            return false;  // on the chord's line: a half turn
        if (!(std::fabs(h * p.r) > 1e-30))
            return false;
        if (h * p.r > 0)
            return true;
        if (onCircle)
            return false;
        const double c = double(ax) * by - double(ay) * bx;
        if (!(std::fabs(c) > SIGN_ERROR * (std::fabs(double(ax) * by) + std::fabs(double(ay) * bx))))
            return false;
        *turn = c > 0 ? -1 : 1;
        return true;
    };
    int w = 0;
    for (const CHORD_LINK& l : chain.links) {
        if (l.xlo <= px && px <= l.xhi && l.ylo <= py && py <= l.yhi) {
            const double x0 = l.x0, y0 = l.y0, dx = double(l.x1) - x0, dy = double(l.y1) - y0;
            const double l2 = dx * dx + dy * dy;
            const double t = l2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / l2, 0.0, 1.0) : 0;
            const double ex = x0 + t * dx - x, ey = y0 + t * dy - y;
            if (!(ex * ex + ey * ey >= CHORD_GUARD * CHORD_GUARD))
                return false;
        }
        if ((l.y0 <= py) != (l.y1 <= py)) {
            const double side = (double(l.x1) - l.x0) * (y - l.y0) - (x - l.x0) * (double(l.y1) - l.y0);
            if (l.y1 > l.y0 && side > 0)
                ++w;
            else if (l.y1 < l.y0 && side < 0)
                --w;
        }
        if (l.arc) {
            int turn;
            if (!arcTurn(l, &turn))
                return false;
            w += turn;
        }
    }
    *winding = w;
    return true;
}

// -1 when the point lies inside the traced contour made of the pieces (its
// parts subtend a whole turn), else 1; chain, when given, is theirs.
int insidePieces(const std::vector<RESULT_PIECE>& pieces, const CHORD_CHAIN* chain, const float* px,
                 const float* py)
{
    int winding;
    if (chain && chainWinding(*chain, *px, *py, &winding))
        return winding != 0 ? -1 : 1;
    return insidePiecesBySum(pieces, px, py);
}

} // namespace

const CHORD_CHAIN& ResultOrder::tracedChords(int k)
{
    const size_t at = size_t(std::max(k, 0));
    if (at >= chains_.size()) {
        chains_.resize(at + 1);
        chained_.resize(at + 1, 0);
    }
    if (!chained_[at]) {
        chains_[at] = chordChain(tracedPieces(k));
        chained_[at] = 1;
    }
    return chains_[at];
}

void resinside_(ResultOrder& ro, const float* px, const float* py, const int* pk, int* res)
{
    *res = insidePieces(ro.pieces(*pk), nullptr, px, py);
}

void resnest_(ResultOrder& ro, int* status)
{
    *status = 0;
    BoundaryTrace& bt = ro.bt;
    const ElementStore& st = bt.st;
    const int n = bt.nres;
    auto enter = [&](int j, int i) {
        if (ro.rdepth(i) >= ELEMENT_NESTING_CAPACITY)
            return false;
        ro.rinside(++ro.rdepth(i), i) = j;
        return true;
    };
    // 1: traced contours and those tested against them.
    for (int i = 1; i <= n; ++i) {
        ro.rdepth(i) = 0;
        ro.rparent(i) = 0;
    }
    for (int i = 1; i <= n; ++i) {
        const float xmax = ro.rxmax(i) - RESULT_MARGIN, xmin = ro.rxmin(i) + RESULT_MARGIN;
        const float ymax = ro.rymax(i) - RESULT_MARGIN, ymin = ro.rymin(i) + RESULT_MARGIN;
        float x, y;
        restest_(ro, &i, &x, &y);
        for (int j = 1; j <= n; ++j) {
            if (j == i || (i > bt.ntr && j > bt.ntr))
                continue;
            if (ro.rxmax(j) < xmax || ro.rxmin(j) > xmin || ro.rymax(j) < ymax || ro.rymin(j) > ymin)
                continue;
            int res;
            if (j > bt.ntr) {
                int c = bt.resend(j);
                ptinel_(st, &x, &y, &c, &res);
            } else {
                res = insidePieces(ro.tracedPieces(j), &ro.tracedChords(j), &x, &y);
            }
            if (res != 1 && !enter(j, i)) {
                *status = 1;
                return;
            }
        }
    }
    // 2: contours kept whole, by the nesting they had and their enclosure.
    for (int i = bt.ntr + 1; i <= n; ++i) {
        const int c = bt.resend(i);
        auto visit = [&](int t) {
            for (int guard = 0; t != 0 && guard <= ELEMENT_CONTOUR_CAPACITY; ++guard, t = st.cparent(t)) {
                for (int j = bt.ntr + 1; j <= n; ++j)
                    if (bt.resend(j) == t) {
                        if (!enter(j, i))
                            return false;
                        break;
                    }
            }
            return true;
        };
        if (!visit(st.cparent(c)) || !visit(bt.cencl(c))) {
            *status = 1;
            return;
        }
    }
    // 3: the innermost container.
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= ro.rdepth(i) && ro.rparent(i) == 0; ++j)
            if (ro.rdepth(ro.rinside(j, i)) >= ro.rdepth(i) - 1)
                ro.rparent(i) = ro.rinside(j, i);
    // 4: every outer contour with the contours nested in it.
    std::vector<char> placed(std::size_t(n) + 1, 0);
    ro.norder = 0;
    auto append = [&](int k) {
        if (placed[std::size_t(k)] || ro.norder >= TRACE_RESULTS)
            return;
        placed[std::size_t(k)] = 1;
        ro.rorder(++ro.norder) = k;
    };
    for (int q = 1; q <= n; ++q) {
        if (ro.rdepth(q) != 0)
            continue;
        std::vector<int> group{q};
        int D = 0;
        for (int j = 1; j <= n; ++j) {
            if (j == q)
                continue;
            for (int t = 1; t <= ro.rdepth(j); ++t)
                if (ro.rinside(t, j) == q) {
                    group.push_back(j);
                    D = std::max(D, ro.rdepth(j));
                    break;
                }
        }
        if (D < 2) {
            append(q);
            for (int j : group)
                append(j);
            continue;
        }
        if (D % 2 == 1)
            --D;
        for (int depth = D; depth >= 0; depth -= 2)
            for (int j : group) {
                if (ro.rdepth(j) != depth)
                    continue;
                append(j);
                for (int h : group)
                    if (ro.rparent(h) == j)
                        append(h);
            }
    }
    // Anything the nesting left without an outer contour comes last.
    for (int k = 1; k <= n; ++k)
        append(k);
}
