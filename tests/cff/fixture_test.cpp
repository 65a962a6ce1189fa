// Hand-built CFF fonts: charsets, encodings, seac, subroutines with their
// bias, flex, hint masks, widths and the arithmetic operators, each drawn
// by the reader and by FreeType; the writer's output of them; the glyph
// callbacks' answers and the stream ids.
#include "cff_testutil.h"

#include "cff/cff_format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace cfftest;

namespace {

// Glyph order of the basic font.
enum : uint16_t { NOTDEF, GLYPH_A, ACUTE, AACUTE, FLEXES, SUBRS, HINTS, ARITH, GLYPH_COUNT };

// Builds one glyph per feature under test. The expected values in the tests below are worked out
// from these charstrings, so a changed operand needs its tests changed too.
CffBuilder basicBuilder()
{
    CffBuilder b;
    b.defaultWidthX = 500;
    b.nominalWidthX = 400;
    // The names have to follow the glyph enum from GLYPH_A on. .notdef has no entry, hence the
    // array's size of one less.
    uint16_t sids[GLYPH_COUNT - 1] = {b.sid("A"), b.sid("acute"), b.sid("Aacute"), b.sid("flexes"),
                                      b.sid("subrs"), b.sid("hints"), b.sid("arith")};
    // Format 0: a zero byte, then two bytes per glyph with the high byte first.
    b.charset.push_back(0);
    for (uint16_t s : sids) {
        b.charset.push_back(uint8_t(s >> 8));
        b.charset.push_back(uint8_t(s));
    }
    // Indexed by the glyph enum. An extra leading operand is the width less nominalWidthX: 50 in
    // the second glyph means 450, and -400 in the third means 0. Glyphs without it get
    // defaultWidthX.
    b.charstrings = {
        cs("endchar"),
        cs("50 100 0 rmoveto 400 hlineto 500 vlineto -400 hlineto endchar"),
        cs("-400 200 600 rmoveto 100 100 rlineto -50 0 rlineto endchar"),
        cs("100 50 10 65 194 endchar"),
        cs("0 0 rmoveto 100 50 100 50 100 0 100 -50 100 -50 100 0 50 flex "
           "20 30 40 50 60 70 80 hflex 10 20 30 40 50 60 70 -80 90 hflex1 "
           "10 10 20 20 30 30 40 -10 50 -20 60 flex1 0 -300 rlineto endchar"),
        cs("10 10 rmoveto -106 callsubr -107 callgsubr endchar"),
        cs("200 10 20 30 40 hstemhm 5 6 hintmask #e0 0 0 rmoveto 100 0 rlineto hintmask #80 0 100 rlineto "
           "cntrmask #60 endchar"),
        cs("0 0 rmoveto 10 20 add 3 mul 0 rlineto 7 0 put 0 get dup add 0 exch rlineto 1 2 exch sub 0 rlineto "
           "5 6 1 2 ifelse 0 exch rlineto 9 4 sqrt div 0 rlineto -3 abs neg 4 1 eq not add 0 rlineto "
           "1 2 3 3 1 roll drop drop 0 rlineto endchar"),
    };
    // With the bias of 107, operand -106 calls local 1 and -107 calls local 0, so the nested call
    // inside local 1 reaches the entry before it.
    b.localSubrs = {cs("0 100 rlineto return"), cs("100 0 rlineto -107 callsubr return")};
    b.globalSubrs = {cs("-100 0 rlineto return")};
    // ItalicAngle -12.5, PostScript "/FSType 8 def"; BlueScale, ExpansionFactor, BlueValues.
    b.topExtra = {};
    cfftest::addBasicDictEntries(b);
    // Standard Encoding, so that seac and the codes agree.
    b.predefinedEncoding = 0;
    return b;
}

std::vector<uint8_t> basicFont() { return basicBuilder().build(); }

// Owns a FreeType face over bytes in memory. FreeType reads them in place, so the vector has to
// outlive this object; do not pass a temporary. face stays null when the font is refused.
struct Face {
    FT_Face face = nullptr;
    explicit Face(const std::vector<uint8_t>& bytes)
    {
        FT_New_Memory_Face(freetype(), bytes.data(), FT_Long(bytes.size()), 0, &face);
    }
    ~Face()
    {
        if (face)
            FT_Done_Face(face);
    }
};

// Draws each glyph with both readers and compares the results. A failed ASSERT leaves only this
// function, not the test that called it.
void expectSameAsFreeType(const std::vector<uint8_t>& font, uint16_t count, const char* what)
{
    Reader reader(font);
    ASSERT_EQ(reader.status, CFF_OK) << what;
    Face face(font);
    ASSERT_NE(face.face, nullptr) << what;
    for (uint16_t g = 0; g < count; ++g) {
        Outline ours, theirs;
        ASSERT_EQ(reader.glyph(g, &ours), CFF_OK) << what << " glyph " << g;
        // Only the reader's outline needs this, because FreeType has already left out such points.
        normalise(ours);
        ASSERT_TRUE(freetypeOutline(face.face, g, &theirs)) << what << " glyph " << g;
        EXPECT_EQ(compare(ours, theirs), "") << what << " glyph " << g << "\nours " << describe(ours)
                                             << "\ntheirs " << describe(theirs);
    }
}

// Fetches a glyph's info record without drawing the glyph. Callers use the pointer after the call
// has returned, so the Reader has to stay alive meanwhile. The result is null when the begin
// callback was not reached.
CffGlyphInfo* infoOf(Reader& reader, uint16_t tag)
{
    CffGlyphInfo* info = nullptr;
    CffGlyphCallbacks cb{};
    cb.indirect_ctx = &info;
    cb.beg = [](CffGlyphCallbacks* b, CffGlyphInfo* i) {
        *static_cast<CffGlyphInfo**>(b->indirect_ctx) = i;
        // Skipping after the pointer is stored saves the drawing callbacks, which are null in this
        // block.
        return int(CFF_GLYPH_SKIP);
    };
    EXPECT_EQ(CffReadGetGlyphByTag(reader.reader, tag, &cb), CFF_OK);
    return info;
}

// The first code sits inside the info record and further ones hang off it as a list. A code of -1
// means none, so an unencoded glyph gives an empty vector.
std::vector<int> codesOf(const CffGlyphInfo* info)
{
    std::vector<int> codes;
    for (const CffEncoding* e = &info->encoding; e; e = e->next)
        if (e->code != -1)
            codes.push_back(e->code);
    return codes;
}

} // namespace

