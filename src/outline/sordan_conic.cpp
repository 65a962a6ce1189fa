/*
 * Refines spline outlines in place and converts them to conic outlines. Both paths first have
 * splinetan_ solve a run of curve points for its tangents and chords; each chord is then read as
 * two arcs meeting with a tangent parallel to the chord. xqrefine_ adds points where a chord turns
 * too far or passes an extreme, then brings table and header up to date. xqtoconic_ orients each
 * contour and passes it to xqcontoconic_, which cuts runs into stretches of one bending sign,
 * samples their arcs and fits conics greedily. Point numbers count from 1, and tangent and chord
 * arrays are valid just until a point of their run moves.
 */
#include "outline/sordan_conic.h"

#include "outline/angles.h"
#include "outline/fortran_array.h"
#include "outline/geo_primitives.h"
#include "outline/point_arrays.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_contour.h"
#include "outline/spline_tangents.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

void angwrap_(const float* angle, float* wrapped)
{
    *wrapped = angle_norm(*angle);
}

void angdiff2_(const float* a1, const float* a0, float* difference)
{
    float A1 = *a1, A0 = *a0;
    // For angles on either side of the half turn: with A1 = -3 and A0 = 3 the plain difference is
    // -6, so A1 is lifted to 3.28318 and the result is 0.28318. The test after the subtraction
    // catches pairs that are still more than half a turn apart, such as two of the same sign.
    if (std::fabs(A1 - A0) > 3.1415926f) {
        if (A1 < 0)
            A1 += 6.28318f;
        if (A0 < 0)
            A0 += 6.28318f;
    }
    float d = A1 - A0;
    if (d > 3.1415926f)
        d -= 6.28318f;
    else if (d < -3.1415926f)
        d += 6.28318f;
    *difference = d;
}

// Opens a gap of n points behind the first `position` points and fills it; position 0 inserts in
// front of the outline, position equal to count appends. On refusal status is 1 and the arrays and
// the count stay as they were.
void inspoints_(const int* position, const int* n, int* count, const int* capacity, const float* new_x,
                const float* new_y, const int16_t* new_kinds, float* x, float* y, int16_t* kinds, int* status)
{
    int i = *position, m = *n, c = *count;
    // The new count has to stay below the capacity, so the last place of the arrays is not filled.
    if (c + m >= *capacity || i < 0 || i > c) {
        *status = 1;
        return;
    }
    *status = 0;
    // Source and destination overlap whenever the tail is longer than the gap, which is why
    // memmove is used here and memcpy would not do.
    int tail = c - i;
    std::memmove(x + i + m, x + i, sizeof(float) * size_t(tail));
    std::memmove(y + i + m, y + i, sizeof(float) * size_t(tail));
    std::memmove(kinds + i + m, kinds + i, sizeof(int16_t) * size_t(tail));
    for (int k = 0; k < m; ++k) {
        x[i + k] = new_x[k];
        y[i + k] = new_y[k];
        kinds[i + k] = new_kinds[k];
    }
    *count = c + m;
}

