// The repository on the real test fonts: every glyph drawn as FreeType
// loads it unscaled and unhinted, the same advance widths, unedited tables
// written back byte for byte, and CFF rewritten (unedited and with one
// edit) into a table that FreeType reads with the same outlines.
#include "glyf_fixtures.h"

#include "glyphrepo/kgl_cff_font.h"
#include "glyphrepo/kgl_cff_writer.h"
#include "glyphrepo/kgl_draw.h"
#include "glyphrepo/kgl_glyf_writer.h"
#include "glyphrepo/kgl_glyphs.h"
#include "glyphrepo/kgl_repository.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_build.h"
#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_ttc.h"
#include "support/TestFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

using namespace gtest_glyf;

namespace {

// Ties an outline buffer to a scope, so that it is also released when a failed ASSERT returns
// early from a test.
struct Buffer {
    PXB_BUFFER* b = pxb_new();
    ~Buffer() { pxb_delete(&b); }
};

// A FreeType face from a file or from bytes in memory. The constructors report no error: face
// stays null when FreeType cannot open the font, and the tests check it before use.
struct Face {
    FT_Face face = nullptr;
    Face(const std::string& path, long index) { FT_New_Face(cfftest::freetype(), path.c_str(), index, &face); }
    // FreeType reads a memory face in place until FT_Done_Face: the face keeps the bytes.
    std::vector<uint8_t> bytes;
    // Takes the vector by value, so a caller that passes a named vector keeps its own. The bytes
    // are moved into the member before the body runs, and FreeType is given the member's address.
    explicit Face(std::vector<uint8_t> file) : bytes(std::move(file))
    {
        FT_New_Memory_Face(cfftest::freetype(), bytes.data(), FT_Long(bytes.size()), 0, &face);
    }
    // A copy would release the same FreeType handle a second time, and its handle would still read
    // the bytes of the first object.
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    // The bytes member is destroyed after this body, so they are still there while FT_Done_Face
    // runs.
    ~Face()
    {
        if (face)
            FT_Done_Face(face);
    }
};

// Returns a copy, which stays valid after the font is freed. A missing table, an entry without
// data and a table of length zero all give an empty vector.
std::vector<uint8_t> tableBytes(const SfntFont* font, const char* tag)
{
    SfntTableEntry* entry = nullptr;
    if (!SfntFindTable(font, SfntStringToTag(tag), &entry) || !entry->data)
        return {};
    return std::vector<uint8_t>(entry->data, entry->data + entry->length);
}

// TrueType points may differ by the rounding of scaled components.
std::string compareQuadratic(const cfftest::Outline& ours, const cfftest::Outline& theirs)
{
    // Returns an empty string for a match, otherwise the first difference. The counts are compared
    // before the points, which keeps the indexing into the other outline in range.
    if (ours.contours.size() != theirs.contours.size())
        return "contours " + std::to_string(ours.contours.size()) + " != " + std::to_string(theirs.contours.size());
    for (size_t c = 0; c < ours.contours.size(); ++c) {
        const auto& p = ours.contours[c];
        const auto& q = theirs.contours[c];
        if (p.size() != q.size())
            return "contour " + std::to_string(c) + " points " + std::to_string(p.size()) + " != " +
                   std::to_string(q.size());
        // A coordinate may be off by up to one unit, but the on-curve flag must agree. Points are
        // compared by position, so both contours must also start at the same point.
        for (size_t i = 0; i < p.size(); ++i)
            if (std::fabs(p[i].x - q[i].x) > 1.0 || std::fabs(p[i].y - q[i].y) > 1.0 || p[i].on != q[i].on)
                return "contour " + std::to_string(c) + " point " + std::to_string(i);
    }
    return {};
}

// Loads a TrueType font into a repository. The constructor returns early on failure, and the tests
// recognise that by r being null.
struct TrueTypeFont {
    SfntFont* font = nullptr;
    KglRepository* r = nullptr;
    // Kept beside the repository for its whole life, and later compared with the tables it writes
    // back.
    std::vector<uint8_t> glyf, loca;
    int16_t format = 0;
    explicit TrueTypeFont(const std::string& path)
    {
        if (path.empty() || SfntRead(&font, path.c_str()) != SFNT_OK)
            return;
        glyf = tableBytes(font, "glyf");
        loca = tableBytes(font, "loca");
        std::vector<uint8_t> head = tableBytes(font, "head"), hmtx = tableBytes(font, "hmtx");
        // The 'head' table is 54 bytes long, and the two bytes read below lie at offset 50.
        if (head.size() < 54)
            return;
        // Big-endian indexToLocFormat: bytes 00 00 give 0, 'loca' offsets stored as 16-bit halves,
        // and 00 01 gives 1, full 32-bit offsets.
        format = int16_t((head[50] << 8) | head[51]);
        if (kglReadGlyf(glyf.data(), int32_t(glyf.size()), loca.data(), int32_t(loca.size()), format, &r) != 0) {
            kglFreeAll(&r);
            return;
        }
        // kglReadGlyf() is given no 'hmtx', so the advances that are compared with FreeType's come
        // from this call.
        kglLoadMetrics(r, hmtx.data(), uint32_t(hmtx.size()), nullptr, 0);
    }
    ~TrueTypeFont()
    {
        kglFreeAll(&r);
        SfntFree(&font);
    }
};

// Each of these must be installed and contain at least one composite glyph, or the drawing test
// fails.
const char* const kTrueTypeFonts[] = {"DejaVuSans.ttf", "LiberationSans-Regular.ttf", "LiberationSerif-Regular.ttf",
                                      "NotoSans-Regular.ttf", "NotoSerif-Regular.ttf"};

} // namespace

