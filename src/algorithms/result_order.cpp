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
        int v = d > 0 ? bt.nextElement(eA) : eA;
        int on = eA;  // the element the next part lies on
        for (int j = 0; j < count; ++j) {
            pc.vertices.push_back(v);
            part(x, y, st.elx(v), st.ely(v), on);
            x = st.elx(v);
            y = st.ely(v);
            if (d > 0) {
                on = v;
                v = bt.nextElement(v);
            } else {
                v = bt.previousElement(v);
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

// -1 when the point lies inside the traced contour made of the pieces (its
// parts subtend a whole turn), else 1.
int insidePieces(const std::vector<RESULT_PIECE>& pieces, const float* px, const float* py)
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

} // namespace

void resinside_(ResultOrder& ro, const float* px, const float* py, const int* pk, int* res)
{
    *res = insidePieces(ro.pieces(*pk), px, py);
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
                res = insidePieces(ro.tracedPieces(j), &x, &y);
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
