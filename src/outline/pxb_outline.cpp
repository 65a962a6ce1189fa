/*
 * Collects contour points in one growing array and then turns them into the separately allocated
 * arrays of a glyph record. Points are accepted between pxb_begin and pxb_end, and the move, line
 * and control calls all go through append, which grows the array and needs a move first.
 * pxb_make_glyph_records splits the array at each move, folds closing points and computes the
 * bounding box. It reads the buffer without changing it, so the records own their memory
 * independently.
 */
#include "outline/pxb_outline.h"

#include <cmath>
#include <cstdlib>
#include <vector>

PXB_OUTLINE_BUFFER* pxb_new_buffer()
{
    return static_cast<PXB_OUTLINE_BUFFER*>(std::calloc(1, sizeof(PXB_OUTLINE_BUFFER)));
}

void pxb_free_buffer(PXB_OUTLINE_BUFFER** buffer)
{
    if (!buffer || !*buffer)
        return;
    std::free((*buffer)->points);
    std::free(*buffer);
    *buffer = nullptr;
}

void pxb_begin(PXB_OUTLINE_BUFFER* buffer)
{
    if (!buffer)
        return;
    // The point array and its capacity are kept for reuse, and charNumber and advanceWidth keep
    // their values too.
    buffer->count = 0;
    buffer->open = true;
}

void pxb_end(PXB_OUTLINE_BUFFER* buffer)
{
    if (buffer)
        buffer->open = false;
}

namespace {

int append(PXB_OUTLINE_BUFFER* buffer, float x, float y, int kind)
{
    // A point for a null or closed buffer is dropped and still reported as PXB_OK.
    if (!buffer || !buffer->open)
        return PXB_OK;
    if (kind != PXB_KIND_MOVE && (buffer->count == 0))
        return PXB_ERR_EMPTY_CONTOUR;  // no contour started
    if (buffer->count == buffer->capacity) {
        int32_t capacity = buffer->capacity ? buffer->capacity * 2 : 64;
        // The result goes into a local first, because on failure realloc leaves the old block in
        // place and the buffer must go on owning it. Capacity runs 64, 128, 256.
        auto* points = static_cast<PXB_POINT*>(std::realloc(buffer->points, sizeof(PXB_POINT) * size_t(capacity)));
        if (!points)
            return PXB_ERR_MEMORY;
        buffer->points = points;
        buffer->capacity = capacity;
    }
    buffer->points[buffer->count++] = {x, y, kind};
    return PXB_OK;
}

} // namespace

int pxb_move_to(PXB_OUTLINE_BUFFER* buffer, float x, float y) { return append(buffer, x, y, PXB_KIND_MOVE); }
int pxb_line_to(PXB_OUTLINE_BUFFER* buffer, float x, float y) { return append(buffer, x, y, PXB_KIND_LINE); }
int pxb_append_control(PXB_OUTLINE_BUFFER* buffer, float x, float y)
{
    return append(buffer, x, y, PXB_KIND_CONTROL);
}

int pxb_make_glyph_records(const PXB_OUTLINE_BUFFER* buffer, PXB_GLYPH_DESC** glyph, PXB_HINT_SET** hints)
{
    if (!glyph || !hints)
        return PXB_ERR_MEMORY;
    *glyph = static_cast<PXB_GLYPH_DESC*>(std::calloc(1, sizeof(PXB_GLYPH_DESC)));
    *hints = static_cast<PXB_HINT_SET*>(std::calloc(1, sizeof(PXB_HINT_SET)));
    if (!*glyph || !*hints) {
        pxb_free_glyph_records(glyph, hints);
        return PXB_ERR_MEMORY;
    }
    std::vector<PXB_POINT> points;
    std::vector<int32_t> ends;
    int32_t count = buffer ? buffer->count : 0;
    for (int32_t i = 0; i < count;) {
        int32_t end = i + 1;
        while (end < count && buffer->points[end].kind != PXB_KIND_MOVE)
            ++end;
        PXB_POINT first = buffer->points[i];
        first.kind = PXB_KIND_LINE;
        int32_t last = end - 1;
        // For a move to (0,0), a line to (9,0) and a control point at (0,0), the start becomes a
        // control point and two points remain. The test last > i keeps a contour of one point from
        // folding into itself.
        if (last > i && buffer->points[last].x == first.x && buffer->points[last].y == first.y) {
            first.kind = buffer->points[last].kind;
            --last;
        }
        points.push_back(first);
        for (int32_t k = i + 1; k <= last; ++k)
            points.push_back(buffer->points[k]);
        ends.push_back(int32_t(points.size()) - 1);
        i = end;
    }
    PXB_GLYPH_DESC* g = *glyph;
    g->charNumber = buffer ? buffer->charNumber : 0;
    g->advanceWidth = buffer ? buffer->advanceWidth : 0;
    g->numPoints = int32_t(points.size());
    g->numContours = int32_t(ends.size());
    // calloc of zero elements may return null, which would look like a failed allocation for an
    // empty glyph.
    size_t n = points.size() ? points.size() : 1;
    g->endPoints = static_cast<int32_t*>(std::calloc(ends.size() ? ends.size() : 1, sizeof(int32_t)));
    g->kinds = static_cast<int*>(std::calloc(n, sizeof(int)));
    g->x = static_cast<float*>(std::calloc(n, sizeof(float)));
    g->y = static_cast<float*>(std::calloc(n, sizeof(float)));
    if (!g->endPoints || !g->kinds || !g->x || !g->y) {
        pxb_free_glyph_records(glyph, hints);
        return PXB_ERR_MEMORY;
    }
    for (size_t i = 0; i < ends.size(); ++i)
        g->endPoints[i] = ends[i];
    for (size_t i = 0; i < points.size(); ++i) {
        g->kinds[i] = points[i].kind;
        g->x[i] = points[i].x;
        g->y[i] = points[i].y;
        int32_t x = int32_t(std::lround(points[i].x)), y = int32_t(std::lround(points[i].y));
        // The first point seeds the box; the zeros from calloc would otherwise pull it to the
        // origin.
        if (i == 0 || x < g->xMin) g->xMin = x;
        if (i == 0 || y < g->yMin) g->yMin = y;
        if (i == 0 || x > g->xMax) g->xMax = x;
        if (i == 0 || y > g->yMax) g->yMax = y;
    }
    g->leftSideBearing = g->xMin;
    return PXB_OK;
}

void pxb_free_glyph_records(PXB_GLYPH_DESC** glyph, PXB_HINT_SET** hints)
{
    if (glyph && *glyph) {
        std::free((*glyph)->endPoints);
        std::free((*glyph)->kinds);
        std::free((*glyph)->x);
        std::free((*glyph)->y);
        std::free(*glyph);
        *glyph = nullptr;
    }
    if (hints && *hints) {
        std::free(*hints);
        *hints = nullptr;
    }
}
