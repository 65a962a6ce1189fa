/*
 * Outlines are appended point by point to the parallel arrays of the buffer, and the contour table
 * is read back by contour number or point index. Two builder bits in the flags word steer the
 * building half: each append goes through pxb_reserve, which checks the stored status and those
 * bits and makes room first. pxb_end turns the finished points into the header and table that the
 * readers depend on. The readers derive a contour's first point from the counts of the contours
 * before it.
 */
#include "outline/pxb_build.h"

#include "outline/pxb_contour.h"

#include <algorithm>

// Only the builder bits are replaced, so the outline kind and selection mode set earlier survive.
void pxb_begin(PXB_BUFFER* b)
{
    if (!b || pxb_alloc_arrays(b))
        return;
    b->point_count = 0;
    b->open_contour_start = 0;
    b->flags = (b->flags & ~PXB_FLAGS_BUILDER_MASK) | PXB_FLAG_BUILDING;
}

// The builder bits must equal required_state exactly: a point without an open contour fails with
// PXB_ERR_STATE, and so does a new start while one is open. An earlier error is returned first and
// stays in place.
int pxb_reserve(PXB_BUFFER* b, int n, int required_state)
{
    if (!b)
        return PXB_ERR_NO_BUFFER;
    if (b->status)
        return b->status;
    if ((b->flags & PXB_FLAGS_BUILDER_MASK) != (required_state & PXB_FLAGS_BUILDER_MASK)) {
        b->status = PXB_ERR_STATE;
        return b->status;
    }
    long needed = long(b->point_count) + n;
    if (needed > b->capacity) {
        // Rounds up to whole growth steps: with capacity 30000 and 30002 points needed, steps is 1
        // and the new size 60000.
        long steps = (needed - b->capacity + PXB_GROWTH_STEP - 1) / PXB_GROWTH_STEP;
        long size = b->capacity + steps * long(PXB_GROWTH_STEP);
        if (size > 0x7fffffffL)
            return b->status = PXB_ERR_TOO_MANY_POINTS;
        return pxb_grow(b, PXB_GROW_UP, int(size));
    }
    return PXB_OK;
}

// Does no bounds check; callers reserve room beforehand.
static void append(PXB_BUFFER* b, float x, float y, int kind)
{
    int i = b->point_count++;
    b->kinds[i] = int16_t(kind);
    b->x[i] = x;
    b->y[i] = y;
}

void pxb_move_to(PXB_BUFFER* b, float x, float y)
{
    if (!b)
        return;
    // Must come first, as the reserve below refuses a buffer whose contour is still open.
    if (b->flags & PXB_FLAG_CONTOUR_OPEN)
        pxb_close_contour(b);
    if (pxb_reserve(b, 1, PXB_FLAG_BUILDING))
        return;
    b->flags |= PXB_FLAG_CONTOUR_OPEN;
    b->open_contour_start = b->point_count;
    append(b, x, y, PXB_KIND_START);
}

void pxb_append_point(PXB_BUFFER* b, float x, float y, int kind)
{
    if (b && pxb_reserve(b, 1, PXB_FLAG_BUILDING | PXB_FLAG_CONTOUR_OPEN) == 0)
        append(b, x, y, kind);
}

void pxb_line_to(PXB_BUFFER* b, float x, float y) { pxb_append_point(b, x, y, PXB_KIND_ON); }
void pxb_append_control(PXB_BUFFER* b, float x, float y) { pxb_append_point(b, x, y, PXB_KIND_CONTROL); }

void pxb_curve_to(PXB_BUFFER* b, float x1, float y1, float x2, float y2, float x3, float y3)
{
    // Room for all three points is taken at once, so a curve is stored whole or not at all.
    if (!b || pxb_reserve(b, 3, PXB_FLAG_BUILDING | PXB_FLAG_CONTOUR_OPEN))
        return;
    append(b, x1, y1, PXB_KIND_CONTROL);
    append(b, x2, y2, PXB_KIND_CONTROL);
    append(b, x3, y3, PXB_KIND_ON);
}

void pxb_close_contour(PXB_BUFFER* b)
{
    if (!b || pxb_reserve(b, 0, PXB_FLAG_BUILDING | PXB_FLAG_CONTOUR_OPEN))
        return;
    int s = b->open_contour_start, l = b->point_count - 1;
    // The comparison is exact because ptincont_ takes a contour as closed only when its first and
    // last points are equal. A lone start point equals itself and gains no copy.
    if (b->x[l] != b->x[s] || b->y[l] != b->y[s])
        pxb_line_to(b, b->x[s], b->y[s]);
    // Cleared last, since pxb_line_to needs the contour open.
    b->flags &= ~PXB_FLAG_CONTOUR_OPEN;
}