namespace {

// The tangent arriving at point j (1-based): the stored incoming tangent when
// j is not a curve point.
void arrivingTangent(const int16_t* kinds, const float* tx, const float* ty, const float* scratch, int j, float* ax,
                     float* ay)
{
    // The pair for point j lies at scratch[j - 3] and scratch[j - 2], so point 3 is the first that
    // can have one (scratch[0] and scratch[1]).
    if (kinds[j - 1] != PXB_KIND_CONTROL && j - 2 >= 1) {
        *ax = scratch[j - 3];
        *ay = scratch[j - 2];
        // A pair of zeros counts as no stored tangent, and the point's own tangent serves instead.
        if (*ax == 0 && *ay == 0) {
            *ax = tx[j - 1];
            *ay = ty[j - 1];
        }
        return;
    }
    *ax = tx[j - 1];
    *ay = ty[j - 1];
}

// True when the polygon turns back in x or in y at point i: steps (3, 1) and (-2, 1) make an
// extreme in x. A step of exactly zero on either side does not count. Points i - 1 and i + 1 are
// read, so i must have a neighbour on both sides.
bool polygonExtremum(const float* x, const float* y, int i)
{
    float ax = x[i - 1] - x[i - 2], ay = y[i - 1] - y[i - 2];
    float bx = x[i] - x[i - 1], by = y[i] - y[i - 1];
    return (ax > 0 && bx < 0) || (ax < 0 && bx > 0) || (ay > 0 && by < 0) || (ay < 0 && by > 0);
}

void contourOf(const int16_t* table, int c, int* F, int* L)
{
    // Direction, depth and status are dropped here, so c has to be a contour the table really
    // holds.
    int dir, depth, st = 0;
    getcont_(table, &c, &dir, &depth, F, L, &st);
}

// The caller's parallel arrays, borrowed and not owned. Insertions shift x, y and kinds alone; the
// tangent and chord arrays then no longer match the points until solveRun has been called.
struct RunArrays {
    float *x, *y;
    int16_t* kinds;
    float *tx, *ty, *scratch, *chx, *chy, *chl;
};

// Fills tangents and chords for the run s..e of the contour F..L. It has to follow every change of
// the run's points before legfit_, biarcextremum_ or arrivingTangent are used on it again.
void solveRun(const RunArrays& a, int s, int e, int F, int L)
{
    splinetan_(&s, &e, &F, &L, a.kinds, a.x, a.y, a.tx, a.ty, a.scratch, a.chx, a.chy, a.chl);
}

// A curve point to insert after point `after` (1-based).
struct Insertion {
    int after;
    float x, y;
};

// Inserts every point of adds (ascending by position) as a curve point in
// one sweep from the back, so that a pass costs one move of the outline
// however many points it adds. Like inspoints_, it keeps the count below the
// capacity: what does not fit is left out, the earliest positions first in.
// Returns the number inserted.
int insertAll(const RunArrays& a, std::vector<Insertion>& adds, int* count, int capacity)
{
    int k = int(adds.size());
    // One place is kept free, and a count already at the limit makes this zero or negative, hence
    // the clamp below.
    const int room = capacity - 1 - *count;
    if (k > room)
        k = std::max(room, 0);
    if (k == 0)
        return 0;
    // Both indices run one past the next point to move. With 5 points and insertions after 2 and
    // 4, dst starts at 7: point 5 moves to place 7, the second new point takes 6, points 4 and 3
    // move to 5 and 4, and the first new point takes 3. Going from the back means no point is
    // overwritten before it has been moved.
    int src = *count, dst = *count + k;
    for (int q = k - 1; q >= 0; --q) {
        const int after = adds[size_t(q)].after;
        while (src > after) {
            --src;
            --dst;
            a.x[dst] = a.x[src];
            a.y[dst] = a.y[src];
            a.kinds[dst] = a.kinds[src];
        }
        --dst;
        a.x[dst] = adds[size_t(q)].x;
        a.y[dst] = adds[size_t(q)].y;
        a.kinds[dst] = PXB_KIND_CONTROL;
    }
    *count += k;
    return k;
}

// Subdivision in passes: every chord whose end tangents turn by more than
// 0.71 radian gets its biarc junction, all taken from one solution of the
// run's tangents, and the run is solved again once per pass. Junctions made
// from one solution keep the spacing of the points even where the input's
// is (a circle given at its extremes is cut into equal arcs, whose spline
// tangents are exact), and a pass costs one solve however long the run.
void xqsubdiv(const RunArrays& a, int s, int& e, int F, int& L, int* count, const int* capacity)
{
    // Kept between calls to save allocations; every pass clears it first, so nothing carries over
    // from another run.
    thread_local std::vector<Insertion> adds;
    int inserted = 0;
    // Each pass halves the turns; the bounds keep degenerate input from
    // inserting without end.
    for (int pass = 0; pass < 16 && inserted < 4096; ++pass) {
        adds.clear();
        for (int i = s; i < e && inserted + int(adds.size()) < 4096; ++i) {
            float t0x = a.tx[i - 1], t0y = a.ty[i - 1], t1x, t1y;
            // At the end of a run the tangent that arrives can differ from the one that leaves,
            // and the turn of this chord must be measured with the arriving one.
            arrivingTangent(a.kinds, a.tx, a.ty, a.scratch, i + 1, &t1x, &t1y);
            float jx, jy, r0, c0x, c0y, r1, c1x, c1y;
            int st = 1;
            legfit_(&a.x[i - 1], &a.y[i - 1], &t0x, &t0y, &a.x[i], &a.y[i], &t1x, &t1y, &jx, &jy, &r0, &c0x, &c0y,
                    &r1, &c1x, &c1y, &st);
            // Without a biarc there is no junction to insert, so the chord stays as it is.
            if (st)
                continue;
            float g1 = std::atan2(t1y, t1x), g0 = std::atan2(t0y, t0x), w1, w0, d;
            angwrap_(&g1, &w1);
            angwrap_(&g0, &w0);
            angdiff2_(&w1, &w0, &d);
            // A quarter circle turns by 1.571 and is cut; its halves turn by 0.785 and are cut
            // again; the next halves turn by 0.393 and stay, so the quarter ends as four chords
            // after two passes.
            if (std::fabs(d) > 0.71f)
                adds.push_back({i, jx, jy});
        }
        const int k = insertAll(a, adds, count, *capacity);
        // Reached when no chord turns too far, and also when the capacity leaves no room; either
        // way another pass would change nothing.
        if (k == 0)
            return;
        inserted += k;
        // The run's end and the contour's end move back by the same number of places, and the
        // caller sees both through the references.
        e += k;
        L += k;
        solveRun(a, s, e, F, L);
    }
}

// Puts the extreme point E found over the chord from point i into the
// outline: moves a point onto it at once, or asks for its insertion after
// point i through adds.
void xqputextremum(const RunArrays& a, float ex, float ey, int i, int F, int L, int& margin, int mode,
                   std::vector<Insertion>& adds)
{
    int j = i + 1;
    float X[2] = {a.x[i - 1], a.x[j - 1]}, Y[2] = {a.y[i - 1], a.y[j - 1]};
    float len, cx, cy;
    unitvec_(&X[0], &Y[0], &X[1], &Y[1], &len, &cx, &cy);
    if (len == 0)
        return;
    // A second point on the perpendicular to the chord through E; the distance of 5000 merely
    // fixes the line. Its crossing with the chord, f, is the foot of E.
    float e2x = ex + 5000 * cy, e2y = ey - 5000 * cx, fx, fy;
    int st = 0;
    segsect_(&ex, &ey, &e2x, &e2y, &X[0], &Y[0], &X[1], &Y[1], &fx, &fy, &st);
    if (st != 0)
        return;
    // Position of the foot along the chord in percent: 25 is a quarter of the way from point i.
    float p = 100 * std::hypot(fx - X[0], fy - Y[0]) / len;
    // The margin is folded to at most 50, so that 80 means the same as 20 and the two end zones m
    // and 100 - m cannot overlap.
    if (margin > 50)
        margin = 100 - margin;
    float m = float(margin);
    // An extreme well inside the chord that rounds to the x or y of one of the chord's ends is not
    // worth a point and is dropped.
    bool sameRounded = nint_(X[0]) == nint_(ex) || nint_(X[1]) == nint_(ex) || nint_(Y[0]) == nint_(ey)
        || nint_(Y[1]) == nint_(ey);
    if (m <= p && p <= 100 - m && sameRounded)
        return;
    // Near an end, E is kept a full unit away from the end's coordinate: with X = 100, an ex of
    // 100.3 becomes 101 and one of 99.8 becomes 99. The same is done for y below.
    for (int k = 0; k < 2; ++k) {
        if (nint_(X[k]) == nint_(ex))
            ex = ex > X[k] ? X[k] + 1 : X[k] - 1;
    }
    for (int k = 0; k < 2; ++k) {
        if (nint_(Y[k]) == nint_(ey))
            ey = ey > Y[k] ? Y[k] + 1 : Y[k] - 1;
    }
    // In mode 1 the outline stays untouched: no point is moved and none is asked for.
    if (mode == 1)
        return;
    auto moveTo = [&](int k) {
        a.x[k - 1] = ex;
        a.y[k - 1] = ey;
    };
    // Near the start of the chord a curve point is moved rather than crowded by a new neighbour.
    // Other points are not moved, except the contour's start as described below.
    if (p < m) {
        if (a.kinds[i - 1] == PXB_KIND_CONTROL) {
            moveTo(i);
            return;
        }
        // Start and last point of such a contour are the same place, so both move together; moving
        // one would open the contour.
        if (a.kinds[i - 1] == PXB_KIND_START && a.kinds[L - 1] == PXB_KIND_CONTROL) {
            moveTo(i);
            moveTo(L);
            return;
        }
        // Beside a point that may not move, an extreme within 5 percent is dropped. With a margin
        // of 20, p = 3 is dropped while p = 12 is still inserted.
        if (p < 5)
            return;
    } else if (p > 100 - m) {
        if (a.kinds[j - 1] == PXB_KIND_CONTROL) {
            moveTo(j);
            // Moving the last point takes the first along, to keep the contour closed.
            if (j == L)
                moveTo(F);
            return;
        }
        if (p > 95)
            return;
    }
    adds.push_back({i, ex, ey});
}

// Extrema in passes like the subdivision: every chord's extremum is found
// with one solution of the tangents, points move at once, insertions are made
// together at the end of the pass, and the run is solved again once.
void xqextrema(const RunArrays& a, int s, int& e, int& F, int& L, int* count, const int* capacity, int margin,
               int mode)
{
    // A run of two chords that returns to its own start is left alone.
    if (e - s == 2 && a.x[e - 1] == a.x[s - 1] && a.y[e - 1] == a.y[s - 1])
        return;
    thread_local std::vector<Insertion> adds;
    // Carries out the insertions gathered so far and solves the run again. It is also needed when
    // adds is empty, since points may have been moved and their tangents are then out of date.
    auto insert = [&] {
        const int k = insertAll(a, adds, count, *capacity);
        e += k;
        L += k;
        adds.clear();
        solveRun(a, s, e, F, L);
    };
    adds.clear();
    // When one run makes up the whole contour, its first and last chord share the start point. If
    // both hold an extreme they are handled here first, with margin zero: a foot on the chord then
    // lies in neither end zone, so the extreme is inserted and the shared point is not pulled to
    // two places.
    if (s == F && e == L) {
        float e1x, e1y, e2x, e2y;
        int f1 = 0, f2 = 0, last = e - 1;
        biarcextremum_(a.kinds, a.x, a.y, a.tx, a.ty, a.chx, a.chy, &s, &e1x, &e1y, &f1);
        biarcextremum_(a.kinds, a.x, a.y, a.tx, a.ty, a.chx, a.chy, &last, &e2x, &e2y, &f2);
        if (f1 && f2) {
            int zero = 0;
            xqputextremum(a, e2x, e2y, last, F, L, zero, mode, adds);
            zero = 0;
            xqputextremum(a, e1x, e1y, s, F, L, zero, mode, adds);
            // The last chord was handled first, but insertAll relies on ascending positions.
            std::stable_sort(adds.begin(), adds.end(),
                             [](const Insertion& p, const Insertion& q) { return p.after < q.after; });
            insert();
        }
    }
    for (int pass = 0; pass < 10; ++pass) {
        bool found = false;
        for (int i = s; i < e; ++i) {
            float ex, ey;
            int flag = 0;
            biarcextremum_(a.kinds, a.x, a.y, a.tx, a.ty, a.chx, a.chy, &i, &ex, &ey, &flag);
            if (!flag)
                continue;
            xqputextremum(a, ex, ey, i, F, L, margin, mode, adds);
            found = true;
        }
        // Set for moved and for dropped extremes too, so the run is solved again even if nothing
        // gets inserted.
        if (found)
            insert();
        if (mode == 1)
            break;
        // Another pass is made while some inner point is an extreme of the polygon but its tangent
        // is neither vertical nor horizontal. The limits 0.0447 and 0.999 are sine and cosine of
        // the same angle, about 2.56 degrees, which is the slant tolerated from either axis.
        bool again = false;
        for (int i = s + 1; i < e && !again; ++i) {
            float t = std::fabs(a.tx[i - 1]);
            again = polygonExtremum(a.x, a.y, i) && t > 0.0447f && t < 0.999f;
        }
        if (!again)
            break;
    }
}

} // namespace

