/*
 * Checks the listings of the 'OS/2' and 'post' tables, built field by field with values chosen to
 * show how signed, unsigned and fixed-point numbers print. The 'post' listing also reads 'cmap',
 * to find the character code that leads to a glyph, so its fonts carry both tables. Small tables
 * are compared as whole texts, larger ones by line count and by a few telling lines. The last test
 * runs both listings over real fonts into one file.
 */
#include "dumper/dump_os2.h"
#include "listing_fixture.h"
#include "support/SfntBuilder.h"

#include <gtest/gtest.h>

using namespace vorna::test;

namespace {

// Later versions only append fields: 78 bytes for version 0, 86 for version 1, 96 for versions 2
// to 4 and 100 for version 5. The conditions therefore have to stay in rising order.
std::vector<uint8_t> os2Table(uint16_t version)
{
    Bytes b;
    b.u16(version).s16(500).u16(400).u16(5).u16(8);
    for (int i = 0; i < 10; ++i) b.s16(i);
    b.s16(-1);                                   // sFamilyClass
    // The second of the ten bytes is 200, which does not fit a signed byte, to show which way the
    // listing reads it.
    b.u8(2).u8(200).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(9);
    b.u32(1).u32(2).u32(3).u32(0x80000000);
    b.u8('A').u8(0).u8('C').u8('D');             // vendor with a zero in second place
    b.u16(64).u16(32).u16(0xFFFD).s16(800).s16(-200).s16(0).u16(900).u16(300);
    if (version >= 1) b.u32(0x11).u32(0x22);
    if (version >= 2) b.s16(500).s16(700).u16(0).u16(32).u16(3);
    if (version >= 5) b.u16(8).u16(72);           // optical point sizes
    return b.data();
}

// Wraps one subtable in a complete 'cmap'. Platform and encoding decide which code column of the
// 'post' listing it can fill.
std::vector<uint8_t> cmapWith(const std::vector<uint8_t>& sub, uint16_t platform, uint16_t encoding)
{
    return cmapTable({{platform, encoding, sub}});
}

} // namespace

TEST(Os2Listing, LinesByVersion)
{
    // The second number counts the lines beyond those of version 0: two code page ranges from
    // version 1, and five more fields from version 2, so 7 for versions 3 and 4. A version 5 table
    // lists with the same number of lines as version 0.
    const struct { uint16_t version; int extra; } cases[] = {{0, 0}, {1, 2}, {3, 7}, {4, 7}, {5, 0}};
    for (const auto& c : cases) {
        MemFont font;
        font.add("OS/2", os2Table(c.version));
        const std::string text = run(dumpOS2Table, font, DUMP_OK);
        const auto lines = splitLines(text);
        // Banner, blank, offset, length, blank, 39 field lines, extras, blank.
        EXPECT_EQ(lines.size(), 4u + 3u + 39u + c.extra + 1u) << c.version;
        EXPECT_EQ(lines[1], "   * 'OS/2' - OS/2 and Windows specific metrix *");
        EXPECT_EQ(lines[0], "   " + std::string(45, '*'));
        // The 16-bit -1 is widened with its sign before it prints as hexadecimal, hence eight
        // digits.
        EXPECT_NE(text.find("   FamilyClass [hex]:  ffffffff\n"), std::string::npos);
        // The byte 200 is read as signed: 200 - 256 = -56.
        EXPECT_NE(text.find("   PANOSE.bSerifStyle:    -56\n"), std::string::npos);
        EXPECT_NE(text.find("   PANOSE.bStrokeVariation: 0\n"), std::string::npos);
        EXPECT_NE(text.find("   UnicodeRange[3]:    80000000\n"), std::string::npos);
        // The vendor text ends at its first zero byte, so the 'C' and 'D' behind it do not show.
        EXPECT_NE(text.find("   VendorID:               A\n"), std::string::npos);
        // 0xFFFD prints as 65533, so this field is read as unsigned.
        EXPECT_NE(text.find("   LastCharIndex:       65533\n"), std::string::npos);
        if (c.extra == 7) {
            EXPECT_NE(text.find("   CodePageRange[1]:   00000022\n   xHeight:               500\n"), std::string::npos);
        }
    }
    MemFont none;
    EXPECT_EQ(run(dumpOS2Table, none, DUMP_NO_OS2), "");
}

