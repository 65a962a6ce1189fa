// The repository over small hand-built CFF fonts (and the CJK collection
// where a CID-keyed source is needed): reading, encoding, stems, drawing,
// inserting, and the CFF writer's glyph identities, subsets, padding and
// edited outlines.
#include "glyf_fixtures.h"

#include "glyphrepo/kgl_cff_font.h"
#include "glyphrepo/kgl_cff_writer.h"
#include "glyphrepo/kgl_draw.h"
#include "glyphrepo/kgl_glyf_writer.h"
#include "glyphrepo/kgl_glyphs.h"
#include "glyphrepo/kgl_repository.h"
#include "glyphrepo/tth_encode.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_build.h"
#include "sfnt/sfnt_ttc.h"
#include "support/TestFonts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace cfftest;

namespace {

// .notdef, A (codes 65 and 97), B (66), then stems, ghost, flex and n
// further plain glyphs.
enum : int32_t { NOTDEF, GLYPH_A, GLYPH_B, STEMS, GHOST, FLEX, FIRST_PLAIN };

// Builds a name-keyed font of 6 + plain glyphs. Names and charstrings are paired by position
// alone, so a glyph added to one list needs its partner in the other and its place in the enum.
std::vector<uint8_t> font(int plain = 4)
{
    CffBuilder b;
    b.defaultWidthX = 500;
    b.nominalWidthX = 500;
    std::vector<std::string> names = {"A", "B", "stems", "ghost", "flexes"};
    for (int i = 0; i < plain; ++i)
        names.push_back("plain" + std::to_string(i));
    // Format 0 of the charset; .notdef is implied and gets no SID.
    b.charset.push_back(0);
    for (const auto& n : names) {
        uint16_t s = b.sid(n);
        b.charset.push_back(uint8_t(s >> 8));
        b.charset.push_back(uint8_t(s));
    }
    // An extra leading operand is a width to be added to nominalWidthX: only A has one, 50, which
    // makes it 550 wide. The others take the default of 500. The ghost stem has the negative
    // height -20, so its edges are 500 and 480.
    b.charstrings = {
        cs("endchar"),
        cs("50 100 0 rmoveto 400 hlineto 500 vlineto -400 hlineto endchar"),
        cs("0 0 rmoveto 300 0 rlineto 0 300 rlineto endchar"),
        cs("100 50 hstem 20 80 vstem 0 0 rmoveto 10 0 rlineto 0 10 rlineto endchar"),
        cs("500 -20 hstem 0 0 rmoveto 10 0 rlineto 0 10 rlineto endchar"),
        cs("0 0 rmoveto 100 50 100 50 100 0 100 -50 100 -50 100 0 50 flex 0 -300 rlineto endchar"),
    };
    // Each plain glyph starts 10 units further right than the one before, plain3 at x = 30, so
    // glyphs that change places show up when outlines are compared.
    for (int i = 0; i < plain; ++i)
        b.charstrings.push_back(cs(std::to_string(10 * i) + " 0 rmoveto 100 0 rlineto 0 100 rlineto endchar"));
    // Format 0 with a supplement: A 65, B 66, and 97 for A as well.
    b.encoding = {0x80, 2, 65, 66, 1, 97, 0, 34};
    return b.build();
}

// Owns the repository and frees it when the test leaves its scope, also after a failed assertion.
// It must not be copied, as both copies would free the same repository.
struct Repo {
    KglRepository* r = nullptr;
    int status;
    explicit Repo(const std::vector<uint8_t>& bytes) { status = kglReadCff(bytes.data(), uint32_t(bytes.size()), &r); }
    ~Repo() { kglFreeAll(&r); }
};

// Runs the CFF writer and hands its malloc'd result over as a vector. An empty list is passed as
// count 0 with a null pointer, which asks for the whole font. When the writer delivers nothing,
// null and 0 make an empty vector, and free(nullptr) does nothing.
std::vector<uint8_t> build(KglRepository* r, std::vector<int32_t> list, int32_t options, int* status)
{
    uint8_t* bytes = nullptr;
    int32_t length = 0;
    *status = kglBuildCff(r, uint32_t(list.size()), list.empty() ? nullptr : list.data(), options, &bytes, &length);
    std::vector<uint8_t> out(bytes, bytes + length);
    std::free(bytes);
    return out;
}

// What one glyph looks like to a reader. cid and fd stay -1 for a name-keyed glyph, and name stays
// empty for a CID-keyed one.
struct GlyphSeen {
    std::string name;
    std::vector<int> codes;
    int cid = -1, fd = -1;
    Outline outline;
};

// The written font's glyphs as the CFF reader delivers them.
std::vector<GlyphSeen> readBack(const std::vector<uint8_t>& bytes)
{
    std::vector<GlyphSeen> seen;
    Reader reader(bytes);
    EXPECT_EQ(reader.status, 0);
    if (reader.status)
        return seen;
    // Each glyph is read twice: first with the collector for its outline, then with a begin
    // callback of its own for its identity, since one callback set has only one begin.
    for (int32_t g = 0; g < reader.top->glyphCount; ++g) {
        GlyphSeen s;
        CffGlyphCallbacks cb = collector(&s.outline);
        CffReadGetGlyphByTag(reader.reader, uint16_t(g), &cb);
        struct Capture {
            static int begin(CffGlyphCallbacks* c, CffGlyphInfo* info)
            {
                // The callback is static and reaches the current glyph through indirect_ctx, which
                // is set just before the read.
                auto* s = static_cast<GlyphSeen*>(c->indirect_ctx);
                if (info->flags & CFF_GLYPH_CID) {
                    s->cid = info->cid;
                    s->fd = info->iFD;
                } else if (info->gname.ptr) {
                    s->name = info->gname.ptr;
                }
                // The codes form a chain whose first link lies inside the glyph info; a negative
                // code stands for no code. A glyph under 65 and 97 therefore adds two entries, in
                // the order of the chain.
                for (const CffEncoding* e = &info->encoding; e; e = e->next)
                    if (e->code >= 0)
                        s->codes.push_back(e->code);
                // The identity is all this pass needs, so the glyph's outline is skipped.
                return CFF_GLYPH_SKIP;
            }
        };
        CffGlyphCallbacks info{};
        info.indirect_ctx = &s;
        info.beg = Capture::begin;
        CffReadGetGlyphByTag(reader.reader, uint16_t(g), &info);
        normalise(s.outline);
        seen.push_back(s);
    }
    return seen;
}

// One contour for edited glyphs: a line along the baseline, a curve up to (x0, 100) and a straight
// left side. The bearing is a separate argument and may disagree with x0, which lets a test see
// which of the two the writer follows. The caller deletes the buffer.
PXB_BUFFER* square(float x0, float lsb)
{
    PXB_BUFFER* b = pxb_new();
    pxb_begin(b);
    pxb_set_outline_kind(b, PXB_OUTLINE_CUBIC);
    pxb_move_to(b, x0, 0);
    pxb_line_to(b, x0 + 100, 0);
    pxb_curve_to(b, x0 + 100, 50, x0 + 50, 100, x0, 100);
    pxb_end(b);
    pxb_set_metrics(b, -1, 700, lsb);
    return b;
}

} // namespace

