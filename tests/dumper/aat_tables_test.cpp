// 'bsln', 'fdsc', 'feat', 'lcar', 'opbd', 'prop' and 'trak' listings and the
// name lookup they print names with.
#include "dumper/dump_bsln.h"
#include "dumper/dump_fdsc.h"
#include "dumper/dump_feat.h"
#include "dumper/dump_featname.h"
#include "dumper/dump_lcar.h"
#include "dumper/dump_opbd.h"
#include "dumper/dump_prop.h"
#include "dumper/dump_trak.h"

#include "aat_fixture.h"

using namespace vorna::test;

namespace {

using Listing = DumpResult (*)(SfntFont*, const char*);

std::string dumpOf(Listing listing, MemFont& font, DumpResult expected = 0)
{
    DumpPath path;
    EXPECT_EQ(expected, listing(font.font(), path.c_str()));
    return path.text();
}

// Builds the 32 rows the 'bsln' listing has to show. Baselines 0 to 4, 16 and 17 have names of
// their own; the rest share the 'unassigned horizontal' text, those from 18 on included. A
// uint16_t is widened to a non-negative int for %5d, so 0xFFFF prints as 65535.
std::string deltaRows(const uint16_t* deltas)
{
    std::string s;
    for (int i = 0; i < 32; ++i) {
        const char* name = "Currently unassigned horizontal baseline";
        switch (i) {
        case 0: name = "Roman baseline"; break;
        case 1: name = "Ideographic centered baseline"; break;
        case 2: name = "Ideographic low baseline"; break;
        case 3: name = "Hanging baseline"; break;
        case 4: name = "Math baseline"; break;
        case 16: name = "Centered vertical baseline"; break;
        case 17: name = "Offset vertical baseline"; break;
        }
        char buf[128];
        std::snprintf(buf, sizeof buf, "   %4d          %5d      %s\n", i, deltas[i], name);
        s += buf;
    }
    return s;
}

} // namespace

// Each listing has its own code for a missing table. The codes are written as numbers here, so a
// renumbering of the constants makes this test fail.
TEST(ExtendedListings, MissingTablesGiveTheirCodesAndLeaveTheFile)
{
    const std::pair<Listing, DumpResult> cases[] = {
        {dumpBslnTable, 27}, {dumpFdscTable, 28}, {dumpFeatTable, 29}, {dumpLcarTable, 39},
        {dumpOpbdTable, 38}, {dumpPropTable, 34}, {dumpTrakTable, 37},
    };
    MemFont font;
    font.add("head", SfntBuilder::minimalHead());
    for (const auto& [listing, code] : cases) {
        DumpPath path;
        EXPECT_EQ(code, listing(font.font(), path.c_str()));
        EXPECT_FALSE(path.exists());
    }
}

