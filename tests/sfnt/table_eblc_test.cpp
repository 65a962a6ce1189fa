/*
 * Builds 'EBLC' bitmap location tables in memory, byte by byte, and checks how they are decoded or
 * refused. ExtIntEblcTable is expected to mirror the table as stored, strikes in file order, while
 * SfntExtIntEblc turns it into strikes sorted by ppem, each with a flat glyph list that
 * SfntEblcFindGlyph searches. Image bytes come last: an 'EBDT' record has to be read before
 * SfntEblcStrikeUpdateData can attach them to a strike's glyphs. The refusal cases damage one
 * property at a time, and the last test multiplies glyph counts through shared subtables.
 */
#include "sfnt/sfnt_eblc_decode.h"
#include "sfnt/sfnt_ebdt.h"

#include "support/SfntBuilder.h"

#include <gtest/gtest.h>

using vorna::test::Bytes;

namespace {

struct Subtable {
    uint16_t first, last, indexFormat, imageFormat;
    uint32_t imageDataOffset;
    Bytes part;   // after the 8-byte index subtable header
};

struct Strike {
    uint8_t ppemX, ppemY;
    std::vector<Subtable> subtables;
};

// An 'EBLC' table: header, one 48-byte record per strike, then per strike its
// index subtable array followed by its subtables.
std::vector<uint8_t> eblcTable(const std::vector<Strike>& strikes)
{
    Bytes t;
    t.u32(0x00020000).u32(uint32_t(strikes.size()));
    size_t records = t.size();
    t.zeros(48 * strikes.size());
    for (size_t i = 0; i < strikes.size(); ++i) {
        const Strike& s = strikes[i];
        uint32_t arrayOffset = uint32_t(t.size());
        uint32_t arraySize = 8 * uint32_t(s.subtables.size());
        // Subtable offsets count from the start of the index subtable array, so the first equals
        // the array's own size. With four subtables that is 32, and a 12-byte part moves the next
        // one to 32 + 8 + 12 = 52.
        uint32_t at = arraySize;
        for (const Subtable& sub : s.subtables) {
            t.u16(sub.first).u16(sub.last).u32(at);
            at += 8 + uint32_t(sub.part.size());
        }
        for (const Subtable& sub : s.subtables)
            t.u16(sub.indexFormat).u16(sub.imageFormat).u32(sub.imageDataOffset).raw(sub.part);
        size_t r = records + 48 * i;
        t.putU32(r, arrayOffset);
        // The size covers the array and its subtables, so it can only be filled in once both are
        // written.
        t.putU32(r + 4, uint32_t(t.size()) - arrayOffset);
        t.putU32(r + 8, uint32_t(s.subtables.size()));
        // Bytes 44 to 46 of the record are single bytes (ppemX, ppemY, bit depth), so they are set
        // in a plain vector and the builder is refilled for the next strike to append to.
        std::vector<uint8_t> rest = t.data();
        rest[r + 44] = s.ppemX;
        rest[r + 45] = s.ppemY;
        rest[r + 46] = 1;
        Bytes copy;
        copy.raw(rest);
        t = copy;
    }
    return t.data();
}

Bytes bigMetrics()
{
    Bytes b;
    // Eight bytes of big glyph metrics: height 10 and width 8 come first, and 0xFF is a bearing of
    // -1. Index formats 2 and 5 hold one such set for all their glyphs.
    b.u8(10).u8(8).u8(1).u8(9).u8(9).u8(0xFF).u8(2).u8(11);
    return b;
}

TEST(EblcDecode, IndexFormats)
{
    Bytes f1;
    // Three glyphs need four offsets, the last marking the end: sizes 7, 8 and 15.
    f1.u32(0).u32(7).u32(15).u32(30);           // glyphs 10-12
    Bytes f2;
    f2.u32(20).raw(bigMetrics());               // glyphs 10-12, imageSize 20
    Bytes f5;
    // Image size 4, shared metrics, then three glyph codes, deliberately out of order to exercise
    // sorting.
    f5.u32(4).raw(bigMetrics()).u32(3).u16(25).u16(21).u16(40);
    Bytes f3;
    f3.u16(0).u16(5).u16(6);
    auto table = eblcTable({{12, 12, {{10, 12, 1, 1, 4, f1}}},
                            {10, 10, {{10, 12, 2, 5, 104, f2}, {30, 40, 4, 5, 50, Bytes()},
                                      {20, 40, 5, 7, 204, f5}, {50, 51, 3, 2, 304, f3}}}});
    EblcTable* eblc = nullptr;
    ASSERT_EQ(ExtIntEblcTable(table.data(), uint32_t(table.size()), &eblc), 0);
    ASSERT_EQ(eblc->numSizes, 2u);
    EXPECT_EQ(eblc->sizes[0].indexSubTables[0].offsets32[3], 30u);
    EXPECT_EQ(eblc->sizes[1].indexSubTables[2].format5->glyphCodeArray[2], 40);
    freeEblcTable(&eblc);
    EXPECT_EQ(eblc, nullptr);
    // A second call on the pointer just cleared must be harmless.
    freeEblcTable(&eblc);

    SfntEblc* record = nullptr;
    ASSERT_EQ(SfntExtIntEblc(table.data(), uint32_t(table.size()), &record), SFNT_OK);
    ASSERT_EQ(record->count, 2u);
    // Sorted by ppem: the 10 x 10 strike comes first.
    SfntEblcStrike& small = record->strikes[0];
    EXPECT_EQ(small.ppemY, 10);
    // Format 2: glyphs 10-12 at 100, 120, 140 in the EBDT data.
    SfntEblcGlyph* g = SfntEblcFindGlyph(record, nullptr, 11, 10, 10);
    ASSERT_NE(g, nullptr);
    // Record offsets leave out the 4-byte EBDT header: 104 - 4 + 1 * 20 = 120.
    EXPECT_EQ(g->offset, 120u);
    EXPECT_EQ(g->size, 20u);
    EXPECT_EQ(g->metrics[0], 10);
    // Format 4: the first and the last glyph only, of size 0.
    g = SfntEblcFindGlyph(record, nullptr, 30, 10, 10);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->size, 0u);
    ASSERT_NE(SfntEblcFindGlyph(record, nullptr, 40, 10, 10), nullptr);
    EXPECT_EQ(SfntEblcFindGlyph(record, nullptr, 35, 10, 10), nullptr);
    // Format 5: glyph codes at their positions; format 3: 16-bit offsets.
    g = SfntEblcFindGlyph(record, nullptr, 21, 10, 10);
    ASSERT_NE(g, nullptr);
    // Code 21 is second in the array, so 204 - 4 + 1 * 4 = 204.
    EXPECT_EQ(g->offset, 204u);
    g = SfntEblcFindGlyph(record, nullptr, 51, 10, 10);
    ASSERT_NE(g, nullptr);
    // Glyph 51 runs from offset 5 to 6: 304 - 4 + 5 = 305, one byte long.
    EXPECT_EQ(g->offset, 305u);
    EXPECT_EQ(g->size, 1u);
    SfntEblcStrike* found = nullptr;
    g = SfntEblcFindGlyph(record, &found, 12, 12, 12);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(found, &record->strikes[1]);
    EXPECT_EQ(g->offset, 15u);
    EXPECT_EQ(g->size, 15u);
    EXPECT_EQ(g->metricsSize, 5u);
    // Equal neighbours are allowed because glyph 40 is listed twice, by the format 4 and the
    // format 5 subtable.
    for (uint32_t i = 1; i < small.glyphCount; ++i)
        EXPECT_LE(small.glyphs[i - 1].glyphId, small.glyphs[i].glyphId);

