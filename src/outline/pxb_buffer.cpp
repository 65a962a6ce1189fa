/*
 * Owns a resizable outline: point arrays, a header of measures, a contour table and an optional
 * selection. The arrays come into being on first use through pxb_alloc_arrays, and the point
 * arrays and selection share one capacity, which pxb_grow changes. New points go in through
 * pxb_set_points, which refreshes the header and the table from them. Metrics live twice, as
 * doubles in the buffer's fields and as floats in the header, so both have to be kept in step.
 * Many calls leave their result in status, and later calls overwrite it.
 */
#include "outline/pxb_buffer.h"

#include "outline/pxb_build.h"
#include "outline/pxb_contour.h"
#include "outline/pxb_memory.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdlib>
#include <cstring>

namespace {

// Records the status in the buffer and hands it back, so that a caller can store and return it in
// one statement.
int store(PXB_BUFFER* buffer, int status)
{
    buffer->status = status;
    return status;
}

// The "sc" coding reads the coordinate storage as words; keep the views on
// the current blocks after every resize.
void updateViews(PXB_BUFFER* b)
{
    b->sc_words = reinterpret_cast<int16_t*>(b->x);
    // A float spans two 16-bit words: a capacity of 100 gives 200 words over x and 100 values over
    // y.
    b->sc_word_count = b->x ? 2 * b->capacity : 0;
    b->sc_values = reinterpret_cast<int32_t*>(b->y);
    b->sc_value_count = b->y ? b->capacity : 0;
}

// Asks for at least one element, since realloc with size 0 may free the block and answer null. On
// failure the old block stays valid and the array pointer still owns it.
template <typename T>
bool resize(T** array, int size)
{
    void* block = std::realloc(*array, sizeof(T) * size_t(size > 0 ? size : 1));
    if (!block)
        return false;
    *array = static_cast<T*>(block);
    return true;
}

void putLE(uint8_t* p, const void* value, size_t size)
{
    // The host is little-endian on every platform this builds for; copy as is.
    std::memcpy(p, value, size);
}

} // namespace

// Wipes the pointers without freeing them, so it is meant for raw storage or for a buffer whose
// arrays are already freed. A char_number of -1 is also what pxb_char_number answers without a
// buffer.
void pxb_init(PXB_BUFFER* buffer)
{
    if (!buffer)
        return;
    std::memset(buffer, 0, sizeof(*buffer));
    buffer->char_number = -1;
}

PXB_BUFFER* pxb_new()
{
    // A failed malloc passes through pxb_init, which ignores null, and reaches the caller as null.
    // On success the caller owns the buffer and ends it with pxb_delete.
    auto* buffer = static_cast<PXB_BUFFER*>(std::malloc(sizeof(PXB_BUFFER)));
    pxb_init(buffer);
    return buffer;
}

// Ends with pxb_init, so metrics, flags and status are cleared as well. The buffer itself stays
// usable: the next pxb_alloc_arrays makes new arrays.
void pxb_free_arrays(PXB_BUFFER* buffer)
{
    if (!buffer)
        return;
    std::free(buffer->header);
    std::free(buffer->contour_table);
    std::free(buffer->kinds);
    std::free(buffer->x);
    std::free(buffer->y);
    std::free(buffer->selection);
    pxb_init(buffer);
}

// Takes the address of the caller's pointer in order to null it, so a second call does nothing.
void pxb_delete(PXB_BUFFER** buffer)
{
    if (!buffer || !*buffer)
        return;
    pxb_free_arrays(*buffer);
    std::free(*buffer);
    *buffer = nullptr;
}

