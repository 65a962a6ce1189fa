/*
 * Turns glyph outlines held as parallel kind, x and y arrays into cubic form, and edits quadratic
 * and cubic outlines in place. The quadratic route builds a contour table, lets qtobe_ write
 * cubics into static work arrays, then scales them back into the caller's arrays and fills the
 * header. The conic route scales the buffer to 15000 units, merges and refines its points, fits
 * conics, rewrites those as cubics and scales back. Contour tables describe point positions, so
 * they are rebuilt whenever a step may have changed the points. The work arrays are shared by
 * successive calls, so their contents last only until the next conversion.
 */
#include "outline/pxb_convert.h"

#include "outline/bezier_fit.h"
#include "outline/outline_search.h"
#include "outline/point_arrays.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_build.h"
#include "outline/pxb_contour.h"
#include "outline/pxb_memory.h"
#include "outline/sordan_conic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// QSPLINE_WORK_POINTS bounds the cubic result of qtobe_, whatever the caller's own capacity.
// SORDAN_UNITS is the em size at which the conic route computes, and also its default for
// units_per_em.
enum : int { QSPLINE_WORK_POINTS = 60000, SORDAN_UNITS = 15000 };

// Lets an exit path record the status in the buffer and return the same value in one statement; b
// must not be null.
int store(PXB_BUFFER* b, int status)
{
    b->status = status;
    return status;
}

} // namespace

// Scales the points, and on request the header metrics, by separate x and y factors. A null buffer
// is ignored, and a buffer without a header still has its points scaled.
void pxb_scale(PXB_BUFFER* b, bool with_metrics, float sx, float sy)
{
    if (!b)
        return;
    for (int i = 0; i < b->point_count; ++i) {
        b->x[i] *= sx;
        b->y[i] *= sy;
    }
    if (with_metrics && b->header) {
        float* h = b->header;
        h[PXB_HDR_LSB] *= sx;
        h[PXB_HDR_WIDTH] *= sx;
        h[PXB_HDR_RSB] *= sx;
        // Summed from the scaled parts instead of being scaled itself, so that the advance equals
        // lsb + width + rsb even after float rounding.
        h[PXB_HDR_ADVANCE] = h[PXB_HDR_LSB] + h[PXB_HDR_WIDTH] + h[PXB_HDR_RSB];
        h[PXB_HDR_XMIN] *= sx;
        h[PXB_HDR_XMAX] *= sx;
        h[PXB_HDR_YMIN] *= sy;
        h[PXB_HDR_YMAX] *= sy;
    }
}

// Rewrites one conic in place. On entry i - 1 is the start point, i the apex, x[i + 1] the shape
// value and i + 2 the end point; on return i and i + 1 are the two cubic control points. Each lies
// on the line from its end point to the apex, at 4/3 of the shape value. With start (0,0), apex
// (30,60), shape 0.5 and end (90,0) the fraction is 2/3, giving (20,40) and (50,40).
void conic_to_cubic(int16_t* kinds, float* x, float* y, int i)
{
    // The shape value and the apex are read first because the writes below land on the very
    // entries that hold them.
    double f = 1.3333333333 * x[i + 1];
    double cx = x[i], cy = y[i];
    x[i] = float(x[i - 1] + f * (cx - x[i - 1]));
    y[i] = float(y[i - 1] + f * (cy - y[i - 1]));
    x[i + 1] = float(x[i + 2] + f * (cx - x[i + 2]));
    y[i + 1] = float(y[i + 2] + f * (cy - y[i + 2]));
    kinds[i] = PXB_KIND_CONTROL;
}

