// The two records through which an outline is handed to the TrueType glyph
// encoder. The description points at the buffer's own arrays; each contour's
// last point repeats its start, and the encoder drops it.
#pragma once

#include "outline/pxb_buffer.h"

#include <cstdint>

struct PXB_HINT_GROUP;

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
    int16_t* reserved4;
    uint64_t reserved5;
    uint32_t hint_point_count;
    int16_t* kinds;             // the buffer's arrays, not copied
    float* x;
    float* y;
    uint32_t point_count2;
    PXB_HINT_GROUP* hint_groups; // null: no instructions
    void* reserved6;
};

struct PXB_HINT_SET {
    int16_t reserved1;
    int16_t set_index;
    int16_t* items;             // four zero items: the encoder reads set_index .. set_index + 3
    int16_t* items2;
    int16_t reserved2;
    int16_t call_flag;
    int32_t reserved3[8];
};

enum : int { PXB_HINT_ITEMS = 4 };

int pxb_make_glyph_records(PXB_BUFFER* buffer, PXB_HINT_SET** hint_set, PXB_GLYPH_DESC** description);
int pxb_fill_glyph_records(PXB_BUFFER* buffer, PXB_HINT_SET* hint_set, PXB_GLYPH_DESC* description);
void pxb_clear_glyph_records(PXB_HINT_SET* hint_set, PXB_GLYPH_DESC* description);
void pxb_free_glyph_records(PXB_HINT_SET** hint_set, PXB_GLYPH_DESC** description);
