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

} // namespace layouttest
