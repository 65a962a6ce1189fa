/*
 * Searches and splits point lists whose indexes count from 0. The nearest-segment searches take
 * contours from contrange_, walk each one segment by segment, and measure lines by perpendicular
 * distance and cubics by a bisected foot. They carry the best squared distance along, so a later
 * segment has to beat the earlier ones. Nothing here keeps state between calls; results go back
 * through pointers, and a search that finds nothing answers with -1 or a flag.
 */
#include "outline/outline_search.h"

#include "outline/angles.h"
#include "outline/geo_primitives.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_contour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

int nearest_point(int count, const int16_t* kinds, const float* x, const float* y, float px, float py,
                  float* distance)
{
    // The limit is a squared distance, so a point about 31623 units away or farther is not found:
    // the index is then -1 and the distance about 31623. Of equally near points the first wins.
    double best = 1e9;
    int index = -1;
    for (int i = 0; i < count; ++i) {
        double dx = double(x[i]) - px, dy = double(y[i]) - py;
        double d2 = dx * dx + dy * dy;
        if (d2 < best) {
            best = d2;
            index = i;
        }
    }
    if (distance)
        *distance = float(std::sqrt(best));
    return index;
}

// The distance is the cross product of the unit direction with Q - A, so it is positive to the
// left of A to B. For A (0,0), B (10,0), Q (3,4) it is 4, along is 3 and outside 0. It refers to
// the endless line even when outside is 1.
void segdist_(const float* qx, const float* qy, const float* ax, const float* ay, const float* bx, const float* by,
              float* distance, float* ux, float* uy, int* outside)
{
    float len;
    unitvec_(ax, ay, bx, by, &len, ux, uy);
    float dx = *qx - *ax, dy = *qy - *ay;
    *distance = *ux * dy - *uy * dx;
    float along = *ux * dx + *uy * dy;
    *outside = (along < 0 || along > len) ? 1 : 0;
}

// Measures like segdist_ and adds the foot A + along * u; where is 1 for a foot before A, 2 for
// one past B, otherwise 0.
void lineproj_(const float* qx, const float* qy, const float* ax, const float* ay, const float* bx,
               const float* by, float* distance, float* ux, float* uy, float* fx, float* fy, int* where)
{
    float len;
    unitvec_(ax, ay, bx, by, &len, ux, uy);
    float dx = *qx - *ax, dy = *qy - *ay;
    *distance = *ux * dy - *uy * dx;
    float along = *ux * dx + *uy * dy;  // |Q - A| cos(theta)
    *fx = *ax + along * *ux;
    *fy = *ay + along * *uy;
    *where = along < 0 ? 1 : (along > len ? 2 : 0);
}

void beznormal_(const float* x, const float* y, const float* qx, const float* qy, const float* t, float* normal,
                float* tangential)
{
    float T = *t, s = 1 - T;
    // Weights of the cubic's derivative without its factor 3, which drops out when the vector is
    // scaled to length 1.
    float w[4] = {-(s * s), s * (1 - 3 * T), T * (2 - 3 * T), T * T};
    float dx = 0, dy = 0;
    for (int k = 0; k < 4; ++k) {
        dx += w[k] * x[k];
        dy += w[k] * y[k];
    }
    float len = std::sqrt(dx * dx + dy * dy);
    // A vanishing derivative, as when all four points coincide, gives no direction; the x axis
    // stands in, which avoids a division by zero.
    float ux = len > 0 ? dx / len : 1, uy = len > 0 ? dy / len : 0;
    float b0 = s * s * s, b1 = 3 * s * s * T, b2 = 3 * s * T * T, b3 = T * T * T;
    float bx = b0 * x[0] + b1 * x[1] + b2 * x[2] + b3 * x[3];
    float by = b0 * y[0] + b1 * y[1] + b2 * y[2] + b3 * y[3];
    float ddx = *qx - bx, ddy = *qy - by;
    *normal = ux * ddy - uy * ddx;
    *tangential = ux * ddx + uy * ddy;
}

