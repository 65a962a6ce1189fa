#include "algorithms/offset_pass.h"

#include "algorithms/contour_grouping.h"
#include "algorithms/contouring_params.h"
#include "outline/pxb_contour.h"

namespace {

const int16_t KIND_START = 12;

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

// not built yet
void cnpass_(const int*, int*, int16_t*, float*, float*, float*, const int*, int*, int16_t*, float*, float*, float*,
             float*, float*, float*, float*, float*, float*, int*, int*, const int*, float*, float*, float*, const int*,
             const int*, int16_t*, float*, int*, int*, int* status) { *status = 1; }
