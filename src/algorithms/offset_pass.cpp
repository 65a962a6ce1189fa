#include "algorithms/offset_pass.h"

#include "algorithms/contour_grouping.h"
#include "algorithms/contouring_params.h"
#include "algorithms/element_store.h"
#include "algorithms/offset_contour.h"
#include "algorithms/overlap_removal.h"
#include "algorithms/point_kinds.h"
#include "outline/point_arrays.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_contour.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

enum : int { OVERLAP_MODE = 1 };

// Below this distance (internal units, in x and in y) an offset is so small
// that the dropping of tiny contours right after it may only take specks.
const float SMALL_DISTANCE = 10.0f;
const float SMALL_DISTANCE_MIN_AREA = 100.0f;

// Points of a run that one chord replaces, as the tidy step drops them.
struct CollinearPoint {
    float x, y;
};

// The longest run of dropped points one chord may stand for: beyond it a
// point stays, so the check of a run stays cheap on a long straight edge of
// many points.
const int COLLINEAR_RUN_LIMIT = 64;

// Whether every point of the run lies within tol of the chord a-b.
bool runNearChord(const std::vector<CollinearPoint>& run, CollinearPoint a, CollinearPoint b, float tol)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, l2 = dx * dx + dy * dy;
    for (const CollinearPoint& p : run) {
        double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        if (std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy) > tol)
            return false;
    }
    return true;
}

bool isOnCurveStraight(int16_t kind)
{
    return kind == KIND_CORNER || kind == KIND_TANGENT;
}

// The overlap-removal package on the points start..n, the second set
// beginning at split; the result replaces them and n follows it. An empty
// set needs no run: a union then is the other set, and "1 - 2" of an empty
// first set is empty.
void cnpackage(int op, int start, int split, float* frame, const int* capacity, int* n, int16_t* kinds, float* x,
               float* y, float* w1, float* w2, float* w3, float* w4, float* w5, float* w6, int* status)
{
    *status = 0;
    if (split > *n)
        return;  // no second set: the first stays as it is
    if (split <= start) {
        if (op != OVERLAP_UNION)
            *n = start - 1;
        return;
    }
    const int mode = OVERLAP_MODE;
    const int room = *capacity - start + 1;
    int count = *n - start + 1;
    const int at = split - start + 1;
    ovlremove_(&op, &mode, &room, &count, frame, kinds + start - 1, x + start - 1, y + start - 1, w1, w2, w3, w4, w5,
               w6, &at, status);
    if (*status != 0)
        return;
    *n = start - 1 + count;
}

// Whether the group list describes the outline: every entry's first result
// point lies within it and the entries follow one another.
bool groupsValid(int n, int nlist, const int* clist)
{
    const int* cl = clist - 1;
    for (int c = 1; c <= nlist; ++c) {
        if (cl[c] < 1 || cl[c] > n + 1)
            return false;
        if (c > 1 && cl[c] < cl[c - 1])
            return false;
    }
    return true;
}

// End of the result of entry c: the point before entry c + 1's first point,
// or n for the last entry.
int groupEnd(int c, int nlist, int n, const int* clist)
{
    return c == nlist ? n : clist[c] - 1;
}

} // namespace

void cnnextcont_(const int* p, const int* n, const int16_t* kinds, int* first, int* last)
{
    const int16_t* k = kinds - 1;
    int f = *p + 1;
    if (f < 1)
        f = 1;
    while (f <= *n && k[f] != KIND_START)
        ++f;
    int l = f + 1;
    while (l <= *n && k[l] != KIND_START)
        ++l;
    *first = f;
    *last = f > *n ? *n : l - 1;
}

