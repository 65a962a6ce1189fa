// The two records through which an outline is handed to the TrueType glyph
// encoder. The description points at the buffer's own arrays; each contour's
// last point repeats its start, and the encoder drops it.
#pragma once

#include "outline/pxb_buffer.h"

#include <cstdint>

// The hint table's records belong to the TrueType instruction generator of
// the glyph repository; the outline library only carries the pointer.
struct TthHintRecord;
struct PXB_HINT_SET;

// Records in a hint table: a description either carries all of them or none.
enum : int { PXB_HINT_TABLE_RECORDS = 26 };

struct PXB_GLYPH_DESC {
    uint32_t char_number;
    uint32_t reserved1;
    uint32_t point_count;       // closing points included
    float advance_width;
    float left_side_bearing;
    float reserved2[2];
    float xmin, xmax, ymin, ymax;
    uint32_t contour_count;
    int32_t* end_points;        // per contour: 0-based index of its last point
    uint32_t reserved3;
    int16_t* contour_groups;    // per contour, or null; read by the hint text writer only
    uint64_t reserved5;
    uint32_t hint_point_count;  // equal to point_count
    int16_t* kinds;             // the buffer's arrays, not copied
    float* x;
    float* y;
    uint32_t point_count2;
    TthHintRecord* hint_table;  // PXB_HINT_TABLE_RECORDS records, or null: no instructions
    PXB_HINT_SET* zone_set;     // heights the hints compare with, or null: no zones
};

// Stems and zone heights of a font. The control value table holds the
// heights at 0 .. height_count - 1 and stem s at height_count + s.
struct PXB_HINT_SET {
    int16_t reserved1;
    int16_t stem_count;
    // The stem values: stem_count stems, then y and x single width (font
    // units) and y and x minimum distance (26.6 pixels): stem_count + 4 values.
    int16_t* items;
    // The hint text writer's stem slots; entries stem_count and stem_count + 1
    // are the y and x single-width cut-ins (26.6 pixels).
    int16_t* stem_slots;
    int16_t reserved2;
    int16_t height_count;
    int16_t* heights;           // height_count zone heights, font units
    int16_t* height_slots;      // height_count values, read by the hint text writer
    int32_t reserved3[4];
};

// The builder's empty set: four zeros behind no stems.
enum : int { PXB_HINT_ITEMS = 4 };

int pxb_make_glyph_records(PXB_BUFFER* buffer, PXB_HINT_SET** hint_set, PXB_GLYPH_DESC** description);
int pxb_fill_glyph_records(PXB_BUFFER* buffer, PXB_HINT_SET* hint_set, PXB_GLYPH_DESC* description);
void pxb_clear_glyph_records(PXB_HINT_SET* hint_set, PXB_GLYPH_DESC* description);
void pxb_free_glyph_records(PXB_HINT_SET** hint_set, PXB_GLYPH_DESC** description);
