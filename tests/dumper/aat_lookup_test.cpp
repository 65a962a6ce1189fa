// Lookup tables, state tables and feature names of the extended layout tables.
#include "dumper/dump_aat.h"

#include "aat_fixture.h"

using namespace vorna::test;

namespace {

// Decodes the bytes, prints the table through the path overload and returns the file's text. The
// bytes start after the lookup format word, so the format travels as a separate argument. The
// checks are EXPECTs: after a failed decode the printing still runs.
std::string printLookup(const std::vector<uint8_t>& bytes, uint16_t format, AatLookupTable* table = nullptr)
{
    AatLookupTable local;
    AatLookupTable& t = table ? *table : local;
    SfntCursor c(bytes.data(), bytes.size());
    EXPECT_EQ(0, ExtIntLookupTable(c, format, 0, &t));
    DumpPath path;
    EXPECT_EQ(0, dumpLookupTable(nullptr, path.c_str(), t, 0));
    return path.text();
}

const char* kBinaryHead =
    "   Binary Search Header\n"
    "   --------------------\n"
    "\n";

} // namespace

// Format 2 units hold last glyph, first glyph and value in that order. The value 65535 has to come
// out unsigned, not as -1.
TEST(AatLookupTable, SegmentSingleListsEveryUnit)
{
    Bytes b;
    b.u16(6).u16(2).u16(12).u16(1).u16(0);
    b.u16(20).u16(10).u16(7);
    b.u16(40).u16(30).u16(65535);
    const std::string expected = lines({"   Lookup Table Format 2 ('Segment single format')",
                                        "   ------------------------------------------------", ""})
                               + kBinaryHead
                               + lines({"   UnitSize:            6", "   NUnits:              2",
                                        "   SearchRange:        12", "   EntrySelector:       1",
                                        "   RangeShift:          0", "", "   LastGlyph:    FirstGlyph:    Value:",
                                        "   -----------------------------------", "",
                                        "       20             10            7",
                                        "       40             30        65535", "", ""});
    EXPECT_EQ(expected, printLookup(b, 2));
}

// For format 4 the decoder takes one unit more than NUnits, the terminator, while the printer
// stops after NUnits rows: 4 decoded units against 3 listed.
TEST(AatLookupTable, SegmentArrayDecodesTerminatorButListsNUnits)
{
    Bytes b;
    b.u16(6).u16(3).u16(0).u16(0).u16(0);
    for (int i = 0; i < 4; ++i)
        b.u16(i * 10 + 5).u16(i * 10).u16(100 + i);
    // A marker word behind the units: reading it next shows that the decoder consumed the
    // terminator and not a byte more.
    b.u16(0xBEEF);
    AatLookupTable t;
    SfntCursor c(b.data().data(), b.size());
    ASSERT_EQ(0, ExtIntLookupTable(c, 4, 0, &t));
    EXPECT_EQ(4u, t.units.size());
    EXPECT_EQ(10u + 24u, c.pos());   // the cursor stands after the four units
    EXPECT_EQ(0xBEEF, c.u16());
    const std::string text = printLookup(b, 4);
    EXPECT_NE(std::string::npos, text.find("       25             20          102\n\n\n"));
    EXPECT_EQ(std::string::npos, text.find("          103"));
}

