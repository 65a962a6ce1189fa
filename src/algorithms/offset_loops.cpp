#include "algorithms/offset_loops.h"

#include "algorithms/contouring_params.h"
#include "algorithms/offset_contour.h"
#include "algorithms/offset_elements.h"
#include "outline/fortran_array.h"
#include "outline/geo_primitives.h"
#include "outline/spline_tangents.h"

#include <cmath>

namespace {

const int16_t KIND_START = 12;
const int16_t KIND_CORNER = 13;
const int16_t KIND_CURVE = 14;
const int16_t KIND_TANGENT = 15;

// Points closer than this in both coordinates are one point.
const float SAME_POINT = 1.0f;
// Two points of the same smooth kind whose chords turn back by more than
// about 30 degrees are merged when they are this close (see cleancont_).
const float SMOOTH_MERGE_COS = 0.8661f;
// An end chord of a curve run shorter than the limit is lengthened by
// moving its inner point to this fraction of the neighbouring piece.
const float SHORT_END_NEAR = 0.3f;
const float SHORT_END_FAR = 0.7f;

bool isCurve(int16_t kind)
{
    return kind == KIND_CURVE || kind == CN_MARK_JOIN;
}

// Chords of F..L from the kinds; the chord at L repeats the chord at F so
// that the wrap from L to F + 1 sees the first chord.
void contourChords(int F, int L, const int16_t* kinds, const float* x, const float* y, float* chlen, float* chx,
                   float* chy)
{
    chords_(&F, &L, &F, &L, kinds, x, y, chx, chy, chlen);
    auto CL = f1(chlen);
    auto CX = f1(chx);
    auto CY = f1(chy);
    CL[L] = CL[F];
    CX[L] = CX[F];
    CY[L] = CY[F];
}

float crossOf(float ax, float ay, float bx, float by)
{
    return ax * by - ay * bx;
}

// Removes point j from the kinds, coordinates and chords: points j + 1 to
// count move down by one.
void dropPoint(int j, int* count, int16_t* kinds, float* x, float* y, float* chlen, float* chx, float* chy)
{
    auto K = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    auto CL = f1(chlen);
    auto CX = f1(chx);
    auto CY = f1(chy);
    for (int i = j; i < *count; ++i) {
        K[i] = K[i + 1];
        X[i] = X[i + 1];
        Y[i] = Y[i + 1];
        CL[i] = CL[i + 1];
        CX[i] = CX[i + 1];
        CY[i] = CY[i + 1];
    }
    --*count;
}

// Kind of two coincident points merged into one.
int16_t mergedKind(int16_t ki, int16_t kj)
{
    if (ki == KIND_TANGENT && kj == KIND_TANGENT)
        return KIND_CURVE;
    if (isCurve(ki))
        return isCurve(kj) ? KIND_CURVE : KIND_CORNER;
    return KIND_CORNER;
}

// Halves away from zero, without leaving the float range for huge values.
float roundHalfAway(float v)
{
    return float(std::round(double(v)));
}

} // namespace

void offsetpost_(const int*, int*, int16_t*, float*, float*, float*, const int*, int*, int16_t*, float*, float*,
                 float*, float*, float*, float*, float*, float*, float*, float*, float*, float*, const int*,
                 const int*, const int*, int*, int*, const int*, int* piece_count, int*, int* status)
{
    *piece_count = 1;
    *status = 0;
}