// The header pointer alone tells whether the arrays exist, because they are made together and, if
// one fails, freed together. The status is cleared even when nothing has to be made.
int pxb_alloc_arrays(PXB_BUFFER* buffer)
{
    if (!buffer)
        return PXB_ERR_NO_BUFFER;
    buffer->status = PXB_OK;
    if (buffer->header)
        return PXB_OK;
    buffer->header = static_cast<float*>(std::calloc(PXB_HEADER_SIZE, sizeof(float)));
    buffer->contour_table = static_cast<int16_t*>(std::calloc(PXB_CONTOUR_TABLE_SIZE, sizeof(int16_t)));
    // The point arrays start with undefined contents; point_count 0 marks them as holding nothing
    // yet.
    buffer->kinds = static_cast<int16_t*>(std::malloc(sizeof(int16_t) * PXB_INITIAL_CAPACITY));
    buffer->x = static_cast<float*>(std::malloc(sizeof(float) * PXB_INITIAL_CAPACITY));
    buffer->y = static_cast<float*>(std::malloc(sizeof(float) * PXB_INITIAL_CAPACITY));
    if (!buffer->header || !buffer->contour_table || !buffer->kinds || !buffer->x || !buffer->y) {
        pxb_free_arrays(buffer);
        // Stored after the freeing, because pxb_free_arrays wipes the status.
        return store(buffer, PXB_ERR_MEMORY);
    }
    buffer->contour_table_size = PXB_CONTOUR_TABLE_SIZE;
    buffer->capacity = PXB_INITIAL_CAPACITY;
    buffer->point_count = 0;
    updateViews(buffer);
    return PXB_OK;
}

// Sets the capacity to exactly size, but only in a direction that mode allows. Pointers taken from
// the buffer earlier may be stale afterwards, since realloc can move the blocks.
int pxb_grow(PXB_BUFFER* buffer, int mode, int size)
{
    if (!buffer)
        return PXB_ERR_NO_BUFFER;
    int status = pxb_alloc_arrays(buffer);
    if (status)
        return status;
    bool up = (mode & PXB_GROW_UP) && buffer->capacity < size;
    bool down = (mode & PXB_GROW_DOWN) && size < buffer->capacity && size >= 0;
    if (up || down) {
        if (!resize(&buffer->kinds, size) || !resize(&buffer->x, size) || !resize(&buffer->y, size)
            || (buffer->selection && !resize(&buffer->selection, size))) {
            // One array may have moved before another failed, so the views are set again; the
            // capacity keeps its old value.
            updateViews(buffer);
            return store(buffer, PXB_ERR_MEMORY);
        }
        // realloc leaves the added part undefined, and an undefined entry could read as selected.
        if (buffer->selection && size > buffer->capacity)
            std::memset(buffer->selection + buffer->capacity, 0,
                        sizeof(int32_t) * size_t(size - buffer->capacity));
        buffer->capacity = size;
        if (buffer->point_count > size)
            buffer->point_count = size;
        updateViews(buffer);
        return store(buffer, PXB_OK);
    }
    // Without a resize the call still checks the room: capacity 100 and size 150 without
    // PXB_GROW_UP gives PXB_ERR_TOO_MANY_POINTS.
    return store(buffer, buffer->capacity < size ? PXB_ERR_TOO_MANY_POINTS : PXB_OK);
}

int pxb_reset(PXB_BUFFER* buffer)
{
    if (!buffer)
        return PXB_ERR_NO_BUFFER;
    // pxb_set_points goes first, as it fills the header from the old metrics; pxb_set_metrics then
    // replaces them there and in the fields. The arrays and their capacity are kept for the next
    // outline.
    pxb_set_points(buffer, 0, nullptr, nullptr, nullptr);
    pxb_set_metrics(buffer, -1, 0, 0);
    buffer->units_per_em = 0;
    pxb_selection(buffer, PXB_SELECTION_FREE);
    buffer->flags = 0;
    buffer->status = 0;
    return PXB_OK;
}

