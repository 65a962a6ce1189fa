/*
 * Checks the glyph outline decoder, the glyph listing built on it and the short character listing,
 * using small fonts assembled in memory and a few real ones. The builders write glyph bytes
 * together with the 'loca' offsets that delimit them, and a listing goes to a private dump file
 * whose text is compared. Later tests scale the same idea up to thousands of points, to show that
 * simple and composite glyphs are listed whole until the 16-bit point numbers run out. Expected
 * coordinates follow from the flags and deltas in the builders, so the two must be changed
 * together.
 */
#include "dumper/dump_glyph.h"
#include "dumper/dump_program.h"
#include "dumper/dump_shortchar.h"
#include "listing_fixture.h"
#include "support/SfntBuilder.h"

#include <gtest/gtest.h>

using namespace vorna::test;

namespace {

// Glyph 0 empty; 1 a triangle of one contour (on, off, on); 2 two contours
// of two points from one repeated flag; 3 a composite of glyph 1 twice,
// moved by (10, 0) and (200, 50), the second scaled.
std::vector<std::vector<uint8_t>> glyphs()
{
    // The flags decide which coordinate bytes exist. 0x31 keeps x and y, giving (0, 0); 0x32 is
    // off the curve and adds a one-byte x, giving (100, 0); 0x35 adds a one-byte y, giving (100,
    // 100). So two bytes of 100 are enough for three points.
    Bytes g1;
    g1.s16(1).s16(0).s16(0).s16(100).s16(100).u16(2).u16(0);
    g1.u8(0x31).u8(0x32).u8(0x35).u8(100).u8(100);
    Bytes g2;
    g2.s16(2).s16(5).s16(0).s16(20).s16(0).u16(1).u16(3).u16(0);
    // 0x3B has the repeat bit set and the 3 after it asks for three more copies, which makes four
    // flags. Each point adds 5 to x and leaves y alone: 5, 10, 15, 20.
    g2.u8(0x3B).u8(3).u8(5).u8(5).u8(5).u8(5);
    Bytes g3;
    g3.s16(-1).s16(10).s16(0).s16(300).s16(150);
    // 0x0023 says that the arguments are words, that they are x and y moves and that another
    // component follows. In 0x000B the last of these is off and a scale is announced; 0x4000 is
    // 1.0 in 2.14 fixed point, so the second copy keeps its size.
    g3.u16(0x0023).u16(1).s16(10).s16(0);
    g3.u16(0x000B).u16(1).s16(200).s16(50).u16(0x4000);
    return {{}, g1.data(), g2.data(), g3.data()};
}

// A font of those glyphs; long or short 'loca'.
void addGlyphFont(MemFont& font, bool longLoca)
{
    Bytes glyf, loca;
    uint32_t offset = 0;
    for (auto& g : glyphs()) {
        // The offset is recorded before the glyph is appended, so the empty glyph 0 gets the same
        // start as glyph 1. The long offsets are 0, 0, 20, 44, 72; the short form stores half of
        // each, which works because pad4 keeps them even.
        longLoca ? loca.u32(offset) : loca.u16(offset / 2);
        glyf.raw(g);
        glyf.pad4();
        offset = static_cast<uint32_t>(glyf.size());
    }
    // One closing entry past the last glyph, without which glyph 3 would have no end.
    longLoca ? loca.u32(offset) : loca.u16(offset / 2);
    Bytes hmtx;
    // Advance and left side bearing for each glyph. 40000 does not fit a signed 16-bit value, so
    // the listing has to treat advances as unsigned.
    hmtx.u16(500).s16(50).u16(40000).s16(0).u16(600).s16(5).u16(500).s16(10);
    font.add("head", SfntBuilder::minimalHead(1000, longLoca ? 1 : 0))
        .add("hhea", SfntBuilder::minimalHhea(4))
        .add("maxp", SfntBuilder::minimalMaxp(4))
        .add("hmtx", hmtx.data())
        .add("loca", loca.data())
        .add("glyf", glyf.data());
}

// Labels are passed padded to 13 characters, as "CORNER_POINT " is, or the coordinate columns
// would shift.
std::string pointLine(int n, const char* label, double x, double y)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "   %4d          %s    %8.2f    %8.2f\n", n, label, x, y);
    return buf;
}

