/*
 * Edits the points of an outline buffer: contours are cut out, copied in or turned round, and
 * points are inserted, removed or switched between corner and smooth. Points live in three
 * parallel arrays and the contour table is derived from them, so an edit changes the arrays first
 * and then has the table made again, through pxb_update_header or rebuildTable. Cubic outlines are
 * edited directly, while label changes and insertions in quadratic ones go through a cubic copy.
 * getcont_ and smoothpt_ count points from 1, whereas the arrays are indexed from 0.
 */
#include "outline/pxb_edit.h"

#include "outline/bezier_fit.h"
#include "outline/outline_search.h"
#include "outline/point_arrays.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_build.h"
#include "outline/pxb_contour.h"
#include "outline/pxb_convert.h"
#include "outline/pxb_memory.h"
#include "outline/segment_match.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

int store(PXB_BUFFER* b, int status)
{
    b->status = status;
    return status;
}

// Contour ranges, directions and depths are read from the table, so code that changes kinds or
// coordinates must call this, or a header update, before relying on the table again.
void rebuildTable(int count, const int16_t* kinds, const float* x, const float* y, int16_t* table, int capacity)
{
    int status = 0;
    qdmxq_(kinds, x, y, &count, table, &capacity, &status);
}

int contourCountOf(const int16_t* table)
{
    return (contour_get_split(table) - CONTOUR_TABLE_HEAD) / CONTOUR_WORDS;
}

} // namespace

// Opens (count above 0) or closes (below 0) a gap in one of the buffer's arrays and leaves in
// count what was really done. An insertion behind the end is put at the end, but its position must
// not be negative, since just the upper bound is clamped. The caller keeps track of the new
// length.
int pxb_splice_array(PXB_BUFFER* b, void** array, int length, int element_size, int position, int* count)
{
    if (!b)
        return PXB_ERR_NO_BUFFER;
    int d = *count;
    // A lambda, because pxb_grow may move the array: the address is fetched again after the
    // growth.
    auto bytes = [&] { return static_cast<uint8_t*>(*array); };
    if (d > 0) {
        int p = std::min(position, length);
        long needed = long(length) + d;
        if (needed > 0x7fffffffL)
            return store(b, PXB_ERR_TOO_MANY_POINTS);
        int status = pxb_grow(b, PXB_GROW_UP, int(needed));
        if (status)
            return status;
        std::memmove(bytes() + size_t(p + d) * size_t(element_size), bytes() + size_t(p) * size_t(element_size),
                     size_t(length - p) * size_t(element_size));
        std::memset(bytes() + size_t(p) * size_t(element_size), 0, size_t(d) * size_t(element_size));
    } else if (d < 0) {
        if (position < 0 || position >= length) {
            *count = 0;
        } else {
            // A removal is cut at the end of the array: with length 10, position 8 and count -5,
            // two elements go and count becomes -2.
            int removed = std::min(-d, length - position);
            std::memmove(bytes() + size_t(position) * size_t(element_size),
                         bytes() + size_t(position + removed) * size_t(element_size),
                         size_t(length - position - removed) * size_t(element_size));
            *count = -removed;
        }
    }
    return store(b, PXB_OK);
}

// Inserts blank points or removes points in the three arrays together, which keeps them parallel.
// point_count changes after the last splice has succeeded, by the amount really done. The contour
// table and the selection are left as they were, so callers have to adjust those.
int pxb_splice_points(PXB_BUFFER* b, int position, int count)
{
    if (!b)
        return PXB_ERR_NO_BUFFER;
    int status = pxb_alloc_arrays(b);
    if (status)
        return status;
    if (position < 0)
        position = 0;
    int L = b->point_count;
    int done = count;
    // Grow once for all three arrays; each splice then finds its room.
    if (count > 0 && (status = pxb_grow(b, PXB_GROW_UP, L + count)) != 0)
        return status;
    int dk = count, dx = count, dy = count;
    if ((status = pxb_splice_array(b, reinterpret_cast<void**>(&b->kinds), L, 2, position, &dk))
        || (status = pxb_splice_array(b, reinterpret_cast<void**>(&b->x), L, 4, position, &dx))
        || (status = pxb_splice_array(b, reinterpret_cast<void**>(&b->y), L, 4, position, &dy)))
        return status;
    done = dk;
    b->point_count = L + done;
    return store(b, PXB_OK);
}

int pxb_splice_selection(PXB_BUFFER* b, int position, int count)
{
    if (!b)
        return PXB_ERR_NO_BUFFER;
    int entries = pxb_selection_count(b);
    if (entries <= 0 || !b->selection)
        return PXB_OK;
    int d = count;
    return pxb_splice_array(b, reinterpret_cast<void**>(&b->selection), entries, 4, position, &d);
}

int pxb_remove_contour(PXB_BUFFER* b, int c)
{
    if (!b)
        return PXB_ERR_NO_BUFFER;
    int first = 0, count = 0;
    pxb_contour_info(b, c, false, nullptr, nullptr, nullptr, &count, &first);
    int status = pxb_splice_points(b, first, -count);
    if (status)
        return status;
    if (pxb_selection_mode(b) == PXB_SELECT_CONTOURS && (status = pxb_splice_selection(b, c, -1)) != 0)
        return status;
    return pxb_update_header(b, false, true);
}

