/*
 * Cuts one contour in two, or joins two into one, by bridges between two chosen points A and B.
 * discosubprepare turns the caller's outline into Sordan form, finds the points, prepares contour
 * ends, directions and tangents, runs discosub_ and converts the result back. discosub_ selects
 * the variant; discotwo_ appends bridge points and stretches of the old outline to the output
 * arrays of one shared DISCO_WORK record. ptinfo_ has to describe both ends before bridge_ runs. A
 * contour holds its start position twice: first as KIND_START, last as a closing point that
 * carries the real kind.
 */
#include "algorithms/t_disconnector.h"
#include "outline/usable_coordinates.h"
#include "algorithms/point_kinds.h"

#include "algorithms/outline_algorithms.h"
#include "algorithms/sordan_conversion.h"
#include "outline/point_arrays.h"
#include "outline/pxb_contour.h"
#include "outline/sordan_backtobe.h"
#include "outline/spline_tangents.h"

#include <cmath>
#include <algorithm>
#include <new>
#include <vector>

namespace {


// Straight-through points of a new contour closer than this to the line
// through their neighbours (relative to both neighbour distances) go.
const float COLLINEAR = 0.01f;
const float BACK_TOLERANCE = 10.0f;
// Length of the table handed to qdmxq_ and then to backtobe_; the allocation and the size argument
// both take it from here.
const int RESULT_TABLE_WORDS = 100000;

// A zero vector stays zero, so two coincident points lead to no division by zero.
void unit(float* x, float* y)
{
    float len = std::sqrt(*x * *x + *y * *y);
    if (len > 0) {
        *x /= len;
        *y /= len;
    }
}

} // namespace

// Refuses at capacity without changing anything, so callers can chain appends and stop at the
// first DISCO_FULL.
int addoutpt_(DISCO_WORK* w, float x, float y, int16_t kind)
{
    if (w->nout >= w->capacity)
        return DISCO_FULL;
    w->ox[w->nout] = x;
    w->oy[w->nout] = y;
    w->ok[w->nout] = kind;
    ++w->nout;
    return DISCO_OK;
}

// The work area lies in the same arrays as the source outline, from wstart on. It has to start
// behind the outline's n points, or bridge points would overwrite what copystretch_ still has to
// read.
int addworkpt_(DISCO_WORK* w, float x, float y, int16_t kind)
{
    const int i = w->wstart + w->nwork;
    if (i < 0 || i >= w->capacity)
        return DISCO_FULL;
    w->x[i] = x;
    w->y[i] = y;
    w->kinds[i] = kind;
    ++w->nwork;
    return DISCO_OK;
}

// A kind of 0 means "keep the kind of the point copied".
int dupworkpt_(DISCO_WORK* w, int index, int16_t kind)
{
    return addworkpt_(w, w->x[index], w->y[index], kind != 0 ? kind : w->kinds[index]);
}

// Both ends are included, and from > to copies in reverse. Room for the whole range is checked
// first, so a refused range leaves no partial copy.
int copyrange_(DISCO_WORK* w, int from, int to)
{
    const int count = from <= to ? to - from + 1 : from - to + 1;
    if (w->nout + count > w->capacity)
        return DISCO_FULL;
    const int step = from <= to ? 1 : -1;
    for (int i = from;; i += step) {
        addoutpt_(w, w->x[i], w->y[i], w->kinds[i]);
        if (i == to)
            break;
    }
    return DISCO_OK;
}

// Copies the points strictly between p and stop, walking round the closed contour. At the wrap the
// index first is passed over, because last holds the same position with the real kind. When stop
// is p's own index, the result is the full round without that point.
int copystretch_(DISCO_WORK* w, const DISCO_POINT* p, int stop, int direction)
{
    const int f = p->first, l = p->last, s = p->index, e = stop;
    int status = DISCO_OK;
    if (direction >= 0) {
        // With first 0 and last 8, going from 5 to stop 2 gives from 6 and to 1, so 6 to 8 are
        // copied and then 1.
        const int from = s == l ? f + 1 : s + 1;
        const int to = e == f ? l - 1 : e == f + 1 ? l : e - 1;
        if (from <= to)
            status = copyrange_(w, from, to);
        else {
            if (from <= l)
                status = copyrange_(w, from, l);
            if (status == DISCO_OK && f + 1 <= to)
                status = copyrange_(w, f + 1, to);
        }
    } else {
        // The mirror case: the walk goes down to first + 1 and carries on from last.
        const int from = s == f ? l - 1 : s == f + 1 ? l : s - 1;
        const int to = e == l ? f + 1 : e + 1;
        if (to <= from)
            status = copyrange_(w, from, to);
        else {
            if (f + 1 <= from)
                status = copyrange_(w, from, f + 1);
            if (status == DISCO_OK && to <= l)
                status = copyrange_(w, l, to);
        }
    }
    return status;
}