void cndropsmall_(int16_t* kinds, float* x, float* y, int* n, int* status)
{
    *status = 0;
    int ncont = 0;
    for (int i = 0; i < *n; ++i)
        if (kinds[i] == KIND_START)
            ++ncont;
    // Each contour is examined once; a deleted one leaves the search where it
    // stood, so the contour that moved into its place is the next one.
    int p = 0;
    for (int c = 1; c <= ncont; ++c) {
        int first = 0, last = 0;
        cnnextcont_(&p, n, kinds, &first, &last);
        if (first > *n)
            break;
        float area = 0;
        int closed = 0;
        contarea_(x, y, &first, &last, &area, &closed);
        if (closed != 0) {
            // An open contour has no area to judge: it stays.
            *status = 1;
            p = last;
            continue;
        }
        if (area < cnpar.minarea) {
            int before = first - 1, count = last - first + 1;
            cndelpts_(&before, &count, x, y, kinds, n);
            p = before;
        } else {
            p = last;
        }
    }
}

void cnovlout_(float* frame, const int* capacity, int* n, int16_t* kinds, float* x, float* y, float* w1, float* w2,
               float* w3, float* w4, float* w5, float* w6, const int* nlist, const int* cndepth, const int* clist,
               int* status)
{
    *status = 0;
    const int* cl = clist - 1;
    const int* depth = cndepth - 1;
    if (!groupsValid(*n, *nlist, clist)) {
        *status = CN_PASS_BAD_GROUPS;
        return;
    }
    // From the last group forward, each group (an outer contour's result
    // with those of its holes) is united with everything behind it.
    int s0 = 0;
    for (int c = *nlist; c >= 1; --c) {
        if (depth[c] % 2 != 0)
            continue;
        if (c != *nlist && cl[c] == cl[c + 1])
            continue;
        const int s = cl[c];
        if (s0 == 0 || s0 > *n) {
            s0 = s;
            continue;
        }
        cnpackage(OVERLAP_UNION, s, s0, frame, capacity, n, kinds, x, y, w1, w2, w3, w4, w5, w6, status);
        if (*status != 0)
            return;
        s0 = s;
    }
}

void cnovlin_(float* frame, const int* capacity, int* n, int16_t* kinds, float* x, float* y, const int*, int*,
              int16_t*, float*, float*, float* w1, float* w2, float* w3, float* w4, float* w5, float* w6,
              const int* nlist, const int* cndepth, const int* clist, int* status)
{
    *status = 0;
    const int* cl = clist - 1;
    const int* depth = cndepth - 1;
    if (!groupsValid(*n, *nlist, clist)) {
        *status = CN_PASS_BAD_GROUPS;
        return;
    }
    int r = 0, e = 0;
    for (int c = *nlist; c >= 1; --c) {
        if (depth[c] % 2 != 0) {
            ++r;
            if (r == 1)
                e = groupEnd(c, *nlist, *n, clist);
            continue;
        }
        if (r == 0)
            continue;  // an outer contour without holes keeps its offset
        if (c + r > *nlist) {
            *status = CN_PASS_BAD_GROUPS;
            return;
        }
        // The group (outer contour c and its r holes, points s..e) goes to
        // the end of the outline, where the package works on it; every
        // entry of the group then starts a points later. A rotation moves
        // it without needing room for a copy.
        const int s = cl[c];
        const int a = *n - e;
        if (e >= s && e < *n) {
            int from = s, to = *n, newFirst = e + 1;
            i2rotate_(&from, &to, &newFirst, kinds);
            r4rotate_(&from, &to, &newFirst, x);
            r4rotate_(&from, &to, &newFirst, y);
        }
        for (int i = r - 1; i >= 1; --i) {
            cnpackage(OVERLAP_UNION, a + cl[c + i], a + cl[c + i + 1], frame, capacity, n, kinds, x, y, w1, w2, w3,
                      w4, w5, w6, status);
            if (*status != 0)
                return;
        }
        cnpackage(OVERLAP_ONE_MINUS_TWO, a + cl[c], a + cl[c + 1], frame, capacity, n, kinds, x, y, w1, w2, w3, w4,
                  w5, w6, status);
        if (*status != 0)
            return;
        r = 0;
    }
}

