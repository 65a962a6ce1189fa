#include "algorithms/contour_grouping.h"

#include <algorithm>

namespace {

const int16_t KIND_START = 12;

// cnstarts_ statuses.
const int STARTS_FULL = 1;
const int STARTS_NONE = 2;

} // namespace

void cnstarts_(const int16_t* kinds, const int* n, const int* capacity, int* ncont, int* cstart, int* status)
{
    *ncont = 0;
    *status = 0;
    if (*n < 1) {
        *status = STARTS_NONE;
        return;
    }
    const int16_t* kind = kinds - 1;
    int* start = cstart - 1;
    const int room = std::max(0, *capacity);
    for (int i = 1; i <= *n; ++i) {
        if (kind[i] != KIND_START)
            continue;
        // A start beyond the list's room is reported, never written.
        if (*ncont >= room) {
            *status = STARTS_FULL;
            return;
        }
        start[++*ncont] = i;
    }
    if (*ncont == 0)
        *status = STARTS_NONE;
}

void cndelpts_(const int* p, const int* c, float* x, float* y, int16_t* kinds, int* n)
{
    // Only points that exist can go: a range reaching past the end is cut
    // at the end, a range before the first point deletes nothing.
    const int from = *p;
    const int count = std::min(*c, *n - from);
    if (from < 0 || count <= 0)
        return;
    float* px = x - 1;
    float* py = y - 1;
    int16_t* kind = kinds - 1;
    for (int i = from + 1; i + count <= *n; ++i) {
        px[i] = px[i + count];
        py[i] = py[i + count];
        kind[i] = kind[i + count];
    }
    *n -= count;
}

// not built yet
void cngroup_(const int*, int*, float*, float*, int16_t*, const int*, float*, float*, int16_t*, const int*, int*, int*,
              int*, int*, const int16_t*, int* status) { *status = 2; }
void cnorder_(const float*, const float*, const int*, const int*, const int*, const int*, int16_t*, int*, int16_t*,
              int* status) { *status = 1; }
void cnreorder_(int16_t*, float*, float*, const int*, const int*, const int*, const int16_t*, float*, float*, int16_t*) {}
