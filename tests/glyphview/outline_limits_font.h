// A small TrueType font whose glyphs meet the limits of an outline, built
// byte by byte.
#pragma once

#include "support/SfntBuilder.h"

#include <cstdint>
#include <vector>

namespace outline_limits {

// A font whose glyphs meet the limits of an outline: a square (glyph 1), a
// chain of composites each holding the one before (glyph 1 + d nests d
// levels deep, up to 40), a simple glyph of 30,010 points and a tree of
// composites that doubles the square at each of 16 levels (the last).
constexpr int deepestNesting = 40;
constexpr int bigGlyphPoints = 30010;
constexpr int doublingLevels = 16;

inline std::vector<uint8_t> font()
{
    using vorna::test::Bytes;
    using vorna::test::SfntBuilder;
    std::vector<Bytes> glyphs(1);
    Bytes square;
    square.s16(1).s16(100).s16(0).s16(500).s16(400).u16(3).u16(0);
    for (int i = 0; i < 4; ++i)
        square.u8(1);
    square.s16(100).s16(400).s16(0).s16(-400);  // x: 100 500 500 100
    square.s16(0).s16(0).s16(400).s16(0);       // y: 0 0 400 400
    glyphs.push_back(square);
    for (int d = 1; d <= deepestNesting; ++d) {
        Bytes composite;
        composite.s16(-1).s16(100).s16(0).s16(500).s16(400);
        composite.u16(0x0001 | 0x0002).u16(uint32_t(d)).s16(0).s16(0);  // words, x/y offsets
        glyphs.push_back(composite);
    }
    // The square once more, its edges walked by on-curve points a unit or
    // none apart: valid and inked like any glyph (FreeType renders it),
    // only long.
    Bytes big;
    big.s16(1).s16(100).s16(0).s16(500).s16(400).u16(bigGlyphPoints - 1).u16(0);
    for (int i = 0; i < bigGlyphPoints; ++i)
        big.u8(1);
    constexpr int side = 400;
    std::vector<int> xs, ys;
    for (int i = 0; i < bigGlyphPoints; ++i) {
        const int along = int(int64_t(i) * 4 * side / bigGlyphPoints);  // 0 .. 1599 around the square
        const int edge = along / side, at = along % side;
        const int x[] = {at, side, side - at, 0};
        const int y[] = {0, at, side, side - at};
        xs.push_back(100 + x[edge]);
        ys.push_back(y[edge]);
    }
    for (int i = 0; i < bigGlyphPoints; ++i)
        big.s16(xs[size_t(i)] - (i ? xs[size_t(i) - 1] : 0));
    for (int i = 0; i < bigGlyphPoints; ++i)
        big.s16(ys[size_t(i)] - (i ? ys[size_t(i) - 1] : 0));
    glyphs.push_back(big);
    // A tree that doubles at every level: 2^16 squares at the last.
    for (int level = 1; level <= doublingLevels; ++level) {
        const uint32_t below = level == 1 ? 1u : uint32_t(glyphs.size() - 1);
        Bytes composite;
        composite.s16(-1).s16(100).s16(0).s16(500).s16(400);
        composite.u16(0x0001 | 0x0002 | 0x0020).u16(below).s16(0).s16(0);
        composite.u16(0x0001 | 0x0002).u16(below).s16(0).s16(0);
        glyphs.push_back(composite);
    }

    Bytes glyf, loca, hmtx;
    loca.u32(0);
    for (const Bytes& g : glyphs) {
        glyf.raw(g.data());
        glyf.pad4();
        loca.u32(uint32_t(glyf.size()));
        hmtx.u16(600).s16(g.size() >= 4 ? int16_t(uint16_t(g.data()[2] << 8 | g.data()[3])) : 0);
    }
    const uint16_t count = uint16_t(glyphs.size());
    Bytes maxp;
    maxp.raw(SfntBuilder::minimalMaxp(count, true));
    maxp.putU16(6, bigGlyphPoints);  // maxPoints
    maxp.putU16(8, 1);               // maxContours
    maxp.putU16(10, 4);              // maxCompositePoints
    maxp.putU16(12, 1);              // maxCompositeContours
    maxp.putU16(28, 2);              // maxComponentElements
    maxp.putU16(30, deepestNesting); // maxComponentDepth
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

} // namespace outline_limits