// Describes one bridge end as met when walking in the given direction: neighbours, arriving
// direction ax, ay and leaving direction lx, ly. The position index j uses the start in place of
// the closing point, so that j + 1 stays inside the contour; the kind index k does the opposite,
// because the start's kind word is only KIND_START.
void ptinfo_(DISCO_WORK* w, const DISCO_POINT* p, DISCO_SIDE* side, int direction)
{
    const int j = p->index == p->last ? p->first : p->index;
    const int k = p->index == p->first ? p->last : p->index;
    const int next = j + 1;
    // The closing point stands for the start, whose kind word says only that
    // it starts the contour.
    int previous = k - 1;
    if (previous < p->first || w->kinds[previous] == KIND_START)
        previous = p->last;
    const bool forwards = direction >= 0;
    side->before = forwards ? previous : next;
    side->after = forwards ? next : previous;
    side->self = j;
    side->x = w->x[j];
    side->y = w->y[j];
    side->kind = w->kinds[k];
    const float* tx = w->t[0];
    const float* ty = w->t[1];
    const float* store = w->t[2];
    if (side->kind != KIND_CORNER) {
        // The stored tangents point forwards, so a backward walk negates them. Away from corners
        // the arriving and leaving directions are equal.
        const float s = forwards ? 1.0f : -1.0f;
        side->lx = side->ax = s * tx[j];
        side->ly = side->ay = s * ty[j];
    } else {
        const int before = side->before, after = side->after;
        // At a corner each direction comes from the tangent if the neighbour on that side is a
        // curve point, otherwise from the chord. Walking backwards, the curve arrived on is the
        // one that leaves j in storage order, hence the negated tangent of j.
        if (w->kinds[before] == KIND_CURVE) {
            if (forwards && k >= 2) {
                side->ax = store[k - 2];
                side->ay = store[k - 1];
            } else {
                side->ax = -tx[j];
                side->ay = -ty[j];
            }
        } else {
            side->ax = w->x[j] - w->x[before];
            side->ay = w->y[j] - w->y[before];
            unit(&side->ax, &side->ay);
        }
        if (w->kinds[after] == KIND_CURVE) {
            if (forwards) {
                side->lx = tx[j];
                side->ly = ty[j];
            } else if (k >= 2) {
                side->lx = -store[k - 2];
                side->ly = -store[k - 1];
            }
        } else {
            side->lx = w->x[after] - w->x[j];
            side->ly = w->y[after] - w->y[j];
            unit(&side->lx, &side->ly);
        }
    }
    side->arrive_curved = side->kind == KIND_CURVE || w->kinds[side->before] == KIND_CURVE;
    side->leave_curved = side->kind == KIND_CURVE || w->kinds[side->after] == KIND_CURVE;
}