int pxb_remove_selected_contours(PXB_BUFFER* b)
{
    if (!b)
        return PXB_ERR_NO_BUFFER;
    if (pxb_selection_mode(b) != PXB_SELECT_CONTOURS || !b->selection)
        return 0;
    double xminBefore = pxb_xmin(b);
    int contours = pxb_contour_count(b);
    // The contours' places from the one table, then the selected ones cut
    // out from the last to the first and the table made once: removing
    // them one by one rebuilt the table per contour.
    struct Range {
        int first, count;
    };
    std::vector<Range> ranges(static_cast<size_t>(contours));
    for (int c = 0; c < contours; ++c)
        pxb_contour_info(b, c, false, nullptr, nullptr, nullptr, &ranges[size_t(c)].count, &ranges[size_t(c)].first);
    bool any = false;
    // Going from the last contour to the first keeps the stored ranges right. With contours
    // starting at 0, 4 and 9, cutting the one at 9 leaves 4 valid, whereas cutting the one at 4
    // first would shift 9. Selection entries still to be read stay in place for the same reason.
    for (int c = contours - 1; c >= 0; --c) {
        if (!b->selection[c])
            continue;
        int status = pxb_splice_points(b, ranges[size_t(c)].first, -ranges[size_t(c)].count);
        if (status == 0)
            status = pxb_splice_selection(b, c, -1);
        if (status)
            return status;
        any = true;
    }
    if (any) {
        int status = pxb_update_header(b, false, true);
        if (status)
            return status;
    }
    // The bearing follows the left edge: if xmin goes from 50 to 80, 30 is added, so the remaining
    // contours keep their distance from the character's origin. The advance width stays.
    double xminAfter = pxb_xmin(b);
    pxb_set_metrics(b, b->char_number, b->advance_width, b->left_side_bearing + (xminAfter - xminBefore));
    return 0;
}

namespace {

// Copies contour bc of src into dst before point q (the end when q is -1);
// the caller makes dst's header and table. 1 when nothing was copied.
int insertContour(PXB_BUFFER* dst, PXB_BUFFER* src, int q, int bc)
{
    int f = 0, m = 0;
    pxb_contour_info(src, bc, false, nullptr, nullptr, nullptr, &m, &f);
    if (m == 0 || f + m > src->point_count)
        return 1;
    if (q < 0)
        q = dst->point_count;
    int status = pxb_splice_points(dst, q, m);
    if (status)
        return status;
    std::memcpy(dst->kinds + q, src->kinds + f, sizeof(int16_t) * size_t(m));
    std::memcpy(dst->x + q, src->x + f, sizeof(float) * size_t(m));
    std::memcpy(dst->y + q, src->y + f, sizeof(float) * size_t(m));
    if (pxb_selection_mode(dst) == PXB_SELECT_POINTS && dst->selection) {
        // The count of entries already includes the new points.
        int entries = dst->point_count - m;
        int d = m;
        if ((status = pxb_splice_array(dst, reinterpret_cast<void**>(&dst->selection), entries, 4, q, &d)) != 0)
            return status;
        if (pxb_selection_mode(src) == PXB_SELECT_POINTS && src->selection)
            std::memcpy(dst->selection + q, src->selection + f, sizeof(int32_t) * size_t(m));
    }
    return 0;
}

} // namespace

// Contour bc goes in front of contour a, or to the end when a is reported with no points and first
// point 0. An empty bc returns 0 early, because insertContour's 1 would otherwise look like an
// error.
int pxb_append_contour(PXB_BUFFER* dst, PXB_BUFFER* src, int a, int bc)
{
    if (!dst || !src)
        return PXB_ERR_NO_BUFFER;
    int status = pxb_alloc_arrays(dst);
    if (status)
        return status;
    if (dst == src)
        return store(dst, PXB_ERR_NOT_AVAILABLE);
    int f = 0, m = 0;
    pxb_contour_info(src, bc, false, nullptr, nullptr, nullptr, &m, &f);
    if (m == 0 || f + m > src->point_count)
        return 0;
    int q = 0, qcount = 0;
    pxb_contour_info(dst, a, false, nullptr, nullptr, nullptr, &qcount, &q);
    if (qcount == 0 && q == 0 && dst->point_count > 0)
        q = dst->point_count;
    if ((status = insertContour(dst, src, q, bc)) != 0)
        return status;
    return pxb_update_header(dst, false, true);
}