TEST(CffFixture, EveryGlyphDrawsAsFreeTypeDrawsIt)
{
    expectSameAsFreeType(basicFont(), GLYPH_COUNT, "basic");
}

TEST(CffFixture, WidthsFollowNominalAndDefault)
{
    Reader reader(basicFont());
    ASSERT_EQ(reader.status, CFF_OK);
    // Nominal is 400 and default 500: GLYPH_A has 50 and gets 450, ACUTE has -400 and gets 0,
    // HINTS has 200 and gets 600. AACUTE reaches 500 through its operand of 100, the others
    // through the default.
    struct Case {
        uint16_t glyph;
        double width;
    } cases[] = {{NOTDEF, 500}, {GLYPH_A, 450}, {ACUTE, 0}, {AACUTE, 500}, {HINTS, 600}, {ARITH, 500}};
    for (const Case& c : cases) {
        Outline o;
        ASSERT_EQ(reader.glyph(c.glyph, &o), CFF_OK);
        EXPECT_EQ(o.width, c.width) << "glyph " << c.glyph;
    }
}

TEST(CffFixture, SeacComposesBaseAndAccent)
{
    Reader reader(basicFont());
    Outline composed, base, accent;
    ASSERT_EQ(reader.glyph(AACUTE, &composed), CFF_OK);
    ASSERT_EQ(reader.glyph(GLYPH_A, &base), CFF_OK);
    ASSERT_EQ(reader.glyph(ACUTE, &accent), CFF_OK);
    // The four operands of endchar after the width: the accent's shift (50, 10), then base code 65
    // and accent code 194, both looked up in Standard Encoding.
    EXPECT_EQ(composed.seac, (std::vector<int>{50, 10, 65, 194}));
    // The accent first, moved by (adx, ady), then the base, in FreeType's order.
    ASSERT_EQ(composed.contours.size(), 2u);
    ASSERT_EQ(composed.contours[0].size(), accent.contours[0].size());
    // The accent starts at (200, 600) on its own and at (250, 610) here, while the base below is
    // not moved.
    EXPECT_EQ(composed.contours[0][0].x, accent.contours[0][0].x + 50);
    EXPECT_EQ(composed.contours[0][0].y, accent.contours[0][0].y + 10);
    EXPECT_EQ(composed.contours[1].size(), base.contours[0].size());
    EXPECT_EQ(composed.contours[1][1].x, base.contours[0][1].x);
}