const std::string kCoordinatesHead = "\n   -------------------------------\n"
                                     "   Absolute Character Coordinates:\n"
                                     "   -------------------------------\n\n"
                                     "   Index:      Label:                X:           Y:\n"
                                     "   -----------------------------------------------------\n\n";

// A fresh directory per call means that the text returned comes from this one listing, even when
// several glyphs are dumped in a test.
std::string glyphDump(MemFont& font, uint16_t glyph, DumpResult expected = DUMP_OK)
{
    DumpDir dir;
    const std::string path = dir.path();
    EXPECT_EQ(dumpGlyph(font.font(), path.c_str(), glyph), expected);
    return readText(path);
}

} // namespace

TEST(GlyphDecoder, PointsFlagsAndClosingEntries)
{
    auto g = glyphs();
    uint8_t flags[16];
    int16_t codes[16];
    float x[16], y[16];
    // The result is the index of the last entry, not a count. Four points plus one closing entry
    // for each of the two contours make six entries, numbered 0 to 5.
    ASSERT_EQ(ExtIntGlyphPoints(SfntCursor(g[2].data(), g[2].size()), flags, 16, codes, x, y, 16), 5);
    // Code 12 marks a contour's start and 13 the further on-curve points. The third and sixth
    // entries close their contours by repeating the start, which is why x returns to 5 and then to
    // 15.
    const int16_t expectCodes[] = {12, 13, 13, 12, 13, 13};
    const float expectX[] = {5, 10, 5, 15, 20, 15};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(codes[i], expectCodes[i]) << i;
        EXPECT_EQ(x[i], expectX[i]) << i;
        EXPECT_EQ(y[i], 0.0f);
    }
    // The repeated flag is expanded to one byte per point, with its repeat bit still set; closing
    // entries get no check here.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(flags[i], 0x3B);

    // Composite and contour-free glyphs give 0; too little room and cut data -1.
    EXPECT_EQ(ExtIntGlyphPoints(SfntCursor(g[3].data(), g[3].size()), flags, 16, codes, x, y, 16), 0);
    // Room for 5 entries would hold the four points but not both closing entries.
    EXPECT_EQ(ExtIntGlyphPoints(SfntCursor(g[2].data(), g[2].size()), flags, 16, codes, x, y, 5), -1);
    EXPECT_EQ(ExtIntGlyphPoints(SfntCursor(g[2].data(), g[2].size() - 2), flags, 16, codes, x, y, 16), -1);

    // A short x byte with bit 4 clear is negative.
    Bytes neg;
    // 0x23 is an on-curve point with a one-byte x and an unchanged y. Bit 4 carries the sign of a
    // short x, so the 5 is read as -5.
    neg.s16(1).zeros(8).u16(0).u16(0).u8(0x23).u8(5);
    ASSERT_EQ(ExtIntGlyphPoints(SfntCursor(neg.data().data(), neg.size()), flags, 16, codes, x, y, 16), 1);
    EXPECT_EQ(x[0], -5.0f);
    EXPECT_EQ(codes[0], 12);
    EXPECT_EQ(codes[1], 13);
}

TEST(GlyphDecoder, BitsAndAlignment)
{
    EXPECT_EQ(btest(0x10, 4), 1);
    EXPECT_EQ(btest(0x10, 3), 0);
    EXPECT_EQ(btest(0x8000, 15), 1);
    EXPECT_EQ(btest(0x10, 16), 0);
    // Values round up to a multiple of four, and multiples stay as they are. 0xFFFFFFFC is the
    // largest one in 32 bits and must not wrap to 0.
    const struct { uint32_t in, out; } cases[] = {{0, 0}, {5, 8}, {8, 8}, {0xFFFFFFFCu, 0xFFFFFFFCu}};
    for (const auto& c : cases) {
        uint32_t v = c.in;
        alignToFour(&v);
        EXPECT_EQ(v, c.out);
    }
}