// A format 6 unit is a 16-bit glyph followed by UnitSize - 2 bytes of value, so the unit size
// decides how the value is read. Size 5 leaves 3 bytes, which match no value form; they are
// stepped over, and the second glyph still reads as 4.
TEST(AatLookupTable, SingleTableValuesByUnitSize)
{
    struct Case {
        uint16_t unitSize;
        std::vector<uint8_t> units;
        const char* rows;
    };
    const Case cases[] = {
        // 4: 16-bit values
        {4, Bytes().u16(3).u16(9).u16(4).u16(65535), "        0         3         9\n        1         4     65535\n"},
        // 6: 32-bit values printed signed
        {6, Bytes().u16(3).u32(0xFFFFFFFF).u16(4).u32(70000), "        0         3        -1\n        1         4     70000\n"},
        // 3: one byte
        {3, Bytes().u16(3).u8(200).u16(4).u8(7), "        0         3       200\n        1         4         7\n"},
        // 5: no value form, the previous value (0 at first) repeats
        {5, Bytes().u16(3).u8(1).u16(2).u16(4).u8(1).u16(2), "        0         3         0\n        1         4         0\n"},
    };
    for (const Case& k : cases) {
        Bytes b;
        b.u16(k.unitSize).u16(2).u16(0).u16(0).u16(0).raw(k.units);
        const std::string text = printLookup(b, 6);
        const std::string tail = std::string("   Entry:    Glyph:    Value:\n   --------------------------\n\n") + k.rows
                               + "\n\n";
        // Must come before the substr below: with a text shorter than the tail the unsigned
        // subtraction would wrap and substr would throw.
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(tail, text.substr(text.size() - tail.size())) << "unit size " << k.unitSize;
    }
}

// Formats whose values the generic printer does not list. Format 0 gets a title and column heads
// without rows, format 8 a note that it is not supported, and format 3 is titled 'Unknown', with a
// capital that format 8's 'unknown' lacks.
TEST(AatLookupTable, OtherFormatsListHeadOnly)
{
    EXPECT_EQ(lines({"   Lookup Table Format 0 ('Simple array format')", "   ------------------------------------------------",
                     "", "   Glyph:    Value:", "   ----------------", "", "", ""}),
              printLookup(Bytes().u16(0), 0));
    Bytes trimmed;
    trimmed.u16(5).u16(2).u16(1).u16(2);
    EXPECT_EQ(lines({"   Lookup Table Format 8 ('unknown')", "   ------------------------------------------------", "",
                     "", "   LookupTable Format 8 not supported !", "", "", ""}),
              printLookup(trimmed, 8));
    EXPECT_NE(std::string::npos, printLookup(Bytes().u16(0), 3).find("Format 3 ('Unknown')"));
}

// The first argument is an index into the units, not a glyph: index 1 is the unit of glyph 4 and
// yields 91. An index past the end leaves the output alone, so a caller has to set a default
// first.
TEST(AatLookupTable, ValueOfEntry)
{
    Bytes b;
    b.u16(4).u16(2).u16(0).u16(0).u16(0).u16(3).u16(90).u16(4).u16(91);
    AatLookupTable t;
    SfntCursor c(b.data().data(), b.size());
    ASSERT_EQ(0, ExtIntLookupTable(c, 6, 0, &t));
    uint32_t v = 77;
    EXPECT_EQ(0, lookupTableValue(1, t, &v));
    EXPECT_EQ(91u, v);
    v = 77;
    lookupTableValue(5, t, &v);   // no such unit: unchanged
    EXPECT_EQ(77u, v);
}

// Counts come from the font and have to be checked against the bytes that are there. The third
// table asks for 65535 * 65535 = 4294836225 bytes, which fits an unsigned 32-bit number but not a
// signed one.
TEST(AatLookupTable, CountsPastTheTableAreRefused)
{
    const std::vector<std::vector<uint8_t>> hostile = {
        Bytes().u16(6).u16(1000).u16(0).u16(0).u16(0).u16(1).u16(1).u16(1),   // nUnits past the end
        Bytes().u16(6).u16(2),                                                // header cut short
        Bytes().u16(65535).u16(65535).u16(0).u16(0).u16(0),                   // 4 GB of units
    };
    for (const auto& bytes : hostile) {
        AatLookupTable t;
        SfntCursor c(bytes.data(), bytes.size());
        EXPECT_EQ(DUMP_ERR_BAD_DATA, ExtIntLookupTable(c, 2, 0, &t));
    }
    Bytes trimmed;
    // Format 8 has no binary search header: first glyph 0, then 500 values or 1000 bytes, of which
    // 2 are there.
    trimmed.u16(0).u16(500).u16(1);
    AatLookupTable t;
    SfntCursor c(trimmed.data().data(), trimmed.size());
    EXPECT_EQ(DUMP_ERR_BAD_DATA, ExtIntLookupTable(c, 8, 0, &t));
}

