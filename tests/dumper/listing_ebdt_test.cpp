/*
 * Checks the text listings of embedded bitmaps against hand-built 'EBLC' and 'EBDT' tables held in
 * memory. The location table gives strikes, glyph ranges and offsets, and the offsets point into
 * the data table, so the two builders have to agree byte for byte: a change to an image's size
 * moves the offsets too. The tests go from the drawing functions alone to whole-table, glyph range
 * and single glyph listings, written to a private dump file and read back. Failure cases check
 * both the returned code and what the file holds.
 */
#include "dumper/dump_ebdt.h"
#include "listing_fixture.h"
#include "support/SfntBuilder.h"

#include <gtest/gtest.h>

using namespace vorna::test;

namespace {

// The drawing functions put this indent ahead of a row and once more after the last row, so an
// expected image ends in padding without a newline.
const std::string kPad(16, ' ');

// Draws one image into a file of its own and gives back the text. The inner scope ends the life of
// `out` before the path is read, so the writer is gone by then.
std::string drawn(void (*draw)(DumpImage, uint8_t, uint8_t, DumpFile&), std::vector<uint8_t> bytes, uint8_t w,
                  uint8_t h)
{
    DumpDir dir;
    const std::string path = dir.path();
    {
        DumpFile out;
        EXPECT_TRUE(out.open(path.c_str(), "w"));
        draw(DumpImage{bytes.data(), bytes.size()}, w, h, out);
    }
    return readText(path);
}

// One strike of 12 ppem: glyphs 5-7 in an index format 1 subtable (byte
// aligned images of 3x2 pixels behind big metrics), glyph 8 in a format 3
// subtable.
std::vector<uint8_t> eblcTable()
{
    // The offsets are counted by hand: 8 header bytes and a 48-byte strike record put the subtable
    // array at 56. Its two entries take 16 bytes, the first subtable 24 (8 of header and four
    // offsets) and the second 12, which gives the 16, the 40 and the total of 52 written below.
    Bytes b;
    b.u32(0x00020000).u32(1);
    b.u32(56).u32(52).u32(2).u32(0);
    // 200 would be listed as -56 if the byte were read as signed. The other bytes hold their own
    // index, so a field taken from the wrong position shows a wrong number.
    for (int i = 0; i < 12; ++i) b.u8(i == 2 ? 200 : i);   // hori, widthMax unsigned
    for (int i = 0; i < 12; ++i) b.u8(i == 0 ? 0xFE : 0);  // vert, ascender -2
    b.u16(5).u16(8).u8(12).u8(12).u8(1).u8(1);
    // Entry offsets count from the start of this array, not of the table: the subtables lie at 56
    // + 16 = 72 and 56 + 40 = 96.
    b.u16(5).u16(7).u32(16).u16(8).u16(8).u32(40);
    // Three glyphs need four offsets, since an image's size is the next offset less its own, here
    // 10. The 4 ahead of them skips the version field of 'EBDT'.
    b.u16(1).u16(6).u32(4).u32(0).u32(10).u32(20).u32(30);
    b.u16(3).u16(2).u32(4).u16(0).u16(0);
    return b.data();
}

std::vector<uint8_t> ebdtTable()
{
    Bytes b;
    b.u32(0x00020000);
    // Ten bytes per glyph, in step with the offsets in eblcTable: eight of metrics, where 0xFF is
    // a vertical bearing of -1, then a byte per row. 0xA0 is 1010 0000 and draws "*.*", 0xC0 is
    // 1100 0000 and draws "**.".
    for (int g = 0; g < 3; ++g) b.u8(2).u8(3).u8(0).u8(2).u8(4).u8(0xFF).u8(0).u8(5).u8(0xA0).u8(0xC0);
    return b.data();
}

// Takes the font first; the different argument order keeps this overload apart from the fixture's
// run, which does the work.
std::string run(MemFont& font, DumpResult expected, DumpResult (*listing)(SfntFont*, const char*))
{
    return vorna::test::run(listing, font, expected);
}

} // namespace

