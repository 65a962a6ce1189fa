/*
 * Builds 'name' tables in memory, lists them in two views and compares the text character for
 * character. One view shows the bytes of a string as ASCII and as hexadecimal, the other decodes
 * the string to readable text. The table bytes go into a MemFont, and run takes that font, a
 * listing routine and the result code expected of it, and hands back the text. The last test lists
 * real fonts, where only general traits of the text can be checked.
 */
#include "dumper/dump_name.h"
#include "listing_fixture.h"
#include "support/SfntBuilder.h"

#include <gtest/gtest.h>

using namespace vorna::test;

namespace {

// The bytes go into the table as they stand, so a test must spell out the encoding itself, such as
// a zero byte before each letter for big-endian UTF-16.
struct Rec {
    uint16_t platform, encoding, language, nameId;
    std::vector<uint8_t> bytes;
};

// The format is a parameter so that a test can change that one word and leave the rest of the
// table valid.
std::vector<uint8_t> nameTable(const std::vector<Rec>& recs, uint16_t format = 0)
{
    Bytes b;
    // The third word is where the strings start: 6 header bytes plus 12 per record, so 54 for four
    // records.
    b.u16(format).u16(static_cast<uint32_t>(recs.size())).u16(6 + 12 * static_cast<uint32_t>(recs.size()));
    // String offsets count from the start of the string area, not of the table. They grow by the
    // length of each string, so the strings must be appended below in the same order as the
    // records.
    uint32_t offset = 0;
    for (auto& r : recs) {
        b.u16(r.platform).u16(r.encoding).u16(r.language).u16(r.nameId).u16(static_cast<uint32_t>(r.bytes.size())).u16(offset);
        offset += static_cast<uint32_t>(r.bytes.size());
    }
    for (auto& r : recs) b.raw(r.bytes);
    return b.data();
}

} // namespace

TEST(NameListing, BytesView)
{
    std::vector<uint8_t> forty;
    // The bytes 0x40 to 0x67 run from '@' to 'g'. All are printable, so the ASCII view shows them
    // without escapes, and 40 of them are enough to need a second line of hexadecimal.
    for (int i = 0; i < 40; ++i) forty.push_back(static_cast<uint8_t>(i + 0x40));
    MemFont font;
    font.add("name", nameTable({{3, 1, 0x409, 1, {0, 'F', 0, 'o', 0, 'n', 0, 't'}},
                                {1, 0, 0, 0, {0xA9, '2'}},
                                {7, 9, 3, 8, {}},
                                {1, 0, 0, 5, forty}}));
    const std::string text = run(dumpNameTable, font, DUMP_OK);
    const std::string head = "   Index:  Length:  PlatformID:       EncodingID:   LanguageID:   NameID:\n"
                             "   --------------------------------------------------------------------------------------\n";
    // The frame takes the offset and length of the table: 12 bytes of file header plus one 16-byte
    // directory entry give 28, and 6 + 4 * 12 + (8 + 2 + 0 + 40) give 104. The ASCII view drops
    // zero bytes and writes 0xA9 as an escape. The hexadecimal view puts 32 bytes on a line in
    // groups of four and has no line for an empty string. Numbers without a known meaning keep
    // their column, with blank text after the comma.
    const std::string expected =
        frameText("   ********* 'name' - naming table ********", 28, 6 + 48 + 50) +
        "   Format selector:        0\n   Number of NameRecords:  4\n\n" + head +
        "    0         8      3, Microsoft      1, KGL         1033         1, Font Family Name\n\n"
        "    ASCII:\n    Font\n\n    HEX:\n    0046006f 006e0074\n\n" + head +
        "    1         2      1, Macintosh      0, Roman          0         0, Copyright Notice\n\n"
        "    ASCII:\n    \\xa92\n\n    HEX:\n    a932\n\n" + head +
        "    2         0      7,                9,                3         8, \n\n"
        "    ASCII:\n    \n\n    HEX:\n\n" + head +
        "    3        40      1, Macintosh      0, Roman          0         5, Version\n\n"
        "    ASCII:\n    @ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefg\n\n"
        "    HEX:\n    40414243 44454647 48494a4b 4c4d4e4f 50515253 54555657 58595a5b 5c5d5e5f\n"
        "    60616263 64656667\n\n"
        "\n\n";
    EXPECT_EQ(text, expected);
}