TEST(CffSource, ReadsNamesEncodingAndMetrics)
{
    Repo repo(font());
    ASSERT_EQ(repo.status, 0);
    KglRepository* r = repo.r;
    EXPECT_EQ(kglGetType(r), KGL_SOURCE_CFF);
    EXPECT_EQ(kglGlyphCount(r), uint32_t(FIRST_PLAIN + 4));
    EXPECT_EQ(kglEncoding(r)[65], GLYPH_A);
    EXPECT_EQ(kglEncoding(r)[97], GLYPH_A);
    EXPECT_EQ(kglEncoding(r)[66], GLYPH_B);
    EXPECT_EQ(kglEncoding(r)[67], -1);
    const char* name = nullptr;
    // The starting values differ from the expected results, so an output that is checked below and
    // was left unwritten fails the test.
    int32_t cid = 5, fd = -5, advance = 0, left = 0, bottom = 0, right = 0, top = 0;
    kglGetGlyphInfo(r, GLYPH_A, nullptr, nullptr, &name, &cid, &fd, &advance, &left, &bottom, &right, &top);
    EXPECT_STREQ(name, "A");
    EXPECT_EQ(cid, -1);
    EXPECT_EQ(fd, 0);
    EXPECT_EQ(advance, 550);  // width operand 50 over nominalWidthX
    EXPECT_EQ(left, 100);
    // A runs from x = 100 to 100 + 400 and up to 500.
    EXPECT_EQ(right, 500);
    EXPECT_EQ(top, 500);
    // A name equal to the glyph's own leaves it without one of its own.
    kglSetGlyphName(r, GLYPH_A, "A", -1);
    EXPECT_EQ(kglGlyph(r, GLYPH_A)->name, nullptr);
    // A name other than the font's own is stored on the glyph, and the last argument becomes its
    // fdOverride.
    kglSetGlyphName(r, GLYPH_A, "Alpha", 3);
    EXPECT_STREQ(kglGlyph(r, GLYPH_A)->name, "Alpha");
    EXPECT_EQ(kglGlyph(r, GLYPH_A)->fdOverride, 3);
    EXPECT_EQ(kglCffEncodingKind(r), 0);
    EXPECT_EQ(kglCffCharsetKind(r), 0);
    EXPECT_NE(kglGetCffTopDict(r), nullptr);
}