TEST(CffFixture, SubroutinesUseTheirBias)
{
    Reader reader(basicFont());
    Outline o;
    ASSERT_EQ(reader.glyph(SUBRS, &o), CFF_OK);
    ASSERT_EQ(o.contours.size(), 1u);
    // local 1 (line right, then local 0: line up), then global 0 (line left).
    std::vector<std::pair<double, double>> expected = {{10, 10}, {110, 10}, {110, 110}, {10, 110}};
    // Four points also show that the nested return came back to the right place; a lost return
    // would leave out the global subroutine's line.
    ASSERT_EQ(o.contours[0].size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(o.contours[0][i].x, expected[i].first);
        EXPECT_EQ(o.contours[0][i].y, expected[i].second);
    }
}

// Draws the same glyph with and without a flex entry. The charstring uses each of the four flex
// operators once, hence the count of 4.
TEST(CffFixture, FlexReachesTheFlexEntryOrBecomesTwoCurves)
{
    Reader reader(basicFont());
    Outline withFlex, curves;
    ASSERT_EQ(reader.glyph(FLEXES, &withFlex, true), CFF_OK);
    ASSERT_EQ(reader.glyph(FLEXES, &curves, false), CFF_OK);
    EXPECT_EQ(withFlex.flexes, 4);
    EXPECT_EQ(curves.flexes, 0);
    // Each flex adds six points: four controls and two end points.
    ASSERT_EQ(curves.contours.size(), 1u);
    // One start point, four flexes of six points and the closing line's end: 26 points.
    EXPECT_EQ(curves.contours[0].size(), 1u + 4 * 6 + 1);
    EXPECT_EQ(compare(withFlex, curves), "");
    // flex1 ends on the start's y when its horizontal travel is the larger.
    const Point& end = curves.contours[0][1 + 4 * 6 - 1];
    const Point& start = curves.contours[0][1 + 3 * 6 - 1];
    EXPECT_EQ(end.y, start.y);
    EXPECT_EQ(end.x, start.x + 10 + 20 + 30 + 40 + 50 + 60);
}

// Each mask delivers the stems whose bits are set, in the order of declaration, with the first of
// a batch flagged as new. The stems are 10 to 30 and 60 to 100 horizontally and 5 to 11
// vertically.
TEST(CffFixture, HintMasksDeliverTheirStems)
{
    Reader reader(basicFont());
    Outline o;
    ASSERT_EQ(reader.glyph(HINTS, &o), CFF_OK);
    // Mask e0 has the first three bits set and gives all three stems, 80 only the first, and the
    // counter mask 60 the second and third.
    std::vector<std::vector<float>> expected = {
        {CFF_STEM_NEW_HINTS, 10, 30},
        {0, 60, 100},
        {CFF_STEM_VERT, 5, 11},  // implied by the operands before the first hintmask
        {CFF_STEM_NEW_HINTS, 10, 30},
        {CFF_STEM_CNTR | CFF_STEM_NEW_GROUP, 60, 100},
        {CFF_STEM_CNTR | CFF_STEM_VERT, 5, 11},
    };
    EXPECT_EQ(o.stems, expected);
}

TEST(CffFixture, ArithmeticOperators)
{
    Reader reader(basicFont());
    Outline o;
    ASSERT_EQ(reader.glyph(ARITH, &o), CFF_OK);
    ASSERT_EQ(o.contours.size(), 1u);
    // One line per expression: (10+20)*3 = 90 across; 7 stored, fetched and doubled = 14 up; 2-1 =
    // 1 across; ifelse picks 5 as 1 <= 2, up; 9/sqrt(4) = 4.5 across; -3 plus not(4 == 1) = -2
    // across; roll brings 3 to the bottom and the drops leave it, across.
    std::vector<std::pair<double, double>> expected = {{0, 0}, {90, 0}, {90, 14}, {91, 14}, {91, 19},
                                                       {95.5, 19}, {93.5, 19}, {96.5, 19}};
    ASSERT_EQ(o.contours[0].size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(o.contours[0][i].x, expected[i].first) << i;
        EXPECT_EQ(o.contours[0][i].y, expected[i].second) << i;
    }
}