// Bisects for the foot: a positive tangential part means that Q lies ahead of the curve point, so
// the upper half is taken, otherwise the lower. After 0.5 the next T is thus 0.75 or 0.25. Without
// a sign change T runs to an end and tangential need not come near 0, so callers have to check it.
void bezfoot_(const float* qx, const float* qy, const float* x, const float* y, float* t, float* normal,
              float* tangential)
{
    float lo = 0, hi = 1, T = 0.5f, previous = -1;
    for (int k = 0; k < 49; ++k) {
        beznormal_(x, y, qx, qy, &T, normal, tangential);
        if (*tangential <= 0)
            hi = T;
        else
            lo = T;
        // The last T evaluated is the one returned, so that t, normal and tangential belong
        // together.
        previous = T;
        T = *tangential <= 0 ? (T + lo) / 2 : (T + hi) / 2;
        if (T == previous)
            break;
    }
    *t = previous;
}

// De Casteljau's split, one axis at a time. Values 0, 8, 16, 24 at t 0.5 give 4, 8, 12, 16, 20;
// the third is the split point, shared by both halves.
void bezsplit_(const float* x, const float* y, const float* t, float* xo, float* yo)
{
    float T = *t, s = 1 - T;
    for (int axis = 0; axis < 2; ++axis) {
        const float* p = axis ? y : x;
        float* o = axis ? yo : xo;
        float l1 = s * p[0] + T * p[1], m = s * p[1] + T * p[2], r2 = s * p[2] + T * p[3];
        float l2 = s * l1 + T * m, r1 = s * m + T * r2;
        o[0] = l1;
        o[1] = l2;
        o[2] = s * l2 + T * r1;
        o[3] = r1;
        o[4] = r2;
    }
}

void contrange_(const int* count, const int16_t* kinds, const int* start, int* first, int* last)
{
    int f = std::max(*start, 0);
    while (f < *count && kinds[f] != PXB_KIND_START)
        ++f;
    if (f >= *count) {
        *first = *last = -1;
        return;
    }
    int l = f + 1;
    while (l < *count && kinds[l] != PXB_KIND_START)
        ++l;
    *first = f;
    *last = l - 1;
}

namespace {

// One contour's walk for the nearest segment; best is the squared distance.
void nearestInContour(int f, int l, const int16_t* kinds, const float* x, const float* y, float px, float py,
                      double& best, float& bestT, int& segment)
{
    int i = f;
    while (i < l) {
        bool line = kinds[i + 1] == PXB_KIND_ON || kinds[i + 1] == PXB_KIND_SMOOTH || kinds[i + 1] == PXB_KIND_START;
        // With fewer than three points left no cubic fits, so the step to the next point is taken
        // as a line.
        if (line || i + 3 > l) {
            float d, ux, uy;
            int outside;
            segdist_(&px, &py, &x[i], &y[i], &x[i + 1], &y[i + 1], &d, &ux, &uy, &outside);
            // A line counts only when the foot falls on it; the distance to a bare corner is not
            // tried.
            if (!outside && double(d) * d < best) {
                best = double(d) * d;
                segment = i;
            }
            ++i;
            continue;
        }
        float xmin = std::min({x[i], x[i + 1], x[i + 2], x[i + 3]});
        float xmax = std::max({x[i], x[i + 1], x[i + 2], x[i + 3]});
        float ymin = std::min({y[i], y[i + 1], y[i + 2], y[i + 3]});
        float ymax = std::max({y[i], y[i + 1], y[i + 2], y[i + 3]});
        bool inside = px >= xmin && px <= xmax && py >= ymin && py <= ymax;
        auto sq = [](double v) { return v * v; };
        // The curve stays within the box of its four points, so from outside the box it can beat
        // best only if a side of the box is that near. Otherwise the costly foot search is
        // skipped.
        bool near = sq(px - xmin) <= best || sq(px - xmax) <= best || sq(py - ymin) <= best || sq(py - ymax) <= best;
        if (inside || near) {
            float t, d, r;
            bezfoot_(&px, &py, &x[i], &y[i], &t, &d, &r);
            // A tangential part that remains shows that the bisection ended without a
            // perpendicular, for example at an end of the curve.
            if (std::fabs(r) < 0.01f && double(d) * d < best) {
                best = double(d) * d;
                bestT = t;
                segment = i;
            }
        }
        i += 3;
    }
}

} // namespace