// Removes nearly straight points from one contour, numbered from 1, and lowers both its last
// number and the total count. A point stays if it or one of its neighbours is a curve point.
void dropcollinear_(int* count, const int* pfirst, int* plast, int16_t* kinds, float* x, float* y)
{
    const int a = *pfirst;
    auto K = [&](int i) -> int16_t& { return kinds[i - 1]; };
    auto X = [&](int i) -> float& { return x[i - 1]; };
    auto Y = [&](int i) -> float& { return y[i - 1]; };
    int m = a + 1;
    // A removal needs at least four entries, so none leaves fewer than three, start and closing
    // point included.
    while (m <= *plast && *plast - a >= 3) {
        const int last = *plast;
        const int prev = m - 1, next = m == last ? a + 1 : m + 1;
        const int16_t kp = prev == a ? K(last) : K(prev);
        if (K(m) == KIND_CURVE || kp == KIND_CURVE || K(next) == KIND_CURVE) {
            ++m;
            continue;
        }
        // Divided by both lengths, the cross product is the sine of the turn. From (0,0) over
        // (10,0) to (20,0.05) it is about 0.5 / 100 = 0.005 and the middle point goes; with
        // (20,0.2) it is about 0.02 and the point stays.
        double c = double(X(m) - X(prev)) * (Y(next) - Y(m)) - double(X(next) - X(m)) * (Y(m) - Y(prev));
        const double l1 = std::hypot(X(m) - X(prev), Y(m) - Y(prev)), l2 = std::hypot(X(next) - X(m), Y(next) - Y(m));
        if (l1 > 0)
            c /= l1;
        if (l2 > 0)
            c /= l2;
        if (c < -COLLINEAR || c > COLLINEAR) {
            ++m;
            continue;
        }
        // Everything behind moves down, later contours included. m is not advanced, since it now
        // names the next point.
        for (int i = m; i < *count; ++i) {
            K(i) = K(i + 1);
            X(i) = X(i + 1);
            Y(i) = Y(i + 1);
        }
        // The closing point itself went, so the start moves to the new last point to keep the
        // contour closed.
        if (m == last) {
            X(a) = X(last - 1);
            Y(a) = Y(last - 1);
        }
        --*plast;
        --*count;
    }
}

// On one contour, the bridge A to B with the outline from B on to A forms the first new contour,
// and the bridge B to A with the outline from A on to B the second. With indices 0 to 8, A at 2
// and B at 5, the copied stretches are 6, 7, 8, 1 and 3, 4. On two contours, both bridges and both
// full rounds form a single contour.
int discotwo_(DISCO_JOB* job)
{
    DISCO_WORK* w = job->work;
    const DISCO_POINT& A = job->a;
    const DISCO_POINT& B = job->b;
    const bool one = A.contour == B.contour;
    if (one) {
        if (A.index == B.index || (A.index == A.first && B.index == A.last))
            return DISCO_SAME_POINT;
        // Between neighbours one stretch is empty; copystretch_ would take its crossed limits for
        // a wrap and copy the full round. The tests expect A to have the lower index.
        if (B.index == A.index + 1 || (A.index == A.first && B.index == A.last - 1)
            || (A.index == A.first + 1 && B.index == A.last))
            return DISCO_NEIGHBOURS;
    }
    // B's contour is walked backwards when both flags agree. Separate contours of equal direction
    // give 0 != 1 and d = 1; nested ones of equal direction give 1 == 1 and d = -1.
    const int d = one || job->nested != job->same_direction ? 1 : -1;
    // Needs both sides filled by ptinfo_, and runs again for the second bridge because the ends
    // are then exchanged.
    auto measure = [&]() {
        unitvec_(&job->sa.x, &job->sa.y, &job->sb.x, &job->sb.y, &job->length, &job->vx, &job->vy);
        job->sa.dot = dot2_(job->sa.ax, job->sa.ay, job->vx, job->vy);
        job->sa.cross = cross2_(job->sa.ax, job->sa.ay, job->vx, job->vy);
        job->sb.dot = dot2_(job->sb.lx, job->sb.ly, job->vx, job->vy);
        job->sb.cross = cross2_(job->sb.lx, job->sb.ly, job->vx, job->vy);
    };
    // The first bridge, from A to B.
    ptinfo_(w, &A, &job->sa, 1);
    ptinfo_(w, &B, &job->sb, d);
    measure();
    int status = bridge_(job);
    if (status < 0)
        return status;
    const int s_index = w->wstart;
    // Kept for the closing point, which on two contours is written only after the second bridge_
    // call. The start itself goes out as KIND_START, so its real kind survives only here.
    const float sx = w->x[s_index], sy = w->y[s_index];
    const int16_t skind = w->kinds[s_index];
    int out = addoutpt_(w, sx, sy, KIND_START);
    for (int i = 1; i < w->nwork && out == DISCO_OK; ++i)
        out = addoutpt_(w, w->x[s_index + i], w->y[s_index + i], w->kinds[s_index + i]);
    if (out == DISCO_OK) {
        if (one) {
            out = copystretch_(w, &B, A.index, 1);
            if (out == DISCO_OK)
                out = addoutpt_(w, sx, sy, skind);
        } else {
            out = copystretch_(w, &B, B.index, d);
        }
    }
    if (out != DISCO_OK)
        return DISCO_FULL;
    // The second bridge, from B back to A.
    ptinfo_(w, &B, &job->sa, d);
    ptinfo_(w, &A, &job->sb, 1);
    measure();
    status = bridge_(job);
    if (status < 0)
        return status;
    const int b0 = w->wstart;
    if (one) {
        out = addoutpt_(w, w->x[b0], w->y[b0], KIND_START);
        for (int i = 1; i < w->nwork && out == DISCO_OK; ++i)
            out = addoutpt_(w, w->x[b0 + i], w->y[b0 + i], w->kinds[b0 + i]);
        if (out == DISCO_OK)
            out = copystretch_(w, &A, B.index, 1);
        if (out == DISCO_OK)
            out = addoutpt_(w, w->x[b0], w->y[b0], w->kinds[b0]);
    } else {
        out = DISCO_OK;
        // The joined contour is still open, so B, the first point of this bridge, keeps its own
        // kind instead of KIND_START.
        for (int i = 0; i < w->nwork && out == DISCO_OK; ++i)
            out = addoutpt_(w, w->x[b0 + i], w->y[b0 + i], w->kinds[b0 + i]);
        if (out == DISCO_OK)
            out = copystretch_(w, &A, A.index, 1);
        if (out == DISCO_OK)
            out = addoutpt_(w, sx, sy, skind);
    }
    return out == DISCO_OK ? DISCO_OK : DISCO_FULL;
}