// Checks both what the font states and what it leaves out. Notice, UnderlinePosition, UniqueID and
// StdVW are not in the builder's dictionaries, so those lines expect the reader's defaults.
TEST(CffFixture, DictionariesReadAsAbsoluteValues)
{
    Reader reader(basicFont());
    ASSERT_EQ(reader.status, CFF_OK);
    const CffTopDictRecord* top = reader.top;
    EXPECT_EQ(top->flags & CFF_TOP_CID, 0);
    EXPECT_EQ(top->glyphCount, GLYPH_COUNT);
    EXPECT_EQ(top->ItalicAngle, -12.5f);
    // The font holds no number for this, only the PostScript string "/FSType 8 def", from which
    // the reader has to take the 8.
    EXPECT_EQ(top->FSType, 8);
    EXPECT_STREQ(top->FullName.ptr, "Basic Test");
    EXPECT_EQ(top->Notice.ptr, nullptr);
    EXPECT_EQ(top->UnderlinePosition, -100);
    EXPECT_EQ(top->UniqueID, -1);
    ASSERT_EQ(top->FDArray.cnt, 1);
    const CffFontDictRecord& fd = top->FDArray.array[0];
    EXPECT_STREQ(fd.FontName.ptr, "Test");
    EXPECT_EQ(fd.Private.BlueScale, 0.039625f);
    EXPECT_EQ(fd.Private.ExpansionFactor, 0.06f);
    EXPECT_EQ(fd.Private.StdVW, -1);
    // The DICT stores differences, while the record is expected to hold the running sums, starting
    // -15 and 0.
    ASSERT_EQ(fd.Private.BlueValues.cnt, 6);
    float blues[6] = {-15, 0, 485, 500, 700, 720};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(fd.Private.BlueValues.array[i], blues[i]);
}

TEST(CffFixture, CharsetFormats)
{
    // SIDs 34 to 36 are A to C, and 1 0x87 is 391, the first custom string. Format 0 lists each
    // SID; format 1 gives a first SID and a one-byte count of those that follow it, so 34 with 2
    // means 34 to 36; format 2 does the same with a two-byte count.
    struct Case {
        const char* what;
        std::vector<uint8_t> charset;
        int predefined;
        std::vector<const char*> names;
    } cases[] = {
        {"format 0", {0, 0, 34, 0, 36, 1, 0x87}, 0, {"A", "C", "my.name"}},
        {"format 1", {1, 0, 34, 2}, 0, {"A", "B", "C"}},
        {"format 2", {2, 0, 34, 0, 1, 1, 0x87, 0, 0}, 0, {"A", "B", "my.name"}},
        {"ISOAdobe", {}, 0, {"space", "exclam", "quotedbl"}},
        {"Expert", {}, 1, {"space", "exclamsmall", "Hungarumlautsmall"}},
        {"ExpertSubset", {}, 2, {"space", "dollaroldstyle", "dollarsuperior"}},
    };
    for (const Case& c : cases) {
        CffBuilder b;
        // Also adds the string to the builder, without which SID 391 in the charset bytes would
        // name nothing.
        ASSERT_EQ(b.sid("my.name"), 391);
        b.charset = c.charset;
        b.predefinedCharset = c.predefined;
        b.charstrings = {cs("endchar"), cs("endchar"), cs("endchar"), cs("endchar")};
        std::vector<uint8_t> font = b.build();
        Reader reader(font);
        ASSERT_EQ(reader.status, CFF_OK) << c.what;
        EXPECT_STREQ(infoOf(reader, 0)->gname.ptr, ".notdef") << c.what;
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_STREQ(infoOf(reader, uint16_t(i + 1))->gname.ptr, c.names[i]) << c.what << " glyph " << i + 1;
    }
}

TEST(CffFixture, EncodingFormatsAndSupplements)
{
    // Format 0 lists one code per glyph, and format 1 gives a first code and the number after it.
    // The high bit of the format byte announces supplements, each a code and a two-byte SID: 97
    // goes to SID 34, a second code for glyph 1, and 99 to SID 36, the only one for glyph 3.
    struct Case {
        const char* what;
        std::vector<uint8_t> encoding;
        int predefined;
        std::vector<std::vector<int>> codes;  // glyphs 1 to 3
    } cases[] = {
        {"format 0", {0, 2, 65, 70}, 0, {{65}, {70}, {}}},
        {"format 1", {1, 1, 65, 1}, 0, {{65}, {66}, {}}},
        {"supplements", {0x80, 1, 65, 2, 97, 0, 34, 99, 0, 36}, 0, {{65, 97}, {}, {99}}},
        {"Standard", {}, 0, {{65}, {66}, {67}}},
        {"Expert", {}, 1, {{}, {}, {}}},
    };
    for (const Case& c : cases) {
        CffBuilder b;
        b.charset = {1, 0, 34, 2};  // A B C
        b.encoding = c.encoding;
        b.predefinedEncoding = c.predefined;
        b.charstrings = {cs("endchar"), cs("endchar"), cs("endchar"), cs("endchar")};
        Reader reader(b.build());
        ASSERT_EQ(reader.status, CFF_OK) << c.what;
        EXPECT_EQ(codesOf(infoOf(reader, 0)), std::vector<int>{}) << c.what;
        for (size_t i = 0; i < c.codes.size(); ++i)
            EXPECT_EQ(codesOf(infoOf(reader, uint16_t(i + 1))), c.codes[i]) << c.what << " glyph " << i + 1;
    }
}