// Finds the extreme point of the biarc over the chord from point i to i + 1. The flag is 1 for an
// extreme in x, 2 for one in y and 3 when both tangent components change sign; it is 0 when there
// is none or no biarc exists, and ex and ey are then not written.
void biarcextremum_(const int16_t* kinds, const float* x, const float* y, const float* tx, const float* ty,
                    const float* chx, const float* chy, const int* i, float* ex, float* ey, int* flag)
{
    int I = *i;
    float t0x = tx[I - 1], t0y = ty[I - 1], t1x = tx[I], t1y = ty[I];
    int f = 0;
    if ((t0x > 0 && t1x < 0) || (t0x < 0 && t1x > 0))
        f |= 1;
    if ((t0y > 0 && t1y < 0) || (t0y < 0 && t1y > 0))
        f |= 2;
    *flag = 0;
    if (!f)
        return;
    float jx, jy, r0, c0x, c0y, r1, c1x, c1y;
    int st = 1;
    legfit_(&x[I - 1], &y[I - 1], &t0x, &t0y, &x[I], &y[I], &t1x, &t1y, &jx, &jy, &r0, &c0x, &c0y, &r1, &c1x, &c1y,
            &st);
    if (st)
        return;
    // The tangent at the biarc's junction is parallel to the chord. If the component changes sign
    // between the start tangent and the chord, the extreme lies on the first arc, otherwise on the
    // second.
    float cx = chx[I - 1], cy = chy[I - 1];
    if (f == 1) {
        if (t0x * cx <= 0) {
            // On a counterclockwise arc with positive radius the rightmost point is passed going
            // up and the leftmost going down, so the sign of the y component picks the side.
            // Tangents (0.6, 0.8) and (-0.6, 0.8) over the chord direction (0, 1) give the first
            // arc and ex = c0x + r0.
            float s = t0y < 0 ? -1.0f : 1.0f;
            *ex = c0x + s * r0;
            *ey = c0y;
        } else {
            float s = cy < 0 ? -1.0f : 1.0f;
            *ex = c1x + s * r1;
            *ey = c1y;
        }
    } else {
        // Also taken when both components change sign; the point returned is then the extreme in
        // y.
        if (t0y * cy <= 0) {
            float s = t0x < 0 ? -1.0f : 1.0f;
            *ex = c0x;
            *ey = c0y - s * r0;
        } else {
            float s = cx < 0 ? -1.0f : 1.0f;
            *ex = c1x;
            *ey = c1y - s * r1;
        }
    }
    *flag = f;
}

