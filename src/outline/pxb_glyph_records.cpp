/*
 * Turns an outline buffer into the two records the glyph encoder takes, and releases them again.
 * Making records allocates them and then fills them; the fill reads the header values first and
 * then turns the contour table into end indexes. A failure clears whatever was built, so a caller
 * gets complete records or none. The description borrows the buffer's point arrays, so the buffer
 * must outlive it.
 */
#include "outline/pxb_glyph_records.h"

#include "outline/pxb_build.h"
#include "outline/pxb_memory.h"

#include <cstring>

// Frees the two owned blocks, items and end_points, before zeroing, since the memset would lose
// their pointers. The records themselves stay allocated.
void pxb_clear_glyph_records(PXB_HINT_SET* hint_set, PXB_GLYPH_DESC* description)
{
    if (hint_set) {
        free_and_null(&hint_set->items);
        std::memset(hint_set, 0, sizeof(*hint_set));
    }
    if (description) {
        free_and_null(&description->end_points);
        std::memset(description, 0, sizeof(*description));
    }
}

void pxb_free_glyph_records(PXB_HINT_SET** hint_set, PXB_GLYPH_DESC** description)
{
    pxb_clear_glyph_records(hint_set ? *hint_set : nullptr, description ? *description : nullptr);
    if (hint_set)
        free_and_null(hint_set);
    if (description)
        free_and_null(description);
}

// Zeroing comes before anything can fail, so the error paths can clear a half-filled record. Old
// contents are overwritten, not freed: a record filled earlier must be cleared before it is passed
// again. A null buffer gives zeroed records and success.
int pxb_fill_glyph_records(PXB_BUFFER* buffer, PXB_HINT_SET* hint_set, PXB_GLYPH_DESC* description)
{
    if (hint_set)
        std::memset(hint_set, 0, sizeof(*hint_set));
    if (description)
        std::memset(description, 0, sizeof(*description));
    if (!buffer)
        return PXB_OK;
    int charNumber = 0, points = 0;
    double advance = 0, lsb = 0, xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int status = pxb_header_values(buffer, PXB_HEADER_READ, &charNumber, nullptr, nullptr, &points, &advance,
                                   &lsb, nullptr, nullptr, &xmin, &xmax, &ymin, &ymax, nullptr);
    if (status)
        return status;
    if (hint_set) {
        hint_set->items = static_cast<int16_t*>(pxb_zalloc(sizeof(int16_t) * PXB_HINT_ITEMS));
        if (!hint_set->items) {
            pxb_clear_glyph_records(hint_set, description);
            return PXB_ERR_MEMORY;
        }
    }
    if (!description)
        return PXB_OK;
    PXB_GLYPH_DESC* d = description;
    d->char_number = uint32_t(charNumber);
    d->point_count = d->hint_point_count = d->point_count2 = uint32_t(points);
    d->advance_width = float(advance);
    d->left_side_bearing = float(lsb);
    d->xmin = float(xmin);
    d->xmax = float(xmax);
    d->ymin = float(ymin);
    d->ymax = float(ymax);
    d->kinds = buffer->kinds;
    d->x = buffer->x;
    d->y = buffer->y;
    int contours = pxb_contour_count(buffer);
    d->contour_count = uint32_t(contours);
    d->end_points = static_cast<int32_t*>(pxb_zalloc(sizeof(int32_t) * size_t(contours)));
    // pxb_zalloc returns a block even for zero contours, so null means that memory ran out.
    if (!d->end_points) {
        pxb_clear_glyph_records(hint_set, description);
        return PXB_ERR_MEMORY;
    }
    for (int c = 0; c < contours; ++c) {
        int first = 0, count = 0;
        pxb_contour_info(buffer, c, false, nullptr, nullptr, nullptr, &count, &first);
        // The encoder indexes the point arrays with these ends: one that runs
        // past the points would read beyond them.
        if (count == 0 || first + count > buffer->point_count) {
            pxb_clear_glyph_records(hint_set, description);
            return PXB_ERR_EMPTY_CONTOUR;
        }
        // A contour of 4 points starting at index 5 ends at 8.
        d->end_points[c] = first + count - 1;
    }
    // A table that overflowed holds only the contours that fit: the glyph
    // would lose the rest, so refuse it with the table's status.
    int covered = contours ? d->end_points[contours - 1] + 1 : 0;
    int maxContours = (buffer->contour_table_size - 2) / 6;
    // Leftover points count as an overflow only when the table has no room for another contour;
    // 302 words hold (302 - 2) / 6 = 50.
    if (covered < buffer->point_count && contours >= maxContours) {
        pxb_clear_glyph_records(hint_set, description);
        return PXB_ERR_TABLE_FULL;
    }
    return PXB_OK;
}

// A null argument means that record is not wanted. The outputs are nulled first and set only after
// the fill succeeds, so a failure leaves the caller nothing to free.
int pxb_make_glyph_records(PXB_BUFFER* buffer, PXB_HINT_SET** hint_set, PXB_GLYPH_DESC** description)
{
    if (hint_set)
        *hint_set = nullptr;
    if (description)
        *description = nullptr;
    PXB_HINT_SET* h = nullptr;
    PXB_GLYPH_DESC* d = nullptr;
    if (hint_set && !(h = static_cast<PXB_HINT_SET*>(pxb_zalloc(sizeof(PXB_HINT_SET)))))
        return PXB_ERR_MEMORY;
    if (description && !(d = static_cast<PXB_GLYPH_DESC*>(pxb_zalloc(sizeof(PXB_GLYPH_DESC))))) {
        free_and_null(&h);
        return PXB_ERR_MEMORY;
    }
    int status = pxb_fill_glyph_records(buffer, h, d);
    if (status) {
        pxb_free_glyph_records(&h, &d);
        return status;
    }
    if (hint_set)
        *hint_set = h;
    if (description)
        *description = d;
    return PXB_OK;
}