TEST(CffFixture, MetricsBlockGivesIntegerBoundsAndWidth)
{
    CffBuilder b;
    // With nominalWidthX left at 0 the first operand is the width itself, 450.5. The curve runs
    // from (10.5, -0.5) to (10.5, 99.5) with both controls at x = 110.5.
    b.charstrings = {cs("450.5 10.5 -0.5 rmoveto 100 0 0 100 -100 0 rrcurveto endchar")};
    Reader reader(b.build());
    ASSERT_EQ(reader.status, CFF_OK);
    CffGlyphMetrics m{};
    CffGlyphCallbacks cb = CffGlyphMetricsCallbacks;
    cb.direct_ctx = &m;
    ASSERT_EQ(CffReadGetGlyphByTag(reader.reader, 0, &cb), CFF_OK);
    // The curve bulges to x = 10.5 + 75 between its end points.
    EXPECT_EQ(m.left, 10);
    // Bounds are widened to whole units: 10.5 to 85.5 becomes 10 to 86, and -0.5 to 99.5 becomes
    // -1 to 100. The controls at 110.5 do not count.
    EXPECT_EQ(m.right, 86);
    EXPECT_EQ(m.bottom, -1);
    EXPECT_EQ(m.top, 100);
    EXPECT_EQ(m.width, 451);
}

// The begin callback's answer steers the reader, and the log counts what still arrives afterwards.
// The steps build on each other, since the reader remembers which glyphs it has delivered.
TEST(CffFixture, BeginAnswersAndDeliveredMarks)
{
    Reader reader(basicFont());
    struct Log {
        int answer;
        int begins = 0, widths = 0, moves = 0, ends = 0;
    } log{CFF_GLYPH_CONTINUE};
    CffGlyphCallbacks cb{};
    cb.direct_ctx = &log;
    cb.beg = [](CffGlyphCallbacks* b, CffGlyphInfo*) {
        auto* l = static_cast<Log*>(b->direct_ctx);
        ++l->begins;
        return l->answer;
    };
    cb.width = [](CffGlyphCallbacks* b, double) { ++static_cast<Log*>(b->direct_ctx)->widths; };
    cb.move = [](CffGlyphCallbacks* b, double, double) { ++static_cast<Log*>(b->direct_ctx)->moves; };
    cb.end = [](CffGlyphCallbacks* b) { ++static_cast<Log*>(b->direct_ctx)->ends; };

    // The width and the end still come, but no drawing.
    log.answer = CFF_GLYPH_WIDTH_ONLY;
    EXPECT_EQ(CffReadGetGlyphByTag(reader.reader, GLYPH_A, &cb), CFF_OK);
    EXPECT_EQ(log.widths, 1);
    EXPECT_EQ(log.moves, 0);
    EXPECT_EQ(log.ends, 1);
    // ends stays at 1 from the call before: a skipped glyph gets no end call.
    log.answer = CFF_GLYPH_SKIP;
    EXPECT_EQ(CffReadGetGlyphByTag(reader.reader, GLYPH_A, &cb), CFF_OK);
    EXPECT_EQ(log.ends, 1);
    log.answer = CFF_GLYPH_FAIL;
    EXPECT_EQ(CffReadGetGlyphByTag(reader.reader, GLYPH_A, &cb), CFF_ERR_FAIL);
    EXPECT_EQ(CffReadGetGlyphByTag(reader.reader, GLYPH_COUNT, &cb), CFF_ERR_NO_GLYPH);

    // Iteration skips what was delivered since the last reset.
    log = Log{CFF_GLYPH_CONTINUE};
    EXPECT_EQ(CffReadIterateGlyphs(reader.reader, &cb), CFF_OK);
    // GLYPH_A was already delivered by tag above, so 7 of the 8 glyphs are left. The second pass
    // finds none and begins stays the same.
    EXPECT_EQ(log.begins, GLYPH_COUNT - 1);
    EXPECT_EQ(CffReadIterateGlyphs(reader.reader, &cb), CFF_OK);
    EXPECT_EQ(log.begins, GLYPH_COUNT - 1);
    EXPECT_EQ(CffReadResetGlyphs(reader.reader), CFF_OK);
    // Assigning to log keeps cb.direct_ctx valid, as the object stays in place. Quitting ends the
    // iteration after one glyph and is not reported as an error.
    log = Log{CFF_GLYPH_QUIT};
    EXPECT_EQ(CffReadIterateGlyphs(reader.reader, &cb), CFF_OK);
    EXPECT_EQ(log.begins, 1);
}

