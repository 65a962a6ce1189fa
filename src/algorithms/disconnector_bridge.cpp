// The bridges of the T-disconnector: the new stretch of outline that closes
// a contour across the cut from A to B. Where the outline meets the cut at
// an angle the bridge continues the edge arriving at A beyond the cut, runs
// across at up to the overlap from the line AB and comes back into the edge
// leaving B; a bridge that crosses a contour is made shallower step by step
// and in the end falls back to the straight cut.
#include "algorithms/t_disconnector.h"
#include "algorithms/point_kinds.h"

#include "outline/geo_primitives.h"
#include "outline/pxb_contour.h"
#include "outline/spline_tangents.h"

#include <cmath>

namespace {


// A side running along the cut within this cosine makes the bridge the cut.
const float ALONG_CUT = 0.9999755024909973f;
// Cross products smaller than this leave the sides' edges parallel.
const float MIN_CROSS = 0.007f;
// Bridge ends pulled towards each other for the collision test, and the
// radius around them within which a crossing does not count.
const float END_PULL = 0.1f;
const double END_RADIUS_SQ = 0.1 * 0.1;
// Bridge forms of the options word.
enum : int {
    FORM_BITS = 31,
    FORM_CURVED_SHIFT = 5,
    MIXED_USES_CURVED = 1 << 10,
    SHAPE_BITS = 3,
    SHAPE_CURVED = 2,
    FORM_DISTANCE_MODE = 4,
    FORM_COLLISION_TEST = 8,
};
enum : int { CROSSING_ENTRIES = 100, CROSSED_OVERFLOW = 100 };
const double FULL_PERCENT = 100;
// Points of a curved bridge per radian of turning.
const double TURN_PER_POINT = 0.5;

// The crossings of a bridge with one contour: per crossing the bridge
// segment with x, then the contour segment with y.
struct CrossingList {
    int segment[CROSSING_ENTRIES];
    float value[CROSSING_ENTRIES];
    int count = 0;
};

int16_t arrivingKind(const DISCO_WORK* w, const DISCO_SIDE* a)
{
    if (!a->arrive_curved)
        return KIND_CORNER;
    return w->kinds[a->before] == KIND_CURVE ? KIND_TANGENT : KIND_CURVE;
}

int16_t leavingKind(const DISCO_WORK* w, const DISCO_SIDE* b)
{
    if (!b->leave_curved)
        return KIND_CORNER;
    return w->kinds[b->after] == KIND_CURVE ? KIND_TANGENT : KIND_CURVE;
}

int appendCut(DISCO_WORK* w, const DISCO_SIDE* a, const DISCO_SIDE* b, int16_t ka, int16_t kb)
{
    int st = addworkpt_(w, a->x, a->y, ka);
    if (st == DISCO_OK)
        st = addworkpt_(w, b->x, b->y, kb);
    return st;
}

void workbox(const DISCO_WORK* w, float box[4])
{
    box[0] = box[2] = 1e30f;
    box[1] = box[3] = -1e30f;
    for (int i = 0; i < w->nwork; ++i) {
        const float x = w->x[w->wstart + i], y = w->y[w->wstart + i];
        box[0] = std::fmin(box[0], x);
        box[1] = std::fmax(box[1], x);
        box[2] = std::fmin(box[2], y);
        box[3] = std::fmax(box[3], y);
    }
}

// Tangents of the bridge points, from the reference copy before the bridge
// to a copy of the point after B, which is dropped again.
int bridgetan(DISCO_WORK* w, int after)
{
    if (dupworkpt_(w, after, KIND_CORNER) != DISCO_OK)
        return DISCO_FULL;
    int first = w->n + 1, last = w->wstart + w->nwork;
    tangents_(&first, &last, w->kinds, w->x, w->y, w->t[0], w->t[1], w->t[2], w->t[3], w->t[4], w->t[5]);
    --w->nwork;
    return DISCO_OK;
}

// Every crossing of a bridge segment with a segment of the contour from
// point f to point l (numbers from 1); count -1 when the list overflows.
void bridgesects(DISCO_WORK* w, int f, int l, CrossingList* list)
{
    list->count = 0;
    const int b0 = w->wstart + 1, b1 = w->wstart + w->nwork;  // numbers from 1
    for (int i = b0; i < b1; ++i) {
        const int i2 = i + 1;
        for (int j = f; j < l; ++j) {
            const int j2 = j + 1;
            float px, py;
            int st;
            elemsect_(w->kinds, w->x, w->y, w->t[0], w->t[1], w->t[2], &i, &i2, &j, &j2, &px, &py, &st);
            if (st != 0)
                continue;
            if (list->count + 2 > CROSSING_ENTRIES) {
                list->count = -1;
                return;
            }
            list->segment[list->count] = i;
            list->value[list->count++] = px;
            list->segment[list->count] = j;
            list->value[list->count++] = py;
        }
    }
}

int bridgecross(DISCO_JOB* job, int c, const float box[4], CrossingList* list)
{
    DISCO_WORK* w = job->work;
    if (w->cxmin[c] > box[1] || box[0] > w->cxmax[c] || w->cymin[c] > box[3] || box[2] > w->cymax[c])
        return 0;
    const int f = c == 0 ? 1 : w->cend[c - 1] + 1, l = w->cend[c];
    bridgesects(w, f, l, list);
    if (list->count < 0)
        return CROSSED_OVERFLOW;
    const int first = w->wstart + 1, last = w->wstart + w->nwork;  // numbers from 1
    const double fx = w->x[first - 1], fy = w->y[first - 1], lx = w->x[last - 1], ly = w->y[last - 1];
    int kept = 0;
    for (int e = 0; e + 1 < list->count; e += 2) {
        const double x = list->value[e], y = list->value[e + 1];
        const int seg = list->segment[e];
        const bool at_first = seg == first && (x - fx) * (x - fx) + (y - fy) * (y - fy) <= END_RADIUS_SQ;
        const bool at_last = seg >= last - 2 && (x - lx) * (x - lx) + (y - ly) * (y - ly) <= END_RADIUS_SQ;
        if (!at_first && !at_last)
            ++kept;
    }
    return kept;
}

} // namespace