    // Images: the 12 x 12 strike fits 40 bytes of EBDT data, the other does not.
    Bytes ebdtTable;
    ebdtTable.u32(0x00020000);
    for (int i = 0; i < 40; ++i)
        ebdtTable.u8(uint32_t(i));
    SfntEbdt* ebdt = nullptr;
    ASSERT_EQ(SfntExtIntEbdt(ebdtTable.data().data(), &ebdt, uint32_t(ebdtTable.size())), SFNT_OK);
    EXPECT_EQ(ebdt->size, 40u);
    EXPECT_EQ(SfntEblcStrikeUpdateData(&record->strikes[1], ebdt), SFNT_OK);
    g = SfntEblcFindGlyph(record, nullptr, 11, 12, 12);
    ASSERT_NE(g->image, nullptr);
    // Glyph 11 starts at offset 7, and each data byte equals its own position. Its five small
    // metrics are therefore 7 to 11, which makes metrics[4] 11.
    EXPECT_EQ(g->image[0], 7);
    EXPECT_EQ(g->metrics[4], 11);  // small metrics copied from the data
    // The 10 x 10 strike's images start at offset 100, beyond the 40 bytes available, so the whole
    // update fails.
    EXPECT_EQ(SfntEblcFullTableUpdateData(record, ebdt), SFNT_ERR_BAD_DATA);
    SfntFreeEbdt(&ebdt);
    SfntFreeEblc(&record);
    EXPECT_EQ(record, nullptr);
}

