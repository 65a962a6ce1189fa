// The split form of 'cmap' in its two modes, and the bounds on what a small
// subtable may expand to.
#include "sfnt/sfnt_cmap.h"
#include "sfnt/sfnt_cmap_raw.h"
#include "sfnt/sfnt_records.h"

#include "support/SfntBuilder.h"

#include <gtest/gtest.h>

#include <array>

using namespace vorna::test;

namespace {

// Encoding records each naming a subtable by its index in `bodies` (several
// records may name one subtable).
std::vector<uint8_t> cmapTable(const std::vector<std::vector<uint8_t>>& bodies, const std::vector<int>& records)
{
    Bytes t;
    t.u16(0).u16(uint16_t(records.size()));
    std::vector<uint32_t> offsets;
    uint32_t offset = 4 + 8 * uint32_t(records.size());
    for (const auto& b : bodies) {
        offsets.push_back(offset);
        offset += uint32_t(b.size());
    }
    for (size_t i = 0; i < records.size(); ++i)
        t.u16(3).u16(uint16_t(i + 1)).u32(offsets[size_t(records[i])]);
    for (const auto& b : bodies)
        t.raw(b);
    return t.data();
}

std::vector<uint8_t> format12(const std::vector<std::array<uint32_t, 3>>& groups, uint32_t language = 0)
{
    Bytes b;
    b.u16(12).u16(0).u32(16 + 12 * uint32_t(groups.size())).u32(language).u32(uint32_t(groups.size()));
    for (auto& g : groups) b.u32(g[0]).u32(g[1]).u32(g[2]);
    return b.data();
}

// Format 4 with the given (start, end) segments, delta 0, and the closing one.
std::vector<uint8_t> format4(const std::vector<std::array<uint16_t, 2>>& segments, uint16_t language = 0)
{
    std::vector<std::array<uint16_t, 2>> all = segments;
    all.push_back({0xFFFF, 0xFFFF});
    const uint16_t n = uint16_t(all.size());
    Bytes b;
    b.u16(4).u16(uint16_t(16 + 8 * n)).u16(language).u16(2 * n).u16(2).u16(0).u16(0);
    for (auto& s : all) b.u16(s[1]);
    b.u16(0);
    for (auto& s : all) b.u16(s[0]);
    for (size_t i = 0; i < all.size(); ++i) b.u16(i + 1 == all.size() ? 1 : 0);
    for (size_t i = 0; i < all.size(); ++i) b.u16(0);
    return b.data();
}

std::vector<uint8_t> format14()
{
    Bytes b;
    b.u16(14).u32(10 + 11 + 4 + 4).u32(1);
    b.u8(0).u8(0xFE).u8(0x00).u32(21).u32(0);   // VS1, default table at 21
    b.u32(1).u8(0).u8(0x30).u8(0x00).u8(2);     // U+3000..U+3002
    return b.data();
}

} // namespace

// The 16-bit header fields keep their own names; length and language are
// the 32-bit values of every format.
TEST(CmapSplit, HeaderFieldsByFormat)
{
    const auto f4 = format4({{0x20, 0x7E}}, 7);
    const auto table = cmapTable({f4, format12({{0x20, 0x7E, 3}}, 0x00012345), format14()}, {0, 1, 2});
    for (SfntCmapSplitMode mode : {SfntCmapSplitMode::Codec, SfntCmapSplitMode::Listing}) {
        SfntCmapRawHolder r;
        ASSERT_EQ(SfntCmapSplitWith(table.data(), uint32_t(table.size()), mode, r.out()), SFNT_OK);
        const bool listing = mode == SfntCmapSplitMode::Listing;
        const SfntCmapRawSubtable& a = r->records[0];
        EXPECT_EQ(a.length16, f4.size());
        EXPECT_EQ(a.language16, 7);
        EXPECT_EQ(a.length, f4.size());
        EXPECT_EQ(a.language, 7u);
        const SfntCmapRawSubtable& b = r->records[1];
        EXPECT_EQ(b.length16, 0);
        EXPECT_EQ(b.language16, 0);
        EXPECT_EQ(b.length, 28u);
        EXPECT_EQ(b.language, 0x12345u);
        // One body form: format 12 words with nGroups first.
        ASSERT_EQ(b.bodySize, 16u);
        EXPECT_EQ(static_cast<const uint32_t*>(b.body)[0], 1u);
        EXPECT_EQ(static_cast<const uint32_t*>(b.body)[3], 3u);
        EXPECT_EQ(b.groupCount, listing ? 1u : 0u);
        const SfntCmapRawSubtable& c = r->records[2];
        EXPECT_EQ(c.length, 29u);
        EXPECT_EQ(c.bodySize, 23u);
        ASSERT_EQ(c.selectorCount, listing ? 1u : 0u);
        if (listing) {
            EXPECT_EQ(c.selectors[0].varSelector, 0xFE00u);
            ASSERT_EQ(c.selectors[0].numUnicodeValueRanges, 1u);
            EXPECT_EQ(c.selectors[0].ranges[0].startUnicodeValue, 0x3000u);
            EXPECT_EQ(c.selectors[0].ranges[0].additionalCount, 2);
        }
        SfntCmapRaw* raw = r.release();
        SfntCmapFreeRaw(&raw);
        EXPECT_EQ(raw, nullptr);
    }
}