// Refines all contours in place. On entry header[12] and header[13] must hold the outline's
// present limits in x, because the shift of the header values is measured against them.
void xqrefine_(float* x, float* y, int16_t* kinds, float* tx, float* ty, float* scratch, float* chx, float* chy,
               float* chl, float* header, int16_t* table, const int* capacity, const int* mode, int* count,
               int* margin, float* x_shift)
{
    RunArrays a{x, y, kinds, tx, ty, scratch, chx, chy, chl};
    float oldMin = header[12], oldMax = header[13];
    int contours = (contour_get_split(table) - CONTOUR_TABLE_HEAD) / CONTOUR_WORDS;
    // The contours' ranges as they were; insertions move the later ones by
    // what the earlier ones gained, and the table is made anew once at the
    // end rather than after every insertion.
    std::vector<std::pair<int, int>> ranges(size_t(std::max(contours, 0)));
    for (int c = 1; c <= contours; ++c)
        contourOf(table, c, &ranges[size_t(c - 1)].first, &ranges[size_t(c - 1)].second);
    const int before = *count;
    int moved = 0;
    for (int c = 1; c <= contours; ++c) {
        // The ranges date from before the first insertion; `moved` is what the contours before
        // this one have gained.
        int F = ranges[size_t(c - 1)].first + moved, L = ranges[size_t(c - 1)].second + moved;
        const int lastBefore = L;
        if (L - F < 1 || L > *count)
            continue;
        int s = F;
        // Cuts the contour into runs: from s over the following curve points to the next other
        // point or the contour's end. Kinds start, curve, curve, corner give one run from 1 to 4.
        while (s < L) {
            int e = s + 1;
            while (e < L && kinds[e - 1] == PXB_KIND_CONTROL)
                ++e;
            // Two neighbouring points with no curve point at the end form a straight leg, which
            // has nothing to refine.
            if (e - s < 2 && kinds[e - 1] != PXB_KIND_CONTROL) {
                s = e;
                continue;
            }
            solveRun(a, s, e, F, L);
            xqsubdiv(a, s, e, F, L, count, capacity);
            // Extremes are sought after the subdivision, on the tangents it leaves behind. Both
            // calls enlarge e and L, so s = e goes on behind the refined run.
            xqextrema(a, s, e, F, L, count, capacity, *margin, *mode);
            s = e;
        }
        moved += L - lastBefore;
    }
    if (*count != before) {
        int st = 0;
        mkcontab_sized(kinds, *count, table, 6000, &st);
    }
    contours = (contour_get_split(table) - CONTOUR_TABLE_HEAD) / CONTOUR_WORDS;
    for (int c = 1; c <= contours; ++c) {
        int F, L;
        contourOf(table, c, &F, &L);
        if (L > F)
            startcorner_(&F, &L, kinds, x, y);
    }
    float nmin, nmax;
    kminmax_(kinds, x, count, &nmin, &nmax);
    kminmax_(kinds, y, count, &header[14], &header[15]);
    header[12] = nmin;
    header[13] = nmax;
    // If the minimum goes from 100 to 90, header[9] loses 10 and header[10] grows by 10. The sum
    // in header[8] therefore stays the same as long as header[10] was the old maximum minus the
    // old minimum.
    header[9] += nmin - oldMin;
    header[11] += oldMax - nmax;
    header[10] = nmax - nmin;
    header[8] = header[9] + header[10] + header[11];
    // Moves the outline so that its smallest x is 0. The amount goes back through x_shift, where
    // the caller passes one, so that other data can be moved along.
    if (nmin != 0) {
        for (int i = 0; i < *count; ++i)
            x[i] -= nmin;
        header[13] -= nmin;
        header[12] = 0;
    }
    if (x_shift)
        *x_shift = nmin;
    header[7] = float(*count);
}