TEST(CffSource, HostileCharstringsDoNotRunWhenTheFontOpens)
{
    // Every glyph's charstring would run 20^10 subroutine calls: the open
    // takes the codes from the Encoding and charset alone.
    Repo repo(callTreeFont(40));
    ASSERT_EQ(repo.status, 0);
    CffReader* reader = kglCffReader(kglFirstCffSource(repo.r));
    // The reader counts the charstring operations it runs; 0 means that opening the font
    // interpreted no glyph.
    EXPECT_EQ(CffReadOperationCount(reader), 0u);
    EXPECT_EQ(kglEncoding(repo.r)[65], 1);
    EXPECT_EQ(kglEncoding(repo.r)[66], 2);
    EXPECT_EQ(kglEncoding(repo.r)[67], 3);
    EXPECT_EQ(kglEncoding(repo.r)[68], -1);
    // Drawing one glyph stops at the interpreter's bound.
    PXB_BUFFER* b = pxb_new();
    EXPECT_NE(kglDrawGlyph(repo.r, 1, b), 0);
    pxb_delete(&b);
    // The count was 0 after the open, so this total shows how far the failed drawing got.
    EXPECT_LE(CffReadOperationCount(reader), 65537u);
}

TEST(CffSource, ContourEndingWithinTheCharstringsPrecisionGetsNoClosingLine)
{
    // A square closed by a curve that ends 3/65536 units (glyph 1) or half
    // a unit (glyph 2) right of the start.
    CffBuilder b;
    // From (100, 100) the lines go to (300, 100), (300, 300) and (100, 300). The curve comes back
    // down through (100, 200) and (100, 100), and its last operands decide how far right of the
    // start it ends.
    const char* square = "100 100 rmoveto 200 0 rlineto 0 200 rlineto -200 0 rlineto 0 -100 0 -100 ";
    b.charstrings = {cs("endchar"), cs(std::string(square) + "0.0000457763671875 0 rrcurveto endchar"),
                     cs(std::string(square) + "0.5 0 rrcurveto endchar")};
    Repo repo(b.build());
    ASSERT_EQ(repo.status, 0);
    // The move, three lines and three curve points make 7. Glyph 1 ends there, with its last point
    // set to exactly 100. Glyph 2 ends at 100.5 and gets an eighth point, the closing line back to
    // 100.
    struct Case {
        int32_t glyph;
        size_t points;  // the closing repeat of the start included
        float lastX;
    } cases[] = {{1, 7, 100}, {2, 8, 100}};
    for (const Case& c : cases) {
        PXB_BUFFER* buffer = pxb_new();
        ASSERT_EQ(kglDrawGlyph(repo.r, c.glyph, buffer), 0);
        Outline o = gtest_glyf::cubicOutline(buffer);
        pxb_delete(&buffer);
        ASSERT_EQ(o.contours.size(), 1u) << c.glyph;
        EXPECT_EQ(o.contours[0].size(), c.points) << c.glyph;
        EXPECT_EQ(o.contours[0].back().x, c.lastX) << c.glyph;
        EXPECT_EQ(o.contours[0].back().y, 100) << c.glyph;
    }
}