// opened counts the streams by id: 0 is the font being read, 1 the output and 2 the writer's
// scratch stream.
TEST(CffFixture, StreamIdsAndInterfaceVersions)
{
    std::vector<uint8_t> font = basicFont();
    Reader reader(font);
    ASSERT_EQ(reader.status, CFF_OK);
    EXPECT_EQ(reader.streams->opened[0], 1);
    WriteResult w = rewrite(reader);
    ASSERT_EQ(w.status, CFF_OK);

    CffMemStreams streams(font.data(), font.size());
    // An interface version the library does not accept gives a null reader or writer instead of an
    // error code.
    EXPECT_EQ(CffReadNew(nullptr, &streams.callbacks, 0x30000), nullptr);
    EXPECT_EQ(CffWriteNew(nullptr, &streams.callbacks, 0x20000), nullptr);
    CffWriter* writer = CffWriteNew(nullptr, &streams.callbacks, CFF_WRITE_VERSION);
    ASSERT_NE(writer, nullptr);
    ASSERT_EQ(CffWriteBeginSet(writer, 0x70), CFF_OK);
    ASSERT_EQ(CffWriteBeginFont(writer, nullptr), CFF_OK);
    EXPECT_EQ(streams.opened[2], 1);  // scratch
    // The records and the font dictionary are local, so they have to stay in scope until
    // CffWriteEndFont has used them.
    CffTopDictRecord top;
    CffInitTopDict(&top);
    CffFontDictRecord fd;
    CffInitFontDict(&fd);
    top.FDArray = {1, &fd};
    ASSERT_EQ(CffWriteEndFont(writer, &top), CFF_OK);
    ASSERT_EQ(CffWriteEndSet(writer), CFF_OK);
    EXPECT_EQ(streams.opened[1], 1);  // output
    // An empty font still gets its .notdef.
    Reader empty(streams.output.data(), streams.output.length);
    ASSERT_EQ(empty.status, CFF_OK);
    EXPECT_EQ(empty.top->glyphCount, 1);
    // The set is already closed, so a second end is refused as out of order.
    EXPECT_EQ(CffWriteEndSet(writer), CFF_ERR_STATE);
    CffWriteFree(writer);
    EXPECT_STREQ(CffErrorText(CFF_ERR_STACK), "charstring operand stack overflow or underflow");
    EXPECT_STREQ(CffErrorText(999), "unknown error");
}

// Round trip: the written font is read back and compared with its source glyph by glyph, then
// drawn by FreeType as an independent check.
TEST(CffFixture, WrittenNameKeyedFontKeepsNamesCodesDictionariesAndOutlines)
{
    std::vector<uint8_t> font = basicFont();
    Reader reader(font);
    ASSERT_EQ(reader.status, CFF_OK);
    // Changed from the 8 in the source's PostScript string. Reading 4 back shows that the writer
    // took the record's value and did not carry the old string over.
    reader.top->FSType = 4;
    WriteResult w = rewrite(reader);
    ASSERT_EQ(w.status, CFF_OK);
    Reader again(w.bytes);
    ASSERT_EQ(again.status, CFF_OK);
    ASSERT_EQ(again.top->glyphCount, GLYPH_COUNT);
    for (uint16_t g = 0; g < GLYPH_COUNT; ++g) {
        EXPECT_STREQ(infoOf(again, g)->gname.ptr, infoOf(reader, g)->gname.ptr) << g;
        EXPECT_EQ(codesOf(infoOf(again, g)), codesOf(infoOf(reader, g))) << g;
        Outline a, b;
        ASSERT_EQ(reader.glyph(g, &a), CFF_OK);
        ASSERT_EQ(again.glyph(g, &b), CFF_OK);
        // Neither outline is normalised, since both come through the same collector and should
        // match point for point. compare() ignores stems, so they get a check of their own.
        EXPECT_EQ(compare(a, b), "") << g;
        EXPECT_EQ(a.stems, b.stems) << g;
    }
    EXPECT_EQ(again.top->ItalicAngle, -12.5f);
    EXPECT_EQ(again.top->FSType, 4);
    EXPECT_STREQ(again.top->FullName.ptr, "Basic Test");
    const CffPrivateDictRecord& p = again.top->FDArray.array[0].Private;
    EXPECT_EQ(p.BlueScale, 0.039625f);
    EXPECT_EQ(p.ExpansionFactor, 0.06f);
    EXPECT_EQ(p.BlueValues.cnt, 6);
    EXPECT_EQ(p.BlueValues.array[5], 720);
    // FreeType draws the written font as it drew the source (seac now as plain outlines).
    Face face(w.bytes);
    ASSERT_NE(face.face, nullptr);
    for (uint16_t g = 0; g < GLYPH_COUNT; ++g) {
        Outline ours, theirs;
        ASSERT_EQ(reader.glyph(g, &ours), CFF_OK);
        normalise(ours);
        ASSERT_TRUE(freetypeOutline(face.face, g, &theirs));
        EXPECT_EQ(compare(ours, theirs), "") << g;
    }
}