// A refused table must leave no file, which holds only if decoding is done before the output is
// opened.
TEST(ExtendedListings, HostileTablesAreRefusedBeforeTheFileIsOpened)
{
    struct Case {
        const char* tag;
        Listing listing;
        std::vector<uint8_t> bytes;
    };
    // What the tables ask for against what is there. 'fdsc': 0x20000000 descriptors of 8 bytes are
    // 2^32 bytes, which wraps to 0 in 32 bits. 'lcar': the lookup value 22 is a valid offset whose
    // count of 900 is too large, while 5000 lies outside. 'opbd': four 16-bit sides at 20 would
    // need 28 bytes of a 22-byte table. 'trak': track count, values, size table and vertical
    // offset overrun in turn.
    const Case cases[] = {
        {"bsln", dumpBslnTable, Bytes().u32(0x00010000).u16(0).u16(0).u16(1)},   // 32 deltas cut short
        {"fdsc", dumpFdscTable, Bytes().u32(0x00010000).u32(0x20000000)},
        {"feat", dumpFeatTable, Bytes().u32(0x00010000).u16(100).u16(0).u32(12)},
        {"feat", dumpFeatTable, Bytes().u32(0x00010000).u16(1).u16(0).u32(0).u16(1).u16(500).u32(12).u16(0).u16(0)},
        {"feat", dumpFeatTable, Bytes().u32(0x00010000).u16(0).u16(2).u32(12).u16(1).u16(0).u32(4)},
        {"feat", dumpFeatTable, Bytes().u32(0x00010000).u16(0).u16(1).u32(12).u16(900).u16(0).u32(12)},
        {"lcar", dumpLcarTable, Bytes().u32(0x00010000).u16(0).u16(6).u16(4).u16(9).u16(0).u16(0).u16(0)},
        {"lcar", dumpLcarTable, Bytes().u32(0x00010000).u16(0).u16(6).u16(4).u16(1).u16(0).u16(0).u16(0)
                                    .u16(1).u16(22).u16(900)},
        {"lcar", dumpLcarTable, Bytes().u32(0x00010000).u16(0).u16(6).u16(4).u16(1).u16(0).u16(0).u16(0)
                                    .u16(1).u16(5000)},
        {"opbd", dumpOpbdTable, Bytes().u32(0x00010000).u16(0).u16(6).u16(4).u16(1).u16(0).u16(0).u16(0)
                                    .u16(1).u16(20)},
        {"prop", dumpPropTable, Bytes().u32(0x00010000).u16(1).u16(0).u16(2).u16(6).u16(40)},
        {"prop", dumpPropTable, Bytes().u32(0x00010000).u16(1)},
        {"trak", dumpTrakTable, Bytes().u32(0x00010000).u16(0).u16(12).u16(0).u16(0).u16(50).u16(1).u32(0)},
        {"trak", dumpTrakTable, Bytes().u32(0x00010000).u16(0).u16(12).u16(0).u16(0).u16(1).u16(3).u32(0)
                                    .u32(0).u16(0).u16(900)},
        {"trak", dumpTrakTable, Bytes().u32(0x00010000).u16(0).u16(12).u16(0).u16(0).u16(0).u16(3).u32(9000)},
        {"trak", dumpTrakTable, Bytes().u32(0x00010000).u16(0).u16(0).u16(300).u16(0)},
    };
    for (const Case& k : cases) {
        MemFont font;
        font.add(k.tag, k.bytes);
        DumpPath path;
        EXPECT_EQ(DUMP_ERR_BAD_DATA, k.listing(font.font(), path.c_str())) << k.tag;
        EXPECT_FALSE(path.exists()) << k.tag;
    }
}

// Records that all point at one block may not decode it again and again:
// a small table would otherwise fill gigabytes.
TEST(ExtendedListings, SharedBlocksAreNotDecodedWithoutBound)
{
    // 12 bytes of header and 8 of track data head, 1000 track records of 8 bytes up to 8020, 2000
    // bytes of shared values up to 10020, then 4000 bytes of sizes. All the records name 8020, so
    // 14020 bytes would decode into a million values.
    Bytes trak;
    trak.u32(0x00010000).u16(0).u16(12).u16(0).u16(0).u16(1000).u16(1000).u32(10020);
    for (int i = 0; i < 1000; ++i)
        trak.u32(0).u16(0).u16(8020);
    trak.zeros(2000).zeros(4000);

    Bytes lcar;
    // The lookup ends at 8 + 10 + 2000 * 4 = 8018, and each unit points there, at one record of
    // 3000 values: 6 million values from 14020 bytes.
    lcar.u32(0x00010000).u16(0).u16(6).u16(4).u16(2000).u16(0).u16(0).u16(0);
    for (int i = 0; i < 2000; ++i)
        lcar.u16(i).u16(8018);
    lcar.u16(3000).zeros(6000);

    Bytes feat;
    // Feature records of 12 bytes end at 12 + 1000 * 12 = 12012, and each claims the same 4000
    // settings of 4 bytes: 4 million settings from 28012 bytes.
    feat.u32(0x00010000).u16(1000).u16(0).u32(0);
    for (int i = 0; i < 1000; ++i)
        feat.u16(0).u16(4000).u32(12012).u16(0).u16(0);
    feat.zeros(16000);

    // This array and the next are indexed by the same i and must keep one order.
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {{"trak", trak}, {"lcar", lcar}, {"feat", feat}};
    const Listing listings[] = {dumpTrakTable, dumpLcarTable, dumpFeatTable};
    for (size_t i = 0; i < 3; ++i) {
        MemFont font;
        font.add(cases[i].first, cases[i].second);
        DumpPath path;
        EXPECT_EQ(DUMP_ERR_BAD_DATA, listings[i](font.font(), path.c_str())) << cases[i].first;
    }
}