// What the two modes read differently: the codec keeps a subtable within the
// bytes before the next one and refuses a length past them; the listings
// cut a 16-bit length to the table end and list formats they do not know by
// their header.
TEST(CmapSplit, CodecAndListingRules)
{
    auto overstated = cmapTable({format4({{0x20, 0x7E}})}, {0});
    overstated[4 + 8 + 3] += 8;
    Bytes f13;
    f13.u16(13).u16(5).u32(28).u32(0).u32(1).u32(0x20).u32(0x7E).u32(3);
    const auto unknown = cmapTable({f13.data()}, {0});
    const struct {
        const char* name;
        std::vector<uint8_t> table;
        SfntResult codec, listing;
    } cases[] = {
        {"16-bit length past the end", overstated, SFNT_ERR_BAD_DATA, SFNT_OK},
        {"format 13", unknown, SFNT_OK, SFNT_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SfntCmapRawHolder codec, listing;
        EXPECT_EQ(SfntCmapSplit(c.table.data(), codec.out(), uint32_t(c.table.size())), c.codec);
        EXPECT_EQ(SfntCmapSplitWith(c.table.data(), uint32_t(c.table.size()), SfntCmapSplitMode::Listing,
                                    listing.out()),
                  c.listing);
    }
    SfntCmapRawHolder codec, listing;
    ASSERT_EQ(SfntCmapSplit(unknown.data(), codec.out(), uint32_t(unknown.size())), SFNT_OK);
    EXPECT_EQ(codec->records[0].bodySize, 26u);   // kept to be written back
    ASSERT_EQ(SfntCmapSplitWith(unknown.data(), uint32_t(unknown.size()), SfntCmapSplitMode::Listing, listing.out()),
              SFNT_OK);
    EXPECT_EQ(listing->records[0].body, nullptr);
    EXPECT_EQ(listing->records[0].length16, 5);   // bytes 2-3
}

// Overlapping groups or segments of a few kilobytes would expand to tens of
// millions of mappings: a subtable yields at most one per code point, and the
// lists of one table are charged to what its length allows.
TEST(CmapDecode, ExpansionIsBounded)
{
    std::vector<std::array<uint32_t, 3>> overlapping(500, {0, 0xFFFF, 0});
    std::vector<std::array<uint16_t, 2>> segments(20, {0, 0xFFFE});
    std::vector<std::array<uint32_t, 3>> planes;   // 17 distinct ranges, 65535 mappings each
    for (uint32_t p = 0; p < 17; ++p)
        planes.push_back({p << 16, (p << 16) + 0xFFFF, 0});
    const auto f12 = format12(planes);
    const struct {
        const char* name;
        std::vector<uint8_t> table;
        SfntResult expected;
    } cases[] = {
        {"overlapping format 12 groups", cmapTable({format12(overlapping)}, {0}), SFNT_ERR_BAD_DATA},
        {"overlapping format 4 segments", cmapTable({format4(segments)}, {0}), SFNT_ERR_BAD_DATA},
        {"every code point once", cmapTable({f12}, {0}), SFNT_WARN_CMAP_GID},
        {"one subtable named twice", cmapTable({f12}, {0, 0}), SFNT_ERR_BAD_DATA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SfntCmapHolder r;
        EXPECT_EQ(SfntExtIntCmap(c.table.data(), r.out(), uint32_t(c.table.size())), c.expected);
        if (c.expected == SFNT_WARN_CMAP_GID) {
            EXPECT_EQ(r->subtables[0].mapping.count, 17u * 65535u);
        }
    }
}