TEST(RealTrueType, EveryGlyphDrawsAsFreeTypeLoadsIt)
{
    for (const char* file : kTrueTypeFonts) {
        std::string path = vorna::test::fontPath(file);
        ASSERT_FALSE(path.empty()) << file << " is not installed";
        TrueTypeFont font(path);
        ASSERT_NE(font.r, nullptr) << file;
        Face face(path, 0);
        ASSERT_NE(face.face, nullptr) << file;
        // Equal counts make every index of the loop below valid for both readers.
        ASSERT_EQ(kglGlyphCount(font.r), uint32_t(face.face->num_glyphs)) << file;
        int failures = 0, composites = 0;
        // Gives up on a font after five differing glyphs, so that a general fault does not print
        // thousands of outlines.
        for (uint32_t g = 0; g < kglGlyphCount(font.r) && failures < 5; ++g) {
            Buffer b;
            ASSERT_EQ(kglDrawGlyph(font.r, int32_t(g), b.b), 0) << file << " glyph " << g;
            cfftest::Outline ours = quadraticOutline(b.b), theirs;
            ASSERT_TRUE(cfftest::freetypeOutline(face.face, g, &theirs)) << file << " glyph " << g;
            std::string diff = compareQuadratic(ours, theirs);
            if (!diff.empty()) {
                ++failures;
                ADD_FAILURE() << file << " glyph " << g << ": " << diff << "\nours " << cfftest::describe(ours)
                              << "\nFreeType " << cfftest::describe(theirs);
            }
            EXPECT_EQ(double(kglMetricAdvance(kglGlyph(font.r, int32_t(g))->hMetric)), theirs.width)
                << file << " glyph " << g;
            const uint8_t* bytes = nullptr;
            uint32_t length = 0;
            kglGetGlyphBytes(font.r, int32_t(g), &bytes, &length);
            // A negative contour count marks a composite glyph; the comparison adds 1 for each of
            // them.
            composites += SfntGlyfNumberOfContours(bytes, length) < 0;
        }
        // Without this a font of simple glyphs would pass and the drawing of components would go
        // untested.
        EXPECT_GT(composites, 0) << file;
    }
}