// Adds the selected contours of src to the end of dst and, when there were some to add, leaves
// just the new ones selected. One failed copy does not stop the others; the first error is
// returned after the rest were tried.
int pxb_append_selected_contours(PXB_BUFFER* dst, PXB_BUFFER* src)
{
    if (!dst)
        return PXB_ERR_NO_BUFFER;
    if (!src || pxb_selection_mode(src) != PXB_SELECT_CONTOURS || !src->selection)
        return 0;
    if (dst == src)
        return PXB_ERR_NOT_AVAILABLE;
    int status = pxb_alloc_arrays(dst);
    if (status)
        return status;
    int c0 = pxb_contour_count(dst);
    double xminBefore = pxb_xmin(dst);
    // No selection while the contours go in (its array is kept: it is
    // cleared and set for the new contours after them).
    pxb_set_selection_mode(dst, PXB_SELECT_NONE);
    int contours = pxb_contour_count(src);
    int result = 0;
    bool failed = false;
    // Every selected contour goes to the end; the table is made once after
    // the last, not after each.
    bool appended = false;
    for (int c = 0; c < contours; ++c) {
        if (!src->selection[c])
            continue;
        int s = insertContour(dst, src, -1, c);
        appended = appended || s == 0;
        // The first failure is the one to report.
        if (s > 1 && !failed) {
            result = s;
            failed = true;
        }
    }
    if (appended)
        pxb_update_header(dst, false, true);
    // The new contours went to the end, so they are those numbered c0 to c1 - 1: with 3 before and
    // 5 after, entries 3 and 4 are set.
    int c1 = pxb_contour_count(dst);
    pxb_set_selection_mode(dst, PXB_SELECT_CONTOURS);
    if (c1 > c0) {
        int32_t* sel = pxb_selection(dst, PXB_SELECTION_CLEAR);
        if (sel)
            for (int c = c0; c < c1; ++c)
                sel[c] = 1;
        double xminAfter = pxb_xmin(dst);
        pxb_set_metrics(dst, dst->char_number, dst->advance_width,
                        dst->left_side_bearing + (xminAfter - xminBefore));
    }
    if (result == 0 && dst->status)
        result = dst->status;
    return result;
}

// Reverses the flagged contours that do not yet run in the direction the mode asks for. Reversing
// is done within a contour's own range of points, so the old table still gives the ranges of the
// contours that follow, and it is made again once at the end.
int sense_of_rotation(int kind, int16_t* kinds, float* x, float* y, int16_t* table, int table_capacity,
                      const int32_t* flags, int mode)
{
    if (!flags)
        return 0;  // no selection: nothing is flagged
    int contours = contourCountOf(table);
    bool reversed = false;
    int lastPoint = 0;
    for (int c = 1; c <= contours; ++c) {
        int dir, depth, F, L, st = 0;
        getcont_(table, &c, &dir, &depth, &F, &L, &st);
        if (st)
            break;
        lastPoint = L;
        if (!flags[c - 1])
            continue;
        int target;
        bool odd = depth % 2 != 0;
        // Mode 0 flips, 1 and 2 force -1 and 1, and 3 and 4 choose by depth with opposite signs:
        // under mode 4 depth 1 gives -1 and depth 2 gives 1. An unknown mode shows at the first
        // flagged contour, before anything was reversed.
        int m = mode == ROTATION_BY_KIND ? (kind == PXB_OUTLINE_CUBIC ? 4 : 3) : mode;
        switch (m) {
        case 0: target = -dir; break;
        case 1: target = -1; break;
        case 2: target = 1; break;
        case 3: target = odd ? 1 : -1; break;
        case 4: target = odd ? -1 : 1; break;
        default: return 1;
        }
        if (target != dir) {
            revcont_(&F, &L, kinds, x, y);
            reversed = true;
        }
    }
    if (reversed) {
        // The directions are read from the table; rebuild it from the points.
        for (int c = contours; c >= 1; --c) {
            int dir, depth, F, L, st = 0;
            getcont_(table, &c, &dir, &depth, &F, &L, &st);
            if (!st) {
                lastPoint = L;
                break;
            }
        }
        rebuildTable(lastPoint, kinds, x, y, table, table_capacity);
    }
    return 0;
}

int pxb_sense_of_rotation(PXB_BUFFER* b, int mode)
{
    if (!b)
        return PXB_ERR_NO_BUFFER;
    if (pxb_selection_mode(b) != PXB_SELECT_CONTOURS)
        return 0;
    return sense_of_rotation(pxb_outline_kind(b), b->kinds, b->x, b->y, b->contour_table, b->contour_table_size,
                             b->selection, mode);
}