// The bending sign of the leg from point k to k + 1, or 0 when no biarc with two finite, nonzero
// radii fits it. xqcontoconic_ ends a stretch where this sign changes.
void biarcsign_(const int* k, const int16_t* kinds, const float* x, const float* y, const float* tx,
                const float* ty, const float* scratch, const float* chx, const float* chy, const float* chl,
                int* sign)
{
    int K = *k;
    float t0x = tx[K - 1], t0y = ty[K - 1], t1x, t1y;
    arrivingTangent(kinds, tx, ty, scratch, K + 1, &t1x, &t1y);
    float c0, c1, d0 = 0, d1 = 0;
    int s = 0;
    legcheck_(&chx[K - 1], &chy[K - 1], &t0x, &t0y, &t1x, &t1y, &c0, &c1, &d0, &d1, &s);
    *sign = 0;
    if (s == 0 || d0 == 1)
        return;
    // The arcs have to reach the same height over the chord, r1 (1 - d0) = r2 (1 - d1), and
    // together span its length, r1 c0 + r2 c1. With c0 = c1 = 0.6, d0 = d1 = 0.8 and a chord of
    // 120, q is 1, den is 1.2 and both radii are 100. A d0 of 1 was turned away above, as it would
    // divide by zero.
    float q = (1 - d1) / (1 - d0);
    float den = q * c0 + c1;
    if (den == 0)
        return;
    float r2 = chl[K - 1] / den, r1 = q * r2;
    if (r1 != 0 && r2 != 0 && std::isfinite(r1) && std::isfinite(r2))
        *sign = s;
}

// Writes five samples per leg, the leg's first point and four inside it, and the end point b: 5 (b
// - a) + 1 in all. Each has a position and a tangent direction. Returns their number, or -1 when
// room is too small.
int biarcsample_(const float* x, const float* y, const float* tx, const float* ty, const float* chx,
                 const float* chy, const float* chl, const int* a, const int* b, float* sx, float* sy, float* stx,
                 float* sty, int room)
{
    int n = 0;
    bool lastHadArc = true;
    auto put = [&](float px, float py, float qx, float qy) {
        if (n >= room)
            return false;
        sx[n] = px;
        sy[n] = py;
        stx[n] = qx;
        sty[n] = qy;
        ++n;
        return true;
    };
    for (int k = *a; k < *b; ++k) {
        if (!put(x[k - 1], y[k - 1], tx[k - 1], ty[k - 1]))
            return -1;
        float t0x = tx[k - 1], t0y = ty[k - 1], t1x = tx[k], t1y = ty[k];
        float cx = chx[k - 1], cy = chy[k - 1], L = chl[k - 1];
        float c0, c1, d0 = 0, d1 = 0;
        int s = 0;
        legcheck_(&cx, &cy, &t0x, &t0y, &t1x, &t1y, &c0, &c1, &d0, &d1, &s);
        float r1 = 0, r2 = 0;
        if (s != 0 && d0 != 1) {
            float q = (1 - d1) / (1 - d0);
            float den = q * c0 + c1;
            if (den != 0) {
                r2 = L / den;
                r1 = q * r2;
            }
        }
        lastHadArc = s != 0 && r1 != 0 && r2 != 0 && std::isfinite(r1) && std::isfinite(r2);
        if (lastHadArc) {
            float thT = std::atan2(t0y, t0x), thC = std::atan2(cy, cx);
            // al0 and al1 are the angles the two arcs turn through, A and B the arc lengths. They
            // are taken before the radii get their sign, which puts the centres on the right of
            // the path for a negative s.
            float al0 = std::atan2(c0, d0), al1 = std::atan2(c1, d1);
            float A = r1 * al0, B = r2 * al1;
            if (s < 0) {
                r1 = -r1;
                r2 = -r2;
            }
            float k1x = x[k - 1] + r1 * -t0y, k1y = y[k - 1] + r1 * t0x;
            float k2x = x[k] + r2 * -t1y, k2y = y[k] + r2 * t1x;
            for (int j = 1; j <= 4; ++j) {
                // Steps are equal along both arcs together. With A = 35 and B = 15, the lengths
                // 10, 20 and 30 fall on the first arc, and 40 lies 5 into the second, a third of
                // al1.
                float length = float(j) / 5 * (A + B);
                float phi, ccx, ccy, r;
                if (A >= length) {
                    phi = float(s) * (length / A) * al0 + thT;
                    ccx = k1x, ccy = k1y, r = r1;
                } else {
                    // The second arc starts at the junction, where the direction is that of the
                    // chord, so the angle is counted from thC.
                    phi = float(s) * ((length - A) / B) * al1 + thC;
                    ccx = k2x, ccy = k2y, r = r2;
                }
                float w;
                angwrap_(&phi, &w);
                // phi is the direction of travel, and the point lies a radius to its right of the
                // centre; at phi = thT this gives back point k.
                if (!put(ccx + r * std::sin(w), ccy - r * std::cos(w), std::cos(w), std::sin(w)))
                    return -1;
            }
        } else {
            for (int j = 1; j <= 4; ++j) {
                float f = float(j) / 5;
                if (!put(x[k - 1] + f * (x[k] - x[k - 1]), y[k - 1] + f * (y[k] - y[k - 1]), cx, cy))
                    return -1;
            }
        }
    }
    float lx = tx[*b - 1], ly = ty[*b - 1];
    // After a leg without arcs the end point takes the direction of the sample before it, that is
    // the chord's, in place of its spline tangent.
    if (!lastHadArc && n > 0) {
        lx = stx[n - 1];
        ly = sty[n - 1];
    }
    if (!put(x[*b - 1], y[*b - 1], lx, ly))
        return -1;
    return n;
}

