/*
 * Packs an outline into the 16-bit words of a character record and unpacks it again, either as
 * points or as a byte stream of scan rows. For points, the kind travels in the signs of the x and
 * y words while the magnitudes hold scaled offsets counted from 1, so encoder and decoder must
 * agree on the sign table, the scale and the lower box edge kept in the header. Both encoders also
 * put the record's total length into header entries 0 and 1. They work on the buffer in place, so
 * a failed call can leave its header or x values already changed.
 */
#include "pxb_rec_coding.h"

#include "pxb_contour.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int MAX_WORD = 32767;

// Sign pattern of each point kind: X negative, Y negative.
void signs_for(int kind, bool* x_negative, bool* y_negative)
{
    // Must stay the inverse of kind_for. Any kind not named here, negative ones included, becomes
    // two negative words and so reads back as PXB_KIND_ON.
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
    // Stored offsets start at 1, hence the + 1: a box from 0 to 32767 needs 32768 and so gets
    // scale 2.
    largest = std::max(largest, double(h[PXB_HDR_XMAX]) - h[PXB_HDR_XMIN] + 1);
    largest = std::max(largest, double(h[PXB_HDR_YMAX]) - h[PXB_HDR_YMIN] + 1);
    if (!std::isfinite(largest))
        return 0;
    if (largest <= MAX_WORD)
        return 1;
    // The next whole scale above the ratio: 40000 / 32767 is 1.22, giving 2. A result of 0 tells
    // the caller that no scale fits.
    double s = std::trunc(largest / MAX_WORD) + 1;
    return s > MAX_WORD ? 0 : int(s);
}

bool store(int16_t* words, double value, bool negative)
{
    long v = std::lround(value);
    // Zero is refused along with overflow, because a zero word has no sign to carry the point
    // kind.
    if (v < 1 || v > MAX_WORD)
        return false;
    *words = int16_t(negative ? -v : v);
    return true;
}

}  // namespace

void rec_put_length(int16_t* words, int64_t n) { contour_put_split(words, int(n)); }

// The second word runs from 1 to 2048, not from 0: 2048 is (0, 2048) and 2049 is (1, 1).
int64_t rec_get_length(const int16_t* words) { return int64_t(words[0]) * 2048 + words[1]; }

int rec_encode(RecCoding coding, PXB_BUFFER* b, int16_t* data, int data_size)
{
    float* h = b->header;
    const int n = b->point_count;
    if (n < 0 || int64_t(2) * n + 2 > data_size)
        return 17;
    if (coding == REC_CODING_BE) {
        // The box is measured from the points here, not taken from the header. Only x is moved to
        // start at 0; y keeps its place and is offset by the lower edge when it is stored.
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
        if (coding == REC_CODING_SB) {
            if (b->contour_table_size < 2)
                return 17;
            // A block of nothing but its own two length words, hence no contours to count points
            // from when decoding.
            b->contour_table[0] = 0;
            b->contour_table[1] = 2;
        } else {
            int status = 0;
            qdmxq_(b->kinds, b->x, b->y, &n, b->contour_table, &b->contour_table_size, &status);
            if (status)
                return status;
        }
    }
    const int scale = scale_for(h);
    if (scale == 0)
        return 17;
    // From here on the box entries are in scaled units, which the point loop relies on when it
    // subtracts the lower edge after dividing by the scale.
    for (int i = PXB_HDR_ADVANCE; i <= PXB_HDR_YMAX; ++i)
        h[i] = float(nint_(h[i] / scale));
    h[PXB_HDR_SCALE] = float(scale);

    const int64_t c_len = rec_get_length(b->contour_table);
    if (c_len < 2 || c_len > b->contour_table_size)
        return 17;
    // Two length words, then six words for each contour: a length of 14 means 2 contours.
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
        // An x of 0 cannot come from store, so it marks these points without ambiguity. Their y
        // skips both the scale and the box offset and has to fit the word as it is.
        if (coding == REC_CODING_RO && b->kinds[k] < 0) {
            // Points outside the outline keep their raw height.
            const long y = std::lround(b->y[k]);
            if (y < INT16_MIN || y > INT16_MAX)
                return 17;
            data[2 + 2 * k] = 0;
            data[3 + 2 * k] = int16_t(y);
            continue;
        }
        // With scale 1 and a lower edge of -200, y = 500 is stored as 500 + 1 + 200 = 701, and the
        // lowest point as 1.
        if (!store(&data[2 + 2 * k], double(b->x[k]) / scale + 1, xneg) ||
            !store(&data[3 + 2 * k], double(b->y[k]) / scale + 1 - h[PXB_HDR_YMIN], yneg))
            return 17;
        // A contour ends at the last point or just before the next start. More contours than the
        // table has entries for is an error, not a reason to write past it.
        if (coding == REC_CODING_BE && (k + 1 == n || b->kinds[k + 1] == PXB_KIND_START)) {
            ++contour;
            if (contour > contours)
                return 17;
            // Entry 1 begins at index 2, after the length words. It opens with the position,
            // counted from 1, of the contour's first word in the point block: a contour starting
            // at point 4 gets 2 * 4 + 3 = 11.
            int16_t* w = b->contour_table + 6 * contour - 4;
            rec_put_length(w, 2 * int64_t(first) + 3);
            w[4] = 0;
            w[5] = int16_t(std::min(k + 1 - first, MAX_WORD));
            first = k + 1;
        }
    }
    // The decoder adds up the counts in the contour table, so the header need not hold a large
    // count; SB has no such table and must keep it.
    if (n > MAX_WORD && coding != REC_CODING_SB)
        h[PXB_HDR_POINT_COUNT] = float(-contours);
    return 0;
}