// Makes a point smooth by turning its neighbouring controls onto one line through it; the point
// itself stays. Nothing is changed and status stays 1 when the point is neither smooth nor an
// admitted corner, when no neighbour is a control, or when a neighbour is less than 1 unit away.
void smoothpt_(int16_t* kinds, float* x, float* y, const int* point, const int* first, const int* last,
               const int* corner, int* status)
{
    *status = 1;
    int s = *point, f = *first, l = *last;
    // The last point of a closed contour repeats the first, so its following neighbour is the
    // point after the first. Passing the first itself fails the range test below, which is why
    // toggle_point_label passes the last instead.
    int prev = s == l ? l - 1 : s - 1;
    int next = s == l ? f + 1 : s + 1;
    auto K = [&](int i) -> int16_t& { return kinds[i - 1]; };
    auto X = [&](int i) -> float& { return x[i - 1]; };
    auto Y = [&](int i) -> float& { return y[i - 1]; };
    bool admitted = K(s) == PXB_KIND_SMOOTH || (K(s) == PXB_KIND_ON && *corner);
    if (prev < f || next > l || !admitted || (K(prev) != PXB_KIND_CONTROL && K(next) != PXB_KIND_CONTROL))
        return;
    float d1 = std::hypot(X(s) - X(prev), Y(s) - Y(prev));
    float d2 = std::hypot(X(next) - X(s), Y(next) - Y(s));
    if (d1 < 1 || d2 < 1)
        return;
    float g1 = std::atan2(Y(s) - Y(prev), X(s) - X(prev)), g2 = std::atan2(Y(next) - Y(s), X(next) - X(s));
    float a1x = std::cos(g1), a1y = std::sin(g1), a2x = std::cos(g2), a2y = std::sin(g2);
    float tx, ty;
    // Between two controls the tangent halves the angle of both directions; if these are opposite,
    // their sum has no usable length and (0, 1) is taken. Beside a straight side that side's
    // direction is used, so the line is not bent.
    if (K(prev) == PXB_KIND_CONTROL && K(next) == PXB_KIND_CONTROL) {
        float sx = a1x + a2x, sy = a1y + a2y, len = std::hypot(sx, sy);
        tx = len < 0.001f ? 0 : sx / len;
        ty = len < 0.001f ? 1 : sy / len;
    } else if (K(prev) == PXB_KIND_CONTROL) {
        tx = a2x;
        ty = a2y;
    } else {
        tx = a1x;
        ty = a1y;
    }
    K(s) = PXB_KIND_SMOOTH;
    if (K(prev) == PXB_KIND_CONTROL) {
        // The control keeps its distance. With the point at (100, 0), the previous control at (40,
        // 80) and a straight side running to (200, 0), d1 is 100 and the tangent (1, 0), so the
        // control goes to (0, 0).
        X(prev) = X(s) - tx * d1;
        Y(prev) = Y(s) - ty * d1;
    }
    if (K(next) == PXB_KIND_CONTROL) {
        X(next) = X(s) + tx * d2;
        Y(next) = Y(s) + ty * d2;
    }
    *status = 0;
}

// Smooth becomes corner by a mere change of kind; corner becomes smooth through smoothpt_, whose
// refusal leaves the point as it was. The first point carries the start kind, so its smoothness is
// kept at the contour's last point.
void toggle_point_label(int16_t* kinds, float* x, float* y, const int16_t* table, int i, int corner)
{
    int f, l, c;
    if (find_contour(i, table, &f, &l, &c))
        return;
    if (kinds[i] == PXB_KIND_SMOOTH) {
        kinds[i] = PXB_KIND_ON;
        return;
    }
    if (i == f && kinds[l] == PXB_KIND_SMOOTH) {
        kinds[l] = PXB_KIND_ON;
        return;
    }
    int s = (i == f ? l : i) + 1, F = f + 1, L = l + 1, status;
    smoothpt_(kinds, x, y, &s, &F, &L, &corner, &status);
}

// Switches the segment nearest to the given point between curve and line. Turning a line into a
// curve adds two points, for which the arrays must have room.
void linecurve_(int* count, int16_t* kinds, float* x, float* y, const float* px, const float* py)
{
    float t;
    int i, notFound;
    nearseg_(count, kinds, x, y, px, py, &t, &i, &notFound);
    if (notFound)
        return;
    int n = *count;
    if (i + 1 < n && kinds[i + 1] == PXB_KIND_CONTROL) {
        // Kind 0 marks the two controls for dropzero_. Smooth ends become corners, as the new line
        // need not follow the curve's tangent. For a segment leaving the contour's start that
        // label sits at the contour's last point, found by running to the next start.
        kinds[i + 1] = kinds[i + 2] = 0;
        if (i + 3 < n && kinds[i + 3] == PXB_KIND_SMOOTH)
            kinds[i + 3] = PXB_KIND_ON;
        if (kinds[i] == PXB_KIND_SMOOTH)
            kinds[i] = PXB_KIND_ON;
        if (kinds[i] == PXB_KIND_START) {
            int l = i + 1;
            while (l < n && kinds[l] != PXB_KIND_START)
                ++l;
            if (kinds[l - 1] == PXB_KIND_SMOOTH)
                kinds[l - 1] = PXB_KIND_ON;
        }
        dropzero_(count, kinds, x, y);
        return;
    }
    std::memmove(kinds + i + 3, kinds + i + 1, sizeof(int16_t) * size_t(n - i - 1));
    std::memmove(x + i + 3, x + i + 1, sizeof(float) * size_t(n - i - 1));
    std::memmove(y + i + 3, y + i + 1, sizeof(float) * size_t(n - i - 1));
    // The former next point is now at i + 3. Controls on the thirds of the line keep its shape:
    // from (0, 0) to (90, 30) they are (30, 10) and (60, 20).
    float dx = x[i + 3] - x[i], dy = y[i + 3] - y[i];
    for (int k = 1; k <= 2; ++k) {
        kinds[i + k] = PXB_KIND_CONTROL;
        x[i + k] = x[i] + dx * float(k) / 3;
        y[i + k] = y[i] + dy * float(k) / 3;
    }
    *count = n + 2;
}