TEST(AatLookupTable, PrinterOpenFailure)
{
    AatLookupTable t;
    EXPECT_EQ(DUMP_ERR_OPEN, dumpLookupTable(nullptr, "/nonexistent-dir/x/dump.txt", t, 0));
}

namespace {

// stateSize 4, class table at 24, state array at 8, entry table at 16; the
// entry subtable ends at 24.
Bytes stateTableBytes(uint16_t nGlyphs)
{
    Bytes b;
    b.u16(4).u16(24).u16(8).u16(16);
    // Two states of StateSize 4 bytes each. State bytes print signed, so 0xFF shows up as -1.
    b.u8(0).u8(1).u8(0xFF).u8(2).u8(3).u8(0).u8(0).u8(1);
    // Two 4-byte entries, each an offset word and a flags word. 0xC005 splits into 0x8000 (push
    // the glyph), 0x4000 (do not advance) and the offset 5 in the remaining bits.
    b.u16(0).u16(0).u16(1).u16(0xC005);
    b.u16(10).u16(nGlyphs);
    // The tenth class is 0xFF, which prints as 255 because class bytes, unlike state bytes, are
    // listed unsigned.
    for (uint16_t i = 0; i < nGlyphs; ++i)
        b.u8(i == 9 ? 0xFF : i + 1);
    return b;
}

// Drives the overload that writes into an open file. The state table header does not tell where
// the entries stop, so endOffset does: 24 - 16 = 8 bytes make two entries.
std::string printStates(const Bytes& b, uint16_t endOffset)
{
    StateTable t;
    SfntCursor c(b.data().data(), b.size());
    EXPECT_EQ(0, ExtIntStateTable(c, &t, 0, endOffset));
    DumpPath path;
    DumpFile out;
    EXPECT_TRUE(out.open(path.c_str()));
    dumpStateTable(out, path.c_str(), t, 0, endOffset);
    out.close();
    return path.text();
}

} // namespace

// StateSize 4 leaves classes 0 to 3, so the font-defined range prints as the empty 4 -> 3. The
// state count is (16 - 8) / 4 = 2, with the second state at offset 12. Ten glyphs fill one row,
// and the label of the next row, 20, is printed although no glyph follows.
TEST(AatStateTable, WholeListing)
{
    const std::string expected = lines({
        "   State table header",
        "   ------------------",
        "",
        "   StateSize:              4",
        "   ClassTable:            24",
        "   stateArray:             8",
        "   entryTable:            16",
        "",
        "   Class subtable",
        "   --------------",
        "",
        "   FirstGlyph:            10",
        "   NGlyphs:               10",
        "",
        "   ClassArray",
        "   ----------",
        "",
        "   Class Code Description:",
        "   -----------------------",
        "   0 =        End of text",
        "   1 =        Out of bounds",
        "   2 =        Deleted",
        "   3 =        End of line",
        "   4 ->   3 = Defined by font developer",
        "",
        "   Glyph:                Class Code:",
        "   ---------------------------------",
        "",
        "      10:   1     2     3     4     5     6     7     8     9   255  ",
        "      20:",
        "",
        "",
        "   StateArray",
        "   ----------",
        "",
        "     0. State (start of text state)\t(Offset =      8)",
        "   ----------",
        "",
        "       0:   0     1    -1     2  ",
        "",
        "",
        "     1. State (start of line state)\t(Offset =     12)",
        "   ----------",
        "",
        "       0:   3     0     0     1  ",
        "",
        "",
        "   Entry Subtable",
        "   --------------",
        "",
        "   Entry:    Offset:    Action (hex):      Description:",
        "   ----------------------------------------------------",
        "",
        "        0         0             0      - No action",
        "        1         1          c005      - Push this glyph onto the kerning stack",
        "                                       - Don't advance to the next glyph beforegoing to the new state",
        "                                      - Offset from start of state table = 5",
        "",
        "",
        "",
    });
    EXPECT_EQ(expected, printStates(stateTableBytes(10), 24));
}