TEST(CffSource, RejectedBytesAndWrongSources)
{
    const uint8_t junk[] = {1, 0, 4, 9, 9, 9, 9, 9};
    // Starts as a non-null value that must not be used, so the null check below proves that a
    // failed read clears the output.
    KglRepository* r = reinterpret_cast<KglRepository*>(&r);
    // Bytes that do not read as a CFF font give 2, while a length of zero gives 1.
    EXPECT_EQ(kglReadCff(junk, sizeof junk, &r), 2);
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(kglReadCff(junk, 0, &r), 1);
    // The CFF writer runs only over a CFF source.
    KglRepository* glyf = gtest_glyf::repository({gtest_glyf::simpleGlyph({{{0, 0}, {1, 1}, {2, 0}}})});
    ASSERT_NE(glyf, nullptr);
    int status = 0;
    EXPECT_TRUE(build(glyf, {}, 0, &status).empty());
    EXPECT_EQ(status, 1);
    // Asking a 'glyf' source for stems is refused with the same status 1 and yields no object, so
    // there is nothing to free.
    KglStemInfo* stems = nullptr;
    EXPECT_EQ(kglGetStemInfo(glyf, 0, &stems), 1);
    EXPECT_EQ(stems, nullptr);
    kglFreeAll(&glyf);
}

TEST(CffSource, StemsAndTheirPrint)
{
    Repo repo(font());
    // Stems come back as pairs of edges, position and position plus extent: 100 50 gives 100 and
    // 150, 20 80 gives 20 and 100. The ghost pair keeps its order, 500 before 480. A glyph without
    // stems still succeeds, with empty lists.
    const struct {
        int32_t glyph;
        std::vector<float> h, v;
    } cases[] = {{STEMS, {100, 150}, {20, 100}}, {GHOST, {500, 480}, {}}, {GLYPH_A, {}, {}}};
    for (const auto& c : cases) {
        KglStemInfo* s = nullptr;
        ASSERT_EQ(kglGetStemInfo(repo.r, c.glyph, &s), 0);
        EXPECT_EQ(std::vector<float>(kglStemInfoHStems(s), kglStemInfoHStems(s) + kglStemInfoHCount(s)), c.h);
        EXPECT_EQ(std::vector<float>(kglStemInfoVStems(s), kglStemInfoVStems(s) + kglStemInfoVCount(s)), c.v);
        kglStemInfoFree(&s);
    }
    KglStemInfo* s = nullptr;
    ASSERT_EQ(kglGetStemInfo(repo.r, GHOST, &s), 0);
    testing::internal::CaptureStdout();
    kglStemInfoPrint(s);
    // GHOST has no vertical stems, and no line is printed for them.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "h[2] = 500.000 480.000\n");
    kglStemInfoFree(&s);
}

TEST(CffSource, DrawsCubicOutlinesWithFlexAsTwoCurves)
{
    Repo repo(font());
    PXB_BUFFER* b = pxb_new();
    // The flex goes from (0, 0) over (300, 100) to (600, 0) in two curves. The line then drops to
    // (600, -300), and closing returns to the start: 1 + 6 + 1 + 1 points.
    ASSERT_EQ(kglDrawGlyph(repo.r, FLEX, b), 0);
    // move, two curves (6 points), line, closing line.
    EXPECT_EQ(pxb_point_count(b), 9);
    EXPECT_EQ(pxb_outline_kind(b), PXB_OUTLINE_CUBIC);
    // Drawn into the same buffer without clearing it. An xmin of 100 shows that FLEX, which began
    // at x = 0, is gone.
    ASSERT_EQ(kglDrawGlyph(repo.r, GLYPH_A, b), 0);
    EXPECT_EQ(pxb_advance_width(b), 550);
    EXPECT_EQ(pxb_left_side_bearing(b), 100);
    EXPECT_EQ(pxb_xmin(b), 100);
    // An index past the last glyph fails and also empties the buffer, so the previous glyph cannot
    // be taken for the result.
    EXPECT_EQ(kglDrawGlyph(repo.r, 999, b), 1);
    EXPECT_EQ(pxb_point_count(b), 0);
    pxb_delete(&b);
}

