#include "algorithms/offset_contour.h"

#include "algorithms/contouring_params.h"
#include "outline/fortran_array.h"
#include "outline/spline_tangents.h"

#include <algorithm>

namespace {

enum : int16_t {
    KIND_START = 12,
    KIND_CORNER = 13,
    KIND_CURVE = 14,
    KIND_TANGENT = 15,
};

} // namespace

// not built yet
void offsetpass_(const int*, int*, int16_t*, float*, float*, float*, const int*, int*, int16_t*, float*, float*,
                 float*, float*, float*, float*, float*, float*, float*, float*, float*, float*, int*, int16_t*,
                 const int*, const int*, int*, int* status, int* record) { *status = 1; *record = 0; }

void runtangents_(const int* count, const int16_t* kinds, const float* x, const float* y, float* tx, float* ty,
                  float* work, float* chlen, float* chx, float* chy)
{
    auto K = f1(kinds);
    int n = *count;
    // Each contour (from a start point to the point before the next one) is
    // handed to the spline with its own first and last point, so a run never
    // reads across into its neighbour.
    int first = 1;
    while (first < n) {
        int last = first + 1;
        while (last < n && K[last + 1] != KIND_START)
            ++last;
        int s = first;
        while (s < last) {
            int e = s + 1;
            while (e < last && K[e] == KIND_CURVE)
                ++e;
            if (e - s >= 2)
                splinetan_(&s, &e, &first, &last, kinds, x, y, tx, ty, work, chx, chy, chlen);
            s = e;
        }
        first = last + 1;
    }
}

void unmarkjoin_(const int* count, int16_t* kinds)
{
    auto K = f1(kinds);
    for (int i = 1; i <= *count; ++i)
        if (K[i] == CN_MARK_JOIN)
            K[i] = KIND_CURVE;
}

void insafter_(const int* p, const int* n, int* count, const int* capacity, const int16_t* new_kinds,
               const float* new_x, const float* new_y, const float* new_a, const float* new_b, const float* new_c,
               int16_t* kinds, float* x, float* y, float* a, float* b, float* c, int* status)
{
    int at = *p, add = *n, have = *count;
    // Room is checked before anything moves: a refused insertion leaves the
    // outline exactly as it was.
    if (at < 0 || at > have || add < 0 || have + add >= *capacity) {
        *status = 1;
        return;
    }
    *status = 0;
    if (add == 0)
        return;
    std::copy_backward(kinds + at, kinds + have, kinds + have + add);
    std::copy_backward(x + at, x + have, x + have + add);
    std::copy_backward(y + at, y + have, y + have + add);
    std::copy_backward(a + at, a + have, a + have + add);
    std::copy_backward(b + at, b + have, b + have + add);
    std::copy_backward(c + at, c + have, c + have + add);
    std::copy(new_kinds, new_kinds + add, kinds + at);
    std::copy(new_x, new_x + add, x + at);
    std::copy(new_y, new_y + add, y + at);
    std::copy(new_a, new_a + add, a + at);
    std::copy(new_b, new_b + add, b + at);
    std::copy(new_c, new_c + add, c + at);
    *count = have + add;
}

void delpoints_(const int* p, const int* n, float* x, float* y, float* a, float* b, float* c, int16_t* kinds,
                int* count)
{
    int at = *p, have = *count;
    if (at < 0 || at >= have || *n <= 0)
        return;
    // Never more than the points that follow p.
    int drop = std::min(*n, have - at);
    int from = at + drop;
    std::copy(kinds + from, kinds + have, kinds + at);
    std::copy(x + from, x + have, x + at);
    std::copy(y + from, y + have, y + at);
    std::copy(a + from, a + have, a + at);
    std::copy(b + from, b + have, b + at);
    std::copy(c + from, c + have, c + at);
    *count = have - drop;
}