TEST(NameListing, TextView)
{
    MemFont font;
    // The first string holds the units 0046, 20AC, 00E9 and 2014. The euro sign becomes '*', while
    // the last two map to bytes above ASCII and print as blanks, which gives "F*" and two blanks.
    // The Macintosh byte 0xA9 turns into a blank in the same way, and the platform 0 record lists
    // with an empty text.
    font.add("name", nameTable({{3, 1, 0x409, 4, {0, 'F', 0x20, 0xAC, 0, 0xE9, 0x20, 0x14}},
                                {1, 0, 0, 0, {'a', 0xA9, 'b'}},
                                {0, 3, 0, 1, {0, 'X'}}}));
    const std::string text = run(dumpNameTableText, font, DUMP_OK);
    const std::string head = "   Index:  PlatformID:       EncodingID:   LanguageID:   NameID:\n"
                             "   -----------------------------------------------------------------------------\n";
    EXPECT_EQ(text, frameText("   ********* 'name' - naming table ********", 28, 6 + 36 + 13) +
                        "   Format selector:        0\n   Number of NameRecords:  3\n\n" + head +
                        "    0       3, Microsoft      1, KGL         1033         4, Font Full Name\n\n"
                        "    F*  \n\n" + head +
                        "    1       1, Macintosh      0, Roman          0         0, Copyright Notice\n\n"
                        "    a b\n\n" + head +
                        "    2       0, Apple Unicode  3,                0         1, Font Family Name\n\n"
                        "    \n\n"
                        "\n\n");
}

TEST(NameListing, WinAnsiAndFailures)
{
    // Some units keep their value, some move to another byte (the minus sign 0x2212 becomes the
    // hyphen 0x2D), and units without a mapping come out as '*'.
    const struct { uint16_t unit; uint8_t byte; } cases[] = {
        {0x41, 0x41}, {0xE9, 0xE9}, {0x2122, 0x99}, {0x2212, 0x2D}, {0x0152, 0x8C}, {0x20AC, '*'}, {0x017D, '*'},
    };
    for (const auto& c : cases) EXPECT_EQ(unicodeToWinAnsi(c.unit), c.byte) << std::hex << c.unit;

    MemFont format1;
    // Both views must turn down format 1 before they write any text, although the records
    // themselves are well formed.
    format1.add("name", nameTable({{1, 0, 0, 0, {'a'}}}, 1));
    EXPECT_EQ(run(dumpNameTable, format1, DUMP_ERR_FORMAT), "");
    EXPECT_EQ(run(dumpNameTableText, format1, DUMP_ERR_FORMAT), "");
    MemFont none;
    EXPECT_EQ(run(dumpNameTable, none, DUMP_NO_NAME), "");

    // A string beyond the table is refused by the text decoder.
    auto table = nameTable({{1, 0, 0, 0, {'a', 'b', 'c'}}});
    // The table shrinks from 21 to 19 bytes, so the record still claims three string bytes where
    // one is left.
    table.resize(table.size() - 2);
    SfntName* name = nullptr;
    EXPECT_EQ(ExtIntNameTable(table.data(), static_cast<uint32_t>(table.size()), &name), DUMP_ERR_BAD_DATA);
    // The free function is called after a failed decode too, and must leave the pointer null.
    SfntFreeName(&name);
    EXPECT_EQ(name, nullptr);
}

TEST(NameListing, RealFonts)
{
    RealFonts real;
    DumpDir dir;
    const std::string path = dir.path();
    for (auto& [name, font] : real.fonts()) {
        // ASSERT ends the test if the header fails, while the EXPECT checks below let the
        // remaining fonts run.
        ASSERT_EQ(dumpListingHeader(font, path.c_str()), DUMP_OK);
        EXPECT_EQ(dumpNameTable(font, path.c_str()), DUMP_OK) << name;
        EXPECT_EQ(dumpNameTableText(font, path.c_str()), DUMP_OK) << name;
        // Name strings may hold line ends of their own (licence texts): the
        // listing writes ASCII bytes as they are, so check only for zero
        // bytes and the closing line end.
        const std::string text = readText(path);
        EXPECT_EQ(text.find('\0'), std::string::npos) << name;
        // This needs a text of at least two bytes, because substr throws when its start lies past
        // the end.
        EXPECT_EQ(text.substr(text.size() - 2), "\n\n") << name;
    }
}
