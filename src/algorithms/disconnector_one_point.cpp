// The one-point variant of the T-disconnector: from a single corner A of a
// junction, rays along the two edges meeting at A find the far side of the
// stroke (B along the arriving edge, C along the leaving edge backwards),
// and A's contour is split into the parts these continuations bound,
// shifted by the overlap so that the parts overlap.
#include "algorithms/t_disconnector.h"
#include "algorithms/point_kinds.h"

#include "outline/geo_primitives.h"
#include "outline/pxb_contour.h"

#include <cmath>

namespace {


const float NOT_TURNING = 0.9999755024909973f;
const float NEAR = 0.1f;
// B and C closer than this leave no template contour.
const float SAME_HIT = 0.2f;
// A curved segment longer than this past a split point gets a curve point.
const float LONG_SEGMENT = 200.0f;
const double FULL_PERCENT = 100;
enum : int { OPTION_PERCENT = 4, OPTION_KEEP_TEMPLATE_BITS = 3, KEEP_TEMPLATE = 1 };

int16_t sidekind(const DISCO_WORK* w, const DISCO_POINT& p)
{
    if (p.kind > 0)
        return p.kind;
    if (p.kind == -KIND_CURVE || (p.index + 1 <= p.last && w->kinds[p.index + 1] == KIND_CURVE))
        return KIND_CURVE;
    return KIND_CORNER;
}

int stepcount(const DISCO_POINT& p, const DISCO_POINT& q)
{
    int n = q.index - p.index;
    if (p.index > q.index)
        n += p.last - p.first;
    if (q.kind > 0)
        --n;
    return n;
}

// The outline point before point index on its contour (the last but one when
// it is the contour's first point).
int pointBefore(const DISCO_POINT& p, int index)
{
    return index <= p.first ? p.last - 1 : index - 1;
}

// A curve point halfway into the part of the segment from P beyond P (or a
// part of the given width), when that part is long.
int splitseg(DISCO_WORK* w, const DISCO_POINT& p, float width, int direction)
{
    int s = p.index;
    if (direction < 0 && p.kind > 0)
        s = pointBefore(p, p.index);
    const int t = s + 1;
    if (t > p.last)
        return DISCO_OK;
    const float L = std::hypot(w->x[t] - w->x[s], w->y[t] - w->y[s]);
    const float l = std::hypot(p.x - w->x[s], p.y - w->y[s]);
    const float wd = width > 0 ? width : L - l;
    if (wd <= LONG_SEGMENT || L <= 0)
        return DISCO_OK;
    float param = direction >= 0 ? (l + wd / 2) / L : (l - wd / 2) / L;
    int e = s + 1, first = p.first + 1, last = p.last + 1;
    float px, py, dy, dx;
    elempoint_(&e, &first, &last, &param, w->kinds, w->x, w->y, w->t[0], w->t[1], w->t[2], w->t[3], w->t[4], w->t[5],
               &px, &py, &dy, &dx);
    return addoutpt_(w, px, py, KIND_CURVE);
}

// The split point seen from Q = origin + d * offset along ray, on A's
// contour; len receives its distance from Q.
int splitpt(DISCO_WORK* w, const DISCO_POINT& a, float ox, float oy, float offx, float offy, float rx, float ry,
            double d, DISCO_POINT* p, float* len, float* qx, float* qy)
{
    *qx = float(ox + d * offx);
    *qy = float(oy + d * offy);
    if (addworkpt_(w, *qx, *qy, KIND_CORNER) != DISCO_OK)
        return DISCO_FULL;
    p->contour = a.contour;
    *len = raycast_(w, *qx, *qy, rx, ry, p);
    if (*len < 0)
        return DISCO_RAY_FAILED;
    if (*len == 0 || p->contour != a.contour)
        return DISCO_NO_RAY_CROSSING;
    return DISCO_OK;
}

// Copies the outline points strictly after p up to q going forwards (q
// itself excluded when it lies on a point).
int copyBetween(DISCO_WORK* w, const DISCO_POINT& p, const DISCO_POINT& q)
{
    if (stepcount(p, q) <= 0)
        return DISCO_OK;
    return copystretch_(w, &p, q.index + (q.kind > 0 ? 0 : 1), 1);
}

int copyOutput(DISCO_WORK* w, int from, int to, int step)
{
    int st = DISCO_OK;
    for (int i = from; step > 0 ? i <= to : i >= to; i += step) {
        if (st != DISCO_OK)
            break;
        st = addoutpt_(w, w->ox[i], w->oy[i], w->ok[i]);
    }
    return st;
}

} // namespace