int pxb_status(const PXB_BUFFER* b) { return b ? b->status : -1; }
bool pxb_not_found(const PXB_BUFFER* b) { return b && b->status == PXB_ERR_NOT_FOUND; }
double pxb_advance_width(const PXB_BUFFER* b) { return b ? b->advance_width : 0; }
double pxb_left_side_bearing(const PXB_BUFFER* b) { return b ? b->left_side_bearing : 0; }
// Units of 0 or less count as unset and give the fallback.
int pxb_units_per_em(const PXB_BUFFER* b, int fallback)
{
    return b && b->units_per_em > 0 ? b->units_per_em : fallback;
}
int pxb_char_number(const PXB_BUFFER* b) { return b ? b->char_number : -1; }
int pxb_point_count(const PXB_BUFFER* b) { return b ? b->point_count : 0; }
// This and the three array getters below make the arrays if needed and so clear the status; read
// pxb_status before them. Changes made through the returned pointers do not reach the header or
// the table until pxb_update_header runs.
int pxb_capacity(PXB_BUFFER* b) { return b && pxb_alloc_arrays(b) == 0 ? b->capacity : 0; }
int16_t* pxb_point_kinds(PXB_BUFFER* b) { return b && pxb_alloc_arrays(b) == 0 ? b->kinds : nullptr; }
float* pxb_x_coords(PXB_BUFFER* b) { return b && pxb_alloc_arrays(b) == 0 ? b->x : nullptr; }
float* pxb_y_coords(PXB_BUFFER* b) { return b && pxb_alloc_arrays(b) == 0 ? b->y : nullptr; }

// Reads without making the arrays, as the buffer is const; 0 stands for a header that does not
// exist yet.
static double headerEntry(const PXB_BUFFER* b, int entry)
{
    return b && b->header ? b->header[entry] : 0;
}
double pxb_xmin(const PXB_BUFFER* b) { return headerEntry(b, PXB_HDR_XMIN); }
double pxb_xmax(const PXB_BUFFER* b) { return headerEntry(b, PXB_HDR_XMAX); }
double pxb_ymin(const PXB_BUFFER* b) { return headerEntry(b, PXB_HDR_YMIN); }
double pxb_ymax(const PXB_BUFFER* b) { return headerEntry(b, PXB_HDR_YMAX); }

void pxb_bbox(const PXB_BUFFER* b, double* xmin, double* xmax, double* ymin, double* ymax)
{
    if (xmin) *xmin = pxb_xmin(b);
    if (xmax) *xmax = pxb_xmax(b);
    if (ymin) *ymin = pxb_ymin(b);
    if (ymax) *ymax = pxb_ymax(b);
}

namespace {

// The least x of the cubic p0 c1 c2 p3 for t in 0..1: its ends, and where
// its derivative, 3 (a t^2 + 2 b t + c), vanishes inside.
double cubicLeast(double p0, double c1, double c2, double p3)
{
    double least = std::min(p0, p3);
    const double a = -p0 + 3 * c1 - 3 * c2 + p3, b = p0 - 2 * c1 + c2, c = c1 - p0;
    auto at = [&](double t) {
        const double u = 1 - t;
        return u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p3;
    };
    auto take = [&](double t) {
        if (t > 0 && t < 1)
            least = std::min(least, at(t));
    };
    // With a near 0 the derivative is linear and has one root; with b near 0 too it is constant,
    // and the ends suffice. For 0, -4, -4, 0: a is 0, b is 4, c is -4, so t is 0.5 and the least x
    // is -3, although the controls reach -4.
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12)
            take(-c / (2 * b));
    } else if (const double d = b * b - a * c; d >= 0) {
        take((-b + std::sqrt(d)) / a);
        take((-b - std::sqrt(d)) / a);
    }
    return least;
}

} // namespace

// Control points can lie to the left of the curve they shape, so cubic segments are measured on
// the curve itself. An outline of another kind, or one without points, gets the header's value.
double pxb_curve_xmin(const PXB_BUFFER* b)
{
    if (!b || !b->kinds || !b->x || b->point_count <= 0 || pxb_outline_kind(b) != PXB_OUTLINE_CUBIC)
        return pxb_xmin(b);
    const int n = b->point_count;
    double least = HUGE_VAL;
    for (int i = 0; i < n; ++i) {
        // A segment is recognised at its first control: a point that is no control before it, a
        // second control after it, then an end that is neither control nor start. The index tests
        // come first and keep the reads inside the arrays.
        const bool segment = b->kinds[i] == PXB_KIND_CONTROL && i >= 1 && i + 2 < n
                             && b->kinds[i - 1] != PXB_KIND_CONTROL && b->kinds[i + 1] == PXB_KIND_CONTROL
                             && b->kinds[i + 2] != PXB_KIND_CONTROL && b->kinds[i + 2] != PXB_KIND_START;
        if (segment) {
            least = std::min(least, cubicLeast(b->x[i - 1], b->x[i], b->x[i + 1], b->x[i + 2]));
            // Skips the second control only; the end point comes next in the walk and may begin
            // another segment.
            ++i;
        } else {
            // An on-curve point, or a control the walk cannot place in a
            // segment: its own x.
            least = std::min(least, double(b->x[i]));
        }
    }
    // Still infinite when no coordinate compared as smaller, as with NaN throughout; the header's
    // value is the way out.
    return std::isfinite(least) ? least : pxb_xmin(b);
}