TEST(GlyphListing, SimpleEmptyAndTwoContours)
{
    MemFont font;
    addGlyphFont(font, false);
    const std::string banner = "   ****************************************\n";
    EXPECT_EQ(glyphDump(font, 0), banner + "   ******* glyph [     0] is empty ********\n" + banner + "\n\n");

    // With no instructions, the block still keeps a line holding just its indent.
    EXPECT_EQ(glyphDump(font, 1),
              "\n" + banner + "   ************ glyph [     1] ************\n" + banner + "\n" +
                  "   EndPtsOfContours[     0]:       2\n\n"
                  "   InstructionLength [bytes]:      0\n\n"
                  "   Instructions:\n   -------------\n\n   \n\n" +
                  kCoordinatesHead + "     1. Contour:\n   -------------\n" +
                  "      0          START_POINT          0.00        0.00\n" +
                  pointLine(1, "CURVE_POINT  ", 100, 0) + pointLine(2, "CORNER_POINT ", 100, 100) + "\n\n\n");

    // Point numbers run on across contours, and the decoder's closing entries are not listed: the
    // second contour starts at 2, right after point 1.
    const std::string two = glyphDump(font, 2);
    EXPECT_NE(two.find(kCoordinatesHead + "     1. Contour:\n   -------------\n" +
                       pointLine(0, "START_POINT  ", 5, 0) + pointLine(1, "CORNER_POINT ", 10, 0) +
                       "\n     2. Contour:\n   -------------\n" + pointLine(2, "START_POINT  ", 15, 0) +
                       pointLine(3, "CORNER_POINT ", 20, 0) + "\n\n\n"),
              std::string::npos)
        << two;
}