// Covers both places where a missing name is caught: at the glyph's begin when there is neither a
// name nor a CID, and at the font's end when a CID glyph turns out to be in a name-keyed font.
TEST(CffFixture, WriterRefusesNamelessNameKeyedGlyph)
{
    CffMemStreams streams(nullptr, 0);
    CffWriter* writer = CffWriteNew(nullptr, &streams.callbacks, CFF_WRITE_VERSION);
    ASSERT_EQ(CffWriteBeginSet(writer, 0x70), CFF_OK);
    ASSERT_EQ(CffWriteBeginFont(writer, nullptr), CFF_OK);
    CffGlyphCallbacks cb = CffWriteGlyphCallbacks;
    cb.direct_ctx = writer;
    // As initialised the record has no name and no CID flag, which the writer refuses at once.
    CffGlyphInfo info;
    CffInitGlyphInfo(&info);
    EXPECT_EQ(cb.beg(&cb, &info), CFF_GLYPH_FAIL);
    // With a CID the glyph is accepted, because only the top dictionary given at the end tells
    // which kind of font this is.
    info.flags = CFF_GLYPH_CID;
    info.cid = 5;
    EXPECT_EQ(cb.beg(&cb, &info), CFF_GLYPH_CONTINUE);
    cb.end(&cb);
    // A CID glyph in a name-keyed font has no name to write.
    CffTopDictRecord top;
    CffInitTopDict(&top);
    EXPECT_EQ(CffWriteEndFont(writer, &top), CFF_ERR_GLYPH_NAME);
    CffWriteFree(writer);
}

// A CID-keyed write clamps font dictionary indices to the array and keeps CIDs.
TEST(CffFixture, CidKeyedWriteWithFontDictionaries)
{
    CffMemStreams streams(nullptr, 0);
    CffWriter* writer = CffWriteNew(nullptr, &streams.callbacks, CFF_WRITE_VERSION);
    ASSERT_EQ(CffWriteBeginSet(writer, 0x70), CFF_OK);
    ASSERT_EQ(CffWriteBeginFont(writer, nullptr), CFF_OK);
    CffGlyphCallbacks cb = CffWriteGlyphCallbacks;
    cb.direct_ctx = writer;
    // The CIDs are out of order on purpose of the check below, which expects glyphs in the order
    // written. Index 4 lies beyond the three dictionaries and should come back as 2, the last one.
    struct G {
        uint16_t cid;
        uint8_t fd;
    } glyphs[] = {{0, 0}, {77, 1}, {9000, 2}, {12, 4}};
    for (const G& g : glyphs) {
        CffGlyphInfo info;
        CffInitGlyphInfo(&info);
        info.flags = CFF_GLYPH_CID;
        info.cid = g.cid;
        info.iFD = g.fd;
        ASSERT_EQ(cb.beg(&cb, &info), CFF_GLYPH_CONTINUE);
        cb.width(&cb, 1000);
        cb.move(&cb, 0, 0);
        cb.line(&cb, float(g.cid % 500), 10);
        cb.end(&cb);
    }
    CffTopDictRecord top;
    CffInitTopDict(&top);
    top.flags = CFF_TOP_CID;
    // The records hold plain pointers to these arrays, so they must live until the font has been
    // ended.
    char reg[] = "Adobe", ord[] = "Identity", name[] = "Cid-Test";
    top.Registry.ptr = reg;
    top.Ordering.ptr = ord;
    top.Supplement = 0;
    top.CIDFontName.ptr = name;
    CffFontDictRecord fds[3];
    char fdNames[3][8] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        CffInitFontDict(&fds[i]);
        fds[i].FontName.ptr = fdNames[i];
        // A different stem width per dictionary, 50 to 52, shows after reading that the
        // dictionaries kept their places.
        fds[i].Private.StdVW = float(50 + i);
    }
    top.FDArray = {3, fds};
    ASSERT_EQ(CffWriteEndFont(writer, &top), CFF_OK);
    ASSERT_EQ(CffWriteEndSet(writer), CFF_OK);
    CffWriteFree(writer);

    // This Reader keeps no copy of its own, so streams has to outlive it; being declared first, it
    // does.
    Reader reader(streams.output.data(), streams.output.length);
    ASSERT_EQ(reader.status, CFF_OK);
    EXPECT_EQ(reader.top->flags & CFF_TOP_CID, CFF_TOP_CID);
    EXPECT_STREQ(reader.top->CIDFontName.ptr, "Cid-Test");
    EXPECT_GT(reader.top->CIDCount, 9000);  // raised to hold the highest CID
    ASSERT_EQ(reader.top->FDArray.cnt, 3);
    EXPECT_STREQ(reader.top->FDArray.array[2].FontName.ptr, "C");
    EXPECT_EQ(reader.top->FDArray.array[1].Private.StdVW, 51);
    uint8_t expectedFd[] = {0, 1, 2, 2};
    for (uint16_t g = 0; g < 4; ++g) {
        CffGlyphInfo* info = infoOf(reader, g);
        EXPECT_EQ(info->cid, glyphs[g].cid);
        EXPECT_EQ(info->iFD, expectedFd[g]);
        Outline o;
        ASSERT_EQ(reader.glyph(g, &o), CFF_OK);
        EXPECT_EQ(o.width, 1000);
    }
}

