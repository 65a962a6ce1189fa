// 'mort' listing.
#include "dumper/dump_mort.h"

#include "aat_fixture.h"

using namespace vorna::test;

namespace {

// One chain of one feature and the given subtables (each a complete subtable
// with its 8-byte header).
std::vector<uint8_t> mortTable(const std::vector<std::vector<uint8_t>>& subtables)
{
    // 12 bytes of chain header and 12 of the one feature entry. The length counts the subtables
    // too: bodies of 4 and 10 bytes give 24 + 12 + 18 = 54.
    uint32_t chainLength = 24;
    for (const auto& s : subtables)
        chainLength += static_cast<uint32_t>(s.size());
    Bytes b;
    b.u32(0x00010000).u32(1);
    b.u32(1).u32(chainLength).u16(1).u16(static_cast<uint16_t>(subtables.size()));
    b.u16(1).u16(2).u32(1).u32(0xFFFFFFFE);
    for (const auto& s : subtables)
        b.raw(s);
    return b;
}

// The length field covers its own 8-byte header, so a 4-byte body gives 12.
std::vector<uint8_t> subtable(uint16_t coverage, uint32_t flags, const std::vector<uint8_t>& body)
{
    Bytes b;
    b.u16(static_cast<uint16_t>(8 + body.size())).u16(coverage).u32(flags).raw(body);
    return b;
}

// The subtable's length, coverage and flags come in as ready strings, so callers must right-align
// them to 8 columns themselves; coverage is written in hexadecimal.
std::string subtableHead(int number, const char* length, const char* coverage, const char* flags,
                         const char* direction, const char* order, int format, const char* name)
{
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "   %3d. Metamorphosis subtable\n   ---------------------------\n\n"
                  "   Subtable header\n   ---------------\n\n"
                  "      Length:          %s\n      Coverage:        %s\n      SubFeatureFlags: %s\n\n"
                  "%s\n%s\n   - Subtable Format: %d\n   - (%s)\n\n",
                  number, length, coverage, flags, direction, order, format, name);
    return buf;
}

} // namespace

TEST(MortListing, WholeListingOfRearrangementAndTrimmedArray)
{
    // Coverage 0xC000 sets 0x8000 (vertical) and 0x4000 (descending) over type 0; 0x0004 clears
    // both and selects type 4. The second body is a format 8 lookup: first glyph 5, count 2,
    // values 7 and 8.
    const auto table = mortTable({
        subtable(0xC000, 1, Bytes().u32(0)),
        subtable(0x0004, 2, Bytes().u16(8).u16(5).u16(2).u16(7).u16(8)),
    });
    MemFont font;
    font.add("mort", table);
    DumpPath path;
    ASSERT_EQ(0, dumpMortTable(font.font(), path.c_str()));

    // The 62 in the banner is the table length, 8 bytes of header plus the chain of 54. Format 8
    // is named and listed value by value here, unlike in the generic lookup printer, which calls
    // it unknown.
    const std::string expected =
        banner("   *** 'mort' - glyph metamorphosis     ***", 256, 62)
        + lines({"   Glyph metamorphosis header", "   --------------------------", "", "   Version:          1.0000",
                 "   NChains:          1", "", "     1. Chain", "   ----------------------------------------", "",
                 "   Chain header", "   ------------", "", "   DefaultFlags:         1", "   ChainLength:         54",
                 "   NFeatureEntries:      1", "   NSubtables:           2", "", "   Feature array", "   -------------",
                 "", "     1. Feature", "   ------------", "", "   FeatureType:           1 ('Ligature')",
                 "   FeatureSetting:        2 ('Common On')", "   EnableFlags:           1",
                 "   DisableFlags:   fffffffe", ""})
        + subtableHead(1, "      12", "    c000", "       1", "   - Subtable of vertical text !",
                       "   - Glyph array in descending order !", 0, "Indic-style rearrangement")
        + lines({"      Subtable Format      0 not implemented yet", ""})
        + subtableHead(2, "      18", "       4", "       2", "   - Subtable of horizontal text !",
                       "   - Glyph array in ascending order !", 4, "Non-Contextual glyph substitution")
        + lines({"   Lookup Table Format 8 ('Trimmed array format')", "   ------------------------------------------------",
                 "", "   firstGlyph 5 ", "   glyphCount 2 ", "   Value number      0:            7",
                 "   Value number      1:            8", "", "", "", "", ""});
    EXPECT_EQ(expected, path.text());
}