// The conic for a span of just two points, from their tangents alone. When kind comes back 0 the
// control point and shape are not set, and the caller draws a line.
void conic2pt_(const float* p0x, const float* p0y, const float* p1x, const float* p1y, const float* t0x,
               const float* t0y, const float* t1x, const float* t1y, float* cx, float* cy, float* shape, int* kind)
{
    *kind = 0;
    double dx = double(*p1x) - *p0x, dy = double(*p1y) - *p0y;
    double len = std::hypot(dx, dy);
    if (len == 0)
        return;
    double ux = dx / len, uy = dy / len;
    double a = ux * *t0y - uy * *t0x, b = ux * *t1y - uy * *t1x;
    double cr = double(*t0x) * *t1y - double(*t0y) * *t1x;
    // Refused are tangents that both run along the chord, tangents on the same side of it (the
    // curve would have to cross the chord) and nearly parallel ones, whose lines have no usable
    // crossing.
    if (std::fabs(a) + std::fabs(b) < 0.001 || !(a * b < 0) || std::fabs(cr) < 0.001)
        return;
    // The control point is the crossing of the two tangent lines. From (0, 0) to (100, 100) with
    // tangents (1, 0) and (0, 1), cr is 1, G is 100 and the control point is (100, 0).
    double G = (*t1y * dx - *t1x * dy) / cr;
    *cx = float(*p0x + G * *t0x);
    *cy = float(*p0y + G * *t0y);
    // K is 1 plus the cosine of the turn. A right angle gives K = 1 and the shape 0.41421 of a
    // circular arc. Towards K = 2 the quotient becomes 0 / 0, so a straight line that reaches 0.5
    // there takes over.
    double K = double(*t0x) * *t1x + double(*t0y) * *t1y + 1;
    *shape = K > 1.99 ? float(0.06266 * K + 0.37468) : float((std::sqrt(2 * K) - K) / (2 - K));
    *kind = PXB_KIND_SMOOTH;
}

namespace {

// The conic fit. With a finite `give_up` the caller only asks whether the
// error, read as float, is at most give_up: the measurement stops as soon as
// it is above (the fit is refused whatever the remaining samples add), and
// the error reported is then only good for that decision.
void fitConic(const int* n, const float* px, const float* py, const float* t0x, const float* t0y, const float* t1x,
              const float* t1y, float* cx, float* cy, float* shape, float* error, float give_up)
{
    *error = 1000;
    int N = *n;
    if (N < 2)
        return;
    double T0x = *t0x, T0y = *t0y, T1x = *t1x, T1y = *t1y;
    double cr = T0x * T1y - T0y * T1x;
    if (std::fabs(cr) < 0.001)
        return;
    // C is the crossing of the end tangents and M the corner opposite it in the parallelogram over
    // both ends. Measured from M in the vectors w1 and w2, the first point is (0, 1), the last (1,
    // 0) and C is (1, 1), whatever the span's real form.
    double dx = double(px[N - 1]) - px[0], dy = double(py[N - 1]) - py[0];
    double o = (T1y * dx - T1x * dy) / cr;
    double Cx = px[0] + o * T0x, Cy = py[0] + o * T0y;
    double Mx = px[0] + px[N - 1] - Cx, My = py[0] + py[N - 1] - Cy;
    double w1x = Cx - px[0], w1y = Cy - py[0], w2x = Cx - px[N - 1], w2y = Cy - py[N - 1];
    double det = w1x * w2y - w1y * w2x;
    if (det == 0)
        return;
    // Kept between calls: the fit runs for every conic span of every glyph.
    thread_local std::vector<double> U, V;
    U.assign(size_t(N), 0.0);
    V.assign(size_t(N), 0.0);
    double SF = 0, SG = 0;
    // In that frame the conics with these end tangents satisfy 1 - u² - v² = 2B (u + v - uv - 1).
    // B is chosen so that the two sides, summed over the inner samples, agree; B = 0 is a quarter
    // ellipse. Without inner samples SG stays 0 and the error remains 1000, which is the mark of a
    // refused fit.
    for (int i = 1; i < N - 1; ++i) {
        double rx = px[i] - Mx, ry = py[i] - My;
        double u = (rx * w2y - ry * w2x) / det;
        double v = (w1x * ry - w1y * rx) / det;
        U[size_t(i)] = u;
        V[size_t(i)] = v;
        SF += 1 - u * u - v * v;
        SG += u + v - u * v - 1;
    }
    if (SG == 0)
        return;
    double B = SF / (2 * SG);
    // Keeps 2B + 1 positive for the quadratic solved further down.
    if (B <= -0.5)
        return;
    double D = 1 - B;
    double s = std::fabs(D) < 0.01 ? 0.0625 * D + 0.5 : (std::sqrt(2 * (B + 1)) - (B + 1)) / D;
    double err = 0;
    const bool decideOnly = std::isfinite(give_up);
    const double surelyBelow = double(give_up) * (1 - 1e-6);
    // With three samples the single inner one determines B, so the curve passes through it and
    // there is no error to measure.
    if (N > 3) {
        for (int i = 1; i < N - 1; ++i) {
            double u = U[size_t(i)], v = V[size_t(i)];
            double r = std::hypot(u, v);
            if (r == 0)
                continue;
            // Follows the ray from M through the sample to the conic. Putting u = t Uu and v = t
            // Vv into the equation gives t² + 2pt - (2B + 1) / q = 0; the root nearer the sample's
            // own distance r is used. The error is thus taken along the ray, not at right angles
            // to the curve.
            double Uu = u / r, Vv = v / r;
            double q = 1 - 2 * B * Uu * Vv;
            if (q == 0)
                continue;
            double p = B * (Uu + Vv) / q;
            double disc = p * p + (2 * B + 1) / q;
            if (disc < 0)
                continue;
            double ta = -p + std::sqrt(disc), tb = -p - std::sqrt(disc);
            double t = std::fabs(ta - r) <= std::fabs(tb - r) ? ta : tb;
            // Back into the outline's coordinates.
            double qx = Mx + t * Uu * w1x + t * Vv * w2x, qy = My + t * Uu * w1y + t * Vv * w2y;
            double dx = qx - px[i], dy = qy - py[i];
            // Where only the decision against give_up counts, a distance
            // clearly below it (the plain root is within a few units in the
            // last place of hypot) needs no exact hypot.
            double rough = decideOnly ? std::sqrt(dx * dx + dy * dy) : 0;
            double distance = decideOnly && rough < surelyBelow ? rough : std::hypot(dx, dy);
            err = std::max(err, distance);
            // Compared as float, just as the caller compares the reported error, so stopping early
            // cannot change the decision.
            if (float(err) > give_up)
                break;
        }
    }
    *cx = float(Cx);
    *cy = float(Cy);
    *shape = float(s);
    *error = float(err);
}

} // namespace

