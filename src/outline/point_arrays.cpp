/*
 * Edits parallel arrays of kinds and coordinates in place, counting points from 1. A contour runs
 * from a start point to the point before the next start, and a closed one repeats the start's
 * position in its last point; merging and the choice of a new start both keep those two together.
 * The contour table is built from the kinds alone, so it has to be built again once points are
 * removed or reordered.
 */
#include "outline/point_arrays.h"

#include "outline/fortran_array.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_contour.h"

#include <algorithm>
#include <cstring>

namespace {

// The closing point of the contour that starts at or before k: the point
// before the next start, or the last point.
int closingOf(const F1<int16_t>& K, int k, int n)
{
    int l = k + 1;
    while (l <= n && K[l] != PXB_KIND_START)
        ++l;
    return l - 1;
}

// Stops at point 1 even when that is no start, so mergepts_ checks the kind of the point it gets.
int startOf(const F1<int16_t>& K, int k)
{
    while (k > 1 && K[k] != PXB_KIND_START)
        --k;
    return k;
}

} // namespace

void mergepts_(int* count, int16_t* kinds, float* x, float* y, const float* tolerance)
{
    auto K = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    float t2 = *tolerance * *tolerance;
    int k = 1;
    // k stays put after a merge, so the merged point is tried against its new neighbour.
    while (k < *count) {
        int n = *count;
        float dx = X[k + 1] - X[k], dy = Y[k + 1] - Y[k];
        float d2 = dx * dx + dy * dy;
        int a = K[k], b = K[k + 1];
        bool merge;
        // Unlike kinds, or a distance of exactly the tolerance, merge only when the two codes add
        // up to more than 25 and the second point is no start.
        if (d2 > t2)
            merge = false;
        else if (a == b && d2 < t2)
            merge = true;
        else
            merge = !(a + b <= 25 || b == PXB_KIND_START);
        if (!merge) {
            ++k;
            continue;
        }
        // Has to be known before the arrays close up; k + 2 is read only when that point exists.
        bool nextWasClosing = k + 1 == n || K[k + 2] == PXB_KIND_START;
        int sum = a + b;
        int kind = a;
        if (a != b && b == PXB_KIND_ON)
            kind = PXB_KIND_ON;
        if (sum == 30)
            kind = PXB_KIND_CONTROL;
        else if (sum == 29)
            kind = PXB_KIND_SMOOTH;
        float mx, my;
        if (sum == 24) {
            mx = X[k + 1];
            my = Y[k + 1];
        } else {
            mx = (X[k] + X[k + 1]) / 2;
            my = (Y[k] + Y[k + 1]) / 2;
        }
        K[k] = int16_t(kind);
        X[k] = mx;
        Y[k] = my;
        // A moved start takes its closing point along, unless the closing point is the one being
        // removed.
        if (a == PXB_KIND_START) {
            int l = closingOf(K, k + 1, n);
            if (l > k + 1) {
                X[l] = mx;
                Y[l] = my;
            }
        }
        // The merged point now closes the contour, so the start moves onto it.
        if (nextWasClosing && a != PXB_KIND_START) {
            int s = startOf(K, k);
            if (K[s] == PXB_KIND_START) {
                X[s] = mx;
                Y[s] = my;
            }
        }
        // With n 10 and k 4, points 6 to 10 move down by one, so tail is 5.
        int tail = n - (k + 1);
        std::memmove(&K[k + 1], &K[k + 2], sizeof(int16_t) * size_t(tail));
        std::memmove(&X[k + 1], &X[k + 2], sizeof(float) * size_t(tail));
        std::memmove(&Y[k + 1], &Y[k + 2], sizeof(float) * size_t(tail));
        *count = n - 1;
    }
}

void mkcontab_sized(const int16_t* kinds, int count, int16_t* table, int table_size, int* status)
{
    *status = 0;
    auto K = f1(kinds);
    int maxContours = (table_size - CONTOUR_TABLE_HEAD) / CONTOUR_WORDS;
    int f = 1;
    while (f <= count && K[f] != PXB_KIND_START)
        ++f;
    int c = 0;
    while (f <= count) {
        int l = f + 1;
        while (l <= count && K[l] != PXB_KIND_START)
            ++l;
        if (c >= maxContours) {
            *status = 17;
            break;
        }
        int16_t* w = table + CONTOUR_TABLE_HEAD + CONTOUR_WORDS * c;
        contour_put_split(w, 2 * f + 1);
        // Stored as an unsigned 16-bit number, the way find_contour reads it back.
        w[5] = int16_t(uint16_t(l - f));
        ++c;
        f = l;
    }
    // The head receives the used length in words, from which find_contour works out the number of
    // contours.
    contour_put_split(table, CONTOUR_WORDS * c + CONTOUR_TABLE_HEAD);
}