void nearseg_(const int* count, const int16_t* kinds, const float* x, const float* y, const float* px,
              const float* py, float* t, int* segment, int* not_found)
{
    double best = 1e20;
    float bestT = 0;
    int seg = -1;
    int from = 0, f, l;
    for (;;) {
        contrange_(count, kinds, &from, &f, &l);
        if (f < 0)
            break;
        nearestInContour(f, l, kinds, x, y, *px, *py, best, bestT, seg);
        from = l + 1;
    }
    *t = bestT;
    *segment = seg;
    *not_found = seg < 0 ? 1 : 0;
}

void nearsegc_(const int* contour, const int* count, const int16_t* kinds, const float* x, const float* y,
               const float* px, const float* py, float* t, int* segment, float* distance, int* not_found)
{
    double best = 1e20;
    float bestT = 0;
    int seg = -1;
    int from = 0, f = -1, l = -1;
    // Takes contour + 1 ranges, as contours count from 0. Too few starts leave f at -1, and the
    // distance is then 1e10.
    for (int c = 0; c <= *contour; ++c) {
        contrange_(count, kinds, &from, &f, &l);
        if (f < 0)
            break;
        from = l + 1;
    }
    if (f >= 0)
        nearestInContour(f, l, kinds, x, y, *px, *py, best, bestT, seg);
    *t = bestT;
    *segment = seg;
    *distance = float(std::sqrt(best));
    *not_found = seg < 0 ? 1 : 0;
}

int find_contour(int index, const int16_t* table, int* first, int* last, int* contour)
{
    int n = (contour_get_split(table) - CONTOUR_TABLE_HEAD) / CONTOUR_WORDS;
    int f = 0;
    for (int c = 0; c < n; ++c) {
        // Contours are taken to lie end to end from point 0: with counts 5 and 4, index 6 gives
        // first 5, last 8, contour 1. The unsigned reading allows counts up to 65535.
        int count = uint16_t(table[CONTOUR_TABLE_HEAD + CONTOUR_WORDS * c + 5]);
        if (index >= f && index < f + count) {
            *first = f;
            *last = f + count - 1;
            *contour = c;
            return 0;
        }
        f += count;
    }
    return 1;
}

void copy_points(int count, const int16_t* kinds, const float* x, const float* y, int* out_count,
                 int16_t* out_kinds, float* out_x, float* out_y)
{
    if (count > 0) {
        std::memmove(out_kinds, kinds, sizeof(int16_t) * size_t(count));
        std::memmove(out_x, x, sizeof(float) * size_t(count));
        std::memmove(out_y, y, sizeof(float) * size_t(count));
    }
    *out_count = std::max(count, 0);
}

// Packs in place: k never passes i, so no point is overwritten before it is read.
void dropzero_(int* count, int16_t* kinds, float* x, float* y)
{
    int k = 0;
    for (int i = 0; i < *count; ++i) {
        if (kinds[i] == 0)
            continue;
        kinds[k] = kinds[i];
        x[k] = x[i];
        y[k] = y[i];
        ++k;
    }
    *count = k;
}

// Steps around a closed contour whose first and last points are the same place, so one of the two
// is passed over. With first 0 and last 4, forward goes 3, 4, 1 and backward 1, 4, 3.
int nextind(int first, int last, int direction, int index)
{
    if (index < first || index > last) {
        std::printf("nextind bad index %d %d %d\n", index, first, last);
        return last;
    }
    if (first == last)
        return first;
    if (direction == 1)
        return (index == first || index == last) ? first + 1 : index + 1;
    if (direction == -1) {
        if (index == first || index == last)
            return last - 1;
        if (index == first + 1)
            return last;
        return index - 1;
    }
    std::printf("nextind bad function switch %d\n", direction);
    return last;
}

float angdiff_(const float* a, const float* b)
{
    return angle_diff(*a, *b);
}
