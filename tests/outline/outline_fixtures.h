// Small hand-made outlines for the outline library's tests.
#pragma once

#include "outline/pxb_buffer.h"
#include "outline/pxb_build.h"

#include <algorithm>
#include <memory>
#include <vector>

struct BufferDeleter {
    void operator()(PXB_BUFFER* b) const { pxb_delete(&b); }
};
using Buffer = std::unique_ptr<PXB_BUFFER, BufferDeleter>;

inline Buffer newBuffer() { return Buffer(pxb_new()); }

struct Pt {
    float x, y;
};

// A closed polygon drawn through the builder.
inline void drawPolygon(PXB_BUFFER* b, const std::vector<Pt>& pts)
{
    pxb_move_to(b, pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i)
        pxb_line_to(b, pts[i].x, pts[i].y);
}

// Square of side s at (x, y), counter-clockwise unless cw.
inline void drawSquare(PXB_BUFFER* b, float x, float y, float s, bool cw = false)
{
    if (cw)
        drawPolygon(b, {{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}});
    else
        drawPolygon(b, {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}});
}

inline Buffer squareBuffer(float x = 0, float y = 0, float s = 100, bool cw = false)
{
    Buffer b = newBuffer();
    pxb_begin(b.get());
    drawSquare(b.get(), x, y, s, cw);
    pxb_end(b.get());
    return b;
}

// A circle of radius r about (cx, cy) as four cubic quarter arcs, ccw.
inline void drawCircle(PXB_BUFFER* b, float cx, float cy, float r)
{
    const float k = 0.5522847f * r;
    pxb_move_to(b, cx + r, cy);
    pxb_curve_to(b, cx + r, cy + k, cx + k, cy + r, cx, cy + r);
    pxb_curve_to(b, cx - k, cy + r, cx - r, cy + k, cx - r, cy);
    pxb_curve_to(b, cx - r, cy - k, cx - k, cy - r, cx, cy - r);
    pxb_curve_to(b, cx + k, cy - r, cx + r, cy - k, cx + r, cy);
}

inline Buffer circleBuffer(float r = 100)
{
    Buffer b = newBuffer();
    pxb_begin(b.get());
    drawCircle(b.get(), 0, 0, r);
    pxb_end(b.get());
    pxb_set_outline_kind(b.get(), PXB_OUTLINE_CUBIC);
    return b;
}

// A quadratic 'o': an outer ring of eight off-curve points (all implied
// on-curve points) and an inner one drawn clockwise, TrueType style: a
// contour starting off the curve repeats its start with kind 14.
inline void drawQuadRing(PXB_BUFFER* b, float cx, float cy, float r, bool cw)
{
    const float k = 0.41421356f * r;
    std::vector<Pt> pts = {{cx + r, cy + k}, {cx + k, cy + r}, {cx - k, cy + r}, {cx - r, cy + k},
                           {cx - r, cy - k}, {cx - k, cy - r}, {cx + k, cy - r}, {cx + r, cy - k}};
    if (cw)
        std::reverse(pts.begin(), pts.end());
    pxb_move_to(b, pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i)
        pxb_append_control(b, pts[i].x, pts[i].y);
    pxb_append_control(b, pts[0].x, pts[0].y);
}

inline Buffer quadOBuffer()
{
    Buffer b = newBuffer();
    pxb_begin(b.get());
    drawQuadRing(b.get(), 300, 300, 300, false);
    drawQuadRing(b.get(), 300, 300, 200, true);
    pxb_end(b.get());
    pxb_set_outline_kind(b.get(), PXB_OUTLINE_QUADRATIC);
    return b;
}

inline std::vector<int16_t> kindsOf(PXB_BUFFER* b)
{
    return std::vector<int16_t>(b->kinds, b->kinds + b->point_count);
}

inline std::vector<int16_t> tableOf(PXB_BUFFER* b, int words)
{
    return std::vector<int16_t>(b->contour_table, b->contour_table + words);
}