int pxb_flags(const PXB_BUFFER* b) { return b ? b->flags : 0; }
int pxb_outline_kind(const PXB_BUFFER* b) { return b ? b->flags & PXB_FLAGS_KIND_MASK : 0; }
int pxb_selection_mode(const PXB_BUFFER* b) { return b ? b->flags & PXB_FLAGS_SELECTION_MASK : 0; }

// The mode bits in the flags decide whether a selection entry stands for a contour or a point; in
// another mode no entry counts.
int pxb_selection_count(const PXB_BUFFER* b)
{
    switch (pxb_selection_mode(b)) {
    case PXB_SELECT_CONTOURS: return pxb_contour_count(b);
    case PXB_SELECT_POINTS: return b->point_count;
    default: return 0;
    }
}

// Moves header entries out or in, leaving out those with a null pointer. Writing changes the
// header only: fields such as advance_width keep their values, and pxb_update_header later fills
// the header from the fields again.
int pxb_header_values(PXB_BUFFER* buffer, int mode, int* char_number, int* word4, int* word6,
                      int* point_count, double* advance, double* lsb, double* width, double* rsb,
                      double* xmin, double* xmax, double* ymin, double* ymax, int* scale)
{
    if (!buffer)
        return PXB_ERR_NO_BUFFER;
    int status = pxb_alloc_arrays(buffer);
    if (status)
        return status;
    float* h = buffer->header;
    struct IntEntry { int* p; int entry; bool always; };
    struct RealEntry { double* p; int entry; };
    // Entries marked true are written in any mode but reading. The character number and the point
    // count mirror fields of the buffer, so only PXB_HEADER_WRITE_ALL replaces them.
    const IntEntry ints[] = {{char_number, PXB_HDR_CHAR_NUMBER, false}, {word4, PXB_HDR_WORD4, true},
                             {word6, PXB_HDR_WORD6, true}, {point_count, PXB_HDR_POINT_COUNT, false},
                             {scale, PXB_HDR_SCALE, true}};
    const RealEntry reals[] = {{advance, PXB_HDR_ADVANCE}, {lsb, PXB_HDR_LSB}, {width, PXB_HDR_WIDTH},
                               {rsb, PXB_HDR_RSB}, {xmin, PXB_HDR_XMIN}, {xmax, PXB_HDR_XMAX},
                               {ymin, PXB_HDR_YMIN}, {ymax, PXB_HDR_YMAX}};
    for (const auto& e : ints) {
        if (!e.p)
            continue;
        if (mode == PXB_HEADER_READ)
            *e.p = nint_(h[e.entry]);
        else if (e.always || mode == PXB_HEADER_WRITE_ALL)
            h[e.entry] = float(*e.p);
    }
    for (const auto& e : reals) {
        if (!e.p)
            continue;
        if (mode == PXB_HEADER_READ)
            *e.p = h[e.entry];
        else if (mode == PXB_HEADER_WRITE || mode == PXB_HEADER_WRITE_ALL)
            h[e.entry] = float(*e.p);
    }
    return PXB_OK;
}

// Replaces the whole word, including the outline kind and the selection mode; the setters below
// change only their own bits.
int pxb_set_flags(PXB_BUFFER* b, int value)
{
    if (!b)
        return PXB_ERR_NO_BUFFER;
    b->flags = value;
    return store(b, PXB_OK);
}

void pxb_set_flag_bits(PXB_BUFFER* b, int bits, bool on)
{
    if (b)
        b->flags = on ? (b->flags | bits) : (b->flags & ~bits);
}