// Converts a whole conic outline to cubic without changing the point count, since apex plus shape
// entry become two control points. In the incoming form PXB_KIND_ON marks an apex and
// PXB_KIND_SMOOTH an end point, so the same kind value means something else before and after this
// pass.
void pxb_cntobe(PXB_BUFFER* b)
{
    if (!b)
        return;
    int n = b->point_count;
    for (int i = 0; i < n;) {
        switch (b->kinds[i]) {
        case PXB_KIND_START:
            ++i;
            break;
        case PXB_KIND_SMOOTH:
            b->kinds[i] = PXB_KIND_ON;
            ++i;
            break;
        case PXB_KIND_ON:
            // A conic needs its start before and shape value and end after.
            if (i >= 1 && i + 2 < n) {
                conic_to_cubic(b->kinds, b->x, b->y, i);
                // Steps over both new control points and lands on the end point, which the next
                // round handles by its own kind.
                i += 2;
                break;
            }
            [[fallthrough]];
        default:
            // Reached by unknown kinds and by an apex too close to either end of the arrays. The
            // point is reported and left as it is, and the walk goes on.
            std::printf("[ERROR] pxb_cntobe() : unexpected point type %d at index %d.", b->kinds[i], i);
            ++i;
            break;
        }
    }
    pxb_set_outline_kind(b, PXB_OUTLINE_CUBIC);
}

// Raises one quadratic segment to a cubic: each control point lies two thirds of the way from its
// end point to the quadratic control point.
void qsegtobe_(const float* p0x, const float* p0y, const float* cx, const float* cy, const float* p2x,
               const float* p2y, float* c1x, float* c1y, float* c2x, float* c2y)
{
    // Zero when the three points lie on one line. Both cubic control points then go to the middle
    // of the chord, so a control point beyond the ends cannot make the segment overshoot them.
    float cross = (*p2x - *p0x) * (*cy - *p0y) - (*p2y - *p0y) * (*cx - *p0x);
    if (cross == 0) {
        *c1x = *c2x = (*p0x + *p2x) / 2;
        *c1y = *c2y = (*p0y + *p2y) / 2;
        return;
    }
    const float f = 0.6666667f;
    *c1x = *p0x + f * (*cx - *p0x);
    *c1y = *p0y + f * (*cy - *p0y);
    *c2x = *p2x + f * (*cx - *p2x);
    *c2y = *p2y + f * (*cy - *p2y);
}

// Writes the quadratic contours listed in the table as cubic ones. A contour's last point repeats
// its first and carries that point's real kind, since the first is marked as a start. Runs of
// control points get their implied on-curve midpoints on the way.
void qtobe_(const int16_t* table, const int16_t* kinds, const float* x, const float* y, int16_t* out_kinds,
            float* out_x, float* out_y, const int* out_capacity, int* out_count, int* status)
{
    *status = 0;
    const float one = 1;
    // After the first failure further calls do nothing, so the code below can emit without testing
    // the status each time.
    auto emit = [&](int kind, float px, float py) {
        if (*status)
            return;
        addpoint_(out_capacity, &one, &kind, &px, &py, out_count, out_kinds, out_x, out_y, status);
        if (*status)
            --*out_count;  // nothing was stored beyond the capacity
    };
    // Inverts N = 6 * contours + 2: a stored 14 means two contours.
    int contours = (contour_get_split(table) - CONTOUR_TABLE_HEAD) / CONTOUR_WORDS;
    for (int c = 1; c <= contours && *status == 0; ++c) {
        int dir, depth, F1, L1, st = 0;
        getcont_(table, &c, &dir, &depth, &F1, &L1, &st);
        if (st)
            break;
        int F = F1 - 1, L = L1 - 1;  // 0-based from here
        // A contour of a single point has no segments and yields only its start.
        if (L <= F) {
            emit(12, x[F], y[F]);
            continue;
        }
        float sx = x[F], sy = y[F];
        int k = F + 1;
        // A control kind on the closing point means the start itself is off the curve, so the
        // cubic contour must begin elsewhere. If the next point is also a control, the midpoint
        // serves: (0,0) and (10,20) give (5,10). Otherwise the next point is on the curve and
        // becomes the start, and the walk begins one point later so as not to emit it twice.
        if (kinds[L] == PXB_KIND_CONTROL) {
            if (kinds[F + 1] == PXB_KIND_CONTROL) {
                sx = (x[F] + x[F + 1]) / 2;
                sy = (y[F] + y[F + 1]) / 2;
            } else {
                sx = x[F + 1];
                sy = y[F + 1];
                k = F + 2;
            }
        }
        emit(12, sx, sy);
        float lastX = sx, lastY = sy;  // last emitted on-curve point
        for (; k <= L; ++k) {
            int kind = kinds[k];
            if (kind == PXB_KIND_ON || kind == PXB_KIND_SMOOTH) {
                // The emitted kind depends only on the preceding point: smooth after a control
                // point, plain on-curve after a straight segment. The incoming distinction between
                // the two is not kept.
                emit(kinds[k - 1] == PXB_KIND_CONTROL ? PXB_KIND_SMOOTH : PXB_KIND_ON, x[k], y[k]);
                lastX = x[k];
                lastY = y[k];
            } else if (kind == PXB_KIND_CONTROL) {
                // Position L repeats F, so the neighbour after the closing point is F + 1, not F.
                // An off-curve closing point therefore ends exactly where the moved start was
                // placed.
                int n = k < L ? k + 1 : F + 1;
                float ex = x[n], ey = y[n];
                if (kinds[n] == PXB_KIND_CONTROL) {
                    ex = (x[n] + x[k]) / 2;
                    ey = (y[n] + y[k]) / 2;
                }
                float c1x, c1y, c2x, c2y;
                qsegtobe_(&lastX, &lastY, &x[k], &y[k], &ex, &ey, &c1x, &c1y, &c2x, &c2y);
                emit(14, c1x, c1y);
                emit(14, c2x, c2y);
                // An implied midpoint is not in the input, and at k == L no further round follows,
                // so the end point must be emitted here. In the remaining case the next round
                // emits point n itself.
                if (kinds[n] == PXB_KIND_CONTROL || k == L) {
                    emit(15, ex, ey);
                    lastX = ex;
                    lastY = ey;
                } else {
                    lastX = x[n];
                    lastY = y[n];
                }
            }
        }
    }
}

