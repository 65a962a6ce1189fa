/*
 * Checks the 'kern' listing for both table layouts: version 0 with 16-bit header fields and
 * version 1 with 32-bit ones. The tests build tables by hand, with lengths and offsets that must
 * agree with the bytes that follow, then compare the text in full, in ordered pieces or by its
 * end. Further tests cover a table whose stored length has wrapped, the failure codes, and the
 * installed fonts that have kerning.
 */
#include "dumper/dump_kern.h"
#include "listing_fixture.h"
#include "support/SfntBuilder.h"

#include <gtest/gtest.h>

using namespace vorna::test;

namespace {

// Fixes the listing to dumpKernTable. It stands beside the fixture's function of the same name,
// and the number of arguments decides which one a call gets.
std::string run(MemFont& font, DumpResult expected)
{
    return vorna::test::run(dumpKernTable, font, expected);
}

// The text between a subtable's numbered title and its fields; the first dashes underline that
// title.
const std::string kSubtableHead = "   ----------------------\n\n"
                                  "   Kerning table subtable header\n"
                                  "   -----------------------------\n\n";

} // namespace

TEST(KernListing, Version0Pairs)
{
    Bytes b;
    b.u16(0).u16(1);
    // The length counts the 6-byte subtable header, the 8-byte pair header and three pairs of 6
    // bytes: 32.
    b.u16(0).u16(6 + 8 + 18).u16(0x0001);
    // The search fields follow from three pairs: the largest power of two not above 3 is 2, so the
    // range is 2 * 6 = 12, the selector is 1 and the shift is 3 * 6 - 12 = 6.
    b.u16(3).u16(12).u16(1).u16(6);
    // The last pair has the value 0 and must still be listed.
    b.u16(1).u16(2).s16(-50).u16(1).u16(3).s16(20).u16(4).u16(5).s16(0);
    MemFont font;
    font.add("kern", b.data());
    EXPECT_EQ(run(font, DUMP_OK),
              frameText("   ******** 'kern' - kerning table ********", 28, 36) +
                  "   Kerning table header\n   --------------------\n\n"
                  "   Version:       0\n   NTables:       1\n\n"
                  "     1. Kerning Subtable:\n" + kSubtableHead +
                  "   Format:              0\n   Version:             0\n   Length:             32\n"
                  "   Coverage (hex):      1\n\n"
                  "   Kerning pairs subtable (Format 0)\n   ---------------------------------\n\n"
                  "   NPairs:              3\n   SearchRange:        12\n   EntrySelector:       1\n"
                  "   RangeShift:          6\n\n"
                  "   pair:  left Index:  right Index:  value:\n"
                  "   ----------------------------------------\n"
                  "     0          1          2           -50\n"
                  "     1          1          3            20\n"
                  "     2          4          5             0\n"
                  "\n\n");
}