void quadpt_(const DISCO_SIDE* a, const DISCO_SIDE* b, const float c[2], float out[2], double t)
{
    const double u = 1 - t;
    out[0] = float(u * u * a->x + 2 * t * u * c[0] + t * t * b->x);
    out[1] = float(u * u * a->y + 2 * t * u * c[1] + t * t * b->y);
}

void lineisect_(const float p[2], const float d[2], const float q[2], const float e[2], float* x, float* y,
                int* status)
{
    const float den = d[0] * e[1] - e[0] * d[1];
    if (den == 0) {
        *status = 1;
        return;
    }
    const float s = (e[1] * (q[0] - p[0]) - e[0] * (q[1] - p[1])) / den;
    *x = p[0] + s * d[0];
    *y = p[1] + s * d[1];
    *status = 0;
}

int straightbridge_(DISCO_WORK* w, const DISCO_SIDE* a, const DISCO_SIDE* b, double d)
{
    int st = addworkpt_(w, a->x, a->y, arrivingKind(w, a));
    if (st != DISCO_OK)
        return st;
    const float px = float(a->x + d * a->ax), py = float(a->y + d * a->ay);
    float len, ux, uy;
    unitvec_(&a->x, &a->y, &b->x, &b->y, &len, &ux, &uy);
    const float lx = b->lx, ly = b->ly;
    const float den = ux * ly - uy * lx;
    const float m = den != 0 ? ((py - b->y) * lx - (px - b->x) * ly) / den : -1;
    if (m >= 0) {
        const float qx = px + m * ux, qy = py + m * uy;
        if (m > 0.1f) {
            st = addworkpt_(w, px, py, KIND_CORNER);
            if (st == DISCO_OK)
                st = addworkpt_(w, qx, qy, KIND_CORNER);
        } else {
            st = addworkpt_(w, (px + qx) / 2, (py + qy) / 2, KIND_CORNER);
        }
    } else {
        const float fden = a->ax * ly - lx * a->ay;
        if (fden != 0) {
            const float f = ((a->y - b->y) * lx - (a->x - b->x) * ly) / fden;
            st = addworkpt_(w, a->x + f * a->ax, a->y + f * a->ay, KIND_CORNER);
        }
    }
    if (st != DISCO_OK)
        return st;
    return addworkpt_(w, b->x, b->y, leavingKind(w, b));
}

