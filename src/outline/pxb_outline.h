// Outline buffer: contours built point by point (a move starts a contour,
// line and control points extend it), and the glyph records made from it for
// the TrueType glyph encoder.
#pragma once

#include <cstdint>

enum : int {
    PXB_KIND_MOVE = 12,
    PXB_KIND_LINE = 13,
    PXB_KIND_CONTROL = 14,
};

enum : int {
    PXB_OK = 0,
    PXB_ERR_MEMORY = 100,
    PXB_ERR_EMPTY_CONTOUR = 109,
};

struct PXB_POINT {
    float x;
    float y;
    int kind;
};

struct PXB_OUTLINE_BUFFER {
    bool open;               // accepts points while building
    int32_t count;
    int32_t capacity;
    PXB_POINT* points;
    int32_t charNumber;
    int32_t advanceWidth;
};

// The glyph as the encoder takes it: contours of on- and off-curve points.
struct PXB_GLYPH_DESC {
    int32_t charNumber;
    int32_t numPoints;
    int32_t advanceWidth;
    int32_t leftSideBearing;
    int32_t xMin, yMin, xMax, yMax;
    int32_t numContours;
    int32_t* endPoints;      // last point index of each contour
    int* kinds;              // PXB_KIND_LINE (on curve) or PXB_KIND_CONTROL per point
    float* x;
    float* y;
};

struct PXB_HINT_SET {
    int32_t count;           // no hints are made here
};

PXB_OUTLINE_BUFFER* pxb_new_buffer();
void pxb_free_buffer(PXB_OUTLINE_BUFFER** buffer);
void pxb_begin(PXB_OUTLINE_BUFFER* buffer);   // empties and opens for building
void pxb_end(PXB_OUTLINE_BUFFER* buffer);     // closes for building

int pxb_move_to(PXB_OUTLINE_BUFFER* buffer, float x, float y);
int pxb_line_to(PXB_OUTLINE_BUFFER* buffer, float x, float y);
int pxb_append_control(PXB_OUTLINE_BUFFER* buffer, float x, float y);

// A closing point at the contour's start position is folded into the start
// point, whose on-curve state it gives.
int pxb_make_glyph_records(const PXB_OUTLINE_BUFFER* buffer, PXB_GLYPH_DESC** glyph, PXB_HINT_SET** hints);
void pxb_free_glyph_records(PXB_GLYPH_DESC** glyph, PXB_HINT_SET** hints);