void cnovlrem_(float* frame, const int* capacity, int* n, int16_t* kinds, float* x, float* y,
               const int* scratch_capacity, int* scratch_count, int16_t* skinds, float* sx, float* sy, float* w1,
               float* w2, float* w3, float* w4, float* w5, float* w6, const int* nlist, const int* cndepth,
               const int* clist, int* status)
{
    if (cnpar.dsign > 0)
        cnovlout_(frame, capacity, n, kinds, x, y, w1, w2, w3, w4, w5, w6, nlist, cndepth, clist, status);
    else
        cnovlin_(frame, capacity, n, kinds, x, y, scratch_capacity, scratch_count, skinds, sx, sy, w1, w2, w3, w4, w5,
                 w6, nlist, cndepth, clist, status);
}

void cntancorner_(int16_t* kinds, const int* n, const int* start_capacity, int* cstart, int* status)
{
    int ncont = 0;
    cnstarts_(kinds, n, start_capacity, &ncont, cstart, status);
    if (*status != 0)
        return;
    int16_t* k = kinds - 1;
    for (int c = 1; c <= ncont; ++c) {
        const int a = cstart[c - 1];
        const int b = c < ncont ? cstart[c] - 1 : *n;
        if (a < 1 || b > *n || b <= a)
            continue;
        for (int i = a + 1; i <= b; ++i) {
            const int prev = i - 1 == a ? b : i - 1;
            const int next = i == b ? a + 1 : i + 1;
            if (k[i] == KIND_TANGENT && isOnCurveStraight(k[prev]) && isOnCurveStraight(k[next]))
                k[i] = KIND_CORNER;
        }
    }
}

void cndropcolin_(int* n, float* x, float* y, int16_t* kinds, int* cstart, const int* start_capacity, int* status)
{
    int ncont = 0;
    cnstarts_(kinds, n, start_capacity, &ncont, cstart, status);
    if (*status != 0)
        return;
    const float tol = cnpar.colintol;
    std::vector<CollinearPoint> run, head;
    int p = 0;
    for (int c = 1; c <= ncont; ++c) {
        int first = 0, last = 0;
        cnnextcont_(&p, n, kinds, &first, &last);
        if (first > *n)
            break;
        if (last - first > 2) {
            int16_t* k = kinds - 1;
            float* X = x - 1;
            float* Y = y - 1;
            // The kept points move down to w as the walk goes; a point not
            // yet walked keeps its index. Every point is judged against the
            // chord from the last kept point (the contour's last point until
            // one is kept) to the next point, and so are the points dropped
            // since that kept point: judged only against its own neighbours,
            // each of a long run of nearly collinear points passes, and the
            // chord that ends up standing for the run (a circle drawn with
            // thousands of corners) strays far from it.
            const int oldLast = last;
            int w = first;
            bool headDone = false;
            run.clear();
            head.clear();
            for (int i = first + 1; i <= oldLast; ++i) {
                const int prev = w == first ? oldLast : w;
                const int next = i < oldLast ? i + 1 : first + 1;
                const bool wrapsOntoItself = i == oldLast && w == first;
                bool drop = false;
                if (!wrapsOntoItself && cnbasekind(k[i]) != KIND_CURVE && cnbasekind(k[prev]) != KIND_CURVE &&
                    cnbasekind(k[next]) != KIND_CURVE && int(run.size()) < COLLINEAR_RUN_LIMIT) {
                    float len = 0, ux = 0, uy = 0;
                    unitvec_(&X[prev], &Y[prev], &X[next], &Y[next], &len, &ux, &uy);
                    const float d = (Y[i] - Y[next]) * ux - (X[i] - X[next]) * uy;
                    const float t = (X[next] - X[i]) * ux + (Y[next] - Y[i]) * uy;
                    drop = std::fabs(d) <= tol && t > tol && t < len;
                    const CollinearPoint a{X[prev], Y[prev]}, b{X[next], Y[next]};
                    if (drop)
                        drop = runNearChord(run, a, b, tol) && (i < oldLast || runNearChord(head, a, b, tol));
                }
                if (drop) {
                    run.push_back({X[i], Y[i]});
                    continue;
                }
                ++w;
                k[w] = k[i];
                X[w] = X[i];
                Y[w] = Y[i];
                if (!headDone) {
                    head = run;
                    headDone = true;
                }
                run.clear();
            }
            last = w;
            int removed = oldLast - last;
            if (removed > 0)
                cndelpts_(&last, &removed, x, y, kinds, n);
            // The closing point may have gone: the start takes the place of
            // the last point, so the contour closes again.
            X[first] = X[last];
            Y[first] = Y[last];
            startcorner_(&first, &last, kinds, x, y);
        }
        p = last;
    }
}