void pxb_end(PXB_BUFFER* b)
{
    if (!b)
        return;
    if (b->flags & PXB_FLAG_CONTOUR_OPEN)
        pxb_close_contour(b);
    pxb_update_header(b, false, true);
    b->flags &= ~PXB_FLAGS_BUILDER_MASK;
    b->open_contour_start = 0;
}

int pxb_contour_count(const PXB_BUFFER* b)
{
    if (!b || !b->contour_table || b->contour_table_size <= 1)
        return 0;
    // The stored value is the table's length in words, so 8 means one contour and 2 an empty
    // table.
    int words = contour_get_split(b->contour_table);
    if (words <= 1)
        return 0;
    int n = (words - CONTOUR_TABLE_HEAD) / CONTOUR_WORDS;
    // A count reaching past the allocated table reads as no contours, which keeps the readers
    // within bounds.
    if (n < 0 || b->contour_table_size < CONTOUR_WORDS * n + CONTOUR_TABLE_HEAD)
        return 0;
    return n;
}

// Writing changes direction, depth and reserved alone; count and first are ignored. For a bad
// index, reading zeroes the outputs while writing leaves them untouched.
bool pxb_contour_info(PXB_BUFFER* b, int i, bool write, int* direction, int* depth, int* reserved,
                      int* count, int* first)
{
    int n = pxb_contour_count(b);
    if (i < 0 || i >= n) {
        if (!write) {
            for (int* p : {direction, depth, reserved, count, first})
                if (p)
                    *p = 0;
        }
        return false;
    }
    int16_t* w = b->contour_table + CONTOUR_TABLE_HEAD + CONTOUR_WORDS * i;
    if (write) {
        if (direction) w[2] = int16_t(*direction);
        if (depth) w[3] = int16_t(*depth);
        if (reserved) w[4] = int16_t(*reserved);
        return true;
    }
    if (first) {
        int f = 0;
        // Counts of 3 and 5 put the third contour at point 8. The cast keeps counts above 32767
        // from turning negative.
        for (int c = 0; c < i; ++c)
            f += uint16_t(b->contour_table[CONTOUR_TABLE_HEAD + CONTOUR_WORDS * c + 5]);
        *first = f;
    }
    if (direction) *direction = w[2];
    if (depth) *depth = w[3];
    if (reserved) *reserved = w[4];
    if (count) *count = uint16_t(w[5]);
    return true;
}

int pxb_contour_of_point(PXB_BUFFER* b, int index)
{
    int n = pxb_contour_count(b);
    int first = 0;
    for (int c = 0; c < n; ++c) {
        int count = uint16_t(b->contour_table[CONTOUR_TABLE_HEAD + CONTOUR_WORDS * c + 5]);
        if (first <= index && index < first + count)
            return c;
        first += count;
    }
    return -1;
}

// Judges by the first point of a alone: -1 inside c, 1 outside or c not closed, 0 when either
// contour is missing or exceeds the points.
int pxb_contour_in_contour(PXB_BUFFER* b, int a, int c)
{
    int fa = 0, na = 0, fb = 0, nb = 0;
    pxb_contour_info(b, a, false, nullptr, nullptr, nullptr, &na, &fa);
    pxb_contour_info(b, c, false, nullptr, nullptr, nullptr, &nb, &fb);
    if (na == 0 || nb == 0 || fa + na > b->point_count || fb + nb > b->point_count)
        return 0;
    // ptincont_ counts from 1 with an inclusive end: first 4 and count 5 become 5 to 9.
    int first = fb + 1, last = fb + nb, result = 1;
    ptincont_(b->x, b->y, &first, &last, &b->x[fa], &b->y[fa], &result);
    return result;
}

// Control points count too, so the box can be larger than the drawn curve. A missing contour gives
// zeros.
void pxb_contour_bbox(PXB_BUFFER* b, int i, float* xmin, float* xmax, float* ymin, float* ymax)
{
    int first = 0, count = 0;
    pxb_contour_info(b, i, false, nullptr, nullptr, nullptr, &count, &first);
    float box[4] = {0, 0, 0, 0};
    if (count > 0 && first + count <= b->point_count) {
        box[0] = box[1] = b->x[first];
        box[2] = box[3] = b->y[first];
        for (int k = first + 1; k < first + count; ++k) {
            box[0] = std::min(box[0], b->x[k]);
            box[1] = std::max(box[1], b->x[k]);
            box[2] = std::min(box[2], b->y[k]);
            box[3] = std::max(box[3], b->y[k]);
        }
    }
    if (xmin) *xmin = box[0];
    if (xmax) *xmax = box[1];
    if (ymin) *ymin = box[2];
    if (ymax) *ymax = box[3];
}
