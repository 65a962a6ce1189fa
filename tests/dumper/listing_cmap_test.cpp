/*
 * Builds small 'cmap' tables byte by byte and checks two readers of them: the decoder with its
 * lookups between codes and glyphs, and the routine that lists the table as text. The builders
 * return one subtable each, cmapTable wraps them with their platform and encoding IDs, and the
 * bytes go either through Decoded into the lookup functions or into a MemFont for dumpCmapTable.
 * The lookup tests compare single results worked out from the input, while the listing tests
 * compare exact text, blank lines included. The last test runs both readers over real fonts.
 */
#include "dumper/dump_cmap.h"
#include "listing_fixture.h"
#include "support/SfntBuilder.h"
#include "support/TestFonts.h"

#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_records.h"

#include <gtest/gtest.h>

using namespace vorna::test;

namespace {

// One format 4 segment, covering the codes start to end inclusive. The list handed to format4 must
// already be in ascending order and end with the 0xFFFF segment, because the builder neither sorts
// nor adds one.
struct Segment {
    uint16_t start, end;
    // Added to the code modulo 65536 when glyphs is empty: -0x41 + 36 takes 0x41 to glyph 36, and
    // 1 takes 0xFFFF to glyph 0.
    int16_t delta;
    // Holds one glyph for each code from start to end; the builder does not check the number.
    std::vector<uint16_t> glyphs;  // used through idRangeOffset when not empty
};

// Turns segments into a complete format 4 subtable. The first loop settles the range offsets and
// gathers the glyph array, since the length field near the front already depends on the array's
// size.
std::vector<uint8_t> format4(const std::vector<Segment>& segs)
{
    const uint16_t segCount = static_cast<uint16_t>(segs.size());
    std::vector<uint16_t> array;
    std::vector<uint16_t> ranges;
    for (size_t j = 0; j < segs.size(); ++j) {
        if (segs[j].glyphs.empty()) {
            ranges.push_back(0);
        } else {
            // Offset from the idRangeOffset word to the first glyph of the segment.
            ranges.push_back(static_cast<uint16_t>(2 * (segCount - j + array.size())));
            // Appended after the offset is computed, so array.size() above is still the position
            // of this segment's first glyph. With four segments, segment 1 and an empty array the
            // offset is 2 * (4 - 1 + 0) = 6 bytes: its own word and the two behind it.
            array.insert(array.end(), segs[j].glyphs.begin(), segs[j].glyphs.end());
        }
    }
    Bytes b;
    // The 16 bytes are seven header words and the reserved word between the end and start codes;
    // each segment adds four words. Two segments without glyphs make 32, the length the listing
    // test expects.
    b.u16(4).u16(16 + 8 * segCount + 2 * array.size()).u16(0);
    b.u16(2 * segCount).u16(2).u16(0).u16(0);
    // The format stores parallel arrays, not records, so each field gets its own loop. The glyph
    // array must follow the range offsets directly, as those were counted on that layout.
    for (auto& s : segs) b.u16(s.end);
    b.u16(0);
    for (auto& s : segs) b.u16(s.start);
    for (auto& s : segs) b.s16(s.delta);
    for (auto r : ranges) b.u16(r);
    for (auto g : array) b.u16(g);
    return b.data();
}

// Each group is first code, last code and the glyph of the first code; later codes count up from
// there. The length is a 16-byte header plus 12 bytes a group.
std::vector<uint8_t> format12(std::initializer_list<std::array<uint32_t, 3>> groups)
{
    Bytes b;
    b.u16(12).u16(0).u32(16 + 12 * groups.size()).u32(0).u32(static_cast<uint32_t>(groups.size()));
    for (auto& g : groups) b.u32(g[0]).u32(g[1]).u32(g[2]);
    return b.data();
}

// Decodes a table on construction and keeps the result code beside the decoded form, so a test can
// check rc before it uses cmap.
struct Decoded {
    // The order of these members matters: they are initialized as declared, so raw must exist
    // before the decoder fills it through out(), and cmap may be read from it only after that.
    SfntCmapRawHolder raw;
    DumpResult rc;
    const SfntCmapRaw* cmap;
    explicit Decoded(const std::vector<uint8_t>& table)
        : rc(ExtIntCmapTable(table.data(), static_cast<uint32_t>(table.size()), raw.out())), cmap(raw.get())
    {
    }
};

} // namespace