// Format 0 is the bare array of 32 deltas with no glyph mapping: 8 + 64 = 72 bytes, the length in
// the banner. Delta 1 is 0xFFFF and is listed unsigned, as 65535.
TEST(BslnListing, DistanceBasedDeltas)
{
    uint16_t deltas[32];
    Bytes b;
    b.u32(0x00010000).u16(0).u16(1);
    for (int i = 0; i < 32; ++i) {
        deltas[i] = i == 1 ? 0xFFFF : static_cast<uint16_t>(i * 10);
        b.u16(deltas[i]);
    }
    MemFont font;
    font.add("bsln", b);
    const std::string expected = banner("   ******** 'bsln' - basline table ********", 256, 72)
                               + lines({"   Baseline table header", "   ---------------------", "",
                                        "   Version:          1.00",
                                        "   Format:              0 ('Distance-based, no mapping')", "",
                                        "   Default Baseline", "   ----------------", "",
                                        "        1  (Ideographic centered baseline)", "", "",
                                        "   Distance-based data", "   -------------------", "",
                                        "   Delta array (Format0Parts)", "   --------------------------", "",
                                        "   Deltas[i]:    Value:    Basline description:",
                                        "   --------------------------------------------", ""})
                               + deltaRows(deltas) + "\n";
    EXPECT_EQ(expected, dumpOf(dumpBslnTable, font));
}

// These formats decode without error but are not listed past the header. Format 1 brings 64 bytes
// for its 32 deltas; formats 2 and 5 pass with nothing behind the header. The default baseline 40
// lies beyond the 32 baselines and is named 'unknown'.
TEST(BslnListing, OtherFormatsAreNotListed)
{
    struct Case {
        uint16_t format;
        std::vector<uint8_t> rest;
        const char* formatLine;
    };
    const Case cases[] = {
        {1, std::vector<uint8_t>(64, 0), "   Format:              1 ('Distance-based, with mapping')"},
        {2, {}, "   Format:              2 ('Control point-based, no mapping')"},
        {5, {}, "   Format:              5 ('unknown')"},
    };
    for (const Case& k : cases) {
        MemFont font;
        font.add("bsln", Bytes().u32(0x00010000).u16(k.format).u16(40).raw(k.rest));
        const std::string text = dumpOf(dumpBslnTable, font);
        EXPECT_NE(std::string::npos, text.find(std::string(k.formatLine) + "\n"));
        EXPECT_NE(std::string::npos, text.find("       40  (unknown)\n"));
        char tail[128];
        std::snprintf(tail, sizeof tail,
                      "   Distance-based data\n   -------------------\n\n\n"
                      "   Basline Table Format %d not implemeted yet !\n\n",
                      k.format);
        // Finding the tail at exactly this position shows that it ends the text and does not occur
        // earlier.
        EXPECT_EQ(text.size() - std::strlen(tail), text.find(tail)) << k.format;
    }
}

// Values are 16.16 fixed point, listed with two decimals: 0xFFF40000 is -12.00. The length of 24
// is 8 bytes of header plus two descriptors of 8. A table with no descriptors is valid too and
// keeps its column heads.
TEST(FdscListing, Descriptors)
{
    MemFont font;
    font.add("fdsc", Bytes().u32(0x00010000).u32(2).tag("wdth").u32(0x00010000).tag("slnt").u32(0xFFF40000));
    EXPECT_EQ(banner("   *** 'fdsc' - Font Descriptors Table ****", 256, 24)
                  + lines({"   Font descriptors table header", "   -----------------------------", "",
                           "   Version:           1.00", "   descriptorCount:      2", "", "   Font descriptor array",
                           "   ---------------------", "", "   Tag:        Value:", "   ------------------", "",
                           "   wdth          1.00", "   slnt        -12.00", "", ""}),
              dumpOf(dumpFdscTable, font));

    MemFont empty;
    empty.add("fdsc", Bytes().u32(0x00010000).u32(0));
    const std::string text = dumpOf(dumpFdscTable, empty);
    EXPECT_TRUE(endsWith(text, "   ------------------\n\n\n\n"));
}