int curvedbridge_(DISCO_WORK* w, const DISCO_SIDE* a, const DISCO_SIDE* b, double d)
{
    const float px = float(a->x + d * a->ax), py = float(a->y + d * a->ay);
    float len, ux, uy;
    unitvec_(&a->x, &a->y, &b->x, &b->y, &len, &ux, &uy);
    const float pa[2] = {a->x, a->y}, da[2] = {a->ax, a->ay}, pb[2] = {b->x, b->y}, db[2] = {b->lx, b->ly};
    float c[2] = {(a->x + b->x) / 2, (a->y + b->y) / 2};
    int st;
    lineisect_(pa, da, pb, db, &c[0], &c[1], &st);
    // Where the curve crosses the line through P parallel to AB.
    const double ex = a->x - c[0], ey = a->y - c[1];
    const double fx = double(a->x) - 2 * c[0] + b->x, fy = double(a->y) - 2 * c[1] + b->y;
    const double den = uy * fx - ux * fy;
    int crossings = 0;
    double t1 = 1, t2 = 1;
    if (den != 0) {
        const double cc = ((a->x - px) * uy - (a->y - py) * ux) / den, h = (uy * ex - ux * ey) / den;
        const double disc = h * h - cc;
        if (disc == 0) {
            crossings = 1;
            t1 = t2 = h;
        } else if (disc > 0) {
            crossings = 2;
            t1 = h - std::sqrt(disc);
            t2 = h + std::sqrt(disc);
        }
    }
    const double turn = std::acos(std::fmax(-1.0, std::fmin(1.0, double(a->ax) * b->lx + double(a->ay) * b->ly)));
    const double step = turn > 0 ? TURN_PER_POINT / turn : 1e9;
    auto run_points = [](double T, double step_) { return int16_t(T / step_ + 0.1); };
    double T = crossings > 0 ? t1 : 1;
    int16_t n = run_points(T, step);
    double dt = T / (n + 1);
    st = addworkpt_(w, a->x, a->y, n > 0 && !a->arrive_curved ? KIND_TANGENT : KIND_CURVE);
    double t = 0;
    for (int i = 0; i < n && st == DISCO_OK; ++i) {
        t += dt;
        float q[2];
        quadpt_(a, b, c, q, t);
        st = addworkpt_(w, q[0], q[1], KIND_CURVE);
    }
    if (crossings > 0 && st == DISCO_OK) {
        float q[2];
        quadpt_(a, b, c, q, t1);
        st = addworkpt_(w, q[0], q[1], KIND_CORNER);
        if (crossings == 2 && st == DISCO_OK) {
            quadpt_(a, b, c, q, t2);
            st = addworkpt_(w, q[0], q[1], KIND_CORNER);
        }
        T = 1 - t2;
        n = run_points(T, step);
        dt = T / (n + 1);
        t = t2;
        for (int i = 0; i < n && st == DISCO_OK; ++i) {
            t += dt;
            quadpt_(a, b, c, q, t);
            st = addworkpt_(w, q[0], q[1], KIND_CURVE);
        }
    }
    if (st != DISCO_OK)
        return st;
    return addworkpt_(w, b->x, b->y, n > 0 && !b->leave_curved ? KIND_TANGENT : KIND_CURVE);
}