// Writes the new contours first and the untouched ones after them. On failure the out arrays
// receive the input outline, count keeps its value, and the negative code is both stored in status
// and returned.
int discosub_(const int* capacity, int* cend, int* cdir, int* ctest, float* cxmin, float* cxmax, float* cymin,
              float* cymax, int16_t* kinds, int16_t* out_kinds, float* x, float* out_x, float* y, float* out_y,
              float* t1, float* t2, float* t3, float* t4, float* t5, float* t6, int* count, const int* contours,
              const int* mode, const int* overlap, const int* point1, const int* point2, const int* contour1,
              const int* contour2, int* status)
{
    DISCO_WORK w{x, y, kinds, {t1, t2, t3, t4, t5, t6}, cend, cdir, cxmin, cxmax, cymin, cymax, ctest, *capacity,
                 *count, *contours, out_x, out_y, out_kinds, 0, 0, 0};
    DISCO_JOB job;
    job.work = &w;
    // The low 12 bits are options and the rest is the variant: 4101 means options 5 with
    // DISCO_VARIANT_TWO_POINTS.
    job.options = *mode & DISCO_OPTION_BITS;
    job.overlap = *overlap;
    // The two points, A the lower numbered.
    const bool swap = *point2 < *point1;
    const int pa = swap ? *point2 : *point1, pb = swap ? *point1 : *point2;
    const int ca = swap ? *contour2 : *contour1, cb = swap ? *contour1 : *contour2;
    auto fill = [&](DISCO_POINT& p, int number, int contour) {
        p.index = number - 1;
        p.contour = contour - 1;
        // cend counts from 1, so the previous contour's end is this one's first index: ends 5 and
        // 9 give the second contour indices 5 to 8.
        p.first = p.contour == 0 ? 0 : cend[p.contour - 1];
        p.last = cend[p.contour] - 1;
        p.kind = kinds[p.index];
    };
    auto fail_copy = [&](int result) {
        // Starts the output over, discarding any part of a contour already written.
        w.nout = 0;
        copyrange_(&w, 0, w.n - 1);
        *status = result;
        return result;
    };
    if (pa < 1 || pb > w.n || ca < 1 || cb < 1 || ca > w.ncont || cb > w.ncont)
        return fail_copy(DISCO_NO_VARIANT);
    fill(job.a, pa, ca);
    fill(job.b, pb, cb);
    if (job.a.index < job.a.first || job.a.index > job.a.last || job.b.index < job.b.first
        || job.b.index > job.b.last)
        return fail_copy(DISCO_NO_VARIANT);
    if (job.a.contour != job.b.contour) {
        job.same_direction = cdir[job.a.contour] == cdir[job.b.contour];
        // Either contour may be the inner one, so a result of 1 for B's point leads to a second
        // test with A's point. A -1 from either test counts as nested.
        int f = job.a.first + 1, l = job.a.last + 1, res;
        ptincont_(x, y, &f, &l, &x[job.b.index], &y[job.b.index], &res);
        if (res == 1) {
            f = job.b.first + 1;
            l = job.b.last + 1;
            ptincont_(x, y, &f, &l, &x[job.a.index], &y[job.a.index], &res);
        }
        job.nested = res == -1;
    }
    int result;
    switch (*mode & ~DISCO_OPTION_BITS) {
    case DISCO_VARIANT_TWO_POINTS:
        result = discotwo_(&job);
        break;
    case DISCO_VARIANT_STRAIGHT_CUT:
        job.overlap = 0;
        result = discotwo_(&job);
        break;
    case DISCO_VARIANT_ONE_POINT:
        result = discoone_(&job);
        break;
    default:
        result = DISCO_NO_VARIANT;
        break;
    }
    if (result < 0)
        return fail_copy(result);
    // Tidy the new contours.
    for (int a = 1; a <= w.nout;) {
        int i = a;
        while (i < w.nout && w.ok[i] != KIND_START)
            ++i;
        startcorner_(&a, &i, w.ok, w.ox, w.oy);
        int last = i;
        dropcollinear_(&w.nout, &a, &last, w.ok, w.ox, w.oy);
        a = last + 1;
    }
    // The untouched contours in their order.
    int appended = DISCO_OK;
    if (job.a.first > 0)
        appended = copyrange_(&w, 0, job.a.first - 1);
    // On a single contour both points share first and last, so this range is empty.
    if (appended == DISCO_OK && job.b.first > job.a.last + 1)
        appended = copyrange_(&w, job.a.last + 1, job.b.first - 1);
    const int after = std::max(job.a.last, job.b.last) + 1;
    if (appended == DISCO_OK && after <= w.n - 1)
        appended = copyrange_(&w, after, w.n - 1);
    if (appended != DISCO_OK)
        return fail_copy(DISCO_FULL);
    *count = w.nout;
    *status = DISCO_OK;
    return DISCO_OK;
}