void cntidy_(int* n, int16_t* kinds, float* x, float* y, const int* start_capacity, int* cstart, int* status)
{
    cntancorner_(kinds, n, start_capacity, cstart, status);
    if (*status != 0)
        return;
    cndropcolin_(n, x, y, kinds, cstart, start_capacity, status);
    if (*status != 0)
        return;
    int dropped = 0;
    cndropsmall_(kinds, x, y, n, &dropped);
}

void cnpass_(const int* capacity, int* n, int16_t* kinds, float* x, float* y, float* frame1,
             const int* scratch_capacity, int* scratch_count, int16_t* skinds, float* sx, float* sy, float* frame2,
             float* w6, float* w4, float* w5, float* w1, float* w2, float* w3, int* nlist, int* cndepth,
             const int* /*largest_even_depth*/, float* w7, float* w8, float* w9, const int* start_capacity,
             const int* ncont, int16_t* table, float* header, int* clist, int* cstart, int* status)
{
    // Step 1: the pass's distances are magnitudes; the side is outward or
    // inward, never none.
    cnpar.xdist = std::fabs(cnpar.xdist);
    cnpar.ydist = std::fabs(cnpar.ydist);
    cnpar.dsign = cnpar.dsign >= 0 ? 1.0f : -1.0f;

    if (*status == 0) {
        // Step 3: every contour replaced by its offset contours.
        *nlist = *ncont;
        int record = 0;
        offsetpass_(capacity, n, kinds, x, y, frame1, scratch_capacity, scratch_count, skinds, sx, sy, frame2, w6, w4,
                    w5, w1, w2, w3, w7, w8, w9, nlist, table, start_capacity, cndepth, clist, status, &record);
        if (*status == 0 && (*nlist < 0 || *nlist > *start_capacity))
            *status = CN_PASS_BAD_GROUPS;
    }
    if (*status == 0) {
        // Step 4: after a very small offset only specks go, here and in the
        // tidy step: a small contour of the glyph is no sliver of the
        // offset. Once one went, the group list no longer matches the
        // outline, and overlaps stay for the rest of the call.
        const bool small = cnpar.xdist < SMALL_DISTANCE && cnpar.ydist < SMALL_DISTANCE;
        const float minarea = cnpar.minarea;
        if (small) {
            cnpar.minarea = SMALL_DISTANCE_MIN_AREA;
            const int before = *n;
            int open = 0;
            cndropsmall_(kinds, x, y, n, &open);
            if (*n != before)
                cnpar.ovlrem = 0;
        }
        // Step 5: the overlaps between the offset groups.
        if (cnpar.ovlrem == 1)
            cnovlrem_(frame1, capacity, n, kinds, x, y, scratch_capacity, scratch_count, skinds, sx, sy, w1, w2, w3,
                      w4, w5, w6, nlist, cndepth, clist, status);
        // Step 6: tidy.
        if (*status == 0 && *n > 0)
            cntidy_(n, kinds, x, y, start_capacity, cstart, status);
        cnpar.minarea = minarea;
    }
    // Steps 7 and 8: a pass that leaves nothing has failed.
    if (*n <= 0 && *status == 0)
        *status = CN_PASS_EMPTY;
    header[PXB_HDR_POINT_COUNT] = float(*n);
}