// Masks both sides, so that the other flags survive and stray bits of kind cannot reach them.
void pxb_set_outline_kind(PXB_BUFFER* b, int kind)
{
    if (b)
        b->flags = (b->flags & ~PXB_FLAGS_KIND_MASK) | (kind & PXB_FLAGS_KIND_MASK);
}

void pxb_set_selection_mode(PXB_BUFFER* b, int mode)
{
    if (b)
        b->flags = (b->flags & ~PXB_FLAGS_SELECTION_MASK) | (mode & PXB_FLAGS_SELECTION_MASK);
}

int pxb_set_units_per_em(PXB_BUFFER* b, int units)
{
    if (!b)
        return PXB_ERR_NO_BUFFER;
    b->units_per_em = units;
    return store(b, PXB_OK);
}

// Writes the metrics to the fields and the header together; points are not moved.
int pxb_set_metrics(PXB_BUFFER* b, int char_number, double advance, double lsb)
{
    if (!b)
        return PXB_ERR_NO_BUFFER;
    int status = pxb_alloc_arrays(b);
    if (status)
        return status;
    b->char_number = char_number;
    b->advance_width = advance;
    b->left_side_bearing = lsb;
    float* h = b->header;
    h[PXB_HDR_CHAR_NUMBER] = float(char_number);
    h[PXB_HDR_ADVANCE] = float(advance);
    h[PXB_HDR_LSB] = float(lsb);
    // The right bearing is what remains of the advance: 600 with a left bearing of 50 and a width
    // of 480 leaves 70. The width is the one last measured, so the points should be set before
    // this is relied on.
    h[PXB_HDR_RSB] = h[PXB_HDR_ADVANCE] - h[PXB_HDR_LSB] - h[PXB_HDR_WIDTH];
    return store(b, PXB_OK);
}

// Replaces the points but does not make room: call pxb_grow first for more than the capacity. A
// refused call leaves the old points in place. The selection is not touched.
int pxb_set_points(PXB_BUFFER* b, int n, const int16_t* kinds, const float* x, const float* y)
{
    if (!b)
        return PXB_ERR_NO_BUFFER;
    int status = pxb_alloc_arrays(b);
    if (status)
        return status;
    if (n < 0 || n > b->capacity || (n > 0 && (!kinds || !x || !y)))
        return store(b, PXB_ERR_TOO_MANY_POINTS);
    if (n > 0) {
        // memmove, because the source may be the buffer's own arrays, as in pxb_deserialize.
        std::memmove(b->kinds, kinds, sizeof(int16_t) * size_t(n));
        std::memmove(b->x, x, sizeof(float) * size_t(n));
        std::memmove(b->y, y, sizeof(float) * size_t(n));
    }
    b->point_count = n;
    return pxb_update_header(b, false, true);
}

// Carries out op and returns the selection as it then stands. Null is the expected answer after
// PXB_SELECTION_FREE, but after a make or clear it means that memory ran out.
int32_t* pxb_selection(PXB_BUFFER* b, int op)
{
    if (!b)
        return nullptr;
    b->status = PXB_OK;
    // Answers true only when a selection was already there. A new one comes from pxb_zalloc, so
    // PXB_SELECTION_CLEAR has to wipe only an old one.
    auto make = [&] {
        if (!b->selection) {
            // The selection holds one entry per point slot: make the point
            // arrays first, so that it has their capacity from the start and
            // grows with them.
            if (pxb_alloc_arrays(b)) {
                b->status = PXB_ERR_MEMORY;
                return false;
            }
            b->selection = static_cast<int32_t*>(pxb_zalloc(sizeof(int32_t) * size_t(b->capacity)));
            if (!b->selection)
                b->status = PXB_ERR_MEMORY;
            return false;
        }
        return true;
    };
    switch (op) {
    case PXB_SELECTION_MAKE:
        make();
        break;
    case PXB_SELECTION_DROP_EMPTY:
        if (b->selection) {
            // Looks only at the entries the present mode uses; with a count of 0 nothing is found
            // set and the selection is freed.
            int n = pxb_selection_count(b);
            bool any = false;
            for (int i = 0; i < n && !any; ++i)
                any = b->selection[i] != 0;
            if (!any)
                free_and_null(&b->selection);
        }
        break;
    case PXB_SELECTION_CLEAR:
        if (make() && b->capacity > 0)
            std::memset(b->selection, 0, sizeof(int32_t) * size_t(b->capacity));
        break;
    case PXB_SELECTION_FREE:
        free_and_null(&b->selection);
        break;
    default:
        break;
    }
    return b->selection;
}