// Adds a point on the nearest segment: a curve is split at the parameter nearseg_ found, a line
// gets the projection of the given point. The arrays must have room for three more points.
void insertpt_(int* count, int16_t* kinds, float* x, float* y, const float* px, const float* py)
{
    float t;
    int i, notFound;
    nearseg_(count, kinds, x, y, px, py, &t, &i, &notFound);
    if (notFound)
        return;
    int n = *count;
    if (i + 3 < n && kinds[i + 1] == PXB_KIND_CONTROL) {
        float xo[5], yo[5];
        bezsplit_(x + i, y + i, &t, xo, yo);
        // The split yields five points between the unchanged ends in place of two controls, so
        // what follows moves by three, from i + 3 to i + 6.
        std::memmove(kinds + i + 6, kinds + i + 3, sizeof(int16_t) * size_t(n - i - 3));
        std::memmove(x + i + 6, x + i + 3, sizeof(float) * size_t(n - i - 3));
        std::memmove(y + i + 6, y + i + 3, sizeof(float) * size_t(n - i - 3));
        const int16_t k[5] = {14, 14, 15, 14, 14};
        for (int j = 0; j < 5; ++j) {
            kinds[i + 1 + j] = k[j];
            x[i + 1 + j] = xo[j];
            y[i + 1 + j] = yo[j];
        }
        *count = n + 3;
        return;
    }
    float d, ux, uy, fx, fy;
    int where;
    // The new point is put on the line, not where it was given: for the line from (0, 0) to (100,
    // 0), a point at (30, 5) becomes (30, 0). A nonzero where leaves the outline unchanged.
    lineproj_(px, py, &x[i], &y[i], &x[i + 1], &y[i + 1], &d, &ux, &uy, &fx, &fy, &where);
    if (where != 0)
        return;
    std::memmove(kinds + i + 2, kinds + i + 1, sizeof(int16_t) * size_t(n - i - 1));
    std::memmove(x + i + 2, x + i + 1, sizeof(float) * size_t(n - i - 1));
    std::memmove(y + i + 2, y + i + 1, sizeof(float) * size_t(n - i - 1));
    kinds[i + 1] = PXB_KIND_ON;
    x[i + 1] = fx;
    y[i + 1] = fy;
    *count = n + 1;
}

namespace {

// The quadratic edits work on a cubic copy and match it back.
using CubicEdit = void (*)(int*, int16_t*, float*, float*, const float*, const float*);

// Applies a cubic edit to a quadratic outline. The outline is converted to a cubic copy, a second
// copy is edited, and segmatch gets both, together with the quadratic they came from, to build the
// new quadratic points. The buffer's points are not overwritten until that has succeeded, so a
// failed conversion or match leaves them as they were.
int editQuadratic(PXB_BUFFER* b, float px, float py, CubicEdit edit)
{
    int n = b->point_count;
    // The quadratic outline as drawn, each contour started on the curve
    // (implied points explicit, up to twice as many): the cubic copy and
    // the match read a contour's start as on the curve.
    size_t room = size_t(4) * size_t(n) + 8;
    std::vector<int16_t> kq(b->kinds, b->kinds + n);
    std::vector<float> xq(b->x, b->x + n), yq(b->y, b->y + n);
    kq.resize(2 * size_t(n) + 2), xq.resize(kq.size()), yq.resize(kq.size());
    if (start_contours_on_curve(&n, kq.data(), xq.data(), yq.data(), int(kq.size())))
        return 1;
    std::vector<int16_t> ka(room), kb(room), kc(2 * room);
    std::vector<float> xa(room), ya(room), xb(room), yb(room), xc(2 * room), yc(2 * room);
    int na = 0;
    conic2bezier(kq.data(), xq.data(), yq.data(), n, ka.data(), xa.data(), ya.data(), &na, int(room));
    int nb = 0;
    copy_points(na, ka.data(), xa.data(), ya.data(), &nb, kb.data(), xb.data(), yb.data());
    edit(&nb, kb.data(), xb.data(), yb.data(), &px, &py);
    int nc = 0;
    if (segmatch(&nb, kb.data(), xb.data(), yb.data(), &n, kq.data(), xq.data(), yq.data(), &na, ka.data(), xa.data(),
                 ya.data(), &nc, kc.data(), xc.data(), yc.data(), int(kc.size())))
        return 1;
    if (nc > b->capacity && pxb_grow(b, PXB_GROW_UP, nc))
        return 1;
    std::memcpy(b->kinds, kc.data(), sizeof(int16_t) * size_t(nc));
    std::memcpy(b->x, xc.data(), sizeof(float) * size_t(nc));
    std::memcpy(b->y, yc.data(), sizeof(float) * size_t(nc));
    b->point_count = nc;
    rebuildTable(nc, b->kinds, b->x, b->y, b->contour_table, b->contour_table_size);
    return 0;
}

} // namespace