// Zero chains and an unknown subtable type both count as valid: the listing returns 0, with the
// header alone in one case and a 'not implemented yet' line in the other.
TEST(MortListing, NoChainsAndUnknownFormats)
{
    MemFont font;
    font.add("mort", Bytes().u32(0x00010000).u32(0));
    DumpPath path;
    ASSERT_EQ(0, dumpMortTable(font.font(), path.c_str()));
    EXPECT_EQ(banner("   *** 'mort' - glyph metamorphosis     ***", 256, 8)
                  + lines({"   Glyph metamorphosis header", "   --------------------------", "",
                           "   Version:          1.0000", "   NChains:          0", "", "", ""}),
              path.text());

    MemFont five;
    five.add("mort", mortTable({subtable(0x8005, 0, {})}));
    DumpPath path5;
    ASSERT_EQ(0, dumpMortTable(five.font(), path5.c_str()));
    EXPECT_NE(std::string::npos,
              path5.text().find(subtableHead(1, "       8", "    8005", "       0", "   - Subtable of vertical text !",
                                             "   - Glyph array in ascending order !", 5, "unknown")
                                + "      Subtable Format      5 not implemented yet\n\n"));
}

TEST(MortListing, ContextualSubtableListsStateTableAndSubstitution)
{
    // State table: stateSize 4, no class table, state array at 10, entry
    // table at 14, substitution table at 18 (the word after the header).
    Bytes body;
    // Offsets count from this first word. The fifth word, 18, is both the start of the
    // substitution table and the end of the entry table, which gives (14 - 10) / 4 = 1 state and
    // (18 - 14) / 4 = 1 entry.
    body.u16(4).u16(0).u16(10).u16(14).u16(18);
    body.u8(0).u8(1).u8(2).u8(3);
    body.u16(0).u16(0x8002);
    body.u16(1).u16(0x20).u16(6).u16(7);
    MemFont font;
    font.add("mort", mortTable({subtable(0x0001, 0, body)}));
    DumpPath path;
    ASSERT_EQ(0, dumpMortTable(font.font(), path.c_str()));
    const std::string text = path.text();
    EXPECT_NE(std::string::npos, text.find("   - (Contextual glyph substitution)\n\n   State table header\n"));
    EXPECT_NE(std::string::npos, text.find("     0. State (start of text state)\t(Offset =     10)\n   ----------\n\n"
                                           "       0:   0     1     2     3  \n\n\n"));
    // The entry is worded as in the plain state table listing, hence the kerning stack; 0x8002 is
    // the push bit 0x8000 plus offset 2.
    EXPECT_NE(std::string::npos,
              text.find("        0         0          8002      - Push this glyph onto the kerning stack\n"
                        "                                       - Offset from start of state table = 2\n\n\n\n"));
    EXPECT_NE(std::string::npos, text.find(lines({"   Substitution Table", "   ------------------", "",
                                                  "   NewState:           1", "   Flags:             20",
                                                  "   MarkOffset:         6", "   CurrentOffset:      7", ""})));
}

// A format 6 lookup in a non-contextual subtable gets extra character columns, filled from 'cmap'
// by glyph. Glyph 3 shows 41, the hexadecimal code of 'A'; glyph 4 has no character and shows 0.
// Without a 'cmap' the listing still succeeds, with 0 for both.
TEST(MortListing, SingleTableLookupListsCharacterNumbers)
{
    Bytes body;
    body.u16(6).u16(4).u16(2).u16(0).u16(0).u16(0).u16(3).u16(9).u16(4).u16(10);
    const auto table = mortTable({subtable(0x0004, 0, body)});
    const std::string head = "   Entry:   Glyph:   UNICode:     ZEBNumber:    ZEBVNumber: Value:\n"
                             "   ------------------------------------------------------------------\n\n";

    MemFont withoutCmap;
    withoutCmap.add("mort", table);
    DumpPath plain;
    ASSERT_EQ(0, dumpMortTable(withoutCmap.font(), plain.c_str()));
    EXPECT_NE(std::string::npos, plain.text().find(head
                                                   + "        0        3          0              0         0         9\n"
                                                     "        1        4          0              0         0        10\n"));

    MemFont withCmap;
    withCmap.add("mort", table).add("cmap", cmapAToGlyph3());
    DumpPath mapped;
    ASSERT_EQ(0, dumpMortTable(withCmap.font(), mapped.c_str()));
    EXPECT_NE(std::string::npos, mapped.text().find(head
                                                    + "        0        3         41              0         0         9\n"
                                                      "        1        4          0              0         0        10\n"));
}