// Converts a quadratic outline in place, scales it from source to target units and fills the
// header. Returns 0, 17 when memory or capacity is short, or the status of a failing conversion
// step. On a nonzero return the caller's points and count are untouched, though the table may have
// been rewritten.
int qsplinetobe_(int16_t* kinds, float* x, float* y, int* count, const int* char_number, const float* advance,
                 float* header, int16_t* table, const int* table_capacity, const char* target_kind,
                 int target_units, int source_units, int* table_status, int capacity)
{
    // The work arrays live as long as the program: made once, never
    // cleared, since every conversion writes before it reads.
    static std::vector<int16_t> wk;
    static std::vector<float> wx, wy;
    try {
        if (wk.size() < QSPLINE_WORK_POINTS) {
            wk.resize(QSPLINE_WORK_POINTS);
            wx.resize(QSPLINE_WORK_POINTS);
            wy.resize(QSPLINE_WORK_POINTS);
        }
    } catch (...) {
        return 17;
    }
    // Units that are not positive fall back to 15000 for the target and 2048 for the source, a
    // factor of about 7.32. Equal positive units give 1.
    float scale = float(target_units > 0 ? target_units : 15000) / float(source_units > 0 ? source_units : 2048);
    *table_status = 0;
    qdmxq_(kinds, x, y, count, table, table_capacity, table_status);
    int n = *count;
    if (n < 2) {
        if (n == 1) {
            x[0] *= scale;
            y[0] *= scale;
        }
    } else {
        int out = 0, st = 0;
        const int workCapacity = QSPLINE_WORK_POINTS;
        qtobe_(table, kinds, x, y, wk.data(), wx.data(), wy.data(), &workCapacity, &out, &st);
        if (st)
            return st;
        // The first table gives positions in the quadratic points; the cubic outline has its own
        // count and positions, so the table is made anew from the work arrays.
        qdmxq_(wk.data(), wx.data(), wy.data(), &out, table, table_capacity, table_status);
        // On this branch betoxq_ receives the scale itself, so its result is copied without
        // scaling again. It writes to temporary arrays, which keeps the caller's points whole if
        // it fails.
        if (target_kind && target_kind[0] == 'x') {
            std::vector<int16_t> sk(size_t(capacity > 0 ? capacity : 1));
            std::vector<float> sxv(sk.size()), syv(sk.size());
            int sordan = 0;
            betoxq_(table, &scale, wk.data(), wx.data(), wy.data(), sk.data(), sxv.data(), syv.data(), &capacity,
                    &sordan, &st);
            if (st)
                return st;
            std::memcpy(kinds, sk.data(), sizeof(int16_t) * size_t(sordan));
            std::memcpy(x, sxv.data(), sizeof(float) * size_t(sordan));
            std::memcpy(y, syv.data(), sizeof(float) * size_t(sordan));
            n = sordan;
        } else {
            // Tested before the first write, so a result that does not fit leaves the input as it
            // was.
            if (out > capacity)
                return 17;
            for (int i = 0; i < out; ++i) {
                kinds[i] = wk[size_t(i)];
                x[i] = wx[size_t(i)] * scale;
                y[i] = wy[size_t(i)] * scale;
            }
            n = out;
        }
        *count = n;
    }
    float xmin = 0, xmax = 0;
    kminmax_(kinds, x, count, &xmin, &xmax);
    header[2] = 3;
    header[3] = float(*char_number);
    header[5] = 12;
    header[7] = float(*count);
    kminmax_(kinds, y, count, &header[14], &header[15]);
    header[8] = *advance * scale;
    header[9] = xmin;
    header[10] = xmax - xmin;
    // The right side bearing is what remains of the advance: an advance of 1000 with x from 50 to
    // 650 gives 50, 600 and 350.
    header[11] = header[8] - header[9] - header[10];
    // With no points there is no box to measure, so the advance is split evenly between the two
    // side bearings.
    if (*count == 0) {
        header[9] = header[8] / 2;
        header[11] = header[9];
        if (header[8] > header[9] + header[11])
            header[11] += 1;
    }
    header[12] = 0;
    header[13] = header[10];
    // The outline is moved to begin at x = 0, and header[9] keeps the amount. A caller that wants
    // the original position must add it back.
    for (int i = 0; i < *count; ++i)
        x[i] -= xmin;
    return 0;
}

