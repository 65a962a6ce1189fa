// A small TrueType font whose 'glyf' boxes disagree with their points, as
// some shipped CJK fonts store them, with a redundant on-curve point (one
// that lies exactly between its two off-curve neighbours) and runs of
// off-curve points whose on-curve midpoints are only implied. Built byte by
// byte, so that no tool recomputes the stale boxes on the way.
#pragma once

#include "support/SfntBuilder.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace stale_box {

struct Point {
    int x, y;
    bool on;
};

// One glyph of the font: its points (one contour), the box stored in its
// header and its left side bearing in 'hmtx'.
struct Glyph {
    std::vector<Point> points;
    int storedXMin;
    int lsb;
    int advance = 700;
};

// The points' own smallest x.
inline int realXMin(const Glyph& g)
{
    int m = g.points.front().x;
    for (const Point& p : g.points)
        m = std::min(m, p.x);
    return m;
}

// A shape with straight and curved sides: point 3 is the redundant on-curve
// point between 2 and 4; 4, 5 and 6 are off-curve points in a row, so two
// on-curve points between them are implied.
inline std::vector<Point> shape(int dx = 0)
{
    return {{100 + dx, 0, true},   {500 + dx, 0, true},   {600 + dx, 200, false}, {550 + dx, 400, true},
            {500 + dx, 600, false}, {400 + dx, 700, false}, {200 + dx, 700, false}, {100 + dx, 600, true}};
}

// Glyph 1: the stored box starts 4 units right of the points and the
// bearing follows the stored box (the origin is at x = 0). Glyph 2: the
// stored box starts 4 units left of the points. Glyph 3: the bearing is the
// points' own while the box is stale (the origin is at x = 4). Glyph 4: the
// same shape with a true box.
inline std::vector<Glyph> glyphs()
{
    return {{shape(), 104, 104}, {shape(), 96, 96}, {shape(), 104, 100}, {shape(), 100, 100}};
}

inline std::vector<uint8_t> glyfBytes(const Glyph& g)
{
    vorna::test::Bytes b;
    int yMin = g.points.front().y, xMax = g.points.front().x, yMax = yMin;
    for (const Point& p : g.points) {
        yMin = std::min(yMin, p.y);
        xMax = std::max(xMax, p.x);
        yMax = std::max(yMax, p.y);
    }
    b.s16(1).s16(g.storedXMin).s16(yMin).s16(xMax).s16(yMax);
    b.u16(uint32_t(g.points.size() - 1));
    b.u16(0);  // no instructions
    for (const Point& p : g.points)
        b.u8(p.on ? 1 : 0);  // every delta in 16 bits
    int last = 0;
    for (const Point& p : g.points) {
        b.s16(p.x - last);
        last = p.x;
    }
    last = 0;
    for (const Point& p : g.points) {
        b.s16(p.y - last);
        last = p.y;
    }
    if (b.size() % 2)
        b.u8(0);
    return b.data();
}

// The font: an empty .notdef and the glyphs above, long 'loca'.
inline std::vector<uint8_t> font()
{
    using vorna::test::Bytes;
    using vorna::test::SfntBuilder;
    const std::vector<Glyph> all = glyphs();
    const uint16_t count = uint16_t(all.size() + 1);
    Bytes glyf, loca, hmtx;
    loca.u32(0);
    loca.u32(0);
    hmtx.u16(500).s16(0);
    for (const Glyph& g : all) {
        glyf.raw(glyfBytes(g));
        loca.u32(uint32_t(glyf.size()));
        hmtx.u16(uint32_t(g.advance)).s16(g.lsb);
    }
    Bytes maxp;
    maxp.raw(SfntBuilder::minimalMaxp(count, true));
    maxp.putU16(6, 16);  // maxPoints
    maxp.putU16(8, 1);   // maxContours
    SfntBuilder b;
    b.add("head", SfntBuilder::minimalHead(1000, 1))
        .add("hhea", SfntBuilder::minimalHhea(count))
        .add("maxp", maxp)
        .add("hmtx", hmtx)
        .add("loca", loca)
        .add("glyf", glyf)
        .sortTags(true);
    return b.build();
}

} // namespace stale_box