// Decoding has to finish before the file is created, so that a refused table leaves no file
// behind. One path serves all the cases: a file left by one would also fail those after it.
TEST(MortListing, MissingAndHostileTablesLeaveTheFileAlone)
{
    MemFont none;
    DumpPath path;
    EXPECT_EQ(DUMP_NO_MORT, dumpMortTable(none.font(), path.c_str()));
    EXPECT_FALSE(path.exists());

    Bytes stateless;   // contextual subtable whose state size is 0
    // State array at 10 and end at 12: two bytes to be divided into states of 0 bytes.
    stateless.u16(0).u16(0).u16(10).u16(0).u16(12).u32(0);
    // Lengths of 0 matter as much as those that are too long, because a walk that advances by them
    // would stay in place. Other cases ask for more than is there, such as 50 units of 4 bytes, or
    // 100 feature entries of 12 bytes in a 24-byte chain.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> hostile = {
        {"chain count past the end", Bytes().u32(0x00010000).u32(0x10000000)},
        {"cut in the header", Bytes().u32(0x00010000)},
        {"chain length past the end", Bytes().u32(0x00010000).u32(1).u32(0).u32(5000).u16(0).u16(0)},
        {"chain length shorter than its header", Bytes().u32(0x00010000).u32(2).u32(0).u32(0).u16(0).u16(0)
                                                     .u32(0).u32(0).u16(0).u16(0)},
        {"subtable of length 0", mortTable({Bytes().u16(0).u16(0).u32(0)})},
        {"subtable longer than its chain", mortTable({Bytes().u16(200).u16(0).u32(0)})},
        {"zero state size", mortTable({subtable(0x0001, 0, stateless)})},
        {"lookup units past the end", mortTable({subtable(0x0004, 0, Bytes().u16(6).u16(4).u16(50))})},
        {"feature entries past the end", Bytes().u32(0x00010000).u32(1).u32(0).u32(24).u16(100).u16(0)},
    };
    for (const auto& [what, bytes] : hostile) {
        MemFont font;
        font.add("mort", bytes);
        EXPECT_EQ(DUMP_ERR_BAD_DATA, dumpMortTable(font.font(), path.c_str())) << what;
        EXPECT_FALSE(path.exists()) << what;
    }
}

TEST(MortListing, SubtablesSharingOneBlockAreBounded)
{
    // 2000 contextual subtables whose class tables all lie in one block of
    // 30000 bytes at the end of the table.
    const int n = 2000;
    // The block starts right behind the chain: 8 for the table header, 24 for chain header and
    // feature, 18 for each subtable (8 header, 10 body), so 36032.
    const uint32_t block = 8 + 24 + 18 * n;
    std::vector<std::vector<uint8_t>> subtables;
    for (int k = 0; k < n; ++k) {
        // Start of the k-th body, from which its offsets count. The distance to the block falls
        // from 35992 for k = 0 to 10 for k = 1999, so it fits 16 bits.
        const uint32_t body = 8 + 24 + 18 * k + 8;
        const uint16_t classTable = static_cast<uint16_t>(block - body);
        subtables.push_back(subtable(0x0001, 0, Bytes().u16(4).u16(classTable).u16(0).u16(0).u16(classTable)));
    }
    Bytes table;
    // First glyph 0 and 30000 classes. Decoding the block for each subtable would turn a table of
    // about 66 KB into 2000 * 30000 = 60 million class bytes.
    table.raw(mortTable(subtables)).u16(0).u16(30000).zeros(30000);
    MemFont font;
    font.add("mort", table);
    DumpPath path;
    EXPECT_EQ(DUMP_ERR_BAD_DATA, dumpMortTable(font.font(), path.c_str()));
}

// The table is valid, so decoding passes and the error has to come from opening the file.
TEST(MortListing, OpenFailure)
{
    MemFont font;
    font.add("mort", Bytes().u32(0x00010000).u32(0));
    EXPECT_EQ(DUMP_ERR_OPEN, dumpMortTable(font.font(), "/nonexistent-dir/x/dump.txt"));
}
