/*
 * Checks TrueType outlines and their offsets: 'glyf' glyphs, the 'loca' table, composite records
 * and instruction listings. Glyph bytes are examined two ways, through the record SfntExtIntGlyph
 * builds and through SfntGlyf helpers that walk the raw bytes, and the two are compared. Real
 * fonts supply a round trip in which simple glyphs are decoded, drawn into a PXB_BUFFER, encoded
 * and decoded again. Encoding depends on a glyph encoder set through SfntSetGlyphEncoder, shared
 * state that has to be in place before SfntOutlineToGlyf can succeed. Small hand-built glyphs and
 * tables cover refusals and edge cases.
 */
#include "sfnt/sfnt_glyf.h"
#include "glyphrepo/tth_encode.h"
#include "outline/pxb_build.h"

#include "sfnt/table_fixture.h"
#include "support/SfntBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace vorna::test;

namespace {

struct Point { int32_t x, y; bool on; };

// Absolute points of a simple glyph.
std::vector<Point> pointsOf(const SfntSimpleGlyph* s)
{
    std::vector<Point> out;
    int32_t x = 0, y = 0;
    // Stored points are steps from the previous one, so they are summed: steps (100, 0) and (-100,
    // 100) give points (100, 0) and (0, 100). A null glyph gives an empty list.
    for (uint32_t i = 0; s && i < s->pointCount; ++i) {
        x += s->points[i].dx;
        y += s->points[i].dy;
        out.push_back({x, y, (s->points[i].flags & SFNT_FLAG_ON_CURVE) != 0});
    }
    return out;
}

// Order counts: the same contour begun at another point compares as different.
bool samePoints(const std::vector<Point>& a, const std::vector<Point>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].on != b[i].on)
            return false;
    return true;
}

