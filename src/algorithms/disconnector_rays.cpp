// The ray search of the T-disconnector: from a point along a direction, the
// nearest place where the straight continuation of an edge meets the outline
// again, on one contour or on all of them.
#include "algorithms/t_disconnector.h"
#include "algorithms/point_kinds.h"

#include "outline/geo_primitives.h"
#include "outline/pxb_contour.h"
#include "outline/spline_tangents.h"

#include <cmath>

namespace {


// A ray runs this far; hits nearer than NEAR to its origin do not count.
const float RAY_LENGTH = 15100.0f;
// Starting value of the nearest-hit search, twice RAY_LENGTH, so a hit anywhere along the ray is
// nearer.
const float FARTHEST = 30200.0f;
const float NEAR = 0.1f;
// Hits closer than this on neighbouring segments are one hit.
const float SAME_HIT = 1.0f;
const float PARALLEL_SLOPES = 0.00001f;
const float COINCIDENT_LINES = 0.1f;

} // namespace

// Sets status to 0 when the point lies between P and Q, else to 1. The distance from the line
// itself is not measured, which lets rayhits_ use the same test for points of an arc, which bulge
// away from their chord.
void onseg_(const float* px, const float* py, const float* qx, const float* qy, const float* x, const float* y,
            int* status)
{
    *status = 1;
    // Coordinates are compared with their fractions cut off, so 10.2 and 10.9 match; a point
    // matching an end this way is accepted without the angle test below.
    const long tx = long(*x), ty = long(*y);
    if ((tx == long(*px) && ty == long(*py)) || (tx == long(*qx) && ty == long(*qy))) {
        *status = 0;
        return;
    }
    float lpq, upx, upy, lpx, uxx, uxy, lxq, vx, vy;
    unitvec_(px, py, qx, qy, &lpq, &upx, &upy);
    unitvec_(px, py, x, y, &lpx, &uxx, &uxy);
    unitvec_(x, y, qx, qy, &lxq, &vx, &vy);
    // Positive dot products put the foot of the point strictly between the ends; the lengths limit
    // how far off it may be. For P (0,0) and Q (10,0), (5,3) passes at 5.8 from both ends, while
    // (5,9) fails at 10.3.
    if (uxx * upx + uxy * upy > 0 && vx * upx + vy * upy > 0 && lpx <= lpq && lxq <= lpq)
        *status = 0;
}

void ptdist_(const float* x1, const float* y1, const float* x2, const float* y2, float* distance)
{
    *distance = std::hypot(*x2 - *x1, *y2 - *y1);
}

// Collects the crossings of the ray r1-r2 with the contour of points pf to pl, counted from 1, in
// segment order. Status 1 means fewer than two points, 2 that the hit arrays are full.
void rayhits_(int16_t* kinds, const float* x, const float* y, const float* t1, const float* t2, const float* t3,
              const int* pf, const int* pl, const float* r1x, const float* r1y, const float* r2x, const float* r2y,
              int* segment, float* hx, float* hy, const int* size, int* count, int* status)
{
    // These tolerances are shared globals and keep these values after the call.
    geo_tolerances.slope_tol = PARALLEL_SLOPES;
    geo_tolerances.offset_tol = COINCIDENT_LINES;
    const int f = *pf, l = *pl;
    *count = 0;
    *status = 0;
    if (l - f <= 0) {
        *status = 1;
        return;
    }
    auto K = [&](int i) -> int16_t& { return kinds[i - 1]; };
    auto X = [&](int i) { return x[i - 1]; };
    auto Y = [&](int i) { return y[i - 1]; };
    // The start point's kind word only says that it starts the contour.
    const int16_t saved = K(f);
    // The closing point's kind stands in, so that the first segment is correctly taken as curved
    // or straight. The array is the caller's, so every way out of the loop must reach the restore
    // below.
    if (saved == KIND_START)
        K(f) = K(l);
    auto add = [&](int i, float px, float py) {
        if (*count >= *size) {
            *status = 2;
            return false;
        }
        segment[*count] = i;
        hx[*count] = px;
        hy[*count] = py;
        ++*count;
        return true;
    };
    for (int i = f; i < l && *status == 0; ++i) {
        const float ax = X(i), ay = Y(i), bx = X(i + 1), by = Y(i + 1);
        bool straight = true;
        if (K(i) == KIND_CURVE || K(i + 1) == KIND_CURVE) {
            const float tax = t1[i - 1], tay = t2[i - 1];
            float tbx = t1[i], tby = t2[i];
            // At a corner the end tangent comes from t3 instead, its two components in
            // neighbouring entries; i >= 2 keeps the first index from going negative.
            if (K(i + 1) == KIND_CORNER && i >= 2) {
                tbx = t3[i - 2];
                tby = t3[i - 1];
            }
            float jx, jy, ra, cax, cay, rb, cbx, cby;
            int st;
            // If the fit fails, straight stays true and the chord is tested instead.
            legfit_(&ax, &ay, &tax, &tay, &bx, &by, &tbx, &tby, &jx, &jy, &ra, &cax, &cay, &rb, &cbx, &cby, &st);
            if (st == 0) {
                straight = false;
                // Each row holds centre, radius, start and end; the arcs meet at the joint (jx,
                // jy). The radii can be negative, hence fabs.
                const float arcs[2][7] = {{cax, cay, std::fabs(ra), ax, ay, jx, jy}, {cbx, cby, std::fabs(rb), jx, jy, bx, by}};
                for (const auto& a : arcs) {
                    float xa, ya, xb, yb;
                    int cs;
                    circline_(&a[0], &a[1], &a[2], r1x, r1y, r2x, r2y, &xa, &ya, &xb, &yb, &cs);
                    if (cs != 1)
                        continue;
                    int on;
                    onseg_(&a[3], &a[4], &a[5], &a[6], &xa, &ya, &on);
                    // The break leaves only the arc loop; status 2 then ends the segment loop.
                    if (on == 0 && !add(i, xa, ya))
                        break;
                    onseg_(&a[3], &a[4], &a[5], &a[6], &xb, &yb, &on);
                    if (on == 0 && !add(i, xb, yb))
                        break;
                }
            }
        }
        if (straight) {
            float px, py;
            int st;
            segsect_(&ax, &ay, &bx, &by, r1x, r1y, r2x, r2y, &px, &py, &st);
            if (st == 0) {
                int on;
                onseg_(&ax, &ay, &bx, &by, &px, &py, &on);
                if (on == 0)
                    add(i, px, py);
            }
        }
    }
    K(f) = saved;
    // A crossing at a point shared by two segments belongs to the later one.
    for (int e = 1; e < *count;) {
        float d;
        ptdist_(&hx[e - 1], &hy[e - 1], &hx[e], &hy[e], &d);
        // Hits on segments 3 and 4 lying 0.4 apart become one, numbered 4 but keeping the first
        // hit's coordinates. The index e stays put, so the merged hit is next compared with its
        // new neighbour.
        if (segment[e] - segment[e - 1] == 1 && d < SAME_HIT) {
            for (int m = e; m + 1 < *count; ++m) {
                segment[m] = segment[m + 1];
                hx[m] = hx[m + 1];
                hy[m] = hy[m + 1];
            }
            --*count;
            ++segment[e - 1];
            continue;
        }
        ++e;
    }
    if (*count > 1 && segment[0] == f && segment[*count - 1] == l) {
        float d;
        ptdist_(&hx[0], &hy[0], &hx[*count - 1], &hy[*count - 1], &d);
        if (d < SAME_HIT)
            --*count;
    }
}