TEST(EbdtListing, Bitmaps)
{
    // Bit aligned rows follow each other without a gap: 0xB8 is 1011 1000, so the first row takes
    // 101 and the second 110.
    EXPECT_EQ(drawn(dumpBitAlignedBitmap, {0xB8}, 3, 2), "\n" + kPad + "*.*\n" + kPad + "**.\n" + kPad);
    EXPECT_EQ(drawn(dumpByteAlignedBitmap, {0xA0, 0xC0}, 3, 2), "\n" + kPad + "*.*\n" + kPad + "**.\n" + kPad);
    // A width of 8 fills the row's byte exactly, so the second row must start at byte 1 without
    // skipping another.
    EXPECT_EQ(drawn(dumpByteAlignedBitmap, {0xFF, 0x00}, 8, 2), "\n" + kPad + "********\n" + kPad + "........\n" + kPad);
    EXPECT_EQ(drawn(dumpBitAlignedBitmap, {0xFF}, 3, 0), "\n" + kPad);
    // Bits past the image bytes draw clear.
    EXPECT_EQ(drawn(dumpBitAlignedBitmap, {0xFF}, 4, 3), "\n" + kPad + "****\n" + kPad + "****\n" + kPad + "....\n" + kPad);

    const uint8_t bytes[] = {0x80, 0x01};
    int flag = -1;
    // Bit numbers start at 1 with the top bit of the first byte, so 9 is the top bit of the second
    // byte and 16 its lowest. 17 lies past the data and follows a set bit, so the flag has to be
    // written as 0, not left as it was.
    const struct { uint32_t n; int set; } bits[] = {{1, 1}, {2, 0}, {8, 0}, {9, 0}, {16, 1}, {17, 0}};
    for (const auto& b : bits) {
        dumpBitmapBit(DumpImage{bytes, 2}, b.n, &flag);
        EXPECT_EQ(flag, b.set) << b.n;
    }
}

TEST(EbdtListing, EblcStrikeAndSubtables)
{
    MemFont font;
    font.add("EBLC", eblcTable()).add("EBDT", ebdtTable());
    const std::string text = run(font, DUMP_OK, dumpEBLCTable);
    // The %8d is a marker that glyphText swaps for the glyph id; this text is not itself used as a
    // format. The three glyphs share metrics and image, so they differ just in offset and id.
    const std::string glyph = "          GlyphID (test)      %8d\n"
                              "             height                  2\n"
                              "             width                   3\n"
                              "             horiBearingX            0\n"
                              "             horiBearingY            2\n"
                              "             horiAdvance             4\n"
                              "             vertBearingX           -1\n"
                              "             vertBearingY            0\n"
                              "             vertAdvance             5\n"
                              "\n" + kPad + "*.*\n" + kPad + "**.\n" + kPad;
    auto glyphText = [&](int offset, int id) {
        char buf[64];
        std::snprintf(buf, sizeof buf, " %6d\n", offset);
        std::string g = glyph;
        g.replace(g.find("%8d"), 3, [&] { char n[16]; std::snprintf(n, sizeof n, "%8d", id); return std::string(n); }());
        // From the second glyph on, the offset continues the line begun by the padding after the
        // previous image, so the glyph texts join without a newline.
        return buf + g;
    };
    const std::string pieces[] = {
        "   ********************************************\n"
        "   **'EBLC' - embedded Bitmap Location Table **\n"
        "   **'EBDT' - embedded Bitmap Data Table     **\n"
        "   ********************************************\n\n"
        "   Embedded Bitmap Location Table header\n   -------------------------------------\n\n"
        "   Version  :               2.0000\n   # strikes:                    1\n\n"
        "\n   strike number      1\n   --------------------\n\n"
        "       indexSubTableArrayOffset:           56\n",
        "       horizontal line metrics:\n           ascender:                        0\n"
        "           descender:                       1\n           widthMax:                      200\n",
        "       vertical line metrics:\n           ascender:                       -2\n",
        "       startGlyphIndex:                     5\n       endGlyphIndex:                       8\n"
        "       horizontal pixels per em:           12\n",
        "\n       List Of Index Sub Table Arrays:\n\n"
        "             #  firstGlyph  lastGlyph  AddOffset\n"
        "           -------------------------------------\n"
        "             1           5          7         16\n"
        "             2           8          8         40\n"
        " \n       List Of Index Sub Tables:\n"
        "\n             1. Index Sub Table\n             -------------------------------\n"
        "             Index Format:                1\n             Image Format:                6\n"
        "             Image Data Offset:           4\n\n"
        "             Offsets:        \n"
        "                  0     10     20     30\n\n" +
            glyphText(0, 5) + glyphText(10, 6) + glyphText(20, 7) +
            "\n             2. Index Sub Table\n             -------------------------------\n"
            "             Index Format:                3\n             Image Format:                2\n"
            "             Image Data Offset:           4\n\n"
            "       Unimplemented Index Format !!!\n",
    };
    // Each search starts where the previous piece ended, which checks the order of the pieces
    // while letting unlisted fields stand between them. The final comparison then rules out extra
    // text at the end.
    size_t at = 0;
    for (const auto& piece : pieces) {
        const size_t found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << "\n---- in ----\n" << text;
        at = found + piece.size();
    }
    EXPECT_EQ(at, text.size());
}