// Null flags drop the selection but still store the mode. Otherwise flags must hold as many
// entries as pxb_selection_count gives for the new mode.
int pxb_set_selection(PXB_BUFFER* b, const int32_t* flags, int mode)
{
    if (!b)
        return PXB_ERR_NO_BUFFER;
    int status = pxb_alloc_arrays(b);
    if (status)
        return status;
    // Goes before the count below, which depends on the mode.
    pxb_set_selection_mode(b, mode);
    if (!flags) {
        pxb_selection(b, PXB_SELECTION_FREE);
        return store(b, PXB_OK);
    }
    if (!pxb_selection(b, PXB_SELECTION_CLEAR))
        return store(b, PXB_ERR_MEMORY);
    int n = pxb_selection_count(b);
    if (n > b->capacity)
        n = b->capacity;
    if (n > 0 && flags != b->selection)
        std::memcpy(b->selection, flags, sizeof(int32_t) * size_t(n));
    return store(b, PXB_OK);
}

// Any nonzero entry becomes 0 and each 0 becomes 1, within the entries that the mode uses.
void pxb_invert_selection(PXB_BUFFER* b)
{
    if (!b || !b->selection)
        return;
    int n = pxb_selection_count(b);
    for (int i = 0; i < n; ++i)
        b->selection[i] = b->selection[i] == 0 ? 1 : 0;
}

void pxb_selection_bbox(PXB_BUFFER* b, float* xmin, float* xmax, float* ymin, float* ymax)
{
    float box[4] = {0, 0, 0, 0};
    // The first box is taken as it is. Starting from the zeros would draw the origin into the
    // result; they remain only when nothing is selected.
    bool seeded = false;
    auto extend = [&](float x0, float x1, float y0, float y1) {
        if (!seeded) {
            box[0] = x0, box[1] = x1, box[2] = y0, box[3] = y1;
            seeded = true;
            return;
        }
        box[0] = std::fmin(box[0], x0);
        box[1] = std::fmax(box[1], x1);
        box[2] = std::fmin(box[2], y0);
        box[3] = std::fmax(box[3], y1);
    };
    if (b && b->selection && b->point_count > 0) {
        int n = pxb_selection_count(b);
        if (pxb_selection_mode(b) == PXB_SELECT_POINTS) {
            for (int i = 0; i < n; ++i)
                if (b->selection[i])
                    extend(b->x[i], b->x[i], b->y[i], b->y[i]);
        } else if (pxb_selection_mode(b) == PXB_SELECT_CONTOURS) {
            for (int i = 0; i < n; ++i) {
                if (!b->selection[i])
                    continue;
                float c[4];
                pxb_contour_bbox(b, i, &c[0], &c[1], &c[2], &c[3]);
                extend(c[0], c[1], c[2], c[3]);
            }
        }
    }
    if (xmin) *xmin = box[0];
    if (xmax) *xmax = box[1];
    if (ymin) *ymin = box[2];
    if (ymax) *ymax = box[3];
}