TEST(RealTrueType, UneditedTablesAreWrittenBackByteIdentical)
{
    for (const char* file : kTrueTypeFonts) {
        TrueTypeFont font(vorna::test::fontPath(file));
        ASSERT_NE(font.r, nullptr) << file;
        uint8_t *glyf = nullptr, *loca = nullptr;
        int32_t glyfLength = 0, locaLength = 0;
        // Starts at a value that is neither 'loca' format, so a format that was not written cannot
        // pass for the right one.
        int16_t format = -1;
        ASSERT_EQ(kglWriteGlyf(font.r, &glyf, &glyfLength, &loca, &locaLength, &format), 0) << file;
        EXPECT_EQ(format, font.format) << file;
        EXPECT_TRUE(std::vector<uint8_t>(glyf, glyf + glyfLength) == font.glyf) << file;
        EXPECT_TRUE(std::vector<uint8_t>(loca, loca + locaLength) == font.loca) << file;
        // The writer's output buffers belong to the caller and are released with free(), not
        // delete[].
        std::free(glyf);
        std::free(loca);
    }
}

namespace {

// Holds the collection and the 'CFF ' bytes of its first font. If the file is missing or
// unreadable, cff stays empty, which the tests report as a font that is not installed.
struct CjkFont {
    TTCFile* ttc = nullptr;
    std::string path;
    std::vector<uint8_t> cff;
    CjkFont() : path(vorna::test::fontPath("NotoSansCJK-Regular.ttc"))
    {
        if (path.empty() || TTCRead(&ttc, path.c_str()) != SFNT_OK) {
            // A null ttc is the mark of failure that font() and the destructor test before they
            // reach into the collection.
            ttc = nullptr;
            return;
        }
        cff = tableBytes(ttc->header->fonts[0], "CFF ");
    }
    ~CjkFont()
    {
        if (ttc)
            TTCFreeTables(ttc);
        TTCFree(&ttc);
    }
    SfntFont* font() const { return ttc ? ttc->header->fonts[0] : nullptr; }
};

// The collection is read on the first call and shared by the tests until the program ends. It is
// const because a change made by one test would reach the others.
const CjkFont& cjk()
{
    static CjkFont font;
    return font;
}

// Draws one glyph and brings it into the normalised form that cfftest::compare() is given for both
// sides. The drawing status goes back to the caller, since the outline alone does not tell a
// failure from an empty glyph.
cfftest::Outline drawnCff(KglRepository* r, int32_t g, int* status)
{
    Buffer b;
    *status = kglDrawGlyph(r, g, b.b);
    cfftest::Outline o = cubicOutline(b.b);
    cfftest::normalise(o);
    return o;
}

// Compares glyphs first, first + step, ... of the repository with FreeType.
int compareCff(KglRepository* r, FT_Face face, uint32_t step)
{
    int compared = 0, failures = 0;
    // Counts the glyphs looked at, failing ones included. After five failures the loop ends early,
    // so the caller's check of the returned count can fail as well.
    for (uint32_t g = 0; g < kglGlyphCount(r) && failures < 5; g += step, ++compared) {
        int status = -5;
        cfftest::Outline ours = drawnCff(r, int32_t(g), &status), theirs;
        // EXPECT rather than ASSERT, because a fatal assertion can stand only in a function that
        // returns void.
        EXPECT_EQ(status, 0) << "glyph " << g;
        EXPECT_TRUE(cfftest::freetypeOutline(face, g, &theirs)) << "glyph " << g;
        cfftest::normalise(theirs);
        std::string diff = cfftest::compare(ours, theirs);
        if (!diff.empty()) {
            ++failures;
            ADD_FAILURE() << "glyph " << g << ": " << diff;
        }
    }
    return compared;
}

// Owns a repository read from CFF bytes and keeps the status of the read, as a constructor cannot
// return it. The default constructor reads the shared collection's table.
struct CffRepo {
    KglRepository* r = nullptr;
    int status = -5;
    CffRepo() { status = kglReadCff(cjk().cff.data(), uint32_t(cjk().cff.size()), &r); }
    // Reads the bytes in place.
    explicit CffRepo(const std::vector<uint8_t>& bytes)
    {
        // The caller's vector must stay alive and unchanged while the repository reads from it,
        // until kglOwnCffBytes() has succeeded.
        status = kglReadCffShared(bytes.data(), uint32_t(bytes.size()), &r);
    }
    ~CffRepo() { kglFreeAll(&r); }
};

} // namespace