TEST(KernListing, Version1StateTableAndUnknownFormat)
{
    Bytes data;
    // State size, then the offsets of the class, state, entry and value tables, counted from the
    // start of this data. They must match the sizes below: 10 + 4 + 20 = 34, 34 + 2 * 12 = 58 and
    // 58 + 2 * 4 = 66.
    data.u16(12).u16(10).u16(34).u16(58).u16(66);
    data.u16(3).u16(20);
    // Classes run 0 to 4 over and over for glyphs 3 to 22. Twenty of them fill two rows of ten
    // exactly, so the listing ends with a row labelled 23 that is empty.
    for (int k = 0; k < 20; ++k) data.u8(k % 5);
    // Two states of 12 bytes each, at offsets 34 and 46.
    for (int k = 0; k < 24; ++k) data.u8(k);
    // In 0x8005 the top bit pushes the glyph and the low 14 bits give the value offset, 5. In
    // 0x4000 only the flag that holds the glyph back is set, so the offset is 0.
    data.u16(1).u16(0x8005).u16(0).u16(0x4000);
    data.s16(-50);
    Bytes b;
    b.u32(0x00010000).u32(2);
    // The length includes the 8-byte subtable header: 8 + 68 = 76. The format is in the low byte
    // of the coverage word here. The state data starts at 8 + 8 = 16, the offset that the listing
    // prints.
    b.u32(8 + static_cast<uint32_t>(data.size())).u16(0x0001).u16(0).raw(data.data());
    // A format 2 subtable with four bytes of data. It comes second to show that the listing finds
    // its start from the first one's length.
    b.u32(12).u16(0x0002).u16(0).u16(0).u16(0);
    MemFont font;
    font.add("kern", b.data());
    const std::string text = run(font, DUMP_OK);
    const std::string expectedPieces[] = {
        "   Version:       1\n   NTables:       2\n\n",
        "   Format:              1\n   Version:             0\n   Length:             76\n"
        "   Coverage (hex):      1\n   TupleIndex:          0\n\n"
        "   State subtable (Format 1) (Offset = 16)\n",
        "   StateSize:       12\n   ClassTable:      10\n   StateArray:      34\n   EntryTable:      58\n\n"
        "   ValueTable:      66\n\n",
        "   FirstGlyph:       3\n   NGlyphs:         20\n\n",
        "   4 ->  11 = Defined by font developer\n",
        "   Glyph:                Class Code:\n   ---------------------------------\n\n"
        "       3:   0     1     2     3     4     0     1     2     3     4  \n"
        "      13:   0     1     2     3     4     0     1     2     3     4  \n"
        "      23:\n\n\n"
        "   StateArray\n   ----------\n\n"
        "     0. State (start of text state)\t(Offset =     34)\n   ----------\n\n"
        "       0:   0     1     2     3     4     5     6     7     8     9  \n"
        "      10:  10    11  \n\n\n"
        "     1. State (start of line state)\t(Offset =     46)\n",
        "   Entry:    Offset:    Action (hex):      Description:\n"
        "   ----------------------------------------------------\n\n"
        "        0         1          8005      - Push this glyph onto the kerning stack\n" + std::string(39, ' ') +
            "- Offset from start of state table = 5\n"
            "        1         0          4000      - Don't advance to the next glyph before going to the new state\n" +
            std::string(38, ' ') + "- Offset from start of state table = 0\n\n\n\n",
        "   Value Table (Offset = 66)\n   -----------\n\n"
        "   action:    value (hex):    value (dec):\n   ---------------------------------------\n\n"
        "        0         ffce                -50\n"
        "     2. Kerning Subtable:\n",
        "   Format:              2\n   Version:             0\n   Length:             12\n"
        "   Coverage (hex):      2\n   TupleIndex:          0\n\n"
        "   Kerning Table Format 2 not implemented yet\n",
    };
    // Each piece is searched for after the end of the one before, so order counts but text between
    // pieces is allowed. The final check makes the last piece end the listing.
    size_t at = 0;
    for (const auto& piece : expectedPieces) {
        const size_t found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << "\n---- in ----\n" << text;
        at = found + piece.size();
    }
    EXPECT_EQ(at, text.size());
}

// More than 10,920 pairs do not fit the 16-bit length of a version-0
// subtable header: 10,921 pairs make it wrap to 4, below the pair header.
// The listing goes by nPairs, as the decoder does.
TEST(KernListing, WrappedSubtableLengthListsEveryPair)
{
    constexpr uint32_t pairs = 10921;
    Bytes b;
    // 6 + 8 + 6 * 10921 = 65540, which in 16 bits leaves 4.
    b.u16(0).u16(1).u16(0).u16(uint16_t(6 + 8 + 6 * pairs)).u16(0x0001);
    b.u16(pairs).u16(8192).u16(13).u16(6 * pairs - 49152);
    // Gives every pair its own left and right index, in ascending order. The last, 10920, has left
    // 54, right 120 and value -20, which is the row expected at the end.
    for (uint32_t j = 0; j < pairs; ++j)
        b.u16(j / 200).u16(j % 200).s16(-int(j % 100));
    MemFont font;
    font.add("kern", b.data());
    const std::string text = run(font, DUMP_OK);
    EXPECT_NE(text.find("   Length:              4\n"), std::string::npos);
    EXPECT_NE(text.find("   NPairs:          10921\n"), std::string::npos);
    EXPECT_NE(text.find("     0          0          0             0\n"), std::string::npos);
    // The leading line break ties the match to a whole row, including its padding.
    const std::string last = "\n 10920         54        120           -20\n\n\n";
    ASSERT_GT(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

TEST(KernListing, Failures)
{
    MemFont none;
    EXPECT_EQ(run(none, DUMP_NO_KERN), "");
    MemFont bad;
    // Version 2 is neither of the two layouts, so the table is refused and nothing is printed.
    bad.add("kern", {0, 2, 0, 0});
    EXPECT_EQ(run(bad, DUMP_ERR_BAD_DATA), "");
}

TEST(KernListing, RealFonts)
{
    RealFonts real;
    DumpDir dir;
    const std::string path = dir.path();
    // Counts the fonts that were really listed, so that the test cannot pass by skipping them all.
    int listed = 0;
    for (auto& [name, font] : real.fonts()) {
        if (!dumpFindTable(font, SFNT_TAG('k', 'e', 'r', 'n')))
            continue;
        ASSERT_EQ(dumpListingHeader(font, path.c_str()), DUMP_OK);
        EXPECT_EQ(dumpKernTable(font, path.c_str()), DUMP_OK) << name;
        EXPECT_TRUE(wellFormed(readText(path), true)) << name;
        ++listed;
    }
    EXPECT_GT(listed, 0);
}