int rec_decode(RecCoding coding, PXB_BUFFER* b, const int16_t* data, int data_size)
{
    float* h = b->header;
    const float scale = h[PXB_HDR_SCALE];
    // Written as a negation so that NaN is refused too.
    if (!(scale >= 1))
        return 3;
    for (int i = PXB_HDR_ADVANCE; i <= PXB_HDR_YMAX; ++i)
        h[i] *= scale;
    int64_t n = 0;
    if (coding == REC_CODING_SB) {
        const float stored = h[PXB_HDR_POINT_COUNT];
        if (!(stored >= 0 && stored <= float(INT32_MAX / 4)))
            return 3;
        n = int64_t(stored);
    } else {
        const int64_t c_len = std::min<int64_t>(rec_get_length(b->contour_table), b->contour_table_size);
        for (int64_t c = 1; 6 * c + 2 <= c_len; ++c) {
            int16_t count = b->contour_table[6 * c + 1];
            if (count < 0)
                return 3;
            n += count;
        }
    }
    // The block must hold the points before any room is made for them: a
    // hostile count would otherwise claim memory for points never stored.
    if (2 * n + 2 > rec_get_length(data) || 2 * n + 2 > data_size)
        return 3;
    if (n > b->capacity) {
        if (n > INT32_MAX / 4 || pxb_grow(b, PXB_GROW_UP, int(n)))
            return 17;
    }
    // Replaces whatever the record held, including the negative contour count written for large
    // outlines.
    h[PXB_HDR_POINT_COUNT] = float(n);
    for (int64_t k = 0; k < n; ++k) {
        int16_t X = data[2 + 2 * k], Y = data[3 + 2 * k];
        if (coding == REC_CODING_RO && X == 0) {
            b->kinds[k] = -1;
            b->x[k] = 0;
            b->y[k] = Y;
            continue;
        }
        b->kinds[k] = kind_for(X, Y);
        // The box entries are already back in full units, so they are divided by the scale again
        // here. With scale 2 and a left edge of 0, a stored 20001 gives (20001 - 1) * 2 = 40000.
        b->x[k] = float((std::abs(int(X)) - 1 - h[PXB_HDR_XMIN] / scale) * scale);
        b->y[k] = float((std::abs(int(Y)) + h[PXB_HDR_YMIN] / scale - 1) * scale);
    }
    b->point_count = int(n);
    if (coding != REC_CODING_SB)
        h[PXB_HDR_SCALE] = 1;
    return 0;
}