TEST(CmapLookups, Format4BothPasses)
{
    // 'A'-'C' by delta to glyphs 36-38; 'a'-'b' through the glyph array with a
    // delta that the array path ignores; an identity segment; the last segment.
    auto f4 = format4({{0x41, 0x43, -0x41 + 36, {}},
                       {0x61, 0x62, 5, {50, 51}},
                       {0x100, 0x101, 0, {}},
                       {0xFFFF, 0xFFFF, 1, {}}});
    // The table is a temporary that is gone after this statement, so the lookups below depend on
    // the decoded form not pointing into its bytes.
    Decoded d(cmapTable({{3, 1, f4}}));
    ASSERT_EQ(d.rc, DUMP_OK);
    // The delta is 36 - 0x41, so 0x42 gives 37.
    EXPECT_EQ(cmapCodeToGlyph4(d.cmap, 0x42), 37);
    EXPECT_EQ(cmapCodeToGlyph4(d.cmap, 0x62), 51);   // stored value, delta not added
    EXPECT_EQ(cmapCodeToGlyph4(d.cmap, 0x100), 0x100);
    EXPECT_EQ(cmapCodeToGlyph4(d.cmap, 0x50), 0);
    EXPECT_EQ(cmapGlyphToCode4(d.cmap, 38), 0x43);
    EXPECT_EQ(cmapGlyphToCode4(d.cmap, 51), 0x62);
    EXPECT_EQ(cmapGlyphToCode4(d.cmap, 0x100), 0);    // identity segment: found by neither pass
    // The last segment has delta 1, and 0xFFFF + 1 wraps to glyph 0, so the reverse search finds
    // code 0xFFFF.
    EXPECT_EQ(cmapGlyphToCode4(d.cmap, 0), 0xFFFF);
    EXPECT_EQ(cmapGlyphToCode(d.cmap, 37), 0x42u);    // no format 12: format 4
    EXPECT_EQ(cmapCodeToGlyph(d.cmap, 0x10041), 0);   // above 0xFFFF without format 12
}

TEST(CmapLookups, FirstSubtableOfEachFormatDecides)
{
    // Both format 4 subtables map 0x41, to glyph 10 and to glyph 20, so the result shows which one
    // was searched.
    auto first4 = format4({{0x41, 0x41, -0x41 + 10, {}}, {0xFFFF, 0xFFFF, 1, {}}});
    auto second4 = format4({{0x41, 0x41, -0x41 + 20, {}}, {0xFFFF, 0xFFFF, 1, {}}});
    auto f0 = format0({{32, 3}, {65, 3}, {0, 9}});
    auto f12 = format12({{0x4E00, 0x4E01, 100}, {0x1F600, 0x1F600, 7}});
    Decoded d(cmapTable({{0, 3, first4}, {1, 0, f0}, {3, 1, second4}, {3, 10, f12}}));
    ASSERT_EQ(d.rc, DUMP_OK);
    EXPECT_EQ(cmapCodeToGlyph4(d.cmap, 0x41), 10);
    EXPECT_EQ(cmapGlyphToCode0(d.cmap, 3), 32);       // lowest code wins
    EXPECT_EQ(cmapCodeToGlyph0(d.cmap, 0), 0);        // code 0 never maps
    EXPECT_EQ(cmapCodeToGlyph0(d.cmap, 65), 3);
    // Format 0 covers 256 codes, so 300 lies past its array.
    EXPECT_EQ(cmapCodeToGlyph0(d.cmap, 300), 0);
    // With a format 12 subtable only it is searched.
    EXPECT_EQ(cmapCodeToGlyph(d.cmap, 0x4E01), 101);
    EXPECT_EQ(cmapCodeToGlyph(d.cmap, 0x1F600), 7);
    // Both format 4 subtables map 0x41, yet the result is 0: there is no falling back once a
    // format 12 subtable exists.
    EXPECT_EQ(cmapCodeToGlyph(d.cmap, 0x41), 0);
    EXPECT_EQ(cmapGlyphToCode(d.cmap, 100), 0x4E00u);
    EXPECT_EQ(cmapGlyphToCode(d.cmap, 10), 0u);
}