// The parts lie back to back: header to 12, feature record to 24, two settings to 32, set record
// to 44, one pair to 48. The offsets 32, 24 and 44 in the data follow from these sizes and must
// change with them.
TEST(FeatListing, NamesSettingsAndSetRecords)
{
    Bytes b;
    b.u32(0x00010000).u16(1).u16(1).u32(32);
    b.u16(3).u16(2).u32(24).u16(0x8000).u16(256);
    // Setting 0 finds name 257; the index 255 of setting 1 counts as invalid, just as -1 does in
    // the set record.
    b.u16(0).u16(257).u16(1).u16(255);
    // Negative offset word: the next word is the offset, the record 12 bytes.
    b.u16(1).s16(-1).u32(0xFFFFFFFF).u32(44);
    b.u16(3).u16(1);
    MemFont font;
    font.add("feat", b);
    // Two records carry id 256. The first one wins, so the listing shows 'Letter Case' and not
    // 'Windows text'.
    font.add("name", nameTable({{1, 0, 0, 256, macText("Letter Case")},
                                {3, 1, 0x409, 257, utf16Text(u"Upper & Lower")},
                                {3, 1, 0x409, 256, utf16Text(u"Windows text")}}));
    const std::string expected =
        banner("   ****** 'feat' - feature name table *****", 256, 48)
        + lines({"   Feature name table header", "   -------------------------", "", "   Version:              1.00",
                 "   FeatureNameCount:        1", "   FeatureSetCount:         1", "   FeatureSetOffset:       32", "", "",
                 "   Feature name array and Setting name array", "   -----------------------------------------", "",
                 "     1. Feature:", "   -------------", "", "   Feature :          3", "   NSettings:         2",
                 "   SettingTable:     24", "   Flags (hex):    8000 ('Exclusive settings')",
                 "   NameIndex:       256 ('Letter Case')", "", "      Setting:        0",
                 "      NameIndex:    257 ('Upper & Lower')", "", "      Setting:        1",
                 "      NameIndex:    255 ('invalid')", "", "", "   Feature set records", "   -------------------", "",
                 "     1. Record:", "   ------------", "", "   PairCount:         1", "   NameIndex:        -1 ('invalid')",
                 "", "   FeatureType:           3 ('Letter Case')", "   FeatureSetting:        1 ('AllCaps')", "", "",
                 ""});
    EXPECT_EQ(expected, dumpOf(dumpFeatTable, font));
}

// The size of a set record depends on its offset word: up to the table length the word is taken as
// it is, past it the next word is read in its place. A wrong choice would shift the records behind
// it by 4 bytes.
TEST(FeatListing, SetRecordOffsetRuleAndEmptyNames)
{
    // Record 1: offset word equal to the table length is kept (8 bytes);
    // record 2: offset past it is skipped for the next word (12 bytes).
    Bytes b;
    b.u32(0x00010000).u16(1).u16(2).u32(24);
    b.u16(0).u16(0).u32(0).u16(0).u16(300);
    b.u16(0).u16(0).u32(48);
    // 49 is one past the table length, so the 44 in the next word becomes the offset.
    b.u16(1).u16(0).u32(49).u32(44);
    b.u16(5).u16(0);
    // The offsets 48 and 49 test the rule only while the table is 48 bytes long: 12 + 12 + 8 + 12
    // + 4.
    ASSERT_EQ(48u, b.size());
    FeatTable* feat = nullptr;
    ASSERT_EQ(0, ExtIntFeatTable(b.data().data(), 48, &feat));
    ASSERT_EQ(2u, feat->sets.size());
    EXPECT_EQ(48u, feat->sets[0].offset);
    EXPECT_EQ(44u, feat->sets[1].offset);
    EXPECT_EQ((std::vector<uint16_t>{5, 0}), feat->sets[1].pairs);
    // The decoder hands the table over through the pointer and the caller has to free it; freeing
    // takes the pointer's address so that it can be set to null.
    freeFeatTable(&feat);
    EXPECT_EQ(nullptr, feat);

    MemFont font;
    font.add("feat", b);
    // Name 300 without a 'name' table: the quotes stand side by side.
    EXPECT_NE(std::string::npos, dumpOf(dumpFeatTable, font).find("   NameIndex:       300 ('')\n"));

    MemFont noSets;
    noSets.add("feat", Bytes().u32(0x00010000).u16(0).u16(0).u32(0));
    const std::string text = dumpOf(dumpFeatTable, noSets);
    EXPECT_TRUE(endsWith(text, "   Feature set records\n   -------------------\n\n\n"));
}