namespace {

constexpr int16_t ROW_END = 32000;
// Two bytes carry 7 bits each, so 128 * 128 is the first value that does not fit.
constexpr int SC_VALUE_LIMIT = 16384;

// The byte stream of the sc point block, from word 2 on, high byte first.
struct ScStream {
    int16_t* words;
    int64_t capacity;  // bytes
    int64_t bytes = 0;
    bool put_byte(int v)
    {
        if (bytes >= capacity)
            return false;
        auto* w = reinterpret_cast<uint16_t*>(words) + 2 + bytes / 2;
        // The high byte sets the whole word, so the target need not be cleared and an odd stream
        // ends in a zero byte.
        if (bytes % 2 == 0)
            *w = uint16_t(v << 8);
        else
            *w = uint16_t(*w | v);
        ++bytes;
        return true;
    }
    bool put(int v)
    {
        if (v < 0 || v >= SC_VALUE_LIMIT)
            return false;
        if (v < 128)
            return put_byte(v);
        // 300 becomes 0x82, 0x2C: 300 / 128 is 2 and the rest is 44. The set top bit announces the
        // second byte.
        return put_byte(0x80 + v / 128) && put_byte(v % 128);
    }
};

bool header_needs_scale(const float* h)
{
    for (int i = PXB_HDR_ADVANCE; i <= PXB_HDR_YMAX; ++i)
        if (!(std::fabs(h[i]) <= MAX_WORD))
            return true;
    return false;
}

}  // namespace

int rec_encode_sc(PXB_BUFFER* b, int16_t* data, int data_size, bool every_row)
{
    float* h = b->header;
    if (!h)
        return 17;
    if (header_needs_scale(h))
        return 21;
    h[PXB_HDR_SCALE] = 1;
    const int32_t* v = b->sc_values;
    const int16_t* w = b->sc_words;
    if (!v || !w || b->sc_value_count < 2 || data_size < 2 || b->contour_table_size < 2)
        return 17;
    const int64_t used = v[0];
    const int64_t rows = v[1];
    if (used < 0 || used > b->sc_word_count || rows < 0 || rows + 2 > b->sc_value_count)
        return 17;
    // A row's words from its start up to its end mark, checked against the
    // words in use.
    auto row_length = [&](int64_t r, int64_t* start) -> int64_t {
        *start = v[2 + r];
        // Row starts count from 1 within the scan words, hence the i - 1 below.
        if (*start < 1 || *start > used)
            return -1;
        for (int64_t i = *start; i <= used; ++i)
            if (w[i - 1] == ROW_END)
                return i - *start;
        return -1;
    };
    ScStream stream{data, (int64_t(data_size) - 2) * 2};
    for (int64_t r = 0; r < rows;) {
        int64_t start = 0;
        const int64_t length = row_length(r, &start);
        if (length < 0)
            return 17;
        int64_t repeats = 0;
        if (!every_row) {
            // A following row with a bad start or no end mark gives -1 and merely stops the run;
            // the outer loop then reaches it and fails.
            for (int64_t q = r + 1; q < rows; ++q) {
                int64_t other = 0;
                if (row_length(q, &other) != length
                    || !std::equal(w + start - 1, w + start - 1 + length, w + other - 1))
                    break;
                ++repeats;
            }
        }
        // Positions are stored as steps from the one before, starting from 1: 1, 5 becomes 0, 4. A
        // step backwards is negative and put refuses it.
        int previous = 1;
        for (int64_t i = 0; i < length; ++i) {
            const int position = w[start - 1 + i];
            if (!stream.put(position - previous))
                return 17;
            previous = position;
        }
        // An empty row writes its repeat count even when it is 0, since the decoder expects at
        // least two values for a row.
        if ((repeats > 0 || length == 0) && !stream.put(int(repeats)))
            return 17;
        if (!stream.put(0))
            return 17;
        r += 1 + repeats;
    }
    // An odd last byte takes a full word: 5 bytes give 2 + 3 = 5 words.
    const int64_t p_len = 2 + (stream.bytes + 1) / 2;
    rec_put_length(data, p_len);
    b->contour_table[0] = 0;
    b->contour_table[1] = 2;
    const int hw = int(h[2]), g = int(h[hw + 2]);
    int16_t total[2];
    rec_put_length(total, hw + g + 2 + p_len + 2);
    h[0] = total[0], h[1] = total[1];
    return 0;
}