TEST(GlyphListing, CompositeMovesComponents)
{
    MemFont font;
    addGlyphFont(font, true);
    // The moves are applied to the listed points: glyph 1's (100, 100) becomes (110, 100) in the
    // first copy and (300, 150) in the second. Point and contour numbers continue from one
    // component to the next.
    const std::string text = glyphDump(font, 3);
    const std::string expected =
        "   Composite character\n   -------------------\n\n"
        "   Flags[hex]:               23\n   Index:                     1\n"
        "   Argument 1:               10\n   Argument 2:                0\n\n"
        "   Arguments are values !\n\n"
        "   Flags[hex]:                b\n   Index:                     1\n"
        "   Argument 1:              200\n   Argument 2:               50\n\n"
        "   Arguments are values !\n\n"
        "   Scale this part !\n\n" +
        kCoordinatesHead + "     1. Contour:\n   -------------\n" + pointLine(0, "START_POINT  ", 10, 0) +
        pointLine(1, "CURVE_POINT  ", 110, 0) + pointLine(2, "CORNER_POINT ", 110, 100) +
        "\n     2. Contour:\n   -------------\n" + pointLine(3, "START_POINT  ", 200, 50) +
        pointLine(4, "CURVE_POINT  ", 300, 50) + pointLine(5, "CORNER_POINT ", 300, 150) + "\n\n\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST(GlyphListing, InstructionValuesRunOnThroughTheBlock)
{
    // Nine NPUSHB of 255 bytes: 2295 values, of which the first 2048 are
    // listed; the texts all are.
    Bytes g;
    // Each instruction takes 257 bytes: the opcode, its count byte and 255 values. Nine of them
    // give the length 2313 expected at the end.
    g.s16(1).s16(0).s16(0).s16(0).s16(0).u16(0).u16(9 * 257);
    for (int i = 0; i < 9; ++i) {
        g.u8(0x40).u8(255);
        for (int k = 0; k < 255; ++k) g.u8(7);
    }
    g.u8(0x37);
    g.pad4();
    Bytes loca;
    loca.u16(0).u16(static_cast<uint32_t>(g.size() / 2));
    MemFont font;
    font.add("head", SfntBuilder::minimalHead()).add("loca", loca.data()).add("glyf", g.data());
    const std::string text = glyphDump(font, 0);
    // 18 is the length of the searched rule with its two newlines, so `from` is the first
    // character of the instruction lines. They end at the next blank line.
    const size_t from = text.find("   -------------\n\n") + 18;
    const size_t to = text.find("\n\n", from);
    int texts = 0, values = 0;
    for (const auto& line : splitLines(text.substr(from, to - from))) {
        // Past an indent of 3, items are laid out in columns of 14 characters, so a line can be
        // cut at fixed steps. A remainder would mean that an item broke the column width.
        ASSERT_EQ((line.size() - 3) % 14, 0u) << line;
        for (size_t at = 3; at < line.size(); at += 14) {
            const std::string item = line.substr(at, 14);
            // An item is either the name of an instruction or one pushed value. Counting them
            // apart shows that the limit of 2048 applies to values, while all nine names remain.
            item.find("NPUSHB[255]") != std::string::npos ? ++texts : ++values;
            if (item.find("NPUSHB") == std::string::npos) {
                EXPECT_EQ(item, "             7");
            }
        }
    }
    EXPECT_EQ(texts, 9);
    EXPECT_EQ(values, 2048);
    EXPECT_NE(text.find("   InstructionLength [bytes]:   2313\n"), std::string::npos);
}

TEST(GlyphListing, FailuresAndAllGlyphs)
{
    MemFont font;
    addGlyphFont(font, false);
    // A glyph index past 'loca' is refused, not read.
    EXPECT_EQ(glyphDump(font, 4, DUMP_ERR_BAD_DATA), "");
    // Tables are added one at a time, and the reported code moves on with them, from 'head' to
    // 'loca' to 'glyf'. This fixes the order in which missing tables are reported.
    MemFont none;
    EXPECT_EQ(glyphDump(none, 0, DUMP_NO_HEAD), "");
    none.add("head", SfntBuilder::minimalHead());
    EXPECT_EQ(glyphDump(none, 0, DUMP_NO_LOCA), "");
    none.add("loca", {0, 0, 0, 0});
    EXPECT_EQ(glyphDump(none, 0, DUMP_NO_GLYF), "");

    DumpDir dir;
    const std::string path = dir.path();
    ASSERT_EQ(dumpAllGlyphs(font.font(), path.c_str()), DUMP_OK);
    const std::string text = readText(path);
    // Finding the text at position 0 means that the dump begins with it. The heading of glyph 3
    // below shows that the listing reached the last glyph.
    EXPECT_EQ(text.find("   ****************************************\n"
                        "   ********* List of all Glyphs ***********\n"
                        "   ****************************************\n\n"
                        "   ****************************************\n"
                        "   ******* glyph [     0] is empty ********\n"),
              0u);
    EXPECT_NE(text.find("glyph [     3]"), std::string::npos);
}

TEST(ShortCharacterListing, Lines)
{
    Bytes cmap;
    Bytes f4;
    f4.u16(4).u16(32).u16(0).u16(4).u16(2).u16(0).u16(0);
    // One segment covers 0x41 to 0x42 with a delta of -64, so 65 maps to glyph 1 and 66 to glyph
    // 2. The 0xFFFF segment closes the table; its delta of 1 wraps to glyph 0.
    f4.u16(0x42).u16(0xFFFF).u16(0).u16(0x41).u16(0xFFFF).s16(-0x41 + 1).s16(1).u16(0).u16(0);
    cmap.u16(0).u16(1).u16(3).u16(1).u32(12).raw(f4.data());
    for (bool longLoca : {false, true}) {
        MemFont font;
        addGlyphFont(font, longLoca);
        font.add("cmap", cmap.data());
        DumpDir dir;
        const std::string path = dir.path();
        ASSERT_EQ(dumpShortCharacterListing(font.font(), path.c_str()), DUMP_OK);
        // The right bearing is the advance less the left bearing and the box width, 600 - 5 - 15 =
        // 580 for glyph 2. It is kept in signed 16 bits, so glyph 1's 39900 shows as -25636.
        // Glyphs without a character show 0 in the Unicode column.
        EXPECT_EQ(readText(path),
                  "   ****************************************\n"
                  "   ******** Short character listing *******\n"
                  "   ****************************************\n\n"
                  "   index Unicode   contours  #digs  totw   lsb   rsb   xmin   xmax   ymin   ymax\n"
                  "   -----------------------------------------------------------------------------\n\n"
                  "      0        0         0      0    500    50   450      0      0      0      0\n"
                  "      1       65         1      3  40000     0 -25636      0    100      0    100\n"
                  "      2       66         2      4    600     5   580      5     20      0      0\n"
                  "      3        0        -1      1    500    10   200     10    300      0    150\n")
            << longLoca;
    }
    MemFont noCmap;
    addGlyphFont(noCmap, false);
    DumpDir dir;
    const std::string path = dir.path();
    // A missing 'cmap' is not an error here: the lines are still written, with 0 in the Unicode
    // column.
    ASSERT_EQ(dumpShortCharacterListing(noCmap.font(), path.c_str()), DUMP_OK);
    EXPECT_NE(readText(path).find("      2        0         2      4"), std::string::npos);
}

TEST(ShortCharacterListing, RealFonts)
{
    RealFonts real;
    DumpDir dir;
    const std::string path = dir.path();
    int listed = 0;
    for (auto& [name, font] : real.fonts()) {
        // Fonts without 'glyf' outlines are passed over, so the count at the end also catches a
        // font file that could not be loaded.
        if (!dumpFindTable(font, SFNT_TAG('g', 'l', 'y', 'f')))
            continue;
        ASSERT_EQ(dumpListingHeader(font, path.c_str()), DUMP_OK);
        EXPECT_EQ(dumpShortCharacterListing(font, path.c_str()), DUMP_OK) << name;
        for (uint16_t g : {0, 1, 36, 100})
            EXPECT_EQ(dumpGlyph(font, path.c_str(), g), DUMP_OK) << name << " " << g;
        EXPECT_TRUE(wellFormed(readText(path), true)) << name;
        ++listed;
    }
    EXPECT_EQ(listed, 3);
}

namespace {

// A simple glyph of `points` on-curve points split into contours of the
// given sizes, point k at (k + 1, 0): one repeated flag (x short and
// positive, y unchanged) and an x delta of 1 per point.
std::vector<uint8_t> manyPointGlyph(const std::vector<uint32_t>& contours)
{
    uint32_t points = 0;
    Bytes g;
    g.s16(int16_t(contours.size())).s16(0).s16(0).s16(0).s16(0);
    for (uint32_t c : contours) {
        points += c;
        // The format stores the index of a contour's last point, not its size: sizes 700 and 500
        // give 699 and 1199.
        g.u16(points - 1);
    }
    g.u16(0);
    for (uint32_t left = points; left > 0;) {
        // A flag with its repeat byte covers at most 1 + 255 = 256 points. For 1200 points that
        // makes four full runs and one of 176, whose repeat byte is 175.
        const uint32_t run = std::min<uint32_t>(left, 256);
        g.u8(0x3B).u8(uint8_t(run - 1));
        left -= run;
    }
    for (uint32_t k = 0; k < points; ++k) g.u8(1);
    return g.data();
}

// Glyph 0 the simple glyph, each further glyph a composite of `copies`
// copies of it, the copy c moved by (0, 100 c).
void addManyPointFont(MemFont& font, const std::vector<uint32_t>& contours, int copies)
{
    Bytes composite;
    composite.s16(-1).s16(0).s16(0).s16(0).s16(0);
    // Bit 0x0020 announces a further component, so it is set on all copies but the last; a reader
    // would otherwise run past the end of the glyph.
    for (int c = 0; c < copies; ++c)
        composite.u16(0x0003 | (c + 1 < copies ? 0x0020 : 0)).u16(0).s16(0).s16(int16_t(100 * c));
    Bytes glyf, loca;
    glyf.raw(manyPointGlyph(contours)).pad4();
    loca.u32(0).u32(uint32_t(glyf.size()));
    glyf.raw(composite.data()).pad4();
    loca.u32(uint32_t(glyf.size()));
    font.add("head", SfntBuilder::minimalHead(1000, 1)).add("loca", loca.data()).add("glyf", glyf.data());
}

// The three labels share "_POINT", so the number of matching lines is the number of points listed.
size_t pointLines(const std::string& text)
{
    size_t n = 0;
    for (const auto& line : splitLines(text))
        if (line.find("_POINT") != std::string::npos) ++n;
    return n;
}

} // namespace

// A glyph is listed whole however many points it has: the entries grow with
// the glyph (and with each component) instead of stopping at a fixed room.
TEST(GlyphListing, ManyPointsAreListedWhole)
{
    MemFont font;
    addManyPointFont(font, {700, 500}, 2);
    const std::string simple = glyphDump(font, 0);
    EXPECT_EQ(pointLines(simple), 1200u);
    EXPECT_NE(simple.find(pointLine(699, "CORNER_POINT ", 700, 0) + "\n     2. Contour:\n   -------------\n" +
                          pointLine(700, "START_POINT  ", 701, 0)),
              std::string::npos);
    EXPECT_NE(simple.find(pointLine(1199, "CORNER_POINT ", 1200, 0) + "\n\n\n"), std::string::npos);

    const std::string composite = glyphDump(font, 1);
    EXPECT_EQ(pointLines(composite), 2400u);
    // Two copies of two contours make four. The fourth starts at point 1200 + 700 = 1900, in the
    // second copy, which is moved up by 100.
    EXPECT_NE(composite.find("\n     4. Contour:\n   -------------\n" + pointLine(1900, "START_POINT  ", 701, 100)),
              std::string::npos);
    EXPECT_NE(composite.find(pointLine(2399, "CORNER_POINT ", 1200, 100) + "\n\n\n"), std::string::npos);
    EXPECT_EQ(composite.find("More than 65536 points"), std::string::npos);

    // A real glyph of 1,273 points in 53 contours.
    const std::string hieroglyphs = fontPath("NotoSansEgyptianHieroglyphs-Regular.ttf");
    // The font file is required: if it is absent the test fails here instead of passing without
    // the check.
    ASSERT_FALSE(hieroglyphs.empty());
    SfntFont* real = nullptr;
    ASSERT_EQ(SfntRead(&real, hieroglyphs.c_str()), 0);
    DumpDir dir;
    const std::string path = dir.path();
    EXPECT_EQ(dumpGlyph(real, path.c_str(), 403), DUMP_OK);
    const std::string text = readText(path);
    EXPECT_EQ(pointLines(text), 1273u);
    EXPECT_NE(text.find("\n    53. Contour:\n"), std::string::npos);
    EXPECT_NE(text.find(pointLine(1272, "CORNER_POINT ", 533, -267) + "\n\n\n"), std::string::npos);
    SfntFree(&real);
}

// Point numbers are 16-bit: components past 65536 points in all are named
// but not placed, and the listing says so.
TEST(GlyphListing, CompositeBeyondTheNumberablePointsIsCutWithANote)
{
    MemFont font;
    // Two copies come to 60000 points, which can still be numbered, while the third would bring
    // the total to 90000. That component is dropped whole, not filled up to the limit.
    addManyPointFont(font, {30000}, 3);
    const std::string text = glyphDump(font, 1);
    EXPECT_EQ(pointLines(text), 60000u);
    const size_t note = text.find("   More than 65536 points: the points of this and later components are not "
                                  "listed !\n\n");
    ASSERT_NE(note, std::string::npos);
    // Under the third component's lines.
    EXPECT_LT(text.find("   Argument 2:              200\n"), note);
    // The last point listed belongs to the second copy, so the cut leaves the earlier components
    // complete.
    EXPECT_NE(text.find(pointLine(59999, "CORNER_POINT ", 30000, 100) + "\n\n\n"), std::string::npos);
}