// Runs qsplinetobe_ on the buffer's own arrays with equal source and target units, so positive
// units leave the size unchanged. The outline kind and point count change only on success.
int pxb_qspline_to_bezier(PXB_BUFFER* b, int units_per_em)
{
    if (!b)
        return PXB_ERR_NO_BUFFER;
    int status = pxb_alloc_arrays(b);
    if (status)
        return status;
    // The cubic form holds at most three points per quadratic point.
    long room = 3L * b->point_count + 2;
    // Growing may replace the arrays, so it must come before their pointers are passed on. A need
    // beyond the int range is not requested here; the capacity test in qsplinetobe_ then decides.
    if (room > b->capacity && room <= 0x7fffffffL && (status = pxb_grow(b, PXB_GROW_UP, int(room))) != 0)
        return status;
    for (int i = 0; i < b->point_count; ++i)
        if (b->kinds[i] == PXB_KIND_ON)
            b->kinds[i] = PXB_KIND_SMOOTH;
    int units = int16_t(units_per_em);
    if (units == 0)
        units = 2048;
    int count = b->point_count, charNumber = 101, tableStatus = 0;
    // The advance is set to one em, so the header's earlier advance does not survive the
    // conversion.
    float advance = float(units);
    status = qsplinetobe_(b->kinds, b->x, b->y, &count, &charNumber, &advance, b->header, b->contour_table,
                          &b->contour_table_size, "be", units, units, &tableStatus, b->capacity);
    if (status == 0) {
        b->point_count = int(b->header[PXB_HDR_POINT_COUNT]);
        pxb_set_outline_kind(b, PXB_OUTLINE_CUBIC);
        // Undoes the move to x = 0 made by qsplinetobe_, so the points return to their original
        // place.
        float shift = b->header[PXB_HDR_LSB];
        for (int i = 0; i < b->point_count; ++i)
            b->x[i] += shift;
    }
    return store(b, status);
}