// Status is 1 for every failure found here, whichever step it comes from; the core's own code is
// not passed on.
void discosubprepare(const int* capacity, int16_t* table, int16_t* kinds, float* x, float* y, int* count,
                     const int* contour_count, const int* mode, const int* overlap, const int* anchor1,
                     const int* anchor2, const int* contour1, const int* contour2, int* status)
{
    (void)contour_count;
    *status = 0;
    const int cap = *capacity;
    if (cap < 2 || *count < 1 || *count > cap || !usableCoordinates(x, y, *count)) {
        *status = 1;
        return;
    }
    const size_t n = size_t(cap);
    std::vector<float> t[6];
    std::vector<int16_t> sk, rk, fk, rtable;
    std::vector<float> sx, sy, rx, ry, fx, fy;
    try {
        for (auto& v : t)
            v.assign(n, 0.0f);
        for (auto* v : {&sk, &rk, &fk})
            v->assign(n, 0);
        for (auto* v : {&sx, &sy, &rx, &ry, &fx, &fy})
            v->assign(n, 0.0f);
        rtable.assign(RESULT_TABLE_WORDS, 0);
    } catch (const std::bad_alloc&) {
        *status = 1;
        return;
    }
    // 2: the Sordan outline.
    const float scale = 1.0f;
    int N = 0, st = 0;
    betoxqnostpcor_(table, &scale, kinds, x, y, count, sk.data(), sx.data(), sy.data(), capacity, &N, &st);
    if (st != 0) {
        *status = 1;
        return;
    }
    // 3: the chosen points, the last Sordan point at exactly each position.
    const int a1 = *anchor1, a2 = *anchor2;
    if (a1 < 1 || a1 > *count || a2 < 1 || a2 > *count) {
        *status = 1;
        return;
    }
    int p1 = 0, p2 = 0;
    for (int p = 1; p <= N; ++p) {
        // An anchor whose exact position does not occur in the Sordan outline ends the run with
        // status 1. At a contour's start the closing point matches as well and wins as the later
        // one; ptinfo_ maps it back to the start.
        if (sx[size_t(p - 1)] == x[a1 - 1] && sy[size_t(p - 1)] == y[a1 - 1])
            p1 = p;
        if (sx[size_t(p - 1)] == x[a2 - 1] && sy[size_t(p - 1)] == y[a2 - 1])
            p2 = p;
    }
    if (p1 == 0 || p2 == 0) {
        *status = 1;
        return;
    }
    // 4, 5: the contours.
    std::vector<int> cend, cdir, ctest;
    std::vector<float> cxmin, cxmax, cymin, cymax;
    // A start at index i means that the contour before it ended at number i: starts at 0 and 5
    // with N = 9 give the ends 5 and 9.
    for (int i = 1; i < N; ++i)
        if (sk[size_t(i)] == KIND_START)
            cend.push_back(i);
    cend.push_back(N);
    const int contours = int(cend.size());
    if (contours > DISCO_CONTOURS) {
        *status = 1;
        return;
    }
    for (int c = 0; c < contours; ++c) {
        int f = c == 0 ? 1 : cend[size_t(c - 1)] + 1, l = cend[size_t(c)], dst = 0;
        float dir = 0;
        contdir_(sk.data(), sx.data(), sy.data(), &f, &l, &dir, &dst);
        // Rounded to an integer because discosub_ compares two directions for equality.
        cdir.push_back(nint_(dir));
        int m = l - f + 1;
        float lo, hi;
        kminmax_(&sk[size_t(f - 1)], &sx[size_t(f - 1)], &m, &lo, &hi);
        cxmin.push_back(lo);
        cxmax.push_back(hi);
        kminmax_(&sk[size_t(f - 1)], &sy[size_t(f - 1)], &m, &lo, &hi);
        cymin.push_back(lo);
        cymax.push_back(hi);
        ctest.push_back(1);
        // ptinfo_ reads these arrays for its directions, so they must be filled for the contours
        // before the core runs.
        tangents_(&f, &l, sk.data(), sx.data(), sy.data(), t[0].data(), t[1].data(), t[2].data(), t[3].data(),
                  t[4].data(), t[5].data());
    }
    // 6: the core.
    int result_count = N, core = 0;
    discosub_(capacity, cend.data(), cdir.data(), ctest.data(), cxmin.data(), cxmax.data(), cymin.data(),
              cymax.data(), sk.data(), rk.data(), sx.data(), rx.data(), sy.data(), ry.data(), t[0].data(),
              t[1].data(), t[2].data(), t[3].data(), t[4].data(), t[5].data(), &result_count, &contours, mode,
              overlap, &p1, &p2, contour1, contour2, &core);
    if (core != 0) {
        *status = 1;
        return;
    }
    // 7, 8: back to cubic form, matched against the input.
    const int table_words = RESULT_TABLE_WORDS;
    qdmxq_(rk.data(), rx.data(), ry.data(), &result_count, rtable.data(), &table_words, &st);
    if (st != 0) {
        *status = 1;
        return;
    }
    int final_count = 0;
    const float tolerance = BACK_TOLERANCE;
    // The caller's outline is still an input here, so the result goes to separate arrays and
    // replaces it only afterwards.
    backtobe_(&result_count, rtable.data(), rk.data(), rx.data(), ry.data(), table, kinds, x, y, count, fk.data(),
              fx.data(), fy.data(), capacity, &final_count, t[0].data(), t[1].data(), t[2].data(), t[3].data(),
              t[4].data(), t[5].data(), &tolerance, &st);
    if (st != 0) {
        *status = 1;
        return;
    }
    // 9: the result over the caller's arrays.
    *count = final_count;
    std::copy_n(fk.begin(), final_count, kinds);
    std::copy_n(fx.begin(), final_count, x);
    std::copy_n(fy.begin(), final_count, y);
}