int rec_decode_sc(PXB_BUFFER* b, const int16_t* data, int data_size)
{
    float* h = b->header;
    if (!h)
        return 17;
    if (!(h[PXB_HDR_SCALE] < 2))
        return 21;
    int32_t* v = b->sc_values;
    int16_t* w = b->sc_words;
    if (!v || !w || b->sc_value_count < 2 || data_size < 2)
        return 17;
    const int64_t p_len = rec_get_length(data);
    if (p_len < 2 || p_len > data_size)
        return 3;
    // The values of the stream.
    std::vector<int> values;
    const auto* bytes = reinterpret_cast<const uint16_t*>(data) + 2;
    const int64_t byte_count = (p_len - 2) * 2;
    auto byte_at = [&](int64_t i) { return i % 2 == 0 ? bytes[i / 2] >> 8 : bytes[i / 2] & 0xFF; };
    for (int64_t i = 0; i < byte_count;) {
        const int first = byte_at(i++);
        if (first < 0x80) {
            values.push_back(first);
        } else if (i < byte_count) {
            values.push_back((first - 0x80) * 128 + byte_at(i++));
        } else {
            return 3;
        }
    }
    int64_t used = 0, rows = 0;
    auto start_row = [&]() {
        // The row and word counts in v are written only after the whole stream is read, so a
        // failure leaves the old counts beside partly overwritten rows.
        if (rows + 2 >= b->sc_value_count)
            return false;
        v[2 + rows++] = int32_t(used + 1);
        return true;
    };
    auto put_word = [&](int value) {
        if (used >= b->sc_word_count)
            return false;
        w[used++] = int16_t(value);
        return true;
    };
    size_t i = 0;
    // A row takes at least two values; a lone trailing byte is padding.
    while (i + 1 < values.size()) {
        if (!start_row())
            return 17;
        const int64_t start = used;
        const int t = values[i++];
        // One value and then 0 is an empty row, the value being how many more empty rows follow.
        // Each gets its own end mark.
        if (values[i] == 0) {
            ++i;
            if (!put_word(ROW_END))
                return 17;
            for (int k = 0; k < t; ++k)
                if (!start_row() || !put_word(ROW_END))
                    return 17;
            continue;
        }
        int position = 1 + t;
        if (!put_word(position))
            return 17;
        int count = 1, last = t;
        while (i < values.size() && values[i] != 0) {
            last = values[i++];
            position += last;
            if (position > INT16_MAX || !put_word(position))
                return position > INT16_MAX ? 3 : 17;
            ++count;
        }
        if (i >= values.size())
            return 3;
        ++i;  // the row's 0
        // Parity tells a repeat count from a position. 0, 4, 2, 0 has three values before its end,
        // so the 2 is a repeat count: the word just stored for it becomes the end mark, and the
        // row 1, 5 is copied twice more. An even count means there are no repeats.
        if (count % 2 == 1) {
            w[used - 1] = ROW_END;
            const int64_t length = used - start;
            for (int k = 0; k < last; ++k) {
                // The row's start is recorded before the copy moves used on; length includes the
                // end mark.
                if (!start_row() || used + length > b->sc_word_count)
                    return 17;
                std::copy(w + start, w + start + length, w + used);
                used += length;
            }
        } else if (!put_word(ROW_END)) {
            return 17;
        }
    }
    v[0] = int32_t(used);
    v[1] = int32_t(rows);
    return 0;
}
