/*
 * Serialises tables into big-endian sfnt files and collections, and reads and writes whole files.
 * Table contents are gathered in a Bytes and handed to a SfntBuilder, whose build() first computes
 * the offsets, then writes the directory from them, then the padded data in the same order.
 * buildCollection() takes the output of build() apart again and repeats that layout with offsets
 * counted from the start of the collection.
 */
#include "support/SfntBuilder.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace vorna::test {

// Keeps only the low byte; the wider writers pass shifted values and rely on that.
Bytes& Bytes::u8(uint32_t v) { data_.push_back(static_cast<uint8_t>(v)); return *this; }
Bytes& Bytes::u16(uint32_t v) { u8(v >> 8); return u8(v); }
Bytes& Bytes::u24(uint32_t v) { u8(v >> 16); u8(v >> 8); return u8(v); }
Bytes& Bytes::u32(uint32_t v) { u16(v >> 16); return u16(v); }

// Stops at the terminating zero, so "cvt" is written as "cvt " and characters after the fourth are
// dropped.
Bytes& Bytes::tag(const char* t)
{
    size_t n = 0;
    for (; n < 4 && t[n]; ++n)
        u8(static_cast<uint8_t>(t[n]));
    for (; n < 4; ++n)
        u8(' ');
    return *this;
}

// b must not be this writer's own data: insert() needs a range from outside the vector.
Bytes& Bytes::raw(const std::vector<uint8_t>& b)
{
    data_.insert(data_.end(), b.begin(), b.end());
    return *this;
}

Bytes& Bytes::zeros(size_t n) { data_.insert(data_.end(), n, 0); return *this; }

Bytes& Bytes::pad4()
{
    while (data_.size() % 4)
        data_.push_back(0);
    return *this;
}

// at() throws for a position not written yet, so patching can't lengthen the data.
void Bytes::putU16(size_t at, uint32_t v)
{
    data_.at(at) = static_cast<uint8_t>(v >> 8);
    data_.at(at + 1) = static_cast<uint8_t>(v);
}

void Bytes::putU32(size_t at, uint32_t v)
{
    putU16(at, v >> 16);
    putU16(at + 2, v);
}

// Sums big-endian 32-bit words modulo 2^32. Missing bytes at the end count as zero, so padding
// doesn't change the result: 01 02 03 04 05 gives 0x01020304 + 0x05000000 = 0x06020304.
uint32_t checksum(const std::vector<uint8_t>& data)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < data.size(); i += 4) {
        uint32_t w = 0;
        for (size_t k = 0; k < 4; ++k)
            w = (w << 8) | (i + k < data.size() ? data[i + k] : 0);
        sum += w;
    }
    return sum;
}

// Blank padded like Bytes::tag, so the sort order agrees with the bytes written.
static uint32_t tagValue(const std::string& t)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<uint8_t>(i < t.size() ? t[i] : ' ');
    return v;
}

SfntBuilder& SfntBuilder::add(const std::string& tag, const std::vector<uint8_t>& data)
{
    tables_.push_back({tag, data});
    return *this;
}

// Lays out one font's offset table and directory starting at `base` in a file
// whose tables already have offsets in `offsets` (absolute).
static void writeDirectory(Bytes& out, uint32_t version, const std::vector<SfntTable>& tables,
                           const std::vector<uint32_t>& offsets)
{
    uint16_t n = static_cast<uint16_t>(tables.size());
    uint16_t pow2 = 1, log2 = 0;
    // Finds the largest power of two not above n. Ten tables give pow2 8 and log2 3, hence
    // searchRange 128 and a last field of 160 - 128 = 32; no tables give zeros throughout.
    while (n && pow2 * 2 <= n) { pow2 *= 2; ++log2; }
    uint16_t searchRange = n ? pow2 * 16 : 0;
    out.u32(version).u16(n).u16(searchRange).u16(n ? log2 : 0).u16(n * 16 - searchRange);
    for (size_t i = 0; i < tables.size(); ++i)
        out.tag(tables[i].tag.c_str()).u32(checksum(tables[i].data)).u32(offsets[i])
            .u32(static_cast<uint32_t>(tables[i].data.size()));
}

static std::vector<SfntTable> ordered(const std::vector<SfntTable>& tables, bool sort)
{
    std::vector<SfntTable> t = tables;
    // Stable, so tables with equal tags stay in the order they were added.
    if (sort)
        std::stable_sort(t.begin(), t.end(), [](const SfntTable& a, const SfntTable& b) {
            return tagValue(a.tag) < tagValue(b.tag);
        });
    return t;
}

std::vector<uint8_t> SfntBuilder::build() const
{
    std::vector<SfntTable> tables = ordered(tables_, sort_);
    std::vector<uint32_t> offsets;
    // Data starts behind the 12-byte header and 16 bytes a table. With three tables the first lies
    // at 60; if it has 54 bytes it takes up 56, and the next lies at 116. This rounding must match
    // pad4() below.
    uint32_t pos = 12 + 16 * static_cast<uint32_t>(tables.size());
    for (const SfntTable& t : tables) {
        offsets.push_back(pos);
        pos += (static_cast<uint32_t>(t.data.size()) + 3) & ~3u;
    }
    Bytes out;
    writeDirectory(out, version_, tables, offsets);
    for (const SfntTable& t : tables)
        out.raw(t.data).pad4();
    return out.data();
}