// Records are searched in order and the first with the id is taken. Both encodings are reduced to
// plain characters: 0xA9 in the Mac text, and é and the en dash in the UTF-16 text, each become
// one space.
TEST(FindNameString, FirstRecordOfTheIdWhateverThePlatform)
{
    MemFont font;
    font.add("name", nameTable({{1, 0, 0, 256, macText("Mac \xA9 text")},
                                {3, 1, 0x409, 256, utf16Text(u"Windows")},
                                {3, 1, 0x409, 260, utf16Text(u"caf\u00e9 \u20ac\u2013")}}));
    // Starting from 'stale' shows that the text is cleared when nothing is found. An absent id in
    // an existing table is no error and returns 0; a font without 'name' returns DUMP_NO_NAME.
    std::string text = "stale";
    EXPECT_EQ(0, findNameString(font.font(), 256, &text));
    EXPECT_EQ("Mac   text", text);
    EXPECT_EQ(0, findNameString(font.font(), 260, &text));
    EXPECT_EQ("caf  * ", text);   // é and the en dash map above 127, the euro sign to '*'
    EXPECT_EQ(0, findNameString(font.font(), 999, &text));
    EXPECT_EQ("", text);

    MemFont none;
    text = "stale";
    EXPECT_EQ(DUMP_NO_NAME, findNameString(none.font(), 256, &text));
    EXPECT_EQ("", text);
}

// Lookup values are offsets from the start of the table: 8 + 10 + 2 * 4 = 26 for the first record,
// and 26 + 2 + 2 * 2 = 32 for the second.
TEST(LcarListing, RecordsAndRunningOffsets)
{
    Bytes b;
    b.u32(0x00010000).u16(0).u16(6);
    b.u16(4).u16(2).u16(0).u16(0).u16(0).u16(10).u16(26).u16(11).u16(32);
    b.u16(2).s16(100).s16(200).u16(1).s16(-300);
    MemFont font;
    font.add("lcar", b);
    // The Offset column shows a running figure, 30 and then 36, not the lookup values 26 and 32;
    // the step of 6 is the size of the first record, a count and two values.
    const std::string expected =
        banner("   **** 'lcar' - ligature caret table *****", 256, 36)
        + lines({"   Ligature caret table header", "   ---------------------------", "",
                 "   Version:             1.0000", "   Format:                   0 (The values are distances)", "",
                 "   Lookup Table Format 6 ('Single Table format')", "   ------------------------------------------------",
                 "", "   Binary Search Header", "   --------------------", "", "   UnitSize:            4",
                 "   NUnits:              2", "   SearchRange:         0", "   EntrySelector:       0",
                 "   RangeShift:          0", "", "   Entry:    Glyph:    Value:", "   --------------------------", "",
                 "        0        10        26", "        1        11        32", "", "", "   Entries", "   -------", "",
                 "   Record:    Offset:    Count:    Partial:", "   ----------------------------------------", "",
                 "        0        30          1        100", "                             2        200",
                 "        1        36          1       -300", ""});
    EXPECT_EQ(expected, dumpOf(dumpLcarTable, font));
}

// No records are followed from this format 2 lookup, so its value 99 is not taken as an offset.
// That is why the table decodes although it is 24 bytes long.
TEST(LcarListing, LookupsWithoutOffsetsListNoRecords)
{
    Bytes b;
    b.u32(0x00010000).u16(1).u16(2);
    b.u16(6).u16(1).u16(0).u16(0).u16(0).u16(20).u16(10).u16(99);
    MemFont font;
    font.add("lcar", b);
    const std::string text = dumpOf(dumpLcarTable, font);
    EXPECT_NE(std::string::npos, text.find("   Format:                   1 (The values are control points)\n"));
    EXPECT_TRUE(endsWith(text, "   ----------------------------------------\n\n\n"));
}