void mkcontab_(const int16_t* kinds, const int* count, int16_t* table)
{
    // The callers hand over a buffer's table: its size bounds the contours.
    int status = 0;
    mkcontab_sized(kinds, *count, table, 6000, &status);
}

// A negative n copies -n values from the last to the first, so that a destination overlapping the
// source further up does not overwrite values still to be read.
void r4copy_(const float* source, const int* n, float* destination)
{
    if (*n > 0)
        for (int i = 0; i < *n; ++i)
            destination[i] = source[i];
    else
        for (int i = -*n - 1; i >= 0; --i)
            destination[i] = source[i];
}

void i2copy_(const int16_t* source, const int* n, int16_t* destination)
{
    if (*n > 0)
        for (int i = 0; i < *n; ++i)
            destination[i] = source[i];
    else
        for (int i = -*n - 1; i >= 0; --i)
            destination[i] = source[i];
}

// Brings new_first to the front and puts the values before it behind the old last: A B C D with
// first 1, last 4, new_first 3 becomes C D A B. A new_first outside the range, or equal to first,
// changes nothing.
void r4rotate_(const int* first, const int* last, const int* new_first, float* values)
{
    if (!(*first < *new_first && *new_first <= *last))
        return;
    std::rotate(values + *first - 1, values + *new_first - 1, values + *last);
}

void i2rotate_(const int* first, const int* last, const int* new_first, int16_t* values)
{
    if (!(*first < *new_first && *new_first <= *last))
        return;
    std::rotate(values + *first - 1, values + *new_first - 1, values + *last);
}

void addpoint_(const int* capacity, const float* scale, const int* kind, const float* x, const float* y,
               int* count, int16_t* kinds, float* xs, float* ys, int* status)
{
    // The count goes up even without room, so after an overflow it tells how many points were
    // asked for. On success status is left as the caller set it.
    int n = *count + 1;
    *count = n;
    if (n > *capacity) {
        *status = 17;
        return;
    }
    kinds[n - 1] = int16_t(*kind);
    xs[n - 1] = *scale * *x;
    ys[n - 1] = *scale * *y;
}

namespace {

bool signChange(float a, float b)
{
    return (a > 0 && b < 0) || (a < 0 && b > 0);
}

} // namespace

// Picks a start by falling preference: an on point, two smooth points in a row, then a turn of
// direction in x or y. At each rank the present start is tested first, and a negative kind keeps
// it before turns are looked at.
void startcorner_(const int* first, const int* last, int16_t* kinds, float* x, float* y)
{
    auto K = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    int F = *first, L = *last;
    if (F >= L || X[F] != X[L] || Y[F] != Y[L])
        return;
    int target = 0;  // 0: keep the start
    bool decided = false;
    if (K[L] == PXB_KIND_ON)
        decided = true;
    for (int i = F + 1; !decided && i <= L - 1; ++i)
        if (K[i] == PXB_KIND_ON) {
            target = i;
            decided = true;
        }
    if (!decided && K[L] == PXB_KIND_SMOOTH && K[F + 1] == PXB_KIND_SMOOTH)
        decided = true;
    for (int i = F + 1; !decided && i <= L - 1; ++i)
        if (K[i] == PXB_KIND_SMOOTH && K[i + 1] == PXB_KIND_SMOOTH) {
            target = i;
            decided = true;
        }
    if (!decided)
        for (int i = F; i <= L; ++i)
            if (K[i] < 0) {
                decided = true;
                break;
            }
    if (!decided && L - 1 >= F && F + 1 <= L) {
        float inx = X[L] - X[L - 1], iny = Y[L] - Y[L - 1];
        float outx = X[F + 1] - X[F], outy = Y[F + 1] - Y[F];
        if (signChange(inx, outx) || signChange(iny, outy))
            decided = true;
    }
    for (int i = F + 1; !decided && i <= L - 1; ++i) {
        float ax = X[i] - X[i - 1], ay = Y[i] - Y[i - 1];
        float bx = X[i + 1] - X[i], by = Y[i + 1] - Y[i];
        if (signChange(ax, bx) || signChange(ay, by)) {
            target = i;
            decided = true;
        }
    }
    if (target <= F)
        return;
    // The start code hides the point's own kind, which its closing twin holds. Only F to L - 1
    // rotate, and L is then copied from the new start: five points with target 3 end up as 3 4 1 2
    // 3.
    K[F] = K[L];
    int lm1 = L - 1;
    i2rotate_(&F, &lm1, &target, kinds);
    r4rotate_(&F, &lm1, &target, x);
    r4rotate_(&F, &lm1, &target, y);
    K[L] = K[F];
    X[L] = X[F];
    Y[L] = Y[F];
    K[F] = PXB_KIND_START;
}