// What changes depends on the outline kind: in a cubic one the nearest point switches between
// smooth and corner, in a quadratic one the nearest segment switches between line and curve. A
// point that smoothpt_ refuses still returns 0; 1 stands for another kind, no nearest point or a
// failed quadratic edit.
int change_point_label(PXB_BUFFER* b, float px, float py)
{
    int kind = pxb_outline_kind(b);
    if (kind == PXB_OUTLINE_CUBIC) {
        float d;
        int i = nearest_point(b->point_count, b->kinds, b->x, b->y, px, py, &d);
        if (i < 0)
            return 1;
        toggle_point_label(b->kinds, b->x, b->y, b->contour_table, i, 1);
        rebuildTable(b->point_count, b->kinds, b->x, b->y, b->contour_table, b->contour_table_size);
        return 0;
    }
    if (kind == PXB_OUTLINE_QUADRATIC)
        return editQuadratic(b, px, py, linecurve_);
    return 1;
}

int insert_point(PXB_BUFFER* b, float px, float py)
{
    int kind = pxb_outline_kind(b);
    if (kind == PXB_OUTLINE_CUBIC) {
        // The split adds up to three points: make room first.
        if (b->point_count + 3 > b->capacity && pxb_grow(b, PXB_GROW_UP, b->point_count + 3))
            return 1;
        insertpt_(&b->point_count, b->kinds, b->x, b->y, &px, &py);
        rebuildTable(b->point_count, b->kinds, b->x, b->y, b->contour_table, b->contour_table_size);
        return 0;
    }
    if (kind == PXB_OUTLINE_QUADRATIC) {
        if (2 * b->point_count > b->capacity && pxb_grow(b, PXB_GROW_UP, 2 * b->point_count))
            return 1;
        if (add_implied_points(&b->point_count, b->kinds, b->x, b->y, b->capacity))
            return 1;
        return editQuadratic(b, px, py, insertpt_);
    }
    return 1;
}

int pxb_change_point_label(PXB_BUFFER* b, float x, float y)
{
    if (!b)
        return PXB_ERR_NO_BUFFER;
    if (pxb_alloc_arrays(b))
        return b->status;
    return change_point_label(b, x, y);
}

int pxb_insert_point(PXB_BUFFER* b, float x, float y)
{
    if (!b)
        return PXB_ERR_NO_BUFFER;
    if (pxb_alloc_arrays(b))
        return b->status;
    return insert_point(b, x, y);
}

// Fits one cubic curve to two joined ones, given as seven points P0 to P6 with the join at P3. It
// samples both, measures the chords and has bezfit_ fit the samples with the end directions given.
// When the error exceeds 32767, status stays 1 and the outputs are not written.
void refit2_(const float* x, const float* y, float* out_x, float* out_y, int* status)
{
    *status = 1;
    auto tangent = [](float ax, float ay, float bx, float by, float cx, float cy, float* tx, float* ty) {
        float dx = bx - ax, dy = by - ay;
        // A control lying on its end gives no direction, so the next control is used; if that
        // coincides too, the direction falls back to (1, 0).
        if (dx == 0 && dy == 0) {
            dx = cx - ax;
            dy = cy - ay;
        }
        float len = std::hypot(dx, dy);
        *tx = len > 0 ? dx / len : 1;
        *ty = len > 0 ? dy / len : 0;
    };
    float t0x, t0y, t1x, t1y;
    tangent(x[0], y[0], x[1], y[1], x[2], y[2], &t0x, &t0y);
    // The end tangent arrives at P6: from P5, or from P4 when they coincide.
    float ex = x[6] - x[5], ey = y[6] - y[5];
    if (ex == 0 && ey == 0) {
        ex = x[6] - x[4];
        ey = y[6] - y[4];
    }
    float elen = std::hypot(ex, ey);
    t1x = elen > 0 ? ex / elen : 1;
    t1y = elen > 0 ? ey / elen : 0;
    // The start, then nine inner points and the exact end of both curves, make 1 + 2 * 10 = 21
    // samples and 20 chords. bezpoint_ takes the curve's first point counted from 1, thus 1 and 4.
    float sx[21], sy[21], dist[20];
    int n = 0;
    sx[n] = x[0];
    sy[n++] = y[0];
    for (int seg = 0; seg < 2; ++seg) {
        int i = 1 + 3 * seg;
        for (int k = 1; k <= 9; ++k) {
            float t = float(k) / 10;
            bezpoint_(x, y, &i, &t, &sx[n], &sy[n]);
            ++n;
        }
        sx[n] = x[3 + 3 * seg];
        sy[n++] = y[3 + 3 * seg];
    }
    for (int k = 0; k < 20; ++k)
        dist[k] = std::hypot(sx[k + 1] - sx[k], sy[k + 1] - sy[k]);
    int count = 21;
    float scale = 1, tolerance = 15, error;
    float fx[4] = {x[0]}, fy[4] = {y[0]};
    int16_t fk[4] = {12};
    bezfit_(&count, sx, sy, dist, &t0x, &t0y, &t1x, &t1y, &scale, &tolerance, &error, fx, fy, fk);
    if (error > 32767)
        return;
    for (int k = 0; k < 4; ++k) {
        out_x[k] = fx[k];
        out_y[k] = fy[k];
    }
    out_x[3] = x[6];
    out_y[3] = y[6];
    *status = 0;
}