// The lookup of one unit ends at 8 + 10 + 4 = 22, which is also its value: there lie the four
// signed distances, in the order left, top, right, bottom.
TEST(OpbdListing, Bounds)
{
    Bytes b;
    b.u32(0x00010000).u16(0).u16(6);
    b.u16(4).u16(1).u16(0).u16(0).u16(0).u16(7).u16(22);
    b.s16(-20).s16(0).s16(15).s16(0);
    MemFont font;
    font.add("opbd", b);
    const std::string text = dumpOf(dumpOpbdTable, font);
    EXPECT_EQ(0u, text.find(banner("   **** 'opbd' - optical bounds table *****", 256, 30)
                            + "   Optical bounds table header\n"));
    const std::string tail = lines({"   Entries", "   -------", "", "     1. Entry", "   -----------", "",
                                    "   Left   Side:    -20", "   Top    Side:      0", "   Right  Side:     15",
                                    "   Bottom Side:      0", "", "", ""});
    EXPECT_EQ(text.size() - tail.size(), text.find(tail));
}

// A property word is split by bits: 0x8102 is the floater flag 0x8000, the bracket offset 0x0100
// and class 2. The offset is masked but not shifted down, hence 256. In 0x0030 the offset and
// class bits are 0, and the note on reserved properties appears.
TEST(PropListing, DefaultAndSegmentProperties)
{
    Bytes b;
    b.u32(0x00010000).u16(1).u16(0x0030).u16(2);
    b.u16(6).u16(1).u16(6).u16(0).u16(0);
    b.u16(20).u16(10).u16(0x8102);
    MemFont font;
    font.add("prop", b);
    const std::string expected =
        banner("   *** 'prop' - glyph properties table ****", 256, 26)
        + lines({"   Glyph properties table header", "   -----------------------------", "",
                 "   Version:             1.0000", "   Format:                   1", "   Default Properties:      48", "",
                 "   - Offset to the complementary bracketing glyph:  0", "   - Reserved for future properties !",
                 "   - Glyph directionaly class:                      Strong (left-to-right)", "", "",
                 "   LookupTable Format 2: (Segment single format)", "   ---------------------------------------------", "",
                 "   Binary Search Header:", "   ---------------------", "", "   UnitSize:            6",
                 "   NUnits:              1", "   SearchRange:         6", "   EntrySelector:       0",
                 "   RangeShift:          0", "", "     1. Entry", "   ----------", "   LastGlyph:      20",
                 "   FirstGlyph:     10", "   Value(hex):   8102", "",
                 "   - This glyph is a floater !\n     (that is a Floating accent, vowel mark, and son on",
                 "   - Offset to the complementary bracketing glyph:  256",
                 "   - Glyph directionaly class:                      Arabic letters (right-to-left)", "", "", "", ""});
    EXPECT_EQ(expected, dumpOf(dumpPropTable, font));
}

TEST(PropListing, FormatZeroAndOtherLookups)
{
    // A format 0 table ends after its default properties (byte 8); a stray
    // lookup format word after them is no part of it.
    for (const std::vector<uint8_t>& bytes : {Bytes().u32(0x00010000).u16(0).u16(0).data(),
                                              Bytes().u32(0x00010000).u16(0).u16(0).u16(0).data()}) {
        // Both tables are accepted, with 8 and 10 bytes; the listings differ in nothing but the
        // length given in the banner.
        MemFont zero;
        zero.add("prop", bytes);
        EXPECT_EQ(banner("   *** 'prop' - glyph properties table ****", 256, uint32_t(bytes.size()))
                      + lines({"   Glyph properties table header", "   -----------------------------", "",
                               "   Version:             1.0000", "   Format:                   0",
                               "   Default Properties:       0", "",
                               "   - Offset to the complementary bracketing glyph:  0",
                               "   - Glyph directionaly class:                      Strong (left-to-right)", "", "", "",
                               ""}),
                  dumpOf(dumpPropTable, zero));
    }

    MemFont single;
    single.add("prop", Bytes().u32(0x00010000).u16(1).u16(0x7000).u16(6).u16(4).u16(1).u16(0).u16(0).u16(0)
                           .u16(3).u16(0x000F));
    const std::string text = dumpOf(dumpPropTable, single);
    EXPECT_NE(std::string::npos, text.find("   LookupTable Format 6: (Single Table format)\n"));
    EXPECT_NE(std::string::npos, text.find("   - This glyph can hang off the left edge of a horizontal line\n"
                                           "     or the top edge of a vertical line !\n"
                                           "   - This glyph can hang off the right edge of a horizontal line\n"
                                           "     or the bottom edge of a vertical line !\n"
                                           "   - This Glyph is a left-to-right bracketing glyph and its\n"
                                           "     complementary glyph is a right-to-left bracket !\n"));
    // For format 6 the listing stops after the search header, so the unit of glyph 3 gets no
    // entry. The notes above come from the default properties 0x7000, whose three bits print one
    // note each.
    EXPECT_TRUE(endsWith(text, "   RangeShift:          0\n\n\n\n"));
    EXPECT_EQ(std::string::npos, text.find("1. Entry"));
}