TEST(CffSource, InsertClampsPositionAndSkipsNotdef)
{
    Repo repo(font(4));  // 10 glyphs
    ASSERT_EQ(kglGlyphCount(repo.r), 10u);
    std::vector<uint8_t> five = font(0);  // 6 glyphs: .notdef and 5 more
    // One record for five inserted glyphs: it supplies the metric of the first one only.
    std::vector<KglGlyph> records(1);
    std::memset(records.data(), 0, sizeof(KglGlyph));
    records[0].hMetric = kglMetricWord(321, 7);
    ASSERT_EQ(kglInsertCff(repo.r, 3, five.data(), uint32_t(five.size()), records.data(), 1), 0);
    ASSERT_EQ(kglGlyphCount(repo.r), 15u);
    // The inserted font's .notdef is left out, so positions 3 to 7 hold its glyphs 1 to 5, from
    // the second source.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(repo.r->glyphs[3 + i].sourceGlyph, i + 1);
        EXPECT_EQ(repo.r->glyphs[3 + i].sourceIndex, 1);
    }
    EXPECT_EQ(repo.r->glyphs[3].hMetric, kglMetricWord(321, 7));
    // The former glyph 3 has moved up by five and still refers to glyph 3 of the first source.
    EXPECT_EQ(repo.r->glyphs[8].sourceGlyph, 3);
    EXPECT_EQ(repo.r->glyphs[8].sourceIndex, 0);

    // Position 99 lies past the end, and the font has nothing but .notdef. The insert succeeds and
    // adds no glyph, yet its source is still registered as the third.
    CffBuilder onlyNotdef;
    onlyNotdef.charstrings = {cs("endchar")};
    std::vector<uint8_t> bytes = onlyNotdef.build();
    ASSERT_EQ(kglInsertCff(repo.r, 99, bytes.data(), uint32_t(bytes.size()), nullptr, 0), 0);
    EXPECT_EQ(kglGlyphCount(repo.r), 15u);
    EXPECT_EQ(repo.r->sourceCount, 3u);
}

TEST(CffWriter, WholeNameKeyedFontKeepsNamesCodesAndOutlines)
{
    Repo repo(font());
    // Starts at a value no check expects, so a status the writer never sets cannot pass for
    // success.
    int status = -5;
    std::vector<uint8_t> written = build(repo.r, {}, 0, &status);
    ASSERT_EQ(status, 0);
    // The table length is padded to a multiple of four.
    EXPECT_EQ(written.size() % 4, 0u);
    std::vector<GlyphSeen> glyphs = readBack(written);
    ASSERT_EQ(glyphs.size(), kglGlyphCount(repo.r));
    EXPECT_EQ(glyphs[GLYPH_A].name, "A");
    EXPECT_EQ(glyphs[GLYPH_A].codes, (std::vector<int>{65, 97}));
    EXPECT_EQ(glyphs[GLYPH_B].codes, (std::vector<int>{66}));
    // The source font goes through the same reading helper, so both sides of the comparison are
    // prepared alike.
    std::vector<GlyphSeen> original = readBack(font());
    for (size_t g = 0; g < glyphs.size(); ++g) {
        EXPECT_EQ(compare(glyphs[g].outline, original[g].outline), "") << g;
        EXPECT_EQ(glyphs[g].name, original[g].name);
    }
    // The writer keeps its options and current glyph in the repository while it runs; both must be
    // back at their idle values afterwards.
    EXPECT_EQ(repo.r->writeOptions, 0);
    EXPECT_EQ(repo.r->currentGlyph, -1);
}

TEST(CffWriter, SubsetLedByBlankNotdefAndGlyphZeroNameRestored)
{
    Repo repo(font());
    int status = -5;
    std::vector<GlyphSeen> glyphs = readBack(build(repo.r, {0, GLYPH_B}, KGL_CFF_SUBSET, &status));
    ASSERT_EQ(status, 0);
    // Two glyphs were asked for and three come out: the blank .notdef takes index 0, and the
    // requested glyph 0 follows as an ordinary glyph, which needs a name other than .notdef.
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0].name, ".notdef");
    EXPECT_EQ(glyphs[0].outline.width, 1000);
    EXPECT_TRUE(glyphs[0].outline.contours.empty());
    EXPECT_EQ(glyphs[1].name, ".not.notdef");
    EXPECT_EQ(glyphs[2].name, "B");
    // The substitute name exists only during the write; the repository's glyph 0 is left without a
    // name of its own.
    EXPECT_EQ(kglGlyph(repo.r, 0)->name, nullptr);
}