// Makes each implied on-curve midpoint explicit. Returns 0, 1 when memory runs out or 2 when the
// result exceeds capacity; in both failures the points and count stay as they were.
int add_implied_points(int* count, int16_t* kinds, float* x, float* y, int capacity)
{
    int n = *count;
    // At most one point is inserted after each existing one, so twice the count is enough.
    size_t room = size_t(2) * size_t(n > 0 ? n : 1);
    auto* nk = static_cast<int16_t*>(pxb_zalloc(room * sizeof(int16_t)));
    auto* nx = static_cast<float*>(pxb_zalloc(room * sizeof(float)));
    auto* ny = static_cast<float*>(pxb_zalloc(room * sizeof(float)));
    int result = 0;
    if (!nk || !nx || !ny) {
        result = 1;
    } else {
        int m = 0;
        int closing = -1;
        for (int i = 0; i < n; ++i) {
            if (kinds[i] == PXB_KIND_START) {
                // Finds the last point of the contour that begins here, because only that closing
                // copy tells whether the start is off the curve.
                closing = i + 1;
                while (closing < n && kinds[closing] != PXB_KIND_START)
                    ++closing;
                --closing;
            }
            nk[m] = kinds[i];
            nx[m] = x[i];
            ny[m] = y[i];
            ++m;
            if (i + 1 >= n)
                break;
            bool both = kinds[i] == PXB_KIND_CONTROL && kinds[i + 1] == PXB_KIND_CONTROL;
            // A start never has the control kind itself, so an off-curve start followed by a
            // control needs this separate test. For (0,0) and (10,20) the point (5,10) goes
            // between them.
            bool offStart = kinds[i] == PXB_KIND_START && kinds[i + 1] == PXB_KIND_CONTROL && closing >= 0 && kinds[closing] == PXB_KIND_CONTROL;
            if (both || offStart) {
                nk[m] = PXB_KIND_ON;
                nx[m] = (x[i] + x[i + 1]) / 2;
                ny[m] = (y[i] + y[i + 1]) / 2;
                ++m;
            }
        }
        if (capacity >= m) {
            std::memcpy(kinds, nk, sizeof(int16_t) * size_t(m));
            std::memcpy(x, nx, sizeof(float) * size_t(m));
            std::memcpy(y, ny, sizeof(float) * size_t(m));
            *count = m;
        } else {
            result = 2;
        }
    }
    free_and_null(&nk);
    free_and_null(&nx);
    free_and_null(&ny);
    return result;
}

// Rotates each closed contour with an off-curve start by one point, so that it begins on the
// curve. The contour P0 P1 P2 P3 P0 becomes P1 P2 P3 P0 P1, and the count stays the same. Failures
// of add_implied_points are passed on before anything is moved.
int start_contours_on_curve(int* count, int16_t* kinds, float* x, float* y, int capacity)
{
    if (const int status = add_implied_points(count, kinds, x, y, capacity))
        return status;
    const int n = *count;
    for (int first = 0; first < n;) {
        int last = first + 1;
        while (last < n && kinds[last] != PXB_KIND_START)
            ++last;
        --last;
        // first .. last: the start, the inner points, the closing copy of
        // the start that carries its real kind. With the implied points
        // explicit, the point after an off-curve start is on the curve. A
        // contour whose last point is no copy of its start (open, or
        // hand-made) keeps its points as they are.
        if (kinds[first] == PXB_KIND_START && last - first >= 2 && kinds[last] == PXB_KIND_CONTROL
            && kinds[first + 1] != PXB_KIND_CONTROL && x[last] == x[first] && y[last] == y[first]) {
            // The new start's position and real kind, and the old start's position, are saved
            // because the moves below overwrite them.
            const float cx = x[first], cy = y[first];
            const float sx = x[first + 1], sy = y[first + 1];
            const int16_t startKind = kinds[first + 1];
            std::memmove(kinds + first, kinds + first + 1, sizeof(int16_t) * size_t(last - first - 1));
            std::memmove(x + first, x + first + 1, sizeof(float) * size_t(last - first - 1));
            std::memmove(y + first, y + first + 1, sizeof(float) * size_t(last - first - 1));
            kinds[first] = PXB_KIND_START;
            kinds[last - 1] = PXB_KIND_CONTROL;
            x[last - 1] = cx;
            y[last - 1] = cy;
            // The first entry must read as a start, so the real kind of the new start is kept on
            // its closing copy, as elsewhere in quadratic outlines.
            kinds[last] = startKind;
            x[last] = sx;
            y[last] = sy;
        }
        first = last + 1;
    }
    return 0;
}