TEST(PostListing, HeaderAndFormats)
{
    auto header = [](uint32_t format) {
        Bytes b;
        // The angle is 16.16 fixed point: -(12 << 16) - (1 << 15) stands for -12.5. The last field
        // has all bits set and lists as -1, which shows that the memory fields print as signed.
        b.u32(format).u32(static_cast<uint32_t>(-(12 << 16) - (1 << 15))).s16(-100).s16(50).u32(1).u32(0).u32(0).u32(0).u32(0xFFFFFFFF);
        return b;
    };
    MemFont v3;
    v3.add("cmap", cmapWith(format0({}), 1, 0)).add("post", header(0x00030000).data());
    // 'post' starts at 320: 12 + 2 * 16 = 44 bytes of header and directory, then the 274 bytes of
    // 'cmap' padded to 276. Its own length is the 32 bytes of the header.
    EXPECT_EQ(run(dumpPostTable, v3, DUMP_OK),
              frameText("   **** 'post' - PostScript information ***", 320, 32) +
                  "   FormatType:             3.0000\n"
                  "   ItalicAngle:          -12.5000\n"
                  "   underlinePosition:        -100\n"
                  "   underlineThickness:         50\n"
                  "   isFixedPitch:                1\n"
                  "   minMemType42:                0\n"
                  "   maxMemType42:                0\n"
                  "   minMemType1:                 0\n"
                  "   maxMemType1:                -1\n"
                  "\n\n");

    MemFont v25;
    // 0x5000 / 65536 is 0.3125, so the format prints as 2.3125. An unsupported format still lists
    // its header fields and returns success, with a note in place of the glyph list.
    v25.add("cmap", cmapWith(format0({}), 1, 0)).add("post", header(0x00025000).data());
    EXPECT_NE(run(dumpPostTable, v25, DUMP_OK).find("   maxMemType1:                -1\n\n"
                                                   "   Format     2.3125 not implemented yet !\n\n"),
              std::string::npos);

    // 'cmap' is looked up first.
    MemFont noCmap;
    // Format 3 has no glyph names to list, yet the listing still requires a 'cmap'.
    noCmap.add("post", header(0x00030000).data());
    EXPECT_EQ(run(dumpPostTable, noCmap, DUMP_NO_CMAP), "");
    MemFont noPost;
    noPost.add("cmap", cmapWith(format0({}), 1, 0));
    EXPECT_EQ(run(dumpPostTable, noPost, DUMP_NO_POST), "");
}

TEST(PostListing, Version2Glyphs)
{
    Bytes post;
    post.u32(0x00020000).u32(0).s16(0).s16(0).u32(0).u32(0).u32(0).u32(0).u32(0);
    // Four glyphs and their name indices. Indices below 258 belong to the standard Macintosh
    // names, and from 258 on they count through the strings that follow, so 258 is "alpha" and 259
    // is "beta".
    post.u16(4).u16(0).u16(3).u16(258).u16(259);
    post.u8(5).raw({'a', 'l', 'p', 'h', 'a'}).u8(4).raw({'b', 'e', 't', 'a'});
    MemFont font;
    // Codes 65 and 66 both lead to glyph 2, and the listing shows the lower one. Codes left out
    // lead to glyph 0, which is why that glyph shows code 0, while glyph 3 has no code and shows
    // -1. With no subtable but platform 1, encoding 0, the KGL column stays ffff.
    font.add("cmap", cmapWith(format0({{32, 1}, {65, 2}, {66, 2}}), 1, 0)).add("post", post.data());
    const std::string text = run(dumpPostTable, font, DUMP_OK);
    EXPECT_NE(text.find("   GlyphInd QuickDraw   KGL    PSInd    PSName \n"
                        "   --------------------------------------------\n"
                        "      0         0      ffff       0  \n"
                        "      1        32      ffff       3  \n"
                        "      2        65      ffff     258     alpha\n"
                        "      3        -1      ffff     259     beta\n"
                        "\n"),
              std::string::npos)
        << text;

    // A name index beyond the names and a glyph count beyond the indices.
    Bytes cut;
    cut.u32(0x00020000).u32(0).s16(0).s16(0).u32(0).u32(0).u32(0).u32(0).u32(0);
    // The table claims 300 glyphs but holds a single index. Index 600 would be string 342, and
    // there are no strings, so the row prints with a blank name and the list ends there.
    cut.u16(300).u16(600);
    MemFont cutFont;
    cutFont.add("cmap", cmapWith(format0({}), 1, 0)).add("post", cut.data());
    const std::string cutText = run(dumpPostTable, cutFont, DUMP_OK);
    EXPECT_NE(cutText.find("      0         0      ffff     600     \n\n"), std::string::npos) << cutText;
}

TEST(Os2Listing, RealFonts)
{
    RealFonts real;
    DumpDir dir;
    const std::string path = dir.path();
    for (auto& [name, font] : real.fonts()) {
        ASSERT_EQ(dumpListingHeader(font, path.c_str()), DUMP_OK);
        EXPECT_EQ(dumpOS2Table(font, path.c_str()), DUMP_OK) << name;
        EXPECT_EQ(dumpPostTable(font, path.c_str()), DUMP_OK) << name;
        // Both listings are added to the same file, so one read covers the two of them.
        const std::string text = readText(path);
        EXPECT_TRUE(wellFormed(text, true)) << name;
        EXPECT_NE(text.find("'post' - PostScript information"), std::string::npos) << name;
    }
}