TEST(CffWriter, EditedAndNamelessGlyphs)
{
    Repo repo(font(2));
    KglRepository* r = repo.r;
    // Four glyphs of a 'glyf' source at the end: 8 to 11; no CFF name.
    KglRepository* donor =
        gtest_glyf::repository(std::vector<std::vector<uint8_t>>(4, gtest_glyf::simpleGlyph({{{0, 0}, {9, 9}, {9, 0}}})));
    ASSERT_NE(donor, nullptr);
    uint8_t *glyf = nullptr, *loca = nullptr;
    int32_t glyfLength = 0, locaLength = 0;
    int16_t format = 0;
    // The donor is written out as 'glyf' and 'loca' bytes because the insert takes tables, not a
    // repository. The donor can go at once; the two arrays are freed after the insert.
    ASSERT_EQ(kglWriteGlyf(donor, &glyf, &glyfLength, &loca, &locaLength, &format), 0);
    kglFreeAll(&donor);
    ASSERT_EQ(kglInsertGlyf(r, 99, glyf, glyfLength, loca, locaLength, format, nullptr, 0), 0);
    std::free(glyf);
    std::free(loca);
    ASSERT_EQ(kglGlyphCount(r), 12u);
    // Both ends of the range are included: 3 to 6 takes four of the twelve glyphs and leaves
    // eight.
    ASSERT_EQ(kglDeleteGlyphs(r, 3, 6), 0);  // the glyf glyphs now at 4 to 7
    PXB_BUFFER* edit = square(30, 50);
    ASSERT_EQ(kglSetPxb(r, 7, edit), 0);
    ASSERT_EQ(kglSetPxb(r, GLYPH_A, edit), 0);
    pxb_delete(&edit);

    int status = -5;
    std::vector<GlyphSeen> glyphs = readBack(build(r, {0, GLYPH_A, 7}, 0, &status));
    ASSERT_EQ(status, 0);
    ASSERT_EQ(glyphs.size(), 3u);
    // The name is made from the glyph's index in the repository, 7, not from its place in the
    // written font, 2. It is also stored on the glyph, so a later write finds it there.
    EXPECT_EQ(glyphs[2].name, "GID7");
    EXPECT_STREQ(kglGlyph(r, 7)->name, "GID7");
    // The edit's points are written where they are, whatever its left side
    // bearing: CFF renderers draw them so.
    ASSERT_FALSE(glyphs[1].outline.contours.empty());
    EXPECT_EQ(glyphs[1].outline.contours[0][0].x, 30);
    EXPECT_EQ(glyphs[1].outline.width, 700);
    EXPECT_EQ(glyphs[1].name, "A");
    // An unedited glyph whose source is not CFF cannot be written.
    EXPECT_TRUE(build(r, {0, 4}, 0, &status).empty());
    EXPECT_EQ(status, 6);
    EXPECT_TRUE(build(r, {0, 40}, 0, &status).empty());
    EXPECT_EQ(status, 1);
}

TEST(CffWriter, GlyphMovedBeyondTheNumberRangeIsRefusedWith7006)
{
    Repo repo(font());
    // A glyph moved right by 40,000 units cannot be written: its charstring
    // numbers would wrap to the left of the origin.
    PXB_BUFFER* moved = square(40000, 40000);
    ASSERT_EQ(kglSetPxb(repo.r, GLYPH_B, moved), 0);
    pxb_delete(&moved);
    int status = -5;
    // One glyph out of range fails the whole write; no bytes are delivered.
    EXPECT_TRUE(build(repo.r, {}, 0, &status).empty());
    EXPECT_EQ(status, 7006);
    // The options are reset on the failing path too, so the next write starts clean.
    EXPECT_EQ(repo.r->writeOptions, 0);
    // Moved back into range, the font writes again with the glyph where it was put.
    PXB_BUFFER* back = square(30000, 30000);
    ASSERT_EQ(kglSetPxb(repo.r, GLYPH_B, back), 0);
    pxb_delete(&back);
    std::vector<GlyphSeen> glyphs = readBack(build(repo.r, {}, 0, &status));
    ASSERT_EQ(status, 0);
    ASSERT_FALSE(glyphs[GLYPH_B].outline.contours.empty());
    EXPECT_EQ(glyphs[GLYPH_B].outline.contours[0][0].x, 30000);
}