// Offsets follow from the layout: track data at 12, track records from 20 to 36, two values for
// each of the two tracks to 44, two sizes to 52. Values are signed 16-bit numbers; track numbers
// and sizes are 16.16, so 0x000C0000 is 12 points.
TEST(TrakListing, HorizontalTracks)
{
    Bytes b;
    b.u32(0x00010000).u16(0).u16(12).u16(0).u16(0);
    b.u16(2).u16(2).u32(44);
    // 0xFFFF0000 is -1.0. Its name index 258 is found in 'name', while the 40000 of the second
    // track prints as 'unknown'.
    b.u32(0xFFFF0000).u16(258).u16(36);
    b.u32(0x00010000).u16(40000).u16(40);
    // Values are grouped by track: -20 and 0 belong to the first at 36, 5 and 7 to the second at
    // 40.
    b.s16(-20).s16(0).s16(5).s16(7);
    b.u32(0x000C0000).u32(0x00180000);
    MemFont font;
    font.add("trak", b);
    font.add("name", nameTable({{1, 0, 0, 258, macText("Tight")}}));
    const std::string expected =
        banner("   ***** 'trak' - track kerning table *****", 256, 52)
        + lines({"   Track kerning table header", "   --------------------------", "", "   Version:          1.0000",
                 "   Format:            0", "   HorizOffset:      12", "   VertOffset:        0",
                 "   Reserved:          0", "", "   TrackData table for horizontal text",
                 "   -----------------------------------", "", "   NTracks:              2", "   NSizes:               2",
                 "   SizeTableOffset:     44", "", "     1. Track", "   ----------", "", "   Track:          -1.0000",
                 "   NameIndex:     258 ('Tight')", "   Offset:         36", "", "   PointSize:    Value:",
                 "   --------------------", "", "        12         -20", "        24           0", "", "",
                 "     2. Track", "   ----------", "", "   Track:          1.0000", "   NameIndex:   40000 ('unknown')",
                 "   Offset:         40", "", "   PointSize:    Value:", "   --------------------", "",
                 "        12           5", "        24           7", "", "", ""});
    EXPECT_EQ(expected, dumpOf(dumpTrakTable, font));
}

// An offset of 0 means that the direction has no track data. The first font has a vertical part
// alone, with one track and no sizes; the second has neither, so the listing ends with its header.
TEST(TrakListing, NoTrackDataAndMissingNames)
{
    MemFont font;
    font.add("trak", Bytes().u32(0x00010000).u16(0).u16(0).u16(12).u16(0).u16(1).u16(0).u32(0).u32(0).u16(300)
                         .u16(0));
    const std::string text = dumpOf(dumpTrakTable, font);
    EXPECT_NE(std::string::npos, text.find("   Reserved:          0\n\n   TrackData table for vertical text\n"
                                           "   ---------------------------------\n\n"));
    // Index 300 is within the accepted range, but the font has no 'name' table: the result is an
    // empty text, not 'unknown'.
    EXPECT_NE(std::string::npos, text.find("   NameIndex:     300 ('')\n"));

    MemFont bare;
    bare.add("trak", Bytes().u32(0x00010000).u16(0).u16(0).u16(0).u16(0));
    const std::string head = dumpOf(dumpTrakTable, bare);
    EXPECT_TRUE(endsWith(head, "   Reserved:          0\n\n\n"));
}