// Removes flagged points of a cubic outline in two passes: the first spreads the flags so that no
// half curve is left, the second copies the unflagged points out. It changes flags and overwrites
// table with that of the new outline. The input points stay as they are, since refitting works on
// copies.
void removepts_(const int* refit, const int* count, const int16_t* kinds, const float* x, const float* y,
                int16_t* table, const int* table_capacity, int32_t* flags, int16_t* out_kinds, float* out_x,
                float* out_y, int* out_count)
{
    int n = *count;
    std::vector<float> xs(x, x + n), ys(y, y + n);
    int selected = 0;
    for (int i = 0; i < n; ++i)
        selected += flags[i] ? 1 : 0;
    int contours = contourCountOf(table);
    for (int c = 1; c <= contours; ++c) {
        int dir, depth, F, L, st = 0;
        getcont_(table, &c, &dir, &depth, &F, &L, &st);
        int f = F - 1, l = L - 1;
        if (st || l >= n || l - f < 2)
            continue;
        for (int j = f + 1; j <= l; ++j) {
            if (!flags[j])
                continue;
            int prev = j - 1, next = j == l ? f + 1 : j + 1;
            if (kinds[j] == PXB_KIND_CONTROL) {
                // The controls of a cubic curve come in pairs, so a flagged one takes its partner
                // along and the curve becomes a line.
                if (kinds[prev] == PXB_KIND_CONTROL && !flags[prev])
                    flags[prev] = 1;
                else if (kinds[next] == PXB_KIND_CONTROL && !flags[next])
                    flags[next] = 1;
            } else if (kinds[prev] == PXB_KIND_CONTROL && kinds[next] == PXB_KIND_CONTROL) {
                // The controls next to the point go with it, and the outer two become the controls
                // of one curve. Around point 6 these are 5 and 7, leaving 4 and 8 between the ends
                // 3 and 9.
                flags[prev] = flags[next] = 1;
                // With one point removed, fit one curve to the two it joined
                // and keep its inner controls in place of the outer ones.
                if (*refit && selected == 1 && j != l && j - 3 >= f && j + 3 <= l) {
                    float fx[4], fy[4];
                    int status = 1;
                    refit2_(&xs[size_t(j - 3)], &ys[size_t(j - 3)], fx, fy, &status);
                    if (status == 0) {
                        xs[size_t(j - 2)] = fx[1];
                        ys[size_t(j - 2)] = fy[1];
                        xs[size_t(j + 2)] = fx[2];
                        ys[size_t(j + 2)] = fy[2];
                    }
                }
                // The following control is flagged now; visiting it would flag its partner, the
                // outer control that has to survive. At the contour's last point the following
                // control is f + 1, which the loop has already passed.
                if (j != l)
                    j = next;  // continue behind the following control
            }
        }
    }
    // Copy the unselected points contour by contour.
    int m = 0;
    std::vector<std::pair<int, int>> ranges;
    for (int c = 1; c <= contours; ++c) {
        int dir, depth, F, L, st = 0;
        getcont_(table, &c, &dir, &depth, &F, &L, &st);
        int f = F - 1, l = L - 1;
        if (st || l >= n)
            continue;
        bool closed = xs[size_t(f)] == xs[size_t(l)] && ys[size_t(f)] == ys[size_t(l)];
        int start = m;
        for (int i = f; i <= l; ++i) {
            if (flags[i])
                continue;
            out_kinds[m] = kinds[i];
            out_x[m] = xs[size_t(i)];
            out_y[m] = ys[size_t(i)];
            ++m;
        }
        if (m == start)
            continue;
        // When the first point went, a closed contour is closed again on its new first point: A B
        // C D A without both As gives B C D B. The copy is made before the start kind is set,
        // because it takes over the first point's old kind.
        if (flags[f]) {
            if (closed) {
                out_kinds[m] = out_kinds[start] == PXB_KIND_CONTROL ? int16_t(13) : out_kinds[start];
                out_x[m] = out_x[start];
                out_y[m] = out_y[start];
                ++m;
            }
            out_kinds[start] = PXB_KIND_START;
        }
        ranges.push_back({start + 1, m});
    }
    for (auto [a, b] : ranges)
        if (b > a)
            startcorner_(&a, &b, out_kinds, out_x, out_y);
    // A control left without a partner becomes nothing.
    bool dropped = false;
    for (int i = 1; i + 1 < m; ++i) {
        if (out_kinds[i] == PXB_KIND_CONTROL && out_kinds[i - 1] != PXB_KIND_CONTROL && out_kinds[i + 1] != PXB_KIND_CONTROL) {
            out_kinds[i] = 0;
            dropped = true;
        }
    }
    if (dropped)
        dropzero_(&m, out_kinds, out_x, out_y);
    rebuildTable(m, out_kinds, out_x, out_y, table, *table_capacity);
    *out_count = m;
}