// Drops on-curve points that two neighbouring controls already imply. The tolerance is below one
// unit on each axis: between (0,0) and (10,20) a point at (5.5,10) goes, while one at (6,10)
// stays. A midpoint right after a contour start stays too, because its neighbour has the start
// kind.
int remove_implied_points(int* count, int16_t* kinds, float* x, float* y)
{
    bool any = false;
    for (int i = 0; i + 2 < *count + 1 && i <= *count - 3; ++i) {
        int j = i + 1;
        if (kinds[j] != PXB_KIND_ON || kinds[i] != PXB_KIND_CONTROL || kinds[j + 1] != PXB_KIND_CONTROL)
            continue;
        float mx = (x[i] + x[j + 1]) / 2, my = (y[i] + y[j + 1]) / 2;
        if (std::fabs(x[j] - mx) < 1 && std::fabs(y[j] - my) < 1) {
            // Only marked here and removed after the loop, so that indices hold still during the
            // scan.
            kinds[j] = 0;
            any = true;
        }
    }
    if (any)
        dropzero_(count, kinds, x, y);
    return 0;
}

// Marks an on-curve point as smooth when it touches at least one control point and the outline
// turns by less than 5 degrees there. Corners between two straight segments are left alone.
void mark_smooth_points(int16_t* kinds, float* x, float* y, const int16_t* table)
{
    int contours = (contour_get_split(table) - CONTOUR_TABLE_HEAD) / CONTOUR_WORDS;
    for (int c = 1; c <= contours; ++c) {
        int dir, depth, F, L, st = 0;
        getcont_(table, &c, &dir, &depth, &F, &L, &st);
        if (st || L - F < 2)
            continue;
        for (int j = F + 1; j <= L; ++j) {  // 1-based
            if (kinds[j - 1] != PXB_KIND_ON)
                continue;
            int prev = j - 1, next = j == L ? F + 1 : j + 1;
            if (kinds[prev - 1] != PXB_KIND_CONTROL && kinds[next - 1] != PXB_KIND_CONTROL)
                continue;
            float angle = 0;
            if (j == L) {
                // The closing point turns from its incoming chord into the
                // start point's outgoing one.
                float d1x = x[j - 1] - x[prev - 1], d1y = y[j - 1] - y[prev - 1];
                float d2x = x[next - 1] - x[F - 1], d2y = y[next - 1] - y[F - 1];
                // A chord of zero length has no direction; half a turn is assumed, which keeps the
                // point a corner.
                if ((d1x == 0 && d1y == 0) || (d2x == 0 && d2y == 0))
                    angle = 3.1415925f;
                else
                    angle = std::fabs(std::atan2(d1x * d2y - d1y * d2x, d1x * d2x + d1y * d2y));
            } else {
                ptangle_(kinds, x, y, &j, &j, &angle);
            }
            // Converts radians to degrees. A chord (100,0) followed by (100,5) turns about 2.9
            // degrees and is smooth; followed by (100,10) it turns about 5.7 and is not.
            if (angle * 180.0f / 3.1415f < 5.0f)
                kinds[j - 1] = PXB_KIND_SMOOTH;
        }
    }
}

int pxb_add_implied_points(PXB_BUFFER* b)
{
    if (!b)
        return PXB_ERR_NO_BUFFER;
    if (b->point_count <= 0 || pxb_outline_kind(b) != PXB_OUTLINE_QUADRATIC)
        return 0;
    int result = add_implied_points(&b->point_count, b->kinds, b->x, b->y, b->capacity);
    // The header is refreshed only when the points really changed; a failed insertion leaves both
    // alone.
    if (result == 0)
        pxb_update_header(b, false, true);
    return result;
}