void conicfit_(const int* n, const float* px, const float* py, const float* t0x, const float* t0y,
               const float* t1x, const float* t1y, float* cx, float* cy, float* shape, float* error)
{
    // An infinite limit switches the early stop off, so the error reported is the full maximum.
    fitConic(n, px, py, t0x, t0y, t1x, t1y, cx, cy, shape, error, std::numeric_limits<float>::infinity());
}

namespace {

// Appends to the caller's arrays and counter. Once a status is set, further points are ignored, so
// callers may write several in a row and check afterwards.
struct Output {
    int16_t* kinds;
    float *x, *y;
    int capacity;
    int* count;
    int* status;
    float scale;
    bool put(int kind, float px, float py, bool scaled = true)
    {
        if (*status)
            return false;
        if (*count + 1 > capacity) {
            *status = 17;
            return false;
        }
        kinds[*count] = int16_t(kind);
        x[*count] = scaled ? px * scale : px;
        y[*count] = scaled ? py * scale : py;
        ++*count;
        return true;
    }
};

// Covers n samples with conics, longest first: it tries from i0 to the end, shortens until the fit
// is within tol, and goes on from there. Each conic is written as 13 (control point), 14 (shape in
// x, unscaled since it is a ratio) and 15 (end point). The first sample is not written; it has to
// be in the output already.
void conicspans(int n, const float* sx, const float* sy, const float* stx, const float* sty, float tol, Output& out)
{
    int i0 = 1;
    while (i0 < n && *out.status == 0) {
        int i1 = n, t = 1;
        for (;;) {
            int cnt = i1 - i0 + 1;
            float cx, cy, s;
            if (cnt == 2) {
                int kind = 0;
                conic2pt_(&sx[i0 - 1], &sy[i0 - 1], &sx[i1 - 1], &sy[i1 - 1], &stx[i0 - 1], &sty[i0 - 1],
                          &stx[i1 - 1], &sty[i1 - 1], &cx, &cy, &s, &kind);
                if (kind) {
                    out.put(13, cx, cy);
                    out.put(14, s, 0, false);
                }
                // A span of two points ends the search in any case; if no conic was found, the 15
                // written below makes it a line.
                break;
            }
            float err;
            fitConic(&cnt, &sx[i0 - 1], &sy[i0 - 1], &stx[i0 - 1], &sty[i0 - 1], &stx[i1 - 1], &sty[i1 - 1], &cx,
                     &cy, &s, &err, tol);
            if (err <= tol) {
                out.put(13, cx, cy);
                out.put(14, s, 0, false);
                break;
            }
            // The span becomes a half, a third and so on of what is left: from i0 = 1 with n = 11
            // the ends tried are 11, 6, 4. Where rounding would repeat an end, it drops by one, so
            // the loop gets down to two points at the latest.
            ++t;
            int next = i0 + nint_(double(n - i0) / t);
            if (next >= i1)
                next = i1 - 1;
            i1 = std::max(next, i0 + 1);
        }
        out.put(15, sx[i1 - 1], sy[i1 - 1]);
        i0 = i1;
    }
}

// Turns a unit tangent within about 2.56 degrees of an axis exactly onto it: (0.9995, 0.0316)
// becomes (1, 0).
void snapTangent(float& tx, float& ty)
{
    if (std::fabs(tx) > 0.999f) {
        tx = tx < 0 ? -1.0f : 1.0f;
        ty = 0;
    } else if (std::fabs(ty) > 0.999f) {
        ty = ty < 0 ? -1.0f : 1.0f;
        tx = 0;
    }
}

} // namespace