TEST(CmapLookups, Format2)
{
    // Key of high byte 0x81 -> subHeader 1; subHeader 0 for single bytes.
    Bytes b;
    std::vector<uint16_t> keys(256, 0);
    // A key is the subheader's index times 8, the size of a subheader in bytes, so 8 selects
    // subheader 1.
    keys[0x81] = 8;
    const uint16_t headerWords = 8;
    // subHeader 0: first 0x20, count 2, delta 0, its array of 2 words.
    // subHeader 1: first 0x40, count 3, delta 1, its array of 3 words.
    std::vector<uint16_t> sub0 = {5, 6}, sub1 = {10, 11, 12};
    // Header, 256 keys, two subheaders of four words and five glyph words: 6 + 512 + 16 + 10 = 544
    // bytes.
    const uint32_t length = 6 + 512 + 2 * headerWords + 2 * 5;
    b.u16(2).u16(length).u16(0);
    for (auto k : keys) b.u16(k);
    // idRangeOffset is counted from its own word.
    b.u16(0x20).u16(2).s16(0).u16(2 * (4 + 0) + 2);
    // From its own word, 2 bytes for the word and 4 for the two glyphs of subheader 0 make 6. The
    // offset of subheader 0 is 10 instead, as it also has to pass the 8 bytes of this subheader.
    b.u16(0x40).u16(3).s16(1).u16(2 * 3);
    for (auto g : sub0) b.u16(g);
    for (auto g : sub1) b.u16(g);
    Decoded d(cmapTable({{3, 2, b.data()}}));
    ASSERT_EQ(d.rc, DUMP_OK);
    EXPECT_EQ(cmapCodeToGlyph2(d.cmap, 0x21), 6);
    // Low byte 0x42 is entry 2 of subheader 1, which stores 12; unlike the format 4 array path,
    // the delta of 1 is added, giving 13.
    EXPECT_EQ(cmapCodeToGlyph2(d.cmap, 0x8142), 13);
    EXPECT_EQ(cmapCodeToGlyph2(d.cmap, 0x8143), 0);   // lo == firstCode + entryCount
    EXPECT_EQ(cmapGlyphToCode2(d.cmap, 6), 0x21);
    // The reverse search counts the delta too: glyph 12 is the stored 11 plus 1, at entry 1, hence
    // 0x8141.
    EXPECT_EQ(cmapGlyphToCode2(d.cmap, 12), 0x8141);
}