int discoone_(DISCO_JOB* job)
{
    DISCO_WORK* w = job->work;
    const DISCO_POINT& A = job->a;
    // 1, 2: the corner.
    w->wstart = w->n;
    w->nwork = 0;
    DISCO_SIDE side;
    ptinfo_(w, &A, &side, 1);
    const float ax = side.x, ay = side.y;
    if (side.kind != KIND_CORNER)
        return DISCO_NO_TURNING_CORNER;
    const float turn_dot = side.lx * side.ax + side.ly * side.ay, turn = cross2_(side.ax, side.ay, side.lx, side.ly);
    if (turn_dot >= NOT_TURNING && turn >= -NOT_TURNING && turn <= NOT_TURNING)
        return DISCO_NO_TURNING_CORNER;
    // 3: the far side of the stroke along both edges.
    DISCO_POINT B, C;
    B.contour = C.contour = A.contour;
    const float r1 = raycast_(w, ax, ay, side.ax, side.ay, &B);
    const float r2 = raycast_(w, ax, ay, -side.lx, -side.ly, &C);
    if (r1 < 0 || r2 < 0)
        return DISCO_RAY_FAILED;
    if (r1 == 0 || r2 == 0)
        return DISCO_NO_RAY_CROSSING;
    // 4: the overlaps.
    double d1, d2;
    if (job->options & OPTION_PERCENT) {
        d1 = job->overlap * r1 / FULL_PERCENT;
        d2 = job->overlap * r2 / FULL_PERCENT;
    } else {
        d1 = d2 = std::fabs(double(job->overlap) / turn);
    }
    // 5: the split points.
    DISCO_POINT P1, P2;
    float len1 = 0, len2 = 0, q1x = 0, q1y = 0, q2x = 0, q2y = 0;
    int m1 = 0, m2 = 0;
    if (d1 > NEAR && d1 < r1 - NEAR) {
        const int st = splitpt(w, A, ax, ay, side.ax, side.ay, -side.lx, -side.ly, d1, &P1, &len1, &q1x, &q1y);
        if (st != DISCO_OK)
            return st;
        m1 = 1;
    }
    if (d2 > NEAR && d2 < r2 - NEAR) {
        const int st = splitpt(w, A, ax, ay, -side.lx, -side.ly, side.ax, side.ay, d2, &P2, &len2, &q2x, &q2y);
        if (st != DISCO_OK)
            return st;
        m2 = 1;
    }
    // 6: how the two offset rays meet.
    if (m1 && m2) {
        const float dx = q1x - q2x, dy = q1y - q2y;
        const float u = cross2_(side.ax, side.ay, dx, dy) / turn, v = cross2_(-side.lx, -side.ly, dx, dy) / turn;
        if (u > len1 + NEAR || v > len2 + NEAR)
            m2 = 2;
        else if (!(u >= len1 - NEAR && v >= len2 - NEAR))
            m1 = 2;
    }
    // 7: their order from B.
    const DISCO_POINT* first = nullptr;
    const DISCO_POINT* second = nullptr;
    if (m2 == 1) {
        first = &P2;
        second = m1 == 2 ? &P1 : &P2;
    } else if (m1 == 1) {
        first = &P1;
        second = m2 == 2 ? &P2 : &P1;
    }
    // 8: the template contour A, B, the outline to C, C, A.
    const int s0 = w->nout;
    int pos1 = -1, pos2 = -1;
    int st = DISCO_OK;
    const bool template_written = std::hypot(B.x - C.x, B.y - C.y) > SAME_HIT;
    if (template_written) {
        st = addoutpt_(w, ax, ay, KIND_START);
        if (st == DISCO_OK)
            st = addoutpt_(w, B.x, B.y, KIND_CORNER);
        if (st == DISCO_OK && first == nullptr) {
            if (stepcount(B, C) != 0)
                st = copyBetween(w, B, C);
            else if (B.index == C.index && (sidekind(w, B) == KIND_CURVE || sidekind(w, C) == KIND_CURVE))
                st = splitseg(w, B, std::hypot(C.x - B.x, C.y - B.y), 1);
        } else if (st == DISCO_OK) {
            st = copyBetween(w, B, *first);
            if (st == DISCO_OK) {
                (first == &P1 ? pos1 : pos2) = w->nout;
                st = addoutpt_(w, first->x, first->y, sidekind(w, *first));
            }
            if (st == DISCO_OK && second != first) {
                st = copyBetween(w, *first, *second);
                if (st == DISCO_OK) {
                    (second == &P1 ? pos1 : pos2) = w->nout;
                    st = addoutpt_(w, second->x, second->y, sidekind(w, *second));
                }
            }
            if (st == DISCO_OK)
                st = copyBetween(w, *second, C);
        }
        if (st == DISCO_OK)
            st = addoutpt_(w, C.x, C.y, KIND_CORNER);
        if (st == DISCO_OK)
            st = addoutpt_(w, ax, ay, KIND_CORNER);
    }
    if (st != DISCO_OK)
        return st;
    const int s1 = w->nout;
    // Where the second contour continues when P1 was not written (the two
    // offset rays meet at the hits): P2's place, since the two coincide.
    if (pos1 < 0 && m1 != 0)
        pos1 = pos2;
    if (pos2 < 0 && m2 != 0)
        pos2 = pos1;
    const int c_pos = s1 - 2, b_pos = s0 + 1;
    // 9: the second contour, from A along the leaving edge's far side.
    const double e1 = template_written ? d1 : 0;
    st = addoutpt_(w, ax, ay, KIND_START);
    if (st == DISCO_OK) {
        if (e1 < NEAR) {
            st = addoutpt_(w, C.x, C.y, KIND_CORNER);
            if (st == DISCO_OK && sidekind(w, C) == KIND_CURVE)
                st = splitseg(w, C, 0, 1);
        } else if (e1 < r1 - NEAR && pos1 >= 0) {
            st = addoutpt_(w, q1x, q1y, KIND_CORNER);
            if (st == DISCO_OK)
                st = addoutpt_(w, P1.x, P1.y, KIND_CORNER);
            const float next = std::hypot(w->ox[pos1 + 1] - P1.x, w->oy[pos1 + 1] - P1.y);
            if (st == DISCO_OK && next > 0 && (sidekind(w, P1) == KIND_CURVE || w->ok[pos1 + 1] == KIND_CURVE))
                st = splitseg(w, P1, next, 1);
            if (st == DISCO_OK)
                st = copyOutput(w, pos1 + 1, c_pos - 1, 1);
            if (st == DISCO_OK)
                st = addoutpt_(w, C.x, C.y, sidekind(w, C));
        } else {
            st = copyOutput(w, b_pos, c_pos - 1, 1);
            if (st == DISCO_OK)
                st = addoutpt_(w, C.x, C.y, sidekind(w, C));
        }
    }
    if (st == DISCO_OK)
        st = copystretch_(w, &C, A.index, 1);
    if (st == DISCO_OK)
        st = addoutpt_(w, ax, ay, side.arrive_curved ? KIND_TANGENT : KIND_CORNER);
    if (st != DISCO_OK)
        return st;
    // 10: the third contour, from A back along the arriving edge's far side.
    const double e2 = template_written ? d2 : 0;
    st = addoutpt_(w, ax, ay, KIND_START);
    if (st == DISCO_OK) {
        if (e2 < NEAR) {
            st = addoutpt_(w, B.x, B.y, KIND_CORNER);
            const bool curved = sidekind(w, B) == KIND_CURVE
                || (B.kind > 0 && w->kinds[pointBefore(B, B.index)] == KIND_CURVE);
            if (st == DISCO_OK && curved)
                st = splitseg(w, B, 0, -1);
        } else if (e2 < r2 - NEAR && pos2 >= 0) {
            st = addoutpt_(w, q2x, q2y, KIND_CORNER);
            if (st == DISCO_OK)
                st = addoutpt_(w, P2.x, P2.y, KIND_CORNER);
            const float previous = std::hypot(w->ox[pos2 - 1] - P2.x, w->oy[pos2 - 1] - P2.y);
            if (st == DISCO_OK && previous > 0
                && (sidekind(w, P2) == KIND_CURVE || w->ok[pos2 - 1] == KIND_CURVE))
                st = splitseg(w, P2, previous, -1);
            if (st == DISCO_OK)
                st = copyOutput(w, pos2 - 1, b_pos + 1, -1);
            if (st == DISCO_OK)
                st = addoutpt_(w, B.x, B.y, sidekind(w, B));
        } else {
            st = copyOutput(w, c_pos, b_pos + 1, -1);
            if (st == DISCO_OK)
                st = addoutpt_(w, B.x, B.y, sidekind(w, B));
        }
    }
    if (st == DISCO_OK) {
        DISCO_POINT from = B;
        if (B.kind < 0)
            from.index = B.index + 1;
        st = copystretch_(w, &from, A.index, -1);
    }
    if (st == DISCO_OK)
        st = addoutpt_(w, ax, ay, side.leave_curved ? KIND_TANGENT : KIND_CORNER);
    if (st != DISCO_OK)
        return st;
    // 11: the template goes unless it is to be kept.
    if ((job->options & OPTION_KEEP_TEMPLATE_BITS) != KEEP_TEMPLATE && s1 > s0) {
        const int cut = s1 - s0;
        for (int i = s0; i + cut < w->nout; ++i) {
            w->ox[i] = w->ox[i + cut];
            w->oy[i] = w->oy[i + cut];
            w->ok[i] = w->ok[i + cut];
        }
        w->nout -= cut;
    }
    return DISCO_OK;
}