TEST(GlyfTable, OutlineEncodingNeedsTheEncoderItIsHanded)
{
    // The encoder setting outlives this test, so the former one is kept here and put back at the
    // end for the tests that follow.
    const SfntGlyphEncoder former = SfntSetGlyphEncoder(nullptr);
    PXB_BUFFER* buffer = pxb_new();
    pxb_begin(buffer);
    pxb_move_to(buffer, 0, 0);
    pxb_line_to(buffer, 100, 0);
    pxb_line_to(buffer, 0, 100);
    pxb_end(buffer);
    // Deliberately wrong starting values, to show that a failed call resets both outputs. The
    // pointer must not be freed or read before then.
    uint8_t* bytes = reinterpret_cast<uint8_t*>(1);
    uint32_t length = 9;
    EXPECT_EQ(SfntOutlineToGlyf(buffer, &bytes, &length), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(length, 0u);
    SfntSetGlyphEncoder(&tthEncodeGlyphBytes);
    ASSERT_EQ(SfntOutlineToGlyf(buffer, &bytes, &length), SFNT_OK);
    EXPECT_EQ(SfntGlyfNumberOfPoints(bytes, length), 3u);
    std::free(bytes);
    pxb_delete(&buffer);
    SfntSetGlyphEncoder(former);
}

TEST(GlyfTable, RealFontsGlyphsAndLoca)
{
    // Without an encoder the round trip below would fail with SFNT_ERR_BAD_DATA.
    tthInstallGlyphEncoder();
    int fonts = 0;
    for (const TestFont& f : testFonts()) {
        // Fonts without TrueType outlines have no 'glyf' table and are skipped; the count after
        // the loop makes sure at least one was tested.
        TableBytes glyf = findTable(f.font, "glyf");
        if (!glyf)
            continue;
        SCOPED_TRACE(f.name);
        ++fonts;
        TableBytes head = findTable(f.font, "head");
        // Offset 50 in 'head' is indexToLocFormat: 0 for short offsets, 1 for long.
        int16_t format = int16_t(SfntGetUShort(head.data + 50));
        TableBytes locaBytes = findTable(f.font, "loca");
        SfntLoca* loca = nullptr;
        ASSERT_EQ(SfntExtIntLoca(locaBytes.data, locaBytes.length, format, &loca), SFNT_OK);
        // Offset 4 in 'maxp' is the glyph count. 'loca' has one entry more, marking where the last
        // glyph ends.
        EXPECT_EQ(loca->count, uint32_t(SfntGetUShort(findTable(f.font, "maxp").data + 4)) + 1);
        uint32_t detected = 0;
        int16_t detectedFormat = -1;
        EXPECT_EQ(SfntLocaDetectFormat(locaBytes.data, locaBytes.length, &detected, &detectedFormat), SFNT_OK);
        // Detection reports glyphs, not entries, hence the 1 added.
        EXPECT_EQ(detected + 1, loca->count);
        Block out;
        ASSERT_EQ(SfntIntExtLoca(loca, &out.data, &out.length), SFNT_OK);
        EXPECT_EQ(loca->format, format);
        // An unchanged table must be written back byte for byte, which also requires the format to
        // stay as read.
        EXPECT_EQ(out.bytes(), bytesOf(locaBytes));

        PXB_BUFFER* buffer = pxb_new();
        uint32_t simple = 0, composite = 0;
        for (uint32_t g = 0; g + 1 < loca->count; ++g) {
            // A glyph's length is the distance to the next offset, so the loop stops one entry
            // short. Equal offsets mean an empty glyph, passed on as null with length 0.
            uint32_t from = loca->offsets[g], to = loca->offsets[g + 1];
            ASSERT_LE(to, glyf.length);
            const uint8_t* bytes = glyf.data + from;
            uint32_t length = to - from;
            SfntGlyph* glyph = nullptr;
            ASSERT_EQ(SfntExtIntGlyph(length ? bytes : nullptr, length, &glyph), SFNT_OK) << g;
            if (glyph->composite) {
                ++composite;
                // The raw walk and the decoded record must agree on the number of components and
                // on the first glyph index.
                EXPECT_EQ(glyph->composite->componentCount, SfntGlyfComponentCount(bytes, length));
                EXPECT_EQ(SfntGlyfComponentGlyph(SfntGlyfComponent(bytes, length, 0)),
                          glyph->composite->components[0].glyphIndex);
            } else if (glyph->simple && glyph->simple->pointCount) {
                ++simple;
                uint16_t count = 0;
                SfntGlyfInstructions(bytes, length, &count);
                EXPECT_EQ(count, glyph->simple->instructions.count);
                EXPECT_EQ(SfntGlyfNumberOfPoints(bytes, length), glyph->simple->pointCount);
                // Draw and encode again: the same points and contours.
                pxb_begin(buffer);
                SfntGlyphDrawContours(buffer, glyph->simple);
                pxb_end(buffer);
                // The encoder places xMin on the bearing: keep it where it was.
                pxb_set_metrics(buffer, -1, 1000, pxb_xmin(buffer));
                uint8_t* encoded = nullptr;
                uint32_t encodedLength = 0;
                ASSERT_EQ(SfntOutlineToGlyf(buffer, &encoded, &encodedLength), SFNT_OK);
                SfntGlyph* again = nullptr;
                ASSERT_EQ(SfntExtIntGlyph(encoded, encodedLength, &again), SFNT_OK);
                // Compares points, not bytes, since the encoder may choose other flags or packing
                // for the same outline.
                EXPECT_TRUE(samePoints(pointsOf(glyph->simple), pointsOf(again->simple))) << g;
                EXPECT_EQ(again->numberOfContours, glyph->numberOfContours);
                SfntFreeGlyph(&again);
                std::free(encoded);
            }
            SfntFreeGlyph(&glyph);
        }
        // Guards against a loop that passes without having round-tripped anything in this font.
        EXPECT_GT(simple, 0u);
        pxb_delete(&buffer);
        SfntFreeLoca(&loca);
    }
    EXPECT_GT(fonts, 0);
}

// Two components of 8 bytes each follow the 10-byte header, 26 bytes in all. The first has byte
// arguments and a scale of 0x2000, which is 0.5 in 2.14 fixed point; the second has word arguments
// used as offsets. The optional program adds a length word and three bytes, making 31.
Bytes compositeGlyph(bool instructions)
{
    Bytes g;
    g.s16(-1).s16(0).s16(0).s16(100).s16(100);
    g.u16(SFNT_MORE_COMPONENTS | SFNT_WE_HAVE_A_SCALE).u16(3).u8(0xFF).u8(0x80).s16(0x2000);
    g.u16(SFNT_ARG_1_AND_2_ARE_WORDS | SFNT_ARGS_ARE_XY_VALUES | (instructions ? SFNT_WE_HAVE_INSTRUCTIONS : 0))
        .u16(4).s16(-300).s16(20);
    if (instructions)
        g.u16(3).u8(0xB0).u8(1).u8(0x2F);  // the program ends the glyph
    return g;
}

TEST(GlyfTable, CompositeGlyphs)
{
    Bytes g = compositeGlyph(true);
    SfntGlyph* glyph = nullptr;
    ASSERT_EQ(SfntExtIntGlyph(g.data().data(), uint32_t(g.size()), &glyph), SFNT_OK);
    ASSERT_NE(glyph->composite, nullptr);
    const SfntCompositeGlyph& c = *glyph->composite;
    ASSERT_EQ(c.componentCount, 2);
    // Byte arguments are sign-extended: 0xFF becomes -1 and 0x80 becomes -128.
    EXPECT_EQ(c.components[0].argument1, -1);
    EXPECT_EQ(c.components[0].argument2, -128);
    EXPECT_EQ(c.components[1].argument1, -300);
    // The program holds the length word and the instructions.
    ASSERT_EQ(c.instructions.count, 5);
    // Low byte of the length word, which the record keeps in front of the program: 2 + 3 = 5
    // bytes.
    EXPECT_EQ(c.instructions.bytes[1], 3);
    float xx, yy, dx, dy;
    // Outputs the caller does not want may be null.
    SfntGlyphComponentTransform(&c.components[0], &xx, nullptr, nullptr, &yy, &dx, &dy);
    EXPECT_FLOAT_EQ(xx, 0.5f);
    EXPECT_FLOAT_EQ(yy, 0.5f);
    EXPECT_FLOAT_EQ(dx, 0.0f);  // offsets only with ARGS_ARE_XY_VALUES
    SfntGlyphComponentTransform(&c.components[1], nullptr, nullptr, nullptr, nullptr, &dx, &dy);
    EXPECT_FLOAT_EQ(dx, -300.0f);
    // A null component yields the identity scale.
    SfntGlyphComponentTransform(nullptr, &xx, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FLOAT_EQ(xx, 1.0f);
    SfntFreeGlyph(&glyph);

    std::vector<uint8_t> bytes = g.data();
    uint32_t length = uint32_t(bytes.size());
    uint16_t n = 0;
    const uint8_t* program = SfntGlyfInstructions(bytes.data(), length, &n);
    ASSERT_NE(program, nullptr);
    // Unlike the decoded record, the raw helper leaves the length word out of its count.
    EXPECT_EQ(n, 3);
    // The search is by glyph index and has to come before the next step, which changes that 4 to
    // 9.
    EXPECT_EQ(SfntGlyfFindComponent(bytes.data(), length, 4), SfntGlyfComponent(bytes.data(), length, 1));
    EXPECT_EQ(SfntGlyfSetComponentGlyph(bytes.data(), length, 1, 9), SFNT_OK);
    // Components are numbered from 0, so 2 is past the end.
    EXPECT_EQ(SfntGlyfSetComponentGlyph(bytes.data(), length, 2, 9), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(SfntGlyfNextComponent(SfntGlyfComponent(bytes.data(), length, 0), bytes.data() + length),
              SfntGlyfComponent(bytes.data(), length, 1));
    ASSERT_EQ(SfntGlyfRemoveInstructions(bytes.data(), &length), SFNT_OK);
    // Only the records are left, the flag cleared, padded to even.
    Bytes expected = compositeGlyph(false);
    // The changed glyph index lies after the header (10), the first component (8) and the second
    // one's flags (2). Dropping the program takes 31 bytes to 26, already even, so no padding byte
    // appears here.
    expected.putU16(10 + 8 + 2, 9);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + length), expected.data());
}

TEST(GlyfTable, HostileGlyphsAreRefused)
{
    Bytes simple;
    // The last point index is 2, so there are three points, but the repeated flag below would
    // describe 201.
    simple.s16(1).s16(0).s16(0).s16(10).s16(10).u16(2).u16(0);
    simple.u8(SFNT_FLAG_ON_CURVE | SFNT_FLAG_REPEAT).u8(200);  // repeat past the points
    simple.u8(5).u8(5).u8(5);
    SfntGlyph* glyph = nullptr;
    EXPECT_EQ(SfntExtIntGlyph(simple.data().data(), uint32_t(simple.size()), &glyph), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(glyph, nullptr);

    Bytes instructions;
    // Claims 500 instruction bytes and supplies one.
    instructions.s16(1).s16(0).s16(0).s16(10).s16(10).u16(0).u16(500).u8(1);
    EXPECT_EQ(SfntExtIntGlyph(instructions.data().data(), uint32_t(instructions.size()), &glyph), SFNT_ERR_BAD_DATA);
    // Starts nonzero to show that the refusal resets the count.
    uint16_t n = 7;
    EXPECT_EQ(SfntGlyfInstructions(instructions.data().data(), uint32_t(instructions.size()), &n), nullptr);
    EXPECT_EQ(n, 0);
    // Removing them is refused the same way, and changes nothing.
    std::vector<uint8_t> kept = instructions.data();
    uint32_t keptLength = uint32_t(kept.size());
    EXPECT_EQ(SfntGlyfRemoveInstructions(kept.data(), &keptLength), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(keptLength, instructions.size());
    EXPECT_EQ(kept, instructions.data());

    Bytes component = compositeGlyph(false);
    std::vector<uint8_t> cut = component.data();
    // Loses the low byte of the second component's last argument. The decoder refuses the whole
    // glyph, while the raw count still reports the one component that is complete.
    cut.resize(cut.size() - 1);
    EXPECT_EQ(SfntExtIntGlyph(cut.data(), uint32_t(cut.size()), &glyph), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(SfntGlyfComponentCount(cut.data(), uint32_t(cut.size())), 1u);

    // Empty glyphs give empty records.
    ASSERT_EQ(SfntExtIntGlyph(nullptr, 0, &glyph), SFNT_OK);
    EXPECT_EQ(glyph->simple, nullptr);
    EXPECT_EQ(glyph->composite, nullptr);
    SfntFreeGlyph(&glyph);
}

TEST(LocaTable, FormatsAndRefusals)
{
    // Short, padded to 4 bytes with a zero entry.
    Bytes padded;
    // Short entries are half the real offsets: 0, 20 and 40. The closing zero is padding, which
    // leaves three entries and so two glyphs.
    padded.u16(0).u16(10).u16(20).u16(0);
    uint32_t count = 0;
    EXPECT_EQ(SfntLocaCount(padded.data().data(), 8, 0, &count), SFNT_OK);
    EXPECT_EQ(count, 2u);
    Bytes decreasing;
    // A drop in the middle cannot be padding, so the table is refused and the count reset.
    decreasing.u16(0).u16(20).u16(10).u16(30);
    EXPECT_EQ(SfntLocaCount(decreasing.data().data(), 8, 0, &count), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(count, 0u);
    // Three more refusals: a length that is not whole entries, a single entry that bounds no
    // glyph, and a format other than 0 or 1.
    EXPECT_EQ(SfntLocaCount(padded.data().data(), 7, 0, &count), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(SfntLocaCount(padded.data().data(), 2, 0, &count), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(SfntLocaCount(padded.data().data(), 8, 2, &count), SFNT_ERR_BAD_DATA);

    // 65537 long entries: only 65536 are used.
    Bytes big;
    for (uint32_t i = 0; i < 65537; ++i)
        big.u32(2 * i);
    SfntLoca* loca = nullptr;
    // A warning, not an error: the record is still produced and has to be freed.
    ASSERT_EQ(SfntExtIntLoca(big.data().data(), uint32_t(big.size()), 1, &loca), SFNT_WARN_LOCA_SIZE);
    EXPECT_EQ(loca->count, 65536u);
    SfntFreeLoca(&loca);

    // Read short, one odd offset: written long. Detection picks long for a
    // table that is not valid short.
    ASSERT_EQ(SfntExtIntLoca(padded.data().data(), 8, 0, &loca), SFNT_OK);
    // The offsets become 0, 11 and 40. They still ascend, but 11 cannot be halved for the short
    // format.
    loca->offsets[1] = 11;
    Block out;
    ASSERT_EQ(SfntIntExtLoca(loca, &out.data, &out.length), SFNT_OK);
    EXPECT_EQ(loca->format, 1);
    // Three long entries of 4 bytes; the padding entry was not kept.
    EXPECT_EQ(out.length, 12u);
    EXPECT_EQ(SfntGetULong(out.data + 4), 11u);
    SfntFreeLoca(&loca);
    Bytes longTable;
    // Read as short words this is 0, 0, 3, 0, 3, 16, which falls from 3 to 0, so format -1
    // (detect) must settle on long.
    longTable.u32(0).u32(0x30000).u32(0x30010);
    ASSERT_EQ(SfntExtIntLoca(longTable.data().data(), 12, -1, &loca), SFNT_OK);
    EXPECT_EQ(loca->format, 1);
    EXPECT_EQ(loca->offsets[2], 0x30010u);
    SfntFreeLoca(&loca);
}

// Gives one line of text for each program byte. The lines are copied into strings before
// SfntClearProgram is called on the program, and a failed listing returns an empty vector, which
// no expectation below would match.
std::vector<std::string> linesOf(std::vector<uint8_t> bytes)
{
    SfntProgram program{uint16_t(bytes.size()), static_cast<uint8_t*>(std::malloc(bytes.size())), nullptr};
    std::memcpy(program.bytes, bytes.data(), bytes.size());
    std::vector<std::string> lines;
    if (SfntMakeInstructionMnemonics(&program) == SFNT_OK)
        for (uint32_t i = 0; i < program.count; ++i)
            lines.push_back(program.lines[i]);
    SfntClearProgram(&program);
    return lines;
}

TEST(GlyfTable, InstructionLines)
{
    // Two words are pushed, 0x0100 = 256 and 0xFFFE = -2. Both bytes of a word show the value of
    // the whole word.
    EXPECT_EQ(linesOf({0xB9, 0x01, 0x00, 0xFF, 0xFE}),
              (std::vector<std::string>{"instruction PUSHW[001]", "high byte of data word 256",
                                        "low byte of data word 256", "high byte of data word -2",
                                        "low byte of data word -2"}));
    // The instruction asks for 10 bytes but only 4 remain, so the count line reports 4 while the
    // name keeps 10.
    EXPECT_EQ(linesOf({0x40, 10, 1, 2, 3, 4}),
              (std::vector<std::string>{"instruction NPUSHB[10]", "push count parameter 4", "data byte 1",
                                        "data byte 2", "data byte 3", "data byte 4"}));
    // With a count of zero nothing is pushed: the count byte is listed as unidentified, and the
    // byte after it is read as an instruction again.
    EXPECT_EQ(linesOf({0x40, 0, 0x2E}),
              (std::vector<std::string>{"instruction NPUSHB[0]", "unidentified instruction byte",
                                        "instruction MDAP[0]"}));
    // Half a word is left at the end, so that byte is not shown as data.
    EXPECT_EQ(linesOf({0xB8, 0x01}),
              (std::vector<std::string>{"instruction PUSHW[000]", "unidentified instruction byte"}));
}

} // namespace