TEST(RealCff, CidKeyedRepositoryDrawsAsFreeTypeLoads)
{
    ASSERT_FALSE(cjk().cff.empty()) << "NotoSansCJK-Regular.ttc is not installed";
    CffRepo repo;
    ASSERT_EQ(repo.status, 0);
    EXPECT_EQ(kglGetType(repo.r), KGL_SOURCE_CFF_CID);
    EXPECT_EQ(kglGlyphCount(repo.r), 65535u);
    // A CID-keyed font has no built-in encoding, so no character code may lead to a glyph.
    for (int code = 0; code < KGL_ENCODING_SIZE; ++code)
        ASSERT_EQ(kglEncoding(repo.r)[code], -1);
    Face face(cjk().path, 0);
    ASSERT_NE(face.face, nullptr);
    // Step 97 visits glyphs 0, 97 and so on up to 65475, which makes 676; the limit of 600 shows
    // that the loop was not cut short.
    EXPECT_GT(compareCff(repo.r, face.face, 97), 600);

    // Information of a glyph: CID name, FD index and metrics as drawn.
    const char* name = nullptr;
    // The FD index starts below zero, so the check for zero or more also shows that it was filled
    // in.
    int32_t cid = 0, fd = -5, advance = 0, left = 0, bottom = 0, right = 0, top = 0;
    kglGetGlyphInfo(repo.r, 1234, nullptr, nullptr, &name, &cid, &fd, &advance, &left, &bottom, &right, &top);
    EXPECT_EQ(cid, 1234);  // the collection's CIDs equal its glyph indices
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "CID1234");
    EXPECT_GE(fd, 0);
    EXPECT_EQ(kglGetGlyphCid(repo.r, 1234), 1234);
    Buffer b;
    kglDrawGlyph(repo.r, 1234, b.b);
    EXPECT_EQ(advance, int32_t(pxb_advance_width(b.b)));
    EXPECT_DOUBLE_EQ(pxb_left_side_bearing(b.b), pxb_xmin(b.b));
    // The box from the glyph information is in whole units. Its left edge may lie to the left of
    // the drawn outline, but must not cut into it.
    EXPECT_LE(left, int32_t(pxb_xmin(b.b)));
}

