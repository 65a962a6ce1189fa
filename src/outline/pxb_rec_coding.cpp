#include "pxb_rec_coding.h"

#include "pxb_contour.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int MAX_WORD = 32767;

// Sign pattern of each point kind: X negative, Y negative.
void signs_for(int kind, bool* x_negative, bool* y_negative)
{
    switch (kind) {
    case PXB_KIND_START: *x_negative = true, *y_negative = false; break;
    case PXB_KIND_CONTROL: *x_negative = false, *y_negative = false; break;
    case PXB_KIND_SMOOTH: *x_negative = false, *y_negative = true; break;
    default: *x_negative = true, *y_negative = true; break;
    }
}

int16_t kind_for(int16_t x, int16_t y)
{
    if (x < 0)
        return y < 0 ? PXB_KIND_ON : PXB_KIND_START;
    return y < 0 ? PXB_KIND_SMOOTH : PXB_KIND_CONTROL;
}

// The scale covers the metrics and the whole box, so that every stored
// magnitude fits a 16-bit word.
int scale_for(const float* h)
{
    double largest = 0;
    for (int i = PXB_HDR_ADVANCE; i <= PXB_HDR_YMAX; ++i)
        largest = std::max(largest, std::fabs(double(h[i])));
    largest = std::max(largest, double(h[PXB_HDR_XMAX]) - h[PXB_HDR_XMIN] + 1);
    largest = std::max(largest, double(h[PXB_HDR_YMAX]) - h[PXB_HDR_YMIN] + 1);
    if (!std::isfinite(largest))
        return 0;
    if (largest <= MAX_WORD)
        return 1;
    double s = std::trunc(largest / MAX_WORD) + 1;
    return s > MAX_WORD ? 0 : int(s);
}

bool store(int16_t* words, double value, bool negative)
{
    long v = std::lround(value);
    if (v < 1 || v > MAX_WORD)
        return false;
    *words = int16_t(negative ? -v : v);
    return true;
}

}  // namespace

void rec_put_length(int16_t* words, int64_t n) { contour_put_split(words, int(n)); }

int64_t rec_get_length(const int16_t* words) { return int64_t(words[0]) * 2048 + words[1]; }

int rec_encode(RecCoding coding, PXB_BUFFER* b, int16_t* data, int data_size)
{
    float* h = b->header;
    const int n = b->point_count;
    if (n < 0 || int64_t(2) * n + 2 > data_size)
        return 17;
    if (coding == REC_CODING_BE) {
        float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
        kminmax_(b->kinds, b->x, &n, &xmin, &xmax);
        kminmax_(b->kinds, b->y, &n, &ymin, &ymax);
        h[PXB_HDR_XMIN] = 0;
        h[PXB_HDR_XMAX] = float(nint_(xmax - xmin));
        h[PXB_HDR_YMIN] = float(nint_(ymin));
        h[PXB_HDR_YMAX] = float(nint_(ymax));
        for (int i = 0; i < n; ++i)
            b->x[i] -= xmin;
    } else {
        const float shift = h[PXB_HDR_XMIN];
        for (int i = 0; i < n; ++i)
            b->x[i] -= shift;
        h[PXB_HDR_XMAX] -= shift;
        h[PXB_HDR_XMIN] = 0;
        int status = 0;
        qdmxq_(b->kinds, b->x, b->y, &n, b->contour_table, &b->contour_table_size, &status);
        if (status)
            return status;
    }
    const int scale = scale_for(h);
    if (scale == 0)
        return 17;
    for (int i = PXB_HDR_ADVANCE; i <= PXB_HDR_YMAX; ++i)
        h[i] = float(nint_(h[i] / scale));
    h[PXB_HDR_SCALE] = float(scale);

    const int64_t c_len = rec_get_length(b->contour_table);
    if (c_len < 2 || c_len > b->contour_table_size)
        return 17;
    const int contours = int((c_len - 2) / 6);
    const int64_t p_len = 2 * int64_t(n) + 2;
    rec_put_length(data, p_len);
    const int hw = int(h[2]), g = int(h[hw + 2]);
    int16_t total[2];
    rec_put_length(total, hw + g + c_len + p_len + 2);
    h[0] = total[0], h[1] = total[1];

    int contour = 0, first = 0;
    for (int k = 0; k < n; ++k) {
        bool xneg, yneg;
        signs_for(b->kinds[k], &xneg, &yneg);
        // A smooth point needs a control point before it; otherwise it is a corner.
        if (coding == REC_CODING_BE && b->kinds[k] == PXB_KIND_SMOOTH && (k == 0 || b->kinds[k - 1] != PXB_KIND_CONTROL))
            xneg = true;
        if (!store(&data[2 + 2 * k], double(b->x[k]) / scale + 1, xneg) ||
            !store(&data[3 + 2 * k], double(b->y[k]) / scale + 1 - h[PXB_HDR_YMIN], yneg))
            return 17;
        if (coding == REC_CODING_BE && (k + 1 == n || b->kinds[k + 1] == PXB_KIND_START)) {
            ++contour;
            if (contour > contours)
                return 17;
            int16_t* w = b->contour_table + 6 * contour - 4;
            rec_put_length(w, 2 * int64_t(first) + 3);
            w[4] = 0;
            w[5] = int16_t(std::min(k + 1 - first, MAX_WORD));
            first = k + 1;
        }
    }
    if (n > MAX_WORD)
        h[PXB_HDR_POINT_COUNT] = float(-contours);
    return 0;
}

int rec_decode(RecCoding, PXB_BUFFER* b, const int16_t* data, int data_size)
{
    float* h = b->header;
    const float scale = h[PXB_HDR_SCALE];
    if (!(scale >= 1))
        return 3;
    for (int i = PXB_HDR_ADVANCE; i <= PXB_HDR_YMAX; ++i)
        h[i] *= scale;
    const int64_t c_len = rec_get_length(b->contour_table);
    int64_t n = 0;
    for (int64_t c = 1; 6 * c + 2 <= c_len; ++c) {
        int16_t count = b->contour_table[6 * c + 1];
        if (count < 0)
            return 3;
        n += count;
    }
    if (n > b->capacity) {
        if (n > INT32_MAX / 4 || pxb_grow(b, PXB_GROW_UP, int(n)))
            return 17;
    }
    if (2 * n + 2 > rec_get_length(data) || 2 * n + 2 > data_size)
        return 3;
    h[PXB_HDR_POINT_COUNT] = float(n);
    for (int64_t k = 0; k < n; ++k) {
        int16_t X = data[2 + 2 * k], Y = data[3 + 2 * k];
        b->kinds[k] = kind_for(X, Y);
        b->x[k] = float((std::abs(int(X)) - 1 - h[PXB_HDR_XMIN] / scale) * scale);
        b->y[k] = float((std::abs(int(Y)) + h[PXB_HDR_YMIN] / scale - 1) * scale);
    }
    b->point_count = int(n);
    h[PXB_HDR_SCALE] = 1;
    return 0;
}