// Makes dst equal to src in its own storage. A null src empties dst, and copying onto itself is a
// success without work. dst only grows, so a larger capacity stays.
int pxb_copy(PXB_BUFFER* dst, const PXB_BUFFER* src)
{
    if (!dst)
        return PXB_ERR_NO_BUFFER;
    if (dst == src)
        return store(dst, PXB_OK);
    if (!src)
        return pxb_reset(dst);
    int status = pxb_grow(dst, PXB_GROW_UP, src->point_count);
    if (status)
        return status;
    // pxb_grow does not resize the contour table, so a destination with a smaller one is refused
    // before anything is copied.
    if (dst->contour_table_size < src->contour_table_size)
        return store(dst, PXB_ERR_MEMORY);
    if (src->header) {
        std::memcpy(dst->header, src->header, sizeof(float) * PXB_HEADER_SIZE);
        std::memcpy(dst->contour_table, src->contour_table, sizeof(int16_t) * size_t(src->contour_table_size));
    }
    int n = src->point_count;
    if (n > 0) {
        std::memcpy(dst->kinds, src->kinds, sizeof(int16_t) * size_t(n));
        std::memcpy(dst->x, src->x, sizeof(float) * size_t(n));
        std::memcpy(dst->y, src->y, sizeof(float) * size_t(n));
    }
    dst->units_per_em = src->units_per_em;
    dst->char_number = src->char_number;
    dst->point_count = n;
    dst->advance_width = src->advance_width;
    dst->left_side_bearing = src->left_side_bearing;
    dst->open_contour_start = src->open_contour_start;
    dst->flags = src->flags;
    // The selection comes last because its length follows from the points, table and flags that
    // dst has by now.
    return pxb_set_selection(dst, src->selection, pxb_selection_mode(src));
}

// The result of pxb_copy is not returned, but it stays in the new buffer's status. A null source
// gives an empty buffer; null comes back only when the buffer itself could not be made.
PXB_BUFFER* pxb_clone(const PXB_BUFFER* source)
{
    PXB_BUFFER* b = pxb_new();
    if (b)
        pxb_copy(b, source);
    return b;
}

// Returns 0 for equal and 1 for different, and 1 as soon as either buffer is null. Selection,
// flags and character number are not compared.
int pxb_compare(const PXB_BUFFER* a, const PXB_BUFFER* b)
{
    if (!a || !b)
        return 1;
    // a's own units serve as the fallback, so a b without units counts as having the same.
    if (pxb_units_per_em(a, a->units_per_em) != pxb_units_per_em(b, a->units_per_em))
        return 1;
    if (!(a->advance_width == b->advance_width) || !(a->left_side_bearing == b->left_side_bearing))
        return 1;
    if (a->point_count != b->point_count)
        return 1;
    size_t n = size_t(a->point_count);
    if (n == 0)
        return 0;
    // Compares bits, not values: 0 and -0 count as different coordinates.
    if (std::memcmp(a->kinds, b->kinds, sizeof(int16_t) * n) || std::memcmp(a->x, b->x, sizeof(float) * n)
        || std::memcmp(a->y, b->y, sizeof(float) * n))
        return 1;
    return 0;
}

// Call it with a null target to learn the size, then with the storage. length carries the room in
// and the needed size out, also when the target is too small, and in that case nothing is written.
int pxb_serialize(PXB_BUFFER* b, void* target, size_t* length)
{
    if (!b) {
        if (length)
            *length = 0;
        return PXB_ERR_NO_BUFFER;
    }
    int status = pxb_alloc_arrays(b);
    if (status) {
        if (length)
            *length = 0;
        return status;
    }
    size_t n = size_t(b->point_count);
    size_t needed = PXB_SERIAL_POINT_BYTES * n + PXB_SERIAL_FIXED_BYTES;
    status = PXB_OK;
    if (target) {
        if (length && *length >= needed) {
            // Two metrics of 8 bytes come first, then all kinds, all x and all y without gaps. For
            // 3 points the kinds begin at byte 16, x at 22, y at 34, and the data ends at 46.
            auto* p = static_cast<uint8_t*>(target);
            putLE(p, &b->advance_width, 8);
            putLE(p + 8, &b->left_side_bearing, 8);
            putLE(p + 16, b->kinds, 2 * n);
            putLE(p + 16 + 2 * n, b->x, 4 * n);
            putLE(p + 16 + 6 * n, b->y, 4 * n);
        } else {
            status = PXB_ERR_TARGET_SMALL;
        }
    }
    if (length)
        *length = needed;
    return store(b, status);
}