// Read in place, the table gives what its copy gives; once the repository
// owns its bytes, the caller's may go.
TEST(RealCff, InPlaceReadGivesTheCopysGlyphsAndOutlivesTheBytesOnceOwned)
{
    ASSERT_FALSE(cjk().cff.empty()) << "NotoSansCJK-Regular.ttc is not installed";
    CffRepo copied;
    ASSERT_EQ(copied.status, 0);
    // A private copy, because the test overwrites and frees these bytes, and the shared collection
    // must stay intact for other tests.
    std::vector<uint8_t> stored = cjk().cff;
    CffRepo shared(stored);
    ASSERT_EQ(shared.status, 0);
    KglRepository* inPlace = shared.r;
    ASSERT_EQ(kglGlyphCount(inPlace), kglGlyphCount(copied.r));
    EXPECT_EQ(kglGetType(inPlace), kglGetType(copied.r));

    // Name (kept: its buffer is the next call's), cid, fd, advance and box.
    auto info = [](KglRepository* r, int32_t g) {
        const char* name = nullptr;
        std::array<int32_t, 7> v{};
        kglGetGlyphInfo(r, g, nullptr, nullptr, &name, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
        return std::make_pair(std::string(name ? name : ""), v);
    };
    // Glyphs from across the range, the last one included.
    for (int32_t g : {1, 1234, 17000, 40000, 65534})
        EXPECT_EQ(info(inPlace, g), info(copied.r, g)) << "glyph " << g;

    // From this call on the repository must no longer depend on the caller's vector; the steps
    // below destroy its content and then its storage.
    ASSERT_EQ(kglOwnCffBytes(inPlace), 0);
    // Whatever still read the caller's bytes would read others, or freed ones.
    std::fill(stored.begin(), stored.end(), uint8_t(0xff));
    // Assigning a new vector gives up the old storage, where clear() would keep it allocated. The
    // overwrite comes first because freed memory may still hold its old content.
    stored = std::vector<uint8_t>();
    // Other glyphs than in the first round, so that results remembered from before the bytes went
    // away cannot answer for them.
    for (int32_t g : {2, 4321, 23456, 50000, 65533}) {
        EXPECT_EQ(info(inPlace, g), info(copied.r, g)) << "glyph " << g;
        Buffer ours, theirs;
        ASSERT_EQ(kglDrawGlyph(inPlace, g, ours.b), 0);
        ASSERT_EQ(kglDrawGlyph(copied.r, g, theirs.b), 0);
        EXPECT_EQ(pxb_point_count(ours.b), pxb_point_count(theirs.b)) << "glyph " << g;
    }
}

TEST(RealCff, NameKeyedContoursCloseAsFontToolsDrawsThem)
{
    // Linux Libertine closes hundreds of contours with curves that end a
    // few 1/65536 units from their start.
    const std::string path = "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf";
    if (std::string missing = cfftest::toolMissing(); !missing.empty())
        GTEST_SKIP() << missing << " is not installed";
    SfntFont* font = nullptr;
    ASSERT_EQ(SfntRead(&font, path.c_str()), SFNT_OK) << "Linux Libertine is not installed";
    std::vector<uint8_t> cff = tableBytes(font, "CFF ");
    // The table was copied out above, so the font can go before the repository is read.
    SfntFree(&font);
    KglRepository* r = nullptr;
    ASSERT_EQ(kglReadCff(cff.data(), uint32_t(cff.size()), &r), 0);
    std::vector<std::vector<std::vector<cfftest::Point>>> theirs = cfftest::fontToolsClosedContours(path);
    // One list of contours for each glyph: the loop indexes this vector by glyph number.
    ASSERT_EQ(theirs.size(), kglGlyphCount(r));
    int failures = 0;
    for (uint32_t g = 0; g < kglGlyphCount(r) && failures < 5; ++g) {
        Buffer b;
        ASSERT_EQ(kglDrawGlyph(r, int32_t(g), b.b), 0) << "glyph " << g;
        cfftest::Outline ours = cubicOutline(b.b);
        std::string diff;
        if (ours.contours.size() != theirs[g].size())
            diff = "contours " + std::to_string(ours.contours.size()) + " != " + std::to_string(theirs[g].size());
        // The first difference ends the comparison of a glyph. This also protects the indexing:
        // once the point counts differ, diff is set and the point loop below is not entered.
        for (size_t c = 0; c < ours.contours.size() && diff.empty(); ++c) {
            const auto& p = ours.contours[c];
            const auto& q = theirs[g][c];
            if (p.size() != q.size())
                diff = "contour " + std::to_string(c) + " points " + std::to_string(p.size()) + " != " +
                       std::to_string(q.size());
            // A gap of 3/65536 is about 0.00005 units, far below the tolerance of 0.01. A contour
            // closed differently therefore shows up as another number of points, not as a moved
            // point.
            for (size_t i = 0; i < p.size() && diff.empty(); ++i)
                if (std::fabs(p[i].x - q[i].x) > 0.01 || std::fabs(p[i].y - q[i].y) > 0.01 || p[i].on != q[i].on)
                    diff = "contour " + std::to_string(c) + " point " + std::to_string(i);
        }
        if (!diff.empty()) {
            ++failures;
            ADD_FAILURE() << "glyph " << g << ": " << diff;
        }
    }
    kglFreeAll(&r);
}

// GoogleTest leaves out tests with this prefix unless it is told to run disabled ones. This one
// compares each glyph of the collection where the test above takes a sample.
TEST(RealCff, DISABLED_EveryCidGlyphDrawsAsFreeTypeLoads)
{
    CffRepo repo;
    ASSERT_EQ(repo.status, 0);
    Face face(cjk().path, 0);
    EXPECT_EQ(compareCff(repo.r, face.face, 1), 65535);
}

TEST(RealCff, WrittenBackUneditedAndWithOneEditFreeTypeReadsTheSameGlyphs)
{
    ASSERT_FALSE(cjk().cff.empty());
    CffRepo repo;
    ASSERT_EQ(repo.status, 0);
    Face original(cjk().path, 0);

    // Both passes write the same repository, and the edit stays in it. The unedited pass therefore
    // has to come first.
    for (bool edit : {false, true}) {
        const int32_t edited = 3000;
        if (edit) {
            PXB_BUFFER* triangle = pxb_new();
            pxb_begin(triangle);
            pxb_set_outline_kind(triangle, PXB_OUTLINE_CUBIC);
            pxb_move_to(triangle, 100, 0);
            pxb_line_to(triangle, 500, 0);
            // The curve makes the writer encode a curved segment as well as a straight one. It
            // ends at (300, 700), away from the start at (100, 0), so closing the contour takes
            // one more straight edge.
            pxb_curve_to(triangle, 500, 300, 400, 600, 300, 700);
            pxb_end(triangle);
            pxb_set_metrics(triangle, -1, 1000, 100);
            ASSERT_EQ(kglSetPxb(repo.r, edited, triangle), 0);
            pxb_delete(&triangle);
        }
        uint8_t* bytes = nullptr;
        int32_t length = 0;
        ASSERT_EQ(kglWriteCff(repo.r, &bytes, &length), 0);
        // The written table is padded to a multiple of four bytes, the alignment that tables in an
        // OpenType file need.
        EXPECT_EQ(length % 4, 0);
        std::vector<uint8_t> cff(bytes, bytes + length);
        std::free(bytes);
        std::vector<uint8_t> file = cfftest::fontWithCff(cjk().font(), cff);
        // The face gets its own copy of the file, as the vector is needed again for the OTS and
        // fontTools checks.
        Face written(file);
        ASSERT_NE(written.face, nullptr);
        ASSERT_EQ(written.face->num_glyphs, 65535);
        int failures = 0;
        // Step 89 takes 737 glyphs from 0 to 65504 in each pass.
        for (uint32_t g = 0; g < 65535 && failures < 5; g += 89) {
            // The edited glyph is meant to differ from the original font; its outline is checked
            // by itself at the end of the pass.
            if (edit && g == uint32_t(edited))
                continue;
            cfftest::Outline a, b;
            ASSERT_TRUE(cfftest::freetypeOutline(original.face, g, &a));
            ASSERT_TRUE(cfftest::freetypeOutline(written.face, g, &b)) << "glyph " << g;
            cfftest::normalise(a);
            cfftest::normalise(b);
            std::string diff = cfftest::compare(b, a);
            if (!diff.empty()) {
                ++failures;
                ADD_FAILURE() << (edit ? "edited font" : "unedited font") << " glyph " << g << ": " << diff;
            }
        }
        // Independent readers of the whole table (the edited font: every other
        // glyph is the unedited font's): OTS checks every structure and
        // charstring, fontTools the charset and the same sample of glyphs.
        const std::string missing = cfftest::toolMissing();
        // Prints a note instead of using GTEST_SKIP, which would leave the test here and drop the
        // check of the edited glyph below.
        if (edit && !missing.empty())
            std::printf("%s is not installed: OTS and fontTools checks skipped\n", missing.c_str());
        if (edit && missing.empty()) {
            // An empty string means that the tool had nothing to report. The fontTools comparison
            // is given the same step of 89 and the number of the edited glyph.
            EXPECT_EQ(cfftest::otsSanitize(file), "");
            EXPECT_EQ(cfftest::fontToolsCompare(cjk().path, file, 89, edited), "");
        }
        if (edit) {
            cfftest::Outline o;
            ASSERT_TRUE(cfftest::freetypeOutline(written.face, edited, &o));
            cfftest::normalise(o);
            EXPECT_EQ(o.width, 1000);
            // Must be fatal, since front() below needs a contour to exist. One contour also shows
            // that the edit replaced the old outline instead of adding to it.
            ASSERT_EQ(o.contours.size(), 1u);
            EXPECT_EQ(o.contours[0].front().x, 100);
            EXPECT_EQ(o.contours[0].front().y, 0);
        }
    }
}