// With nine glyphs the row is not full, so no label for a next row may follow. The blank lines
// directly behind class 9 show that.
TEST(AatStateTable, NineGlyphsHaveNoTrailingLabel)
{
    const std::string text = printStates(stateTableBytes(9), 24);
    EXPECT_NE(std::string::npos, text.find("      10:   1     2     3     4     5     6     7     8     9  \n\n\n"));
    EXPECT_EQ(std::string::npos, text.find("      19:"));
}

// An entry table offset of 0 means there is none, so the state array runs to the end offset: (14 -
// 8) / 2 = 3 states. The decoder and stateTableNumStates must be given the same end offset.
TEST(AatStateTable, NoEntryTableCountsStatesToTheEndOffset)
{
    Bytes b;
    b.u16(2).u16(0).u16(8).u16(0).u8(1).u8(2).u8(3).u8(4).u8(5).u8(6);
    StateTable t;
    SfntCursor c(b.data().data(), b.size());
    ASSERT_EQ(0, ExtIntStateTable(c, &t, 0, 14));
    EXPECT_EQ(3, stateTableNumStates(t, 14));
    EXPECT_EQ(6u, t.states.size());
    EXPECT_TRUE(t.entries.empty());
}

// State and entry counts come from differences of offsets, and the first three cases break that
// arithmetic: a StateSize of 0 as divisor, 40 - 8 = 32 bytes of states in a 12-byte table, and an
// end offset of 4 in front of entries at 8. The others point or count past the bytes.
TEST(AatStateTable, HostileTablesAreRefused)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint16_t endOffset;
    };
    const Case cases[] = {
        {"zero state size with a state array", Bytes().u16(0).u16(0).u16(8).u16(8).u32(0), 8},
        {"state array past the end", Bytes().u16(4).u16(0).u16(8).u16(40).u32(0), 48},
        {"end offset before the entry table", Bytes().u16(4).u16(0).u16(0).u16(8).u32(0), 4},
        {"class table past the end", Bytes().u16(4).u16(200).u16(0).u16(0), 0},
        {"class count past the end", Bytes().u16(4).u16(8).u16(0).u16(0).u16(0).u16(500), 0},
        {"header cut short", Bytes().u16(4), 0},
    };
    for (const Case& k : cases) {
        StateTable t;
        SfntCursor c(k.bytes.data(), k.bytes.size());
        EXPECT_EQ(DUMP_ERR_BAD_DATA, ExtIntStateTable(c, &t, 0, k.endOffset)) << k.what;
    }
}

// An unknown setting does not always cost the type its name: type 17 keeps 'Character
// alternatives', while type 1, called 'Ligature' in the 'mort' listing with setting 2, turns into
// 'Unknown' with setting 16. The comparison is exact, down to the space that ends 'All typographic
// features '.
TEST(AatFeatureNames, TypeAndSetting)
{
    struct Case {
        uint16_t type, setting;
        const char* text;
    };
    const Case cases[] = {
        {3, 5, "   FeatureType:           3 ('Letter Case')\n   FeatureSetting:        5 ('InitilalCaps and SmallCaps')\n"},
        {1, 16, "   FeatureType:           1 ('Unknown')\n   FeatureSetting:       16 ('Unknown')\n"},
        {22, 0, "   FeatureType:          22 ('Unknown')\n   FeatureSetting:        0 ('Unknown')\n"},
        {17, 1, "   FeatureType:          17 ('Character alternatives')\n   FeatureSetting:        1 ('Unknown')\n"},
        {0, 0, "   FeatureType:           0 ('All typographic features ')\n   FeatureSetting:        0 ('Features On')\n"},
    };
    for (const Case& k : cases) {
        DumpPath path;
        DumpFile out;
        ASSERT_TRUE(out.open(path.c_str()));
        dumpFeatureTypeSetting(out, k.type, k.setting);
        out.close();
        EXPECT_EQ(k.text, path.text());
    }
}