// Reads the layout of pxb_serialize. Units, flags and character number are not part of it and keep
// their values in the buffer.
int pxb_deserialize(PXB_BUFFER* b, const void* source, size_t* length)
{
    if (!b)
        return PXB_ERR_NO_BUFFER;
    if (!source || !length || *length < PXB_SERIAL_FIXED_BYTES) {
        if (length)
            *length = 0;
        return PXB_ERR_SHORT_DATA;
    }
    // The point count is not stored but follows from the length; leftover bytes too few for a
    // point are ignored.
    size_t n = (*length - PXB_SERIAL_FIXED_BYTES) / PXB_SERIAL_POINT_BYTES;
    int status = pxb_alloc_arrays(b);
    if (status)
        return status;
    // Has to precede the copies, which write straight into the arrays. The buffer is not grown
    // here, so the caller provides the capacity.
    if (n > size_t(b->capacity))
        return store(b, PXB_ERR_TOO_MANY_POINTS);
    auto* p = static_cast<const uint8_t*>(source);
    std::memcpy(&b->advance_width, p, 8);
    std::memcpy(&b->left_side_bearing, p + 8, 8);
    // The byte form need not be aligned for the arrays: copy into the
    // buffer's own storage through pxb_set_points' checks.
    std::memcpy(b->kinds, p + 16, 2 * n);
    std::memcpy(b->x, p + 16 + 2 * n, 4 * n);
    std::memcpy(b->y, p + 16 + 6 * n, 4 * n);
    return pxb_set_points(b, int(n), b->kinds, b->x, b->y);
}

// Derives the header from the fields and points. Call it after changing points in place, with
// rebuild_table when kinds or the number of points changed.
int pxb_update_header(PXB_BUFFER* b, bool shift_to_zero, bool rebuild_table)
{
    if (!b)
        return PXB_ERR_NO_BUFFER;
    int status = pxb_alloc_arrays(b);
    if (status)
        return status;
    float* h = b->header;
    const float fixed[] = {0, 0, 3, float(b->char_number), 0, 12, 1, float(b->point_count),
                           float(b->advance_width), float(b->left_side_bearing)};
    // Fills the leading entries in their header order, so the sequence of the values in fixed must
    // not change.
    std::copy(std::begin(fixed), std::end(fixed), h);
    h[PXB_HDR_SCALE] = 1;
    kminmax_(b->kinds, b->x, &b->point_count, &h[PXB_HDR_XMIN], &h[PXB_HDR_XMAX]);
    kminmax_(b->kinds, b->y, &b->point_count, &h[PXB_HDR_YMIN], &h[PXB_HDR_YMAX]);
    h[PXB_HDR_WIDTH] = h[PXB_HDR_XMAX] - h[PXB_HDR_XMIN];
    h[PXB_HDR_RSB] = h[PXB_HDR_ADVANCE] - h[PXB_HDR_LSB] - h[PXB_HDR_WIDTH];
    // Without points the advance is split evenly in the header: 500 gives bearings of 250 and 250.
    // The left_side_bearing field keeps its own value.
    if (b->point_count == 0) {
        h[PXB_HDR_LSB] = h[PXB_HDR_ADVANCE] / 2;
        h[PXB_HDR_RSB] = h[PXB_HDR_LSB];
    }
    // Moves the points so that the least x becomes 0: bounds 30 and 430 become 0 and 400. The
    // width stays 400, so the right bearing computed above still holds.
    if (shift_to_zero && h[PXB_HDR_XMIN] != 0) {
        float shift = h[PXB_HDR_XMIN];
        for (int i = 0; i < b->point_count; ++i)
            b->x[i] -= shift;
        h[PXB_HDR_XMAX] -= shift;
        h[PXB_HDR_XMIN] = 0;
    }
    if (rebuild_table)
        return pxb_build_contour_table(b);
    // Still PXB_OK here, since pxb_alloc_arrays set it at the beginning.
    return b->status;
}

// Builds the table from the current points within contour_table_size and records the builder's
// status, which also becomes the result of pxb_set_points.
int pxb_build_contour_table(PXB_BUFFER* b)
{
    if (!b)
        return PXB_ERR_NO_BUFFER;
    if (!b->contour_table) {
        int status = pxb_alloc_arrays(b);
        if (status)
            return status;
    }
    int status = 0;
    qdmxq_(b->kinds, b->x, b->y, &b->point_count, b->contour_table, &b->contour_table_size, &status);
    return store(b, status);
}