TEST(EbdtListing, EbdtGlyphRangeAndMissingTables)
{
    MemFont font;
    font.add("EBLC", eblcTable()).add("EBDT", ebdtTable());
    DumpDir dir;
    const std::string path = dir.path();
    // Glyph 0 is outside the strike's range of 5 to 8. That still counts as success and leaves the
    // strike heading with nothing under it.
    ASSERT_EQ(dumpEBDTTable(font.font(), path.c_str(), 0, 0), DUMP_OK);
    EXPECT_EQ(readText(path), "   ********************************************\n"
                              "   **'EBDT' - embedded Bitmap Data Table     **\n"
                              "   ********************************************\n\n"
                              "\n   strike number      1\n   --------------------\n\n");

    // With the old dump gone, the text searched below can come only from the next call.
    std::remove(path.c_str());
    ASSERT_EQ(dumpEBDTTable(font.font(), path.c_str(), 6, 7), DUMP_OK);
    EXPECT_NE(readText(path).find("      ************ glyph [     6] *************\n"
                                  "      *****************************************\n\n"
                                  "       horizontal pixels per em:           12\n"
                                  "       vertical pixels per em:             12\n"
                                  "             height                  2\n"),
              std::string::npos);
    // Glyph 8 is not in the requested range 6-7, yet the message for its format 3 subtable is
    // expected, directly after an image.
    EXPECT_NE(readText(path).find(kPad + "**.\n" + kPad + "       Unimplemented Index Format !!!\n\n"),
              std::string::npos);

    // The message goes into the file and the code to the caller.
    MemFont noEblc;
    noEblc.add("EBDT", ebdtTable());
    std::remove(path.c_str());
    EXPECT_EQ(dumpEBDTTable(noEblc.font(), path.c_str(), 0, 3), DUMP_NO_EBLC);
    EXPECT_EQ(readText(path), "'EBLC' table not found !\n");
    MemFont noEbdt;
    noEbdt.add("EBLC", eblcTable());
    std::remove(path.c_str());
    EXPECT_EQ(dumpEBDTTable(noEbdt.font(), path.c_str(), 0, 3), DUMP_NO_EBDT);
    EXPECT_EQ(readText(path), "'EBDT' table not found !\n");
    // A decoder failure: its code, nothing written.
    MemFont bad;
    auto cut = eblcTable();
    // The strike record covers bytes 8 to 55, so 40 bytes end in the middle of it.
    cut.resize(40);
    bad.add("EBLC", cut).add("EBDT", ebdtTable());
    std::remove(path.c_str());
    EXPECT_EQ(dumpEBDTTable(bad.font(), path.c_str(), 0, 3), DUMP_ERR_BAD_DATA);
    EXPECT_EQ(readText(path), "");

    // Unlike dumpEBDTTable, this listing leaves no message in the file for a missing table; the
    // code alone tells the caller.
    EXPECT_EQ(run(noEblc, DUMP_NO_EBLC, dumpEBLCTable), "");
    EXPECT_EQ(run(noEbdt, DUMP_NO_EBDT, dumpEBLCTable), "");
}