int pxb_remove_implied_points(PXB_BUFFER* b)
{
    if (!b)
        return PXB_ERR_NO_BUFFER;
    if (b->point_count <= 0 || pxb_outline_kind(b) != PXB_OUTLINE_QUADRATIC)
        return 0;
    remove_implied_points(&b->point_count, b->kinds, b->x, b->y);
    pxb_update_header(b, false, true);
    return 0;
}

int pxb_mark_smooth_points(PXB_BUFFER* b)
{
    if (!b)
        return PXB_ERR_NO_BUFFER;
    // Only kinds change here, not positions or counts, so unlike the two functions above no header
    // update is needed.
    if (b->point_count > 0 && pxb_outline_kind(b) == PXB_OUTLINE_CUBIC && b->contour_table)
        mark_smooth_points(b->kinds, b->x, b->y, b->contour_table);
    return 0;
}

// Rounds the advance and its three parts to whole numbers, then adjusts the parts one unit at a
// time until they add up to the advance. Parts 10.25, 20.45 and 30.4 with advance 61.1 round to
// 10, 20 and 30 against 61; the width lost most in rounding, so it becomes 21.
void round_metrics(float* h)
{
    float raw[3] = {h[PXB_HDR_LSB], h[PXB_HDR_WIDTH], h[PXB_HDR_RSB]};  // lsb, width, rsb
    // Metrics from pasted or damaged data may be anything: only values that
    // round into int with room for their sum are rounded.
    auto roundable = [](float v) { return std::isfinite(v) && std::fabs(v) < 1e8f; };
    // One unusable value leaves all four metrics as they were, so rounded and unrounded ones never
    // mix.
    if (!roundable(h[PXB_HDR_ADVANCE]) || !roundable(raw[0]) || !roundable(raw[1]) || !roundable(raw[2]))
        return;
    int advance = nint_(h[PXB_HDR_ADVANCE]);
    int part[3] = {nint_(raw[0]), nint_(raw[1]), nint_(raw[2])};
    for (int guard = 0; guard < 1000; ++guard) {
        int sum = part[0] + part[1] + part[2];
        if (sum == advance)
            break;
        float res[3] = {raw[0] - float(part[0]), raw[1] - float(part[1]), raw[2] - float(part[2])};
        int pick;
        if (sum < advance) {
            // The part rounded down furthest gets the extra unit; on a tie the left bearing goes
            // first, then the right, then the width. The other branch mirrors this for a sum that
            // is too large.
            pick = (res[0] >= res[1] && res[0] >= res[2]) ? 0 : (res[2] >= res[1] ? 2 : 1);
            ++part[pick];
        } else {
            pick = (res[0] <= res[1] && res[0] <= res[2]) ? 0 : (res[2] <= res[1] ? 2 : 1);
            --part[pick];
        }
    }
    h[PXB_HDR_ADVANCE] = float(advance);
    h[PXB_HDR_LSB] = float(part[0]);
    h[PXB_HDR_WIDTH] = float(part[1]);
    h[PXB_HDR_RSB] = float(part[2]);
}