namespace {

// Holds a copy of the 'CFF ' table of the collection's first font. On failure cff stays empty,
// which the test checks before it goes on.
struct Cjk {
    TTCFile* ttc = nullptr;
    std::vector<uint8_t> cff;
    Cjk()
    {
        std::string path = vorna::test::fontPath("NotoSansCJK-Regular.ttc");
        if (path.empty() || TTCRead(&ttc, path.c_str()) != SFNT_OK) {
            // With ttc null the destructor does not call TTCFreeTables.
            ttc = nullptr;
            return;
        }
        SfntTableEntry* entry = nullptr;
        if (SfntFindTable(ttc->header->fonts[0], SfntStringToTag("CFF "), &entry))
            cff.assign(entry->data, entry->data + entry->length);
    }
    ~Cjk()
    {
        // The tables go first, while the collection that lists them still exists.
        if (ttc)
            TTCFreeTables(ttc);
        TTCFree(&ttc);
    }
};

} // namespace

TEST(CffWriter, CidKeyedIdentities)
{
    Cjk cjk;
    ASSERT_FALSE(cjk.cff.empty()) << "NotoSansCJK-Regular.ttc is not installed";
    Repo repo(cjk.cff);
    ASSERT_EQ(repo.status, 0);
    KglRepository* r = repo.r;
    int fdCount = kglCffFdCount(kglFirstCffSource(r));
    ASSERT_GT(fdCount, 2);
    // Read before any override is set, as the value to which glyph 1234 must come back.
    int32_t sourceFd = -1;
    kglGetGlyphInfo(r, 1234, nullptr, nullptr, nullptr, nullptr, &sourceFd, nullptr, nullptr, nullptr, nullptr,
                    nullptr);
    // A name-keyed font's glyphs inserted at the end.
    std::vector<uint8_t> named = font(0);
    // The position is far past the end and is clamped to it. The collection's font fills indices 0
    // to 65534, so the inserted A lands at 65535 and B at 65536.
    ASSERT_EQ(kglInsertCff(r, 0xFFFFFFFFu, named.data(), uint32_t(named.size()), nullptr, 0), 0);
    int32_t a = 65535, b = 65536;
    kglSetGlyphName(r, a, "CID77", -1);
    // Two overrides beyond the font's range: 300 is ignored and the glyph keeps its source FD,
    // while 200 is lowered to the last FD, fdCount - 1.
    r->glyphs[1234].fdOverride = 300;
    r->glyphs[1235].fdOverride = 200;

    int status = -5;
    std::vector<GlyphSeen> glyphs = readBack(build(r, {0, 1234, 1235, a}, 0, &status));
    ASSERT_EQ(status, 0);
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(glyphs[1].cid, 1234);
    EXPECT_EQ(glyphs[1].fd, sourceFd);
    EXPECT_EQ(glyphs[2].fd, fdCount - 1);
    // In a CID-keyed font the inserted glyph takes its CID from the digits of its name, "CID77".
    EXPECT_EQ(glyphs[3].cid, 77);
    // A glyph of the name-keyed font without a CID name has no CID.
    EXPECT_TRUE(build(r, {0, b}, 0, &status).empty());
    EXPECT_EQ(status, 1);
    // Into a name-keyed subset a CID glyph goes by a generated name it keeps.
    glyphs = readBack(build(r, {1234}, KGL_CFF_SUBSET, &status));
    ASSERT_EQ(status, 0);
    // The blank .notdef comes first again, so the requested glyph is at 1.
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[1].name, "CID1234");
    EXPECT_STREQ(kglGlyph(r, 1234)->name, "CID1234");
}