TEST(EbdtListing, SingleGlyph)
{
    MemFont font;
    font.add("EBLC", eblcTable()).add("EBDT", ebdtTable());
    DumpDir dir;
    const std::string path = dir.path();
    // Glyph 7 is the last of its subtable, so its image is bounded by the closing offset 30.
    ASSERT_EQ(dumpEBDTGlyph(font.font(), path.c_str(), 7), DUMP_OK);
    const std::string text = readText(path);
    EXPECT_NE(text.find("       vertical pixels per em:             12\n             height                  2\n"),
              std::string::npos);
    const std::string tail = "**.\n" + kPad + "       Unimplemented Index Format !!!\n";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// Each image format keeps its own metrics in front of the image: small ones
// (5 bytes) for formats 1 and 2, big ones (8 bytes) for 7; formats 1 and 6
// are byte aligned, 2 and 7 bit aligned. The same glyph (3x2 pixels) in each.
TEST(EbdtListing, MetricsAndAlignmentByImageFormat)
{
    const std::vector<uint8_t> small = {2, 3, 0, 2, 4};
    const std::vector<uint8_t> big = {2, 3, 0, 2, 4, 0xFF, 1, 6};
    const struct {
        uint16_t imageFormat;
        std::vector<uint8_t> metrics;
        std::vector<uint8_t> image;
        const char* vertical;   // the three vertical metric lines' values
    } cases[] = {
        {1, small, {0xA0, 0xC0}, "0 0 0"},
        {2, small, {0xB8}, "0 0 0"},
        {7, big, {0xB8}, "-1 1 6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.imageFormat);
        const uint32_t size = uint32_t(c.metrics.size() + c.image.size());
        Bytes eblc;
        eblc.u32(0x00020000).u32(1);
        // 24 is the size of the index data: one 8-byte array entry, an 8-byte subtable header and
        // two offsets.
        eblc.u32(56).u32(24).u32(1).u32(0).zeros(24);
        eblc.u16(5).u16(5).u8(12).u8(12).u8(1).u8(1);
        eblc.u16(5).u16(5).u32(8);
        // The second offset closes the glyph, so it has to be the full size of metrics and image:
        // 5 + 2 = 7, 5 + 1 = 6 and 8 + 1 = 9 for the three cases.
        eblc.u16(1).u16(c.imageFormat).u32(4).u32(0).u32(size);
        Bytes ebdt;
        ebdt.u32(0x00020000).raw(c.metrics).raw(c.image);
        MemFont font;
        font.add("EBLC", eblc.data()).add("EBDT", ebdt.data());
        DumpDir dir;
        const std::string path = dir.path();
        ASSERT_EQ(dumpEBDTGlyph(font.font(), path.c_str(), 5), DUMP_OK);
        const std::string text = readText(path);
        // 99 occurs in none of the cases, so a value that failed to parse would not match the
        // listing.
        int vx = 99, vy = 99, va = 99;
        std::sscanf(c.vertical, "%d %d %d", &vx, &vy, &va);
        char lines[512];
        std::snprintf(lines, sizeof lines,
                      "             height                  2\n"
                      "             width                   3\n"
                      "             horiBearingX            0\n"
                      "             horiBearingY            2\n"
                      "             horiAdvance             4\n"
                      "             vertBearingX     %8d\n"
                      "             vertBearingY     %8d\n"
                      "             vertAdvance      %8d\n",
                      vx, vy, va);
        EXPECT_NE(text.find(lines), std::string::npos) << text;
        EXPECT_NE(text.find("*.*\n" + kPad + "**."), std::string::npos) << text;
    }
}