TEST(EblcDecode, HostileTablesAreRefused)
{
    Bytes f1;
    f1.u32(0).u32(7).u32(15).u32(30);
    auto good = eblcTable({{12, 12, {{10, 12, 1, 1, 4, f1}}}});
    struct Case { const char* what; std::vector<uint8_t> table; };
    std::vector<Case> cases;
    cases.push_back({"cut offsets", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    auto strikes = good;
    // Low byte of numSizes: 200 records would need 9600 bytes, and the table has 88.
    strikes[7] = 200;  // numSizes past the table
    cases.push_back({"strike count", strikes});
    auto reversed = eblcTable({{12, 12, {{12, 10, 3, 1, 4, Bytes()}}}});
    cases.push_back({"reversed range", reversed});
    Bytes f5;
    // All five codes are present, so length is not the problem: the range 1-2 has room for only
    // two glyphs.
    f5.u32(4).raw(bigMetrics()).u32(5).u16(1).u16(2).u16(3).u16(4).u16(5);
    cases.push_back({"format 5 overflow", eblcTable({{12, 12, {{1, 2, 5, 1, 4, f5}}}})});
    auto arrayOffset = good;
    // Top byte of the first record's array offset, turning 56 into 0x7F000038.
    arrayOffset[8] = 0x7F;  // index subtable array far outside
    cases.push_back({"array offset", arrayOffset});
    for (const Case& c : cases) {
        EblcTable* eblc = nullptr;
        EXPECT_EQ(ExtIntEblcTable(c.table.data(), uint32_t(c.table.size()), &eblc), SFNT_ERR_BAD_DATA) << c.what;
        freeEblcTable(&eblc);
        SfntEblc* record = nullptr;
        EXPECT_EQ(SfntExtIntEblc(c.table.data(), uint32_t(c.table.size()), &record), SFNT_ERR_BAD_DATA) << c.what;
        EXPECT_EQ(record, nullptr);
    }
    EblcTable* empty = nullptr;
    // A header with no strikes is valid and gives an empty table, not an error.
    const uint8_t none[] = {0, 2, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ExtIntEblcTable(none, 8, &empty), 0);
    EXPECT_EQ(empty->numSizes, 0u);
    freeEblcTable(&empty);
}

} // namespace

// Ranges that share one index subtable list their glyphs again and again
// without bytes of their own; the counts are bounded by what the table's
// length allows instead of wrapping (65537 ranges of 65536 glyphs pass 2^32).
TEST(EblcDecode, SharedSubtablesAreBounded)
{
    // One strike whose `ranges` array entries all name one index subtable.
    auto shared = [](uint32_t ranges, uint16_t last, uint16_t indexFormat, const Bytes& part) {
        Bytes t;
        t.u32(0x00020000).u32(1);
        // The 48-byte record: array offset 56 (8 + 48), size, range count, then a zero colour
        // reference and 24 zero bytes of line metrics before the glyph range and ppem.
        t.u32(56).u32(8 * ranges + 8 + uint32_t(part.size())).u32(ranges).u32(0).zeros(24);
        t.u16(0).u16(last).u8(12).u8(12).u8(1).u8(1);
        for (uint32_t j = 0; j < ranges; ++j)
            t.u16(0).u16(last).u32(8 * ranges);
        t.u16(indexFormat).u16(indexFormat == 1 ? 2 : 5).u32(4).raw(part);
        return t.data();
    };
    Bytes format2;
    format2.u32(1).raw(bigMetrics());
    Bytes format1;
    for (uint32_t k = 0; k < 65536; ++k)
        format1.u32(k);
    // Case one claims 2000 * 65536 glyphs from about 16 KB. In case two 65537 * 65536 is 2^32 +
    // 65536, which wraps in 32 bits to a plausible 65536. Case three repeats 65535 glyphs 40
    // times, although the offsets themselves are all present once.
    const struct {
        const char* name;
        std::vector<uint8_t> table;
    } cases[] = {
        {"16 KB of format 2 ranges", shared(2000, 0xFFFF, 2, format2)},
        {"glyph count past 2^32", shared(65537, 0xFFFF, 2, format2)},
        {"one large format 1 subtable named 40 times", shared(40, 0xFFFE, 1, format1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SfntEblc* record = nullptr;
        EXPECT_EQ(SfntExtIntEblc(c.table.data(), uint32_t(c.table.size()), &record), SFNT_ERR_BAD_DATA);
        EXPECT_EQ(record, nullptr);
    }
    // A strike of every glyph id through one format 2 range still reads.
    const auto whole = shared(1, 0xFFFF, 2, format2);
    // These 84 bytes legitimately describe 65536 glyphs, so the limit must not simply compare
    // glyph count with table length. The count also no longer fits 16 bits.
    SfntEblc* record = nullptr;
    ASSERT_EQ(SfntExtIntEblc(whole.data(), uint32_t(whole.size()), &record), SFNT_OK);
    EXPECT_EQ(record->strikes[0].glyphCount, 65536u);
    SfntFreeEblc(&record);
}