void cleancont_(int* F, int* L, int* count, float* x, float* y, int16_t* kinds, float* chlen, float* chx,
                float* chy, const float* corner_tol, const float* kind_tol)
{
    if (*F < 1 || *L > *count || *L < *F)
        return;
    auto K = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    auto CX = f1(chx);
    auto CY = f1(chy);
    const float t1 = *corner_tol, t2 = *kind_tol;
    const int f = *F;

    bool deleted = true;
    while (deleted && f < *L - 1) {
        deleted = false;
        contourChords(f, *L, kinds, x, y, chlen, chx, chy);
        for (int i = f + 1; i <= *L && *L - f >= 2; ++i) {
            const int j = i == *L ? f + 1 : i + 1;
            const int p = i == f + 1 ? *L : i - 1;
            const float dx = std::fabs(X[i] - X[j]), dy = std::fabs(Y[i] - Y[j]);
            bool merge = false;
            if (dx < SAME_POINT && dy < SAME_POINT) {
                // One point in two: keep it on whole units so that a later
                // pass sees it exactly where the other contours put it.
                K[i] = mergedKind(K[i], K[j]);
                X[i] = roundHalfAway(X[i]);
                Y[i] = roundHalfAway(Y[i]);
                merge = true;
            } else if (K[i] == KIND_CORNER && K[j] == KIND_CORNER && dx < t1 && dy < t1) {
                // Two near corners turning opposite ways are a notch: one
                // corner in their middle takes their place.
                float turnI = crossOf(CX[p], CY[p], CX[i], CY[i]);
                float turnJ = crossOf(CX[i], CY[i], CX[j], CY[j]);
                if (turnI * turnJ <= 0) {
                    X[i] = 0.5f * (X[i] + X[j]);
                    Y[i] = 0.5f * (Y[i] + Y[j]);
                    merge = true;
                }
            } else if (K[i] == K[j] && K[i] != KIND_CORNER && dx < t2 && dy < t2) {
                // Near smooth points whose neighbouring chords turn back
                // sharply: the pair is a kink of the offset.
                if (CX[p] * CX[j] + CY[p] * CY[j] < SMOOTH_MERGE_COS) {
                    X[i] = 0.5f * (X[i] + X[j]);
                    Y[i] = 0.5f * (Y[i] + Y[j]);
                    if (K[i] == KIND_TANGENT)
                        K[i] = KIND_CURVE;
                    merge = true;
                }
            }
            if (!merge)
                continue;
            dropPoint(j, count, kinds, x, y, chlen, chx, chy);
            --*L;
            deleted = true;
        }
        // The closing point repeats the start.
        X[f] = X[*L];
        Y[f] = Y[*L];
    }

    if (*L == f + 1) {
        // Two points are no contour: both go.
        dropPoint(f, count, kinds, x, y, chlen, chx, chy);
        dropPoint(f, count, kinds, x, y, chlen, chx, chy);
        *L = f - 1;
    }
}

void shortends_(const int* F, const int* L, int*, const int*, int16_t* kinds, float* x, float* y, float* tx,
                float* ty, float* work, float* chx, float* chy, float* chlen, const float* limit)
{
    const int f = *F, l = *L;
    if (f < 1 || l - f < 2)
        return;
    auto K = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    auto CL = f1(chlen);

    int i = f + 1;
    while (i < l) {
        if (!isCurve(K[i])) {
            ++i;
            continue;
        }
        // The run of curve points i..last, framed by s and e.
        int last = i;
        while (last + 1 < l && isCurve(K[last + 1]))
            ++last;
        int s = i - 1, e = last + 1;
        splinetan_(&s, &e, &f, &l, kinds, x, y, tx, ty, work, chx, chy, chlen);
        chords_(&s, &e, &f, &l, kinds, x, y, chx, chy, chlen);

        const bool shortStart = CL[s] < *limit;
        const bool shortEnd = CL[e - 1] < *limit;
        float nearX = X[s + 1], nearY = Y[s + 1];
        if (shortStart) {
            int piece = s + 1;
            float t = SHORT_END_NEAR, dirx, diry;
            elempoint_(&piece, &f, &l, &t, kinds, x, y, tx, ty, work, chx, chy, chlen, &nearX, &nearY, &diry,
                       &dirx);
        }
        if (shortEnd) {
            int piece = e - 2;
            float t = SHORT_END_FAR, px, py, dirx, diry;
            elempoint_(&piece, &f, &l, &t, kinds, x, y, tx, ty, work, chx, chy, chlen, &px, &py, &diry, &dirx);
            X[e - 1] = px;
            Y[e - 1] = py;
        }
        if (shortStart) {
            X[s + 1] = nearX;
            Y[s + 1] = nearY;
        }
        i = e;
    }
}