// Returns the distance to the nearest hit, 0 when there is none and -1 when rayhits_ fails on a
// contour searched. The caller must set r->contour first: a valid number limits the search to that
// contour, any other value searches them all. Without a hit only r->kind is written.
float raycast_(DISCO_WORK* w, float px, float py, float dx, float dy, DISCO_POINT* r)
{
    const float ex = px + RAY_LENGTH * dx, ey = py + RAY_LENGTH * dy;
    float best = FARTHEST;
    r->kind = 0;
    const bool one = r->contour >= 0 && r->contour < w->ncont;
    const int from = one ? r->contour : 0, to = one ? r->contour : w->ncont - 1;
    enum : int { HITS = 100 };
    int segment[HITS];
    float hx[HITS], hy[HITS];
    bool found = false;
    for (int c = from; c <= to; ++c) {
        // cend holds last points counted from 1: with ends 5 and 9, contour 1 runs from 6 to 9,
        // stored in r as 5 to 8, counted from 0.
        const int f = c == 0 ? 1 : w->cend[c - 1] + 1, l = w->cend[c];
        const int size = HITS;
        int count = 0, st = 0;
        rayhits_(w->kinds, w->x, w->y, w->t[0], w->t[1], w->t[2], &f, &l, &px, &py, &ex, &ey, segment, hx, hy, &size,
                 &count, &st);
        if (st != 0)
            return -1;
        for (int h = 0; h < count; ++h) {
            float t, ux, uy;
            unitvec_(&px, &py, &hx[h], &hy[h], &t, &ux, &uy);
            // NEAR drops the crossing at the origin itself, and the dot product drops hits behind
            // it. At equal distances the hit found first stays.
            if (!(t > NEAR && t < best && ux * dx + uy * dy > 0))
                continue;
            best = t;
            found = true;
            r->index = segment[h] - 1;
            r->contour = c;
            r->first = f - 1;
            r->last = l - 1;
            r->x = hx[h];
            r->y = hy[h];
        }
    }
    if (!found)
        return 0;
    const int i = r->index;
    float t, ux, uy;
    bool on_point = false;
    if (i + 1 <= r->last) {
        unitvec_(&r->x, &r->y, &w->x[i + 1], &w->y[i + 1], &t, &ux, &uy);
        // Only an exact match with the segment's end counts as lying on a point; the index then
        // moves to that point.
        if (t == 0) {
            r->index = i + 1;
            on_point = true;
        }
    }
    const int k = r->index == r->first ? r->last : r->index;
    // The sign tells the callers where the hit lies: positive on an outline point, negative inside
    // the segment that starts at r->index. For a contour's first point the last one's kind is
    // used, since its own only marks the start.
    r->kind = int16_t(on_point ? w->kinds[k] : -w->kinds[k]);
    return best;
}