std::vector<uint8_t> buildCollection(const std::vector<SfntBuilder>& fonts, bool share)
{
    // Each builder is rebuilt here so that table offsets are absolute.
    struct Font { uint32_t version; std::vector<SfntTable> tables; };
    std::vector<Font> list;
    for (const SfntBuilder& b : fonts) {
        // Recover the tables by parsing the builder's own output.
        std::vector<uint8_t> file = b.build();
        Font f;
        f.version = (uint32_t(file[0]) << 24) | (file[1] << 16) | (file[2] << 8) | file[3];
        uint16_t n = static_cast<uint16_t>((file[4] << 8) | file[5]);
        for (uint16_t i = 0; i < n; ++i) {
            const uint8_t* r = &file[12 + 16 * i];
            auto get = [](const uint8_t* p) {
                return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
            };
            // len excludes the padding, so tables are later compared by their real content.
            uint32_t off = get(r + 8), len = get(r + 12);
            f.tables.push_back({std::string(reinterpret_cast<const char*>(r), 4),
                                std::vector<uint8_t>(file.begin() + off, file.begin() + off + len)});
        }
        list.push_back(std::move(f));
    }

    uint32_t numFonts = static_cast<uint32_t>(list.size());
    // The header and font offsets come first, then all directories, then the data. Two fonts of
    // three tables each have directories at 20 and 80 and data from 140.
    uint32_t pos = 12 + 4 * numFonts;
    std::vector<uint32_t> fontOffsets;
    for (const Font& f : list) {
        fontOffsets.push_back(pos);
        pos += 12 + 16 * static_cast<uint32_t>(f.tables.size());
    }
    // Place table data, sharing identical blocks.
    std::map<std::vector<uint8_t>, uint32_t> placed;
    std::vector<std::vector<uint32_t>> offsets(list.size());
    std::vector<std::vector<uint8_t>> blocks;
    for (size_t i = 0; i < list.size(); ++i)
        for (const SfntTable& t : list[i].tables) {
            // The key is the content alone, so tables with different tags, or within one font, can
            // share a block too. Without share the lookup is skipped and each table gets its own
            // block.
            auto it = share ? placed.find(t.data) : placed.end();
            if (it != placed.end()) {
                offsets[i].push_back(it->second);
                continue;
            }
            offsets[i].push_back(pos);
            placed[t.data] = pos;
            blocks.push_back(t.data);
            pos += (static_cast<uint32_t>(t.data.size()) + 3) & ~3u;
        }

    Bytes out;
    out.tag("ttcf").u32(0x00010000).u32(numFonts);
    for (uint32_t off : fontOffsets)
        out.u32(off);
    for (size_t i = 0; i < list.size(); ++i)
        writeDirectory(out, list[i].version, list[i].tables, offsets[i]);
    // Blocks were collected in the order their positions were given out, so writing them in turn
    // puts each at its recorded offset.
    for (const std::vector<uint8_t>& b : blocks)
        out.raw(b).pad4();
    return out.data();
}

std::vector<uint8_t> SfntBuilder::minimalHead(uint16_t unitsPerEm, int16_t indexToLocFormat)
{
    Bytes b;
    b.u32(0x00010000).u32(0x00010000).u32(0).u32(0x5F0F3CF5) // version, revision, adj, magic
        .u16(0).u16(unitsPerEm)                                // flags, unitsPerEm
        .u32(0).u32(0).u32(0).u32(0)                           // created, modified
        .s16(0).s16(0).s16(0).s16(0)                           // bbox
        .u16(0).u16(8).s16(2).s16(indexToLocFormat).s16(0);
    return b.data();
}

std::vector<uint8_t> SfntBuilder::minimalHhea(uint16_t numberOfHMetrics)
{
    Bytes b;
    b.u32(0x00010000).s16(800).s16(-200).s16(0).u16(500);
    // Covers the side bearings, extent, caret and reserved fields: 12 + 20 + 4 makes the 36 bytes.
    b.zeros(20);
    b.s16(0).u16(numberOfHMetrics);
    return b.data();
}

std::vector<uint8_t> SfntBuilder::minimalMaxp(uint16_t numGlyphs, bool version1)
{
    Bytes b;
    // Version 0.5 ends after numGlyphs, at 6 bytes; version 1.0 has 26 more, left zero here.
    b.u32(version1 ? 0x00010000 : 0x00005000).u16(numGlyphs);
    if (version1)
        b.zeros(26);
    return b.data();
}

SfntBuilder SfntBuilder::minimalFont(uint16_t numGlyphs)
{
    SfntBuilder b;
    // The 'hhea' keeps its default of one metric whatever numGlyphs is.
    b.add("head", minimalHead()).add("hhea", minimalHhea()).add("maxp", minimalMaxp(numGlyphs));
    b.sortTags(true);
    return b;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& data)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // fclose() comes first so that the file is closed after a short write too; it also flushes, so
    // its failure means lost data.
    return std::fclose(f) == 0 && ok;
}

// An empty result means either an empty file or one that could not be opened.
std::vector<uint8_t> readFile(const std::string& path)
{
    std::vector<uint8_t> data;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return data;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        data.insert(data.end(), buf, buf + n);
    std::fclose(f);
    return data;
}

} // namespace vorna::test