// Writes the seed corpus of the fuzz target into $CFF_SEED_DIR.
TEST(CffFixture, DISABLED_WriteFuzzSeeds)
{
    // Runs only when disabled tests are asked for. The directory has to exist, since opening a
    // file does not create it.
    const char* dir = std::getenv("CFF_SEED_DIR");
    ASSERT_NE(dir, nullptr);
    auto save = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(std::string(dir) + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    save("basic.cff", basicFont());
    // The second seed is the basic font after a pass through the writer.
    Reader reader(basicFont());
    save("basic-written.cff", rewrite(reader).bytes);
    CffBuilder b;
    // Covers a pair the basic font lacks: a format 2 charset for SIDs 34 and 35, and a format 1
    // encoding with a supplement, giving codes 65 and 66 and then 97 as a second code for SID 34.
    b.charset = {2, 0, 34, 0, 1};
    b.encoding = {0x81, 1, 65, 1, 1, 97, 0, 34};
    b.charstrings = {cs("endchar"), cs("0 0 rmoveto 10 10 rlineto endchar"), cs("endchar")};
    save("charset2-encoding1.cff", b.build());
}

// A glyph whose source stopped part way is kept with what it delivered.
TEST(CffFixture, WriterClosesAGlyphThatNeverEnded)
{
    CffMemStreams streams(nullptr, 0);
    CffWriter* writer = CffWriteNew(nullptr, &streams.callbacks, CFF_WRITE_VERSION);
    ASSERT_EQ(CffWriteBeginSet(writer, 0x70), CFF_OK);
    ASSERT_EQ(CffWriteBeginFont(writer, nullptr), CFF_OK);
    CffGlyphCallbacks cb = CffWriteGlyphCallbacks;
    cb.direct_ctx = writer;
    char notdef[] = ".notdef", a[] = "A";
    CffGlyphInfo info;
    CffInitGlyphInfo(&info);
    info.gname.ptr = notdef;
    // This glyph gets no end call. The next begin has to close it, with its width and its line
    // kept.
    ASSERT_EQ(cb.beg(&cb, &info), CFF_GLYPH_CONTINUE);
    cb.width(&cb, 300);
    cb.move(&cb, 0, 0);
    cb.line(&cb, 50, 0);
    info.gname.ptr = a;
    ASSERT_EQ(cb.beg(&cb, &info), CFF_GLYPH_CONTINUE);
    cb.width(&cb, 400);
    cb.move(&cb, 10, 10);
    // The second glyph is left open as well, so here ending the font has to close it.
    CffTopDictRecord top;
    CffInitTopDict(&top);
    ASSERT_EQ(CffWriteEndFont(writer, &top), CFF_OK);
    ASSERT_EQ(CffWriteEndSet(writer), CFF_OK);
    CffWriteFree(writer);
    std::vector<uint8_t> bytes(streams.output.data(), streams.output.data() + streams.output.length);
    Reader reader(bytes);
    ASSERT_EQ(reader.status, CFF_OK);
    Outline o;
    ASSERT_EQ(reader.glyph(0, &o), CFF_OK);
    EXPECT_EQ(o.width, 300);
    ASSERT_EQ(o.contours.size(), 1u);
    // The start and the line's end, as delivered before the break.
    EXPECT_EQ(o.contours[0].size(), 2u);
    ASSERT_EQ(reader.glyph(1, &o), CFF_OK);
    EXPECT_EQ(o.width, 400);
    EXPECT_STREQ(infoOf(reader, 1)->gname.ptr, "A");
    // FreeType has to accept the font too. It reads bytes in place, and the vector is declared
    // earlier and so outlives the face.
    Face face(bytes);
    EXPECT_NE(face.face, nullptr);
}
