/*
 * Builds 'glyf' and 'loca' bytes in memory for tests and turns outline buffers back into plain
 * point lists to compare with. Glyph descriptions made from points or from components are joined
 * into the two tables, which the repository reader then parses. Going the other way, a buffer is
 * split into contours at its start points, with one reader for quadratic outlines and one for
 * cubic ones.
 */
#include "glyf_fixtures.h"

#include "glyphrepo/kgl_repository.h"
#include "outline/pxb_buffer.h"

#include <algorithm>
#include <cmath>

namespace gtest_glyf {

namespace {
// Big-endian; a negative value comes out as two's complement, so -2 gives FF FE. Bits above the
// low 16 are dropped without notice.
void put16(std::vector<uint8_t>& v, int value)
{
    v.push_back(uint8_t((value >> 8) & 0xFF));
    v.push_back(uint8_t(value & 0xFF));
}
void put32(std::vector<uint8_t>& v, uint32_t value)
{
    put16(v, int(value >> 16));
    put16(v, int(value & 0xFFFF));
}
} // namespace

std::vector<uint8_t> simpleGlyph(const std::vector<Contour>& contours, uint16_t instructionLength)
{
    std::vector<uint8_t> g;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    // The first point sets the box, so a glyph spanning 100..200 does not get an xMin of 0.
    // Without points the box stays all zero.
    bool first = true;
    for (const auto& c : contours)
        for (const Pt& p : c) {
            xMin = first ? p.x : std::min(xMin, p.x);
            yMin = first ? p.y : std::min(yMin, p.y);
            xMax = first ? p.x : std::max(xMax, p.x);
            yMax = first ? p.y : std::max(yMax, p.y);
            first = false;
        }
    put16(g, int(contours.size()));
    for (int v : {xMin, yMin, xMax, yMax})
        put16(g, v);
    // Starts at -1 because the format stores the index of each contour's last point: contours of 4
    // and 3 points give 3 and 6.
    int end = -1;
    for (const auto& c : contours) {
        end += int(c.size());
        put16(g, end);
    }
    put16(g, instructionLength);
    for (uint16_t i = 0; i < instructionLength; ++i)
        g.push_back(0xB0);  // PUSHB[0], never run
    std::vector<Pt> all;
    for (const auto& c : contours)
        all.insert(all.end(), c.begin(), c.end());
    for (const Pt& p : all)
        g.push_back(p.on ? 1 : 0);  // 16-bit deltas throughout
    // The deltas run on across contours, and all x come before all y, as the format has them.
    int px = 0, py = 0;
    for (const Pt& p : all) {
        put16(g, p.x - px);
        px = p.x;
    }
    for (const Pt& p : all) {
        put16(g, p.y - py);
        py = p.y;
    }
    if (g.size() % 2)
        g.push_back(0);
    return g;
}

std::vector<uint8_t> compositeGlyph(const std::vector<Component>& components)
{
    std::vector<uint8_t> g;
    put16(g, -1);
    for (int i = 0; i < 4; ++i)
        put16(g, 0);
    for (size_t i = 0; i < components.size(); ++i) {
        const Component& c = components[i];
        uint16_t flags = 0x0001;  // words
        if (c.xy)
            flags |= 0x0002;
        // A scale of 0 means none is written.
        if (c.scale != 0)
            flags |= 0x0008;
        if (i + 1 < components.size())
            flags |= 0x0020;
        put16(g, flags);
        put16(g, c.glyph);
        put16(g, c.arg1);
        put16(g, c.arg2);
        // 2.14 fixed point: 0.5 becomes 8192. The scale must stay below 2, as 2.0 would give
        // 32768, which reads back as -2.
        if (c.scale != 0)
            put16(g, int(std::lround(c.scale * 16384)));
    }
    return g;
}

GlyfTables tables(const std::vector<std::vector<uint8_t>>& glyphs)
{
    GlyfTables t;
    // One offset more than there are glyphs. Lengths 12, 0 and 20 give 0, 12, 12, 32; equal
    // neighbours mark an empty glyph.
    put32(t.loca, 0);
    for (const auto& g : glyphs) {
        t.glyf.insert(t.glyf.end(), g.begin(), g.end());
        put32(t.loca, uint32_t(t.glyf.size()));
    }
    return t;
}

KglRepository* repository(const std::vector<std::vector<uint8_t>>& glyphs)
{
    // These tables die on return, so the repository must not point into them.
    GlyfTables t = tables(glyphs);
    KglRepository* r = nullptr;
    int rc = kglReadGlyf(t.glyf.data(), int32_t(t.glyf.size()), t.loca.data(), int32_t(t.loca.size()), 1, &r);
    if (rc)
        kglFreeAll(&r);
    return r;
}

cfftest::Outline quadraticOutline(PXB_BUFFER* buffer)
{
    cfftest::Outline o;
    int n = pxb_point_count(buffer);
    const int16_t* k = pxb_point_kinds(buffer);
    const float* x = pxb_x_coords(buffer);
    const float* y = pxb_y_coords(buffer);
    for (int i = 0; i < n;) {
        int end = i + 1;
        while (end < n && k[end] != PXB_KIND_START)
            ++end;
        std::vector<cfftest::Point> pts;
        for (int j = i; j < end - 1; ++j)
            pts.push_back({x[j], y[j], k[j] != PXB_KIND_CONTROL});
        // The contour's last point closes it and is left out, but its kind tells whether the first
        // point is on the curve, which the start kind cannot.
        if (end - 1 > i)
            pts.front().on = k[end - 1] != PXB_KIND_CONTROL;
        else
            pts.push_back({x[i], y[i], true});
        o.contours.push_back(pts);
        i = end;
    }
    o.width = pxb_advance_width(buffer);
    return o;
}

// Unlike the quadratic reader, keeps every point, the closing one included.
cfftest::Outline cubicOutline(PXB_BUFFER* buffer)
{
    cfftest::Outline o;
    int n = pxb_point_count(buffer);
    const int16_t* k = pxb_point_kinds(buffer);
    const float* x = pxb_x_coords(buffer);
    const float* y = pxb_y_coords(buffer);
    for (int i = 0; i < n; ++i) {
        if (k[i] == PXB_KIND_START)
            o.contours.emplace_back();
        // Points ahead of any start point still get a contour.
        if (o.contours.empty())
            o.contours.emplace_back();
        o.contours.back().push_back({x[i], y[i], k[i] != PXB_KIND_CONTROL});
    }
    o.width = pxb_advance_width(buffer);
    return o;
}

} // namespace gtest_glyf