// Converts one contour and appends it to the output. Its first point must not be a curve point,
// since a run begins at the point before its first curve point, which would then lie outside the
// contour.
void xqcontoconic_(const int* count, const int* first, const int* last, const float* scale, int16_t* kinds,
                   float* x, float* y, int16_t* out_kinds, float* out_x, float* out_y, const int* capacity,
                   int* out_count, float* scratch, float* tx, float* ty, float* chl, float* chx, float* chy,
                   const float* tolerance, int* status)
{
    *status = 0;
    Output out{out_kinds, out_x, out_y, *capacity, out_count, status, *scale};
    int F = *first, L = *last;
    // These sample buffers are shared by all calls, so two conversions must not run at the same
    // time.
    static float sx[CONIC_MAX_SAMPLES], sy[CONIC_MAX_SAMPLES], stx[CONIC_MAX_SAMPLES], sty[CONIC_MAX_SAMPLES];
    int k = F;
    while (k <= L && *status == 0) {
        if (kinds[k - 1] != PXB_KIND_CONTROL) {
            out.put(k == F ? 12 : 15, x[k - 1], y[k - 1]);
            ++k;
            continue;
        }
        int s = k - 1, e = k;
        while (e < L && kinds[e - 1] == PXB_KIND_CONTROL)
            ++e;
        // A single curve point that ends the contour is reached by a line, and its kind is changed
        // in the caller's array too.
        if (e == k && k == L) {
            kinds[k - 1] = PXB_KIND_ON;
            out.put(15, x[k - 1], y[k - 1]);
            ++k;
            continue;
        }
        splinetan_(&s, &e, first, last, kinds, x, y, tx, ty, scratch, chx, chy, chl);
        // A smooth closed contour is one run from F to L. Its start and end are then snapped to
        // the axes like extremes, so that both sides of the seam get the same treatment.
        bool whole = s == F && e == L;
        int a = s;
        bool snapStart = whole;
        while (a < e && *status == 0) {
            int sign0 = 0;
            biarcsign_(&a, kinds, x, y, tx, ty, scratch, chx, chy, chl, &sign0);
            int b = a + 1;
            bool snapEnd = false;
            if (sign0 != 0) {
                // The stretch grows while the legs bend the same way and stops at an extreme of
                // the polygon. There the tangent is snapped at the end of this stretch and,
                // through snapStart, at the beginning of the next, so the conics meet on an exact
                // horizontal or vertical.
                while (b < e) {
                    if (polygonExtremum(x, y, b)) {
                        snapEnd = true;
                        break;
                    }
                    int sg = 0;
                    biarcsign_(&b, kinds, x, y, tx, ty, scratch, chx, chy, chl, &sg);
                    if (sg != sign0)
                        break;
                    ++b;
                }
            } else if (b < e && polygonExtremum(x, y, b)) {
                snapEnd = true;
            }
            if (b == e && whole)
                snapEnd = true;
            int m = b - a + 1;
            if (m == 2 && sign0 == 0) {
                out.put(15, x[b - 1], y[b - 1]);
            } else {
                // For m points biarcsample_ needs 5 (m - 1) + 1 = 5m - 4 places.
                if (5 * m - 4 > CONIC_MAX_SAMPLES) {
                    *status = 17;
                    return;
                }
                int ns = biarcsample_(x, y, tx, ty, chx, chy, chl, &a, &b, sx, sy, stx, sty, CONIC_MAX_SAMPLES);
                if (ns < 0) {
                    *status = 17;
                    return;
                }
                if (snapStart)
                    snapTangent(stx[0], sty[0]);
                if (snapEnd)
                    snapTangent(stx[ns - 1], sty[ns - 1]);
                // Equal end tangents have no crossing to serve as control point, so the stretch
                // becomes a line.
                if (stx[0] == stx[ns - 1] && sty[0] == sty[ns - 1])
                    out.put(15, x[b - 1], y[b - 1]);
                else
                    conicspans(ns, sx, sy, stx, sty, *tolerance, out);
            }
            snapStart = snapEnd;
            a = b;
        }
        // Point e went out as the end of the last stretch, so reading goes on behind it.
        k = e + 1;
    }
}

void xqtoconic_(float* header, int16_t* table, const float* scale, int16_t* kinds, float* x, float* y,
                int16_t* out_kinds, float* out_x, float* out_y, const int* capacity, int* out_count,
                float* scratch, float* tx, float* ty, float* chl, float* chx, float* chy, const float* tolerance,
                const int* orientation, int* status)
{
    *status = 0;
    *out_count = 0;
    int form = int(header[2]);
    // The point count is read from header[form + 4]; form 3 leads to header[7], where xqrefine_
    // stores it. Forms outside 0..95 fall back to that entry as well.
    int entry = (form >= 0 && form + 4 < 100) ? form + 4 : 7;
    int n = int(header[entry]);
    if (n <= 1) {
        table[0] = 0;
        table[1] = 2;
        return;
    }
    int contours = (contour_get_split(table) - CONTOUR_TABLE_HEAD) / CONTOUR_WORDS;
    for (int c = 1; c <= contours; ++c) {
        int dir, depth, F, L, st = 0;
        getcont_(table, &c, &dir, &depth, &F, &L, &st);
        // A contour that cannot be read or reaches beyond the point count ends the conversion
        // without an error; what was written before it stays.
        if (st || L > n)
            break;
        int16_t* dirWord = table + CONTOUR_TABLE_HEAD + CONTOUR_WORDS * (c - 1) + 2;
        if (*orientation <= 0 && dir != 0) {
            // Contours at even depth are to have direction -1 and those at odd depth 1, so an
            // inner contour runs against the one around it. At depth 0 a direction of 1 is
            // therefore reversed.
            int want = depth % 2 == 0 ? -1 : 1;
            if (dir != want) {
                revcont_(&F, &L, kinds, x, y);
                *dirWord = int16_t(-dir);
            }
        }
        // Contours without a direction are left out of the output unless orientation is 2 or more.
        if (dir == 0 && *orientation <= 1)
            continue;
        // Must come before the conversion, which writes the contour from its first point on.
        if (L > F)
            startcorner_(&F, &L, kinds, x, y);
        xqcontoconic_(&n, &F, &L, scale, kinds, x, y, out_kinds, out_x, out_y, capacity, out_count, scratch, tx, ty,
                      chl, chx, chy, tolerance, status);
        if (*status)
            break;
    }
    // Turning a contour round or moving its start keeps every contour's
    // range, so the table is made from the kinds once, not per contour.
    int st = 0;
    // Made from the input kinds, so the table describes the reordered input arrays and not the
    // conic output. It is also reached after a failed contour.
    mkcontab_sized(kinds, n, table, 6000, &st);
}