TEST(CmapLookups, Format14Selectors)
{
    Bytes sub;
    sub.u16(14).u32(0).u32(2);
    // Offsets count from the start of the subtable: a 10-byte header and two 11-byte records put
    // the first range table at 32. Each range table takes 8 bytes, so the next parts start at 40
    // and 48.
    sub.u24(0xFE00).u32(10 + 22).u32(0);
    sub.u24(0xFE01).u32(10 + 22 + 8).u32(10 + 22 + 8 + 8);
    // The last byte is the number of further codes, so this range is 0x4E00 to 0x4E03 and includes
    // the 0x4E02 looked up below.
    sub.u32(1).u24(0x4E00).u8(3);           // default ranges of FE00
    sub.u32(1).u24(0x4E02).u8(0);           // default ranges of FE01
    sub.u32(1).u24(0x4E02).u16(77);         // mapping of FE01
    auto data = sub.data();
    // The length was written as 0 and is filled in now that the size is known. The subtable has 57
    // bytes, so the lowest byte of the field is enough.
    data[2] = 0; data[5] = static_cast<uint8_t>(data.size());
    Decoded d(cmapTable({{0, 5, data}}));
    ASSERT_EQ(d.rc, DUMP_OK);
    uint32_t sel[4], glyphs[4];
    int count = 0;
    EXPECT_EQ(cmapDefaultSelectors(d.cmap, 0x4E02, sel, 4, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(sel[0], 0xFE00u);
    EXPECT_EQ(sel[1], 0xFE01u);
    // Two selectors match but there is room for one, which the lookup reports by returning 1
    // instead of 0.
    EXPECT_EQ(cmapDefaultSelectors(d.cmap, 0x4E02, sel, 1, &count), 1);
    EXPECT_EQ(cmapNonDefaultSelectors(d.cmap, 0x4E02, sel, glyphs, 4, &count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(glyphs[0], 77u);
}

TEST(CmapDecoder, RefusesDataOutsideTheTable)
{
    auto f4 = format4({{0x41, 0x43, 1, {}}, {0xFFFF, 0xFFFF, 1, {}}});
    auto table = cmapTable({{3, 1, f4}});
    // Each entry breaks a different bound, so the loop asks for any failure code and prints the
    // index of an entry that was accepted.
    const std::vector<std::vector<uint8_t>> bad = {
        std::vector<uint8_t>(table.begin(), table.end() - 8),     // segments cut short
        std::vector<uint8_t>(table.begin(), table.begin() + 10),  // encoding record cut
        {0, 0, 0, 1, 0, 3, 0, 1, 0, 0, 0x10, 0},                  // offset beyond the end
        {0, 0, 0xFF, 0xFF, 0, 3, 0, 1},                           // numTables beyond the end
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        Decoded d(bad[i]);
        EXPECT_NE(d.rc, DUMP_OK) << i;
    }
    // A format 12 group count beyond its length.
    auto f12 = format12({{1, 2, 3}});
    // Byte 15 is the low byte of the group count. 200 groups would need 16 + 2400 bytes, while the
    // length field says 28.
    f12[15] = 200;
    Decoded d(cmapTable({{3, 10, f12}}));
    EXPECT_EQ(d.rc, DUMP_ERR_BAD_DATA);
}

// Compares the whole listing of four subtables. The 154 in the frame is the table's length: 4 + 4
// * 8 bytes of header and records, then subtables of 32, 30, 28 and 28 bytes.
TEST(CmapListing, SubtablesOfEveryKind)
{
    Bytes f6;
    f6.u16(6).u16(10 + 20).u16(0).u16(32).u16(10);
    // Ten glyphs fill one row exactly, so the expected text goes on with an empty row labelled 42,
    // the first code after the last.
    for (int i = 0; i < 10; ++i) f6.u16(i + 1);
    Bytes f13;
    f13.u16(13).u16(0).u32(28).u32(0).u32(1).u32(0).u32(0x10FFFF).u32(1);
    auto f4 = format4({{0x41, 0x42, -0x41 + 3, {}}, {0xFFFF, 0xFFFF, 1, {}}});
    auto f12 = format12({{0x4E00, 0x4E09, 100}});
    MemFont font;
    font.add("cmap", cmapTable({{0, 3, f4}, {1, 0, f6.data()}, {3, 10, f12}, {3, 10, f13.data()}}));
    DumpDir dir;
    const std::string path = dir.path();
    ASSERT_EQ(dumpCmapTable(font.font(), path.c_str()), DUMP_OK);
    const std::string text = readText(path);
    const std::string expected =
        frameText("   * 'cmap' - character to glyph mapping  *", 28, 154) +
        "   version:              0\n"
        "   numTables:            4\n"
        "\n"
        "\n   --------------------\n   1. Table\n   --------------------\n\n"
        "   Platform ID:          0\n   Encoding ID:          3\n   Format:               4\n"
        "   Length:              32\n   Version:              0\n\n"
        "   SegCountX2:           4\n   SearchRange:          2\n   EntrySelector:        0\n"
        "   RangeShift:           0\n\n"
        "   EndCount [dec]:\n   --------------- \n\n     0:     66  65535\n\n"
        "   ReservedPad:          0\n\n"
        "   StartCount [dec]:\n   -----------------\n\n     0:     65  65535\n\n"
        "   IdDelta:\n   --------\n\n     0:    -62      1\n\n"
        "   RangeOffset:\n   ------------\n\n     0:      0      0\n\n"
        "   GlyphIndexArray:\n   ----------------\n\n     0:\n\n"
        "\n\n"
        "\n   --------------------\n   2. Table\n   --------------------\n\n"
        "   Platform ID:          1\n   Encoding ID:          0\n   Format:               6\n"
        "   Length:              30\n   Version:              0\n\n"
        "   FirstCode:           32\n   EntryCount:          10\n\n"
        "   GlyphIdArray:\n   -------------\n\n"
        "    32:      1      2      3      4      5      6      7      8      9     10\n"
        "    42:\n\n"
        "\n   --------------------\n   3. Table\n   --------------------\n\n"
        "   Platform ID:          3\n   Encoding ID:         10\n   Format:              12\n"
        "   Length:           28\n   Language:          0\n   NumOfGroups:       1\n\n"
        "       group    0 StrtCode:  4e00 EndCode:  4e09 StrtGID:   100 (#Glfs 10)\n"
        "\n\n"
        "\n   --------------------\n   4. Table\n   --------------------\n\n"
        "   Platform ID:          3\n   Encoding ID:         10\n   Format:              13\n"
        "   Length:               0\n   Version:              0\n\n"
        "   Format 13 not implemented yet !\n\n"
        "\n\n"
        "\n";
    EXPECT_EQ(text, expected);
}

// An absent table is an error and leaves no text, whereas a table with zero subtables is valid and
// lists its header alone.
TEST(CmapListing, MissingTableAndEmptyTable)
{
    DumpDir dir;
    const std::string path = dir.path();
    MemFont none;
    EXPECT_EQ(dumpCmapTable(none.font(), path.c_str()), DUMP_NO_CMAP);
    EXPECT_TRUE(readText(path).empty());

    MemFont empty;
    empty.add("cmap", {0, 0, 0, 0});
    ASSERT_EQ(dumpCmapTable(empty.font(), path.c_str()), DUMP_OK);
    EXPECT_EQ(readText(path), frameText("   * 'cmap' - character to glyph mapping  *", 28, 4) +
                                  "   version:              0\n   numTables:            0\n\n\n");
}

TEST(CmapListing, Format0RowsAndFormat14)
{
    Bytes f14;
    // One selector record with both offsets 0, meaning neither kind of table: 10 + 11 = 21 bytes.
    f14.u16(14).u32(21).u32(1).u24(0xFE0F).u32(0).u32(0);
    MemFont font;
    font.add("cmap", cmapTable({{1, 0, format0({{65, 3}})}, {0, 5, f14.data()}}));
    DumpDir dir;
    const std::string path = dir.path();
    ASSERT_EQ(dumpCmapTable(font.font(), path.c_str()), DUMP_OK);
    const std::string text = readText(path);
    // The 256 codes go ten to a row, so the last row holds the six codes 250 to 255. Code 65 is
    // the sixth entry in the row of 60.
    EXPECT_NE(text.find("   250:      0      0      0      0      0      0\n\n\n   ----"), std::string::npos);
    EXPECT_NE(text.find("    60:      0      0      0      0      0      3      0"), std::string::npos);
    EXPECT_NE(text.find("   Format:              14\n   Length:               0\n   Version:              0\n\n"
                        "   CMAP Type 14 found.\n   -------------------\n   Length (long) :         21\n"
                        "   NumVarSelectorRecords:          1\n\n"
                        "        List of VarSelectorRecord #0 :  \n        VarSelector:     fe0f\n"
                        "        defaultUVSOffset:     0\n        nondefaultUVSOffset:     0\n\n\n\n"),
              std::string::npos);
}

TEST(CmapListing, Format2SubHeaders)
{
    Bytes b;
    std::vector<uint16_t> keys(256, 0);
    keys[0x81] = 8;
    b.u16(2).u16(6 + 512 + 16 + 10).u16(0);
    for (auto k : keys) b.u16(k);
    b.u16(0x20).u16(2).s16(-3).u16(10);
    b.u16(0x40).u16(3).s16(1).u16(6);
    b.u16(5).u16(6).u16(10).u16(11).u16(12);
    MemFont font;
    font.add("cmap", cmapTable({{3, 2, b.data()}}));
    DumpDir dir;
    const std::string path = dir.path();
    ASSERT_EQ(dumpCmapTable(font.font(), path.c_str()), DUMP_OK);
    const std::string text = readText(path);
    // Keys are listed as stored: 0x81 is 129, the last entry in the row of 120, and shows 8.
    EXPECT_NE(text.find("   120:      0      0      0      0      0      0      0      0      0      8\n"
                        "   130:      0"),
              std::string::npos);
    // The glyph array appears as one run of five stored words, with neither subheader's delta
    // applied.
    EXPECT_NE(text.find("   250:      0      0      0      0      0      0\n\n"
                        "   subHeaders:\n   -----------\n\n"
                        "     0. first:    32, count:     2, idDelta:    -3, i dRangeOffset:    10\n"
                        "     1. first:    64, count:     3, idDelta:     1, i dRangeOffset:     6\n\n"
                        "   GlyphIndexArray:\n   ----------------\n\n"
                        "     0:      5      6     10     11     12\n\n\n"),
              std::string::npos)
        << text;
}

TEST(CmapListing, RealFonts)
{
    RealFonts real;
    EXPECT_TRUE(real.missing().empty());
    DumpDir dir;
    const std::string path = dir.path();
    for (auto& [name, font] : real.fonts()) {
        ASSERT_EQ(dumpCmapTable(font, path.c_str()), DUMP_OK) << name;
        const std::string text = readText(path);
        EXPECT_NE(text.find("   Format:               4\n"), std::string::npos) << name;
        EXPECT_TRUE(wellFormed(text)) << name;

        // Used without a null check: the listing above has returned DUMP_OK, and a font without
        // the table gives DUMP_NO_CMAP.
        const SfntTableEntry* entry = dumpFindTable(font, SFNT_TAG('c', 'm', 'a', 'p'));
        Decoded d(std::vector<uint8_t>(entry->data, entry->data + entry->length));
        ASSERT_EQ(d.rc, DUMP_OK);
        const uint16_t gA = cmapCodeToGlyph(d.cmap, 'A');
        EXPECT_NE(gA, 0) << name;
        // The round trip holds only while the reverse search meets 'A' before any other code that
        // shares its glyph, so a new test font must satisfy that.
        EXPECT_EQ(cmapGlyphToCode(d.cmap, gA), uint32_t('A')) << name;
    }
}