// Converts through conics at 15000 units per em: scale up, merge, refine, fit, rewrite as cubics,
// move back, scale down. The order matters, since each step reads the points, header count or
// table left by the one before.
int pxb_sordan_to_bezier(PXB_BUFFER* b, int units_per_em)
{
    if (!b)
        return PXB_ERR_NO_BUFFER;
    int status = pxb_alloc_arrays(b);
    if (status)
        return status;
    if (units_per_em <= 0)
        units_per_em = SORDAN_UNITS;
    int n = b->point_count;
    int work = b->capacity;
    if (n >= work / 2)
        work = 2 * n;
    // Refinement inserts points: leave room for them in the work size.
    if (work < 2 * n + 64)
        work = 2 * n + 64;
    // Work arrays kept between conversions and grown when a larger outline
    // needs them; the routines write every entry before reading it.
    static std::vector<float> w[6];
    static std::vector<int16_t> nk;
    static std::vector<float> nx, ny;
    try {
        if (nk.size() < size_t(work)) {
            for (auto& v : w)
                v.resize(size_t(work));
            nk.resize(size_t(work));
            nx.resize(size_t(work));
            ny.resize(size_t(work));
        }
    } catch (...) {
        return store(b, PXB_ERR_MEMORY);
    }
    // The incoming tangents are looked up before some runs are solved.
    std::memset(w[2].data(), 0, sizeof(float) * size_t(work));
    // The buffer's own arrays receive the refined points: give them the
    // work size first so that refinement never writes past them.
    if (b->capacity < work && (status = pxb_grow(b, PXB_GROW_UP, work)) != 0)
        return status;
    // Points before the first contour start belong to no contour; the
    // contour table counts its contours from the first point, so they would
    // shift every contour over its neighbour's points.
    int lead = 0;
    while (lead < b->point_count && b->kinds[lead] != PXB_KIND_START)
        ++lead;
    if (lead > 0) {
        const int rest = b->point_count - lead;
        std::memmove(b->kinds, b->kinds + lead, sizeof(int16_t) * size_t(rest));
        std::memmove(b->x, b->x + lead, sizeof(float) * size_t(rest));
        std::memmove(b->y, b->y + lead, sizeof(float) * size_t(rest));
        b->point_count = rest;
    }
    // For 1000 units per em the factor is 15 and the way back is 1/15. The merge tolerance below
    // applies to the enlarged coordinates.
    float toInternal = float(SORDAN_UNITS) / float(units_per_em);
    pxb_scale(b, true, toInternal, toInternal);
    const float tolerance = 1.0f;
    mergepts_(&b->point_count, b->kinds, b->x, b->y, &tolerance);
    b->header[PXB_HDR_POINT_COUNT] = float(b->point_count);
    mkcontab_sized(b->kinds, b->point_count, b->contour_table, b->contour_table_size, &status);
    int mode = 2, margin = 30;
    // The refinement moves the outline to start at x = 0, measured after it
    // has put points on the extremes: a point it placed left of the given
    // points sets the amount, which is what goes back on at the end.
    float xShift = 0;
    xqrefine_(b->x, b->y, b->kinds, w[0].data(), w[1].data(), w[2].data(), w[3].data(), w[4].data(), w[5].data(),
              b->header, b->contour_table, &work, &mode, &b->point_count, &margin, &xShift);
    b->header[PXB_HDR_POINT_COUNT] = float(b->point_count);
    // Refinement can insert points, so the earlier table no longer matches; xqtoconic_ needs
    // current positions.
    mkcontab_sized(b->kinds, b->point_count, b->contour_table, b->contour_table_size, &status);
    round_metrics(b->header);
    int outCount = 0, conicStatus = 0, orientation = 0;
    float scale = 1.0f, fitTolerance = 15.0f;
    // These are the same six work arrays as in the refinement call, but in a different parameter
    // order, so renumbering them means changing both calls together.
    xqtoconic_(b->header, b->contour_table, &scale, b->kinds, b->x, b->y, nk.data(), nx.data(), ny.data(), &work,
               &outCount, w[2].data(), w[0].data(), w[1].data(), w[5].data(), w[3].data(), w[4].data(),
               &fitTolerance, &orientation, &conicStatus);
    if (conicStatus)
        return store(b, conicStatus);
    std::memcpy(b->kinds, nk.data(), sizeof(int16_t) * size_t(outCount));
    std::memcpy(b->x, nx.data(), sizeof(float) * size_t(outCount));
    std::memcpy(b->y, ny.data(), sizeof(float) * size_t(outCount));
    b->point_count = outCount;
    b->header[PXB_HDR_POINT_COUNT] = float(outCount);
    // Must come before the shift and the scaling below: until then some x entries hold conic shape
    // values, not coordinates, and moving or scaling them would distort the curves.
    pxb_cntobe(b);
    for (int i = 0; i < b->point_count; ++i)
        b->x[i] += xShift;
    float back = float(units_per_em) / float(SORDAN_UNITS);
    pxb_scale(b, true, back, back);
    return store(b, PXB_OK);
}
