// Helpers of the layout tests: table bytes of real fonts and collections,
// read straight from the file's table directory.
#pragma once

#include "support/SfntBuilder.h"
#include "support/TestFonts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace layouttest {

inline uint32_t be32(const std::vector<uint8_t>& d, size_t at)
{
    if (at + 4 > d.size())
        return 0;
    return (uint32_t(d[at]) << 24) | (uint32_t(d[at + 1]) << 16) | (uint32_t(d[at + 2]) << 8) | d[at + 3];
}

inline uint16_t be16(const std::vector<uint8_t>& d, size_t at)
{
    if (at + 2 > d.size())
        return 0;
    return static_cast<uint16_t>((d[at] << 8) | d[at + 1]);
}

// Offsets of the fonts in a file: one (0) for an sfnt file, all for a collection.
inline std::vector<uint32_t> fontOffsets(const std::vector<uint8_t>& file)
{
    if (be32(file, 0) != 0x74746366) // 'ttcf'
        return {0};
    std::vector<uint32_t> out;
    uint32_t n = be32(file, 8);
    for (uint32_t i = 0; i < n && i < 64; ++i)
        out.push_back(be32(file, 12 + 4 * i));
    return out;
}

// The bytes of one table of the font at fontOffset; empty when absent.
inline std::vector<uint8_t> tableOf(const std::vector<uint8_t>& file, uint32_t fontOffset, const char* tag)
{
    uint16_t n = be16(file, fontOffset + 4);
    uint32_t want = (uint32_t(uint8_t(tag[0])) << 24) | (uint32_t(uint8_t(tag[1])) << 16)
                  | (uint32_t(uint8_t(tag[2])) << 8) | uint8_t(tag[3]);
    for (uint16_t i = 0; i < n; ++i) {
        size_t rec = fontOffset + 12 + 16 * size_t(i);
        if (be32(file, rec) != want)
            continue;
        uint32_t off = be32(file, rec + 8), len = be32(file, rec + 12);
        if (uint64_t(off) + len > file.size())
            return {};
        return std::vector<uint8_t>(file.begin() + off, file.begin() + off + len);
    }
    return {};
}

inline uint16_t numGlyphs(const std::vector<uint8_t>& file, uint32_t fontOffset)
{
    std::vector<uint8_t> maxp = tableOf(file, fontOffset, "maxp");
    return be16(maxp, 4);
}

struct FontTables {
    std::string name;
    uint16_t glyphs = 0;
    std::vector<uint8_t> gsub, gpos, gdef, base;
};

// The layout tables of every font in the named files.
inline std::vector<FontTables> layoutFonts(const std::vector<std::string>& files)
{
    std::vector<FontTables> out;
    for (const std::string& f : files) {
        std::string path = vorna::test::fontPath(f);
        if (path.empty())
            continue;
        std::vector<uint8_t> file = vorna::test::readFile(path);
        std::vector<uint32_t> offsets = fontOffsets(file);
        for (size_t i = 0; i < offsets.size(); ++i) {
            FontTables t;
            t.name = f + "#" + std::to_string(i);
            t.glyphs = numGlyphs(file, offsets[i]);
            t.gsub = tableOf(file, offsets[i], "GSUB");
            t.gpos = tableOf(file, offsets[i], "GPOS");
            t.gdef = tableOf(file, offsets[i], "GDEF");
            t.base = tableOf(file, offsets[i], "BASE");
            out.push_back(std::move(t));
        }
    }
    return out;
}

struct TestLookup {
    uint16_t type;
    uint16_t flag;
    std::vector<vorna::test::Bytes> subtables;
};

// A GSUB or GPOS table: one script 'latn' without a default language system
// and one language system 'TRK ' using feature 0, one feature using every
// lookup, then the lookups with their subtables in order.
inline std::vector<uint8_t> layoutTable(const std::vector<TestLookup>& lookups)
{
    vorna::test::Bytes t;
    t.u32(0x00010000).u16(10).u16(0).u16(0);
    t.u16(1).tag("latn").u16(8);                        // script list at 10
    t.u16(0).u16(1).tag("TRK ").u16(10);                // script at 18
    t.u16(0).u16(0xFFFF).u16(1).u16(0);                 // language system at 28
    t.putU16(6, static_cast<uint32_t>(t.size()));
    t.u16(1).tag("test").u16(8);                        // feature list
    t.u16(0).u16(static_cast<uint32_t>(lookups.size()));
    for (size_t i = 0; i < lookups.size(); ++i)
        t.u16(static_cast<uint32_t>(i));
    size_t list = t.size();
    t.putU16(8, static_cast<uint32_t>(list));
    t.u16(static_cast<uint32_t>(lookups.size()));
    t.zeros(2 * lookups.size());
    for (size_t i = 0; i < lookups.size(); ++i) {
        size_t lookup = t.size();
        t.putU16(list + 2 + 2 * i, static_cast<uint32_t>(lookup - list));
        const TestLookup& lk = lookups[i];
        t.u16(lk.type).u16(lk.flag).u16(static_cast<uint32_t>(lk.subtables.size()));
        size_t offsets = t.size();
        t.zeros(2 * lk.subtables.size());
        for (size_t j = 0; j < lk.subtables.size(); ++j) {
            t.putU16(offsets + 2 * j, static_cast<uint32_t>(t.size() - lookup));
            t.raw(lk.subtables[j].data());
        }
    }
    return t.data();
}

// An extension subtable wrapping the given subtable right behind it.
inline vorna::test::Bytes extension(uint16_t type, const vorna::test::Bytes& inner)
{
    vorna::test::Bytes b;
    b.u16(1).u16(type).u32(8).raw(inner.data());
    return b;
}

} // namespace layouttest