// Cubic outlines go through removepts_ into scratch arrays, with refitting switched off, and are
// copied back; quadratic ones are marked in place and then compacted. The caller's flags stay
// unmodified, as removepts_ gets a copy.
int remove_selected_points(int kind, int* count, int16_t* kinds, float* x, float* y, int capacity, int16_t* table,
                           int table_capacity, const int32_t* point_flags)
{
    int n = *count;
    if (!point_flags)
        return kind == PXB_OUTLINE_CUBIC || kind == PXB_OUTLINE_QUADRATIC ? 0 : 1;
    if (kind == PXB_OUTLINE_CUBIC) {
        size_t room = size_t(2) * size_t(n > 0 ? n : 1);
        std::vector<int16_t> ok(room);
        std::vector<float> ox(room), oy(room);
        std::vector<int32_t> flags(point_flags, point_flags + n);
        int m = 0;
        const int noRefit = 0;
        removepts_(&noRefit, count, kinds, x, y, table, &table_capacity, flags.data(), ok.data(), ox.data(),
                   oy.data(), &m);
        // removepts_ has already replaced the table by that of the new outline, so refusing the
        // result means making it again from the old points.
        if (m > capacity) {
            rebuildTable(n, kinds, x, y, table, table_capacity);
            return 1;
        }
        std::memcpy(kinds, ok.data(), sizeof(int16_t) * size_t(m));
        std::memcpy(x, ox.data(), sizeof(float) * size_t(m));
        std::memcpy(y, oy.data(), sizeof(float) * size_t(m));
        *count = m;
        rebuildTable(m, kinds, x, y, table, table_capacity);
        return 0;
    }
    if (kind != PXB_OUTLINE_QUADRATIC) {
        rebuildTable(n, kinds, x, y, table, table_capacity);
        return 1;
    }
    // Kinds are overwritten with the removed mark while the loop runs, but the tests must see what
    // a neighbour was before, hence the copy.
    std::vector<int16_t> original(kinds, kinds + n);
    int contours = contourCountOf(table);
    for (int c = 1; c <= contours; ++c) {
        int dir, depth, F, L, st = 0;
        getcont_(table, &c, &dir, &depth, &F, &L, &st);
        int f = F - 1, l = L - 1;
        if (st || l >= n)
            continue;
        int lastOn = -1;
        bool startGone = false, ended = false;
        // The closing point l repeats f, so the loop stops before it and the start's case below
        // removes both together.
        for (int j = f; j <= l - 1 && !ended; ++j) {
            int prev = nextind(f, l, -1, j), next = nextind(f, l, 1, j);
            int k = original[size_t(j)];
            if (!point_flags[j]) {
                if (k == PXB_KIND_CONTROL && point_flags[prev] && point_flags[next])
                    kinds[j] = PXB_KIND_REMOVED;
                else if (k == PXB_KIND_ON)
                    lastOn = j;
                continue;
            }
            if (l - f < 2) {
                kinds[f] = kinds[l] = PXB_KIND_REMOVED;
                ended = true;
            } else if (k == PXB_KIND_START) {
                kinds[j] = kinds[l] = PXB_KIND_REMOVED;
                if (original[size_t(prev)] == PXB_KIND_CONTROL)
                    kinds[prev] = PXB_KIND_REMOVED;
                if (original[size_t(next)] == PXB_KIND_CONTROL)
                    kinds[next] = PXB_KIND_REMOVED;
                startGone = true;
            } else if (k == PXB_KIND_ON) {
                kinds[j] = PXB_KIND_REMOVED;
                if (original[size_t(prev)] == PXB_KIND_CONTROL && original[size_t(next)] == PXB_KIND_CONTROL && !point_flags[prev]
                    && !point_flags[next]) {
                    // The two controls around the removed point merge into one at their midpoint:
                    // (10, 40) and (30, 40) give (20, 40).
                    kinds[prev] = PXB_KIND_REMOVED;
                    x[next] = (x[prev] + x[next]) / 2;
                    y[next] = (y[prev] + y[next]) / 2;
                }
            } else {
                kinds[j] = PXB_KIND_REMOVED;
            }
        }
        if (ended)
            continue;
        if (lastOn < 0) {
            for (int i = f; i <= l; ++i)
                kinds[i] = 0;
        } else if (startGone) {
            // The start and the closing point are gone, so slot f takes the position of the last
            // remaining on-point, which then also closes the contour: A B C D A without A becomes
            // D B C D.
            kinds[f] = PXB_KIND_START;
            x[f] = x[lastOn];
            y[f] = y[lastOn];
        }
    }
    // Compaction waits until the last contour is done, because f and l come from the old table and
    // would be off once points had moved.
    dropzero_(count, kinds, x, y);
    rebuildTable(*count, kinds, x, y, table, table_capacity);
    return 0;
}

// Flags count in point mode alone; in another mode nothing is removed. The selection is cleared in
// either case, since its entries go by point numbers that a removal changes.
int pxb_remove_selected_points(PXB_BUFFER* b)
{
    if (!b)
        return PXB_ERR_NO_BUFFER;
    if (pxb_alloc_arrays(b))
        return b->status;
    const int32_t* flags = pxb_selection_mode(b) == PXB_SELECT_POINTS ? b->selection : nullptr;
    int result = remove_selected_points(pxb_outline_kind(b), &b->point_count, b->kinds, b->x, b->y, b->capacity,
                                        b->contour_table, b->contour_table_size, flags);
    pxb_selection(b, PXB_SELECTION_CLEAR);
    return result;
}
