// Small 'GSUB' and 'GPOS' tables for the layout node tests: one script
// ('latn' with a 'TRK ' language system), one feature over every lookup, and
// lookups made of the subtables a test gives.
#pragma once

#include "../fontfile/fontfile_fixtures.h"

#include "fontfile/QZEBffOTFMainNode.h"
#include "layouttables/layoutTableNodes.h"
#include "support/SfntBuilder.h"

#include <QTemporaryDir>

#include <string>
#include <vector>

namespace layout_test {

using vorna::test::Bytes;

struct Lookup {
    uint16_t type;
    uint16_t flag;
    std::vector<std::vector<uint8_t>> subtables;
};

struct LayoutShape {
    bool defaultLangSys = true;
    const char* featureTag = "liga";
    uint16_t featureParams = 0;
};

inline std::vector<uint8_t> layoutTable(const std::vector<Lookup>& lookups, const LayoutShape& shape = {})
{
    const uint16_t n = uint16_t(lookups.size());
    Bytes b;
    // Header; the lists follow at fixed places.
    b.u32(0x00010000).u16(10).u16(36).u16(0);
    // ScriptList at 10, its script at 18, the language system at 28.
    b.u16(1).tag("latn").u16(8);
    b.u16(shape.defaultLangSys ? 10 : 0).u16(1).tag("TRK ").u16(10);
    b.u16(0).u16(0xFFFF).u16(1).u16(0);
    // FeatureList at 36, the feature at 44; zeros behind it hold the place
    // of parameters (an offset of 12 falls in them).
    b.u16(1).tag(shape.featureTag).u16(8);
    b.u16(shape.featureParams).u16(n);
    for (uint16_t i = 0; i < n; ++i)
        b.u16(i);
    b.zeros(24);
    const size_t lookupList = b.size();
    b.putU16(8, uint32_t(lookupList));
    b.u16(n);
    const size_t offsets = b.size();
    b.zeros(2 * n);
    for (uint16_t i = 0; i < n; ++i) {
        const Lookup& l = lookups[i];
        const size_t at = b.size();
        b.putU16(offsets + 2 * i, uint32_t(at - lookupList));
        b.u16(l.type).u16(l.flag).u16(uint16_t(l.subtables.size()));
        const size_t subOffsets = b.size();
        b.zeros(2 * l.subtables.size());
        for (size_t s = 0; s < l.subtables.size(); ++s) {
            b.putU16(subOffsets + 2 * s, uint32_t(b.size() - at));
            b.raw(l.subtables[s]);
        }
    }
    return b;
}

// Single substitution, format 1 (glyph + delta) or 2 (glyph -> substitute).
inline std::vector<uint8_t> singleSubst(uint16_t format, uint16_t glyph, uint16_t value)
{
    Bytes b;
    if (format == 1)
        b.u16(1).u16(6).u16(value).u16(1).u16(1).u16(glyph);
    else
        b.u16(2).u16(8).u16(1).u16(value).u16(1).u16(1).u16(glyph);
    return b;
}

// Extension subtable wrapping a subtable of another lookup type.
inline std::vector<uint8_t> extension(uint16_t type, const std::vector<uint8_t>& wrapped)
{
    Bytes b;
    b.u16(1).u16(type).u32(8).raw(wrapped);
    return b;
}

// A subtable that is only a format word and a coverage of one glyph.
inline std::vector<uint8_t> formatOnly(uint16_t format)
{
    Bytes b;
    b.u16(format).u16(6).u16(0).u16(1).u16(1).u16(1);
    return b;
}

// Single adjustment, format 1: one glyph, its advance changed.
inline std::vector<uint8_t> singlePos(uint16_t glyph, int16_t xAdvance)
{
    Bytes b;
    b.u16(1).u16(8).u16(0x0004).s16(xAdvance).u16(1).u16(1).u16(glyph);
    return b;
}

// Pair adjustment, format 1, whose first glyphs 1..firsts all share one
// pair set of seconds pairs. Written out unshared it outgrows 16-bit offsets.
inline std::vector<uint8_t> sharedPairPos(uint16_t firsts, uint16_t seconds)
{
    Bytes b;
    const uint32_t coverage = 10 + 2u * firsts;
    const uint32_t pairSet = coverage + 10;
    b.u16(1).u16(coverage).u16(0x0004).u16(0).u16(firsts);
    for (uint16_t i = 0; i < firsts; ++i)
        b.u16(pairSet);
    b.u16(2).u16(1).u16(1).u16(firsts).u16(0);
    b.u16(seconds);
    for (uint16_t i = 0; i < seconds; ++i)
        b.u16(uint16_t(i + 1)).s16(-10);
    return b;
}

// A font file with the given extra tables, opened through the file node.
struct LayoutFont {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<QZEBffOTF> file;

    explicit LayoutFont(const std::vector<vorna::test::SfntTable>& tables, uint16_t numGlyphs = 400)
    {
        registerLayoutTableNodes();
        path = dir.filePath("layout.ttf");
        fontfile_test::writeFile(path, fontfile_test::minimalFont(tables, numGlyphs));
        file = fontfile_test::open(path);
    }
};

} // namespace layout_test