int bridge_(DISCO_JOB* job)
{
    DISCO_WORK* w = job->work;
    const DISCO_SIDE* A = &job->sa;
    const DISCO_SIDE* B = &job->sb;
    // 1: the reference copy of the point before A.
    w->nwork = -1;
    w->wstart = w->n + 1;
    if (dupworkpt_(w, A->before, KIND_CORNER) != DISCO_OK)
        return DISCO_FULL;
    // 2: an outline running along the cut.
    const float c0 = std::cos(0.25f);
    int16_t ka = 0, kb = 0;
    if (A->dot >= ALONG_CUT)
        ka = A->arrive_curved ? KIND_CURVE : KIND_CORNER;
    else if (A->dot <= -ALONG_CUT)
        ka = KIND_CORNER;
    if (B->dot >= ALONG_CUT)
        kb = B->leave_curved ? KIND_CURVE : KIND_CORNER;
    else if (B->dot <= -ALONG_CUT)
        kb = KIND_CORNER;
    if (ka != 0 && kb == 0)
        kb = !B->leave_curved ? KIND_CORNER : B->dot >= c0 ? KIND_CURVE : KIND_CORNER;
    if (kb != 0 && ka == 0)
        ka = !A->arrive_curved ? KIND_CORNER : A->dot >= c0 ? KIND_CURVE : KIND_CORNER;
    if (ka != 0)
        return appendCut(w, A, B, ka, kb);
    // 3: edges that do not turn into the cut from opposite sides.
    const bool opposite = (A->cross >= MIN_CROSS && B->cross <= -MIN_CROSS)
        || (A->cross <= -MIN_CROSS && B->cross >= MIN_CROSS);
    if (!opposite)
        return appendCut(w, A, B, KIND_CORNER, KIND_CORNER);
    // 4, 5: the form and its shape.
    const int straight_form = job->options & FORM_BITS;
    const int curved_form = (job->options >> FORM_CURVED_SHIFT) & FORM_BITS;
    int form;
    if (A->arrive_curved && B->leave_curved)
        form = curved_form;
    else if (!A->arrive_curved && !B->leave_curved)
        form = straight_form;
    else
        form = job->options & MIXED_USES_CURVED ? curved_form : straight_form;
    bool curved = (form & SHAPE_BITS) == SHAPE_CURVED;
    const float turn = cross2_(A->ax, A->ay, B->lx, B->ly);
    if (curved && !((A->cross < 0 && turn < -MIN_CROSS) || (A->cross > 0 && turn > MIN_CROSS)))
        curved = false;
    // 6: the depth beyond the cut.
    double d = 0;
    if (job->overlap > 0) {
        if (form & FORM_DISTANCE_MODE) {
            // The overlap is a percentage of how far the edges at A and B
            // run on before they meet the outline again.
            DISCO_POINT ra, rb;
            ra.contour = rb.contour = -1;
            const float r1 = raycast_(w, A->x, A->y, A->ax, A->ay, &ra);
            const float r2 = raycast_(w, B->x, B->y, -B->lx, -B->ly, &rb);
            if (r1 < 0 || r2 < 0)
                return DISCO_RAY_FAILED;
            const float m = r1 > 0 && r2 > 0 ? std::fmin(r1, r2) : r1 > 0 ? r1 : r2;
            d = job->overlap >= FULL_PERCENT ? m : double(job->overlap) * m / FULL_PERCENT;
        } else {
            const float k = cross2_(A->ax, A->ay, job->vx, job->vy);
            d = std::fabs(double(job->overlap) / k);
        }
    }
    const double d0 = d;
    // 7, 8: shallower until the bridge crosses no contour.
    int scan = 0;
    CrossingList list;
    while (d > 0 && std::isfinite(d)) {
        w->nwork = 0;
        const int st = curved ? curvedbridge_(w, A, B, d) : straightbridge_(w, A, B, d);
        if (st != DISCO_OK)
            return st;
        if (!(form & FORM_COLLISION_TEST))
            return DISCO_OK;
        const int first = w->wstart, last = w->wstart + w->nwork - 1;
        w->x[last] -= END_PULL * job->vx;
        w->y[last] -= END_PULL * job->vy;
        w->x[first] += END_PULL * job->vx;
        w->y[first] += END_PULL * job->vy;
        float box[4];
        workbox(w, box);
        if (bridgetan(w, B->after) != DISCO_OK)
            return DISCO_FULL;
        bool crossed = false;
        for (; scan < w->ncont; ++scan) {
            if (w->ctest[scan] && bridgecross(job, scan, box, &list) != 0) {
                crossed = true;
                break;
            }
        }
        if (!crossed) {
            w->x[first] = A->x;
            w->y[first] = A->y;
            w->x[last] = B->x;
            w->y[last] = B->y;
            return DISCO_OK;
        }
        d -= 0.1 * d0;
    }
    // 9: the straight cut.
    w->nwork = 0;
    return appendCut(w, A, B, KIND_CORNER, KIND_CORNER);
}
