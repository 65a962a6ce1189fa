// The reader and writer on the CFF tables of the Noto CJK collections,
// checked glyph by glyph against FreeType.
#include "cff_testutil.h"

#include "sfnt/sfnt_ttc.h"
#include "support/TestFonts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

using namespace cfftest;

namespace {

// Loads font collections from disk, draws glyphs from their CFF tables with the reader and
// compares the outlines with those FreeType gives for the same glyph index. The writing tests pass
// a table through rewrite, put the result back into the font with fontWithCff, and then check it
// with both FreeType and a second Reader. Opened collections are shared by the tests for the life
// of the process, while each test makes its own Reader and Face. Most tests sample glyphs at a
// fixed step; the full pass and the seed writer are disabled by default.
struct Collection {
    TTCFile* ttc = nullptr;
    std::string path;
    explicit Collection(const std::string& file) : path(vorna::test::fontPath(file))
    {
        if (!path.empty() && TTCRead(&ttc, path.c_str()) != SFNT_OK)
            ttc = nullptr;
    }
    ~Collection()
    {
        if (ttc)
            TTCFreeTables(ttc);
        TTCFree(&ttc);
    }
    SfntFont* font(uint32_t i) const { return ttc && i < ttc->header->numFonts ? ttc->header->fonts[i] : nullptr; }
};

// Loads each collection at most once: operator[] creates an empty pointer on first use, which is
// then filled. A failed load is cached too, so a later call gets the same object with a null ttc.
// Entries are never erased, so the returned reference and the table data behind it stay usable
// across tests.
const Collection& collection(const std::string& file)
{
    static std::map<std::string, std::unique_ptr<Collection>> open;
    auto& c = open[file];
    if (!c)
        c = std::make_unique<Collection>(file);
    return *c;
}

// Owns one FreeType face. The error codes are not looked at; a face that could not be opened stays
// null, so tests assert on it before use.
struct Face {
    FT_Face face = nullptr;
    Face(const std::string& path, long index) { FT_New_Face(freetype(), path.c_str(), index, &face); }
    // FreeType reads from the caller's buffer without copying it, so the vector must outlive this
    // object. The tests declare the vector before the Face, which destroys them in the right
    // order.
    Face(const std::vector<uint8_t>& bytes)
    {
        FT_New_Memory_Face(freetype(), bytes.data(), FT_Long(bytes.size()), 0, &face);
    }
    ~Face()
    {
        if (face)
            FT_Done_Face(face);
    }
};

// Compares the glyphs of step through the reader with FreeType; the count of
// glyphs compared.
int compareGlyphs(Reader& reader, FT_Face face, uint32_t step, uint32_t first = 0)
{
    int compared = 0;
    uint32_t n = uint32_t(reader.top->glyphCount);
    // A nonzero first shifts the whole sample: step 101 from 999 visits 999, 1100, 1201 and so on.
    for (uint32_t g = first; g < n; g += step) {
        Outline ours, theirs;
        EXPECT_EQ(reader.glyph(uint16_t(g), &ours), CFF_OK) << "glyph " << g;
        normalise(ours);
        EXPECT_TRUE(freetypeOutline(face, g, &theirs)) << "glyph " << g;
        std::string d = compare(ours, theirs);
        EXPECT_EQ(d, "") << "glyph " << g;
        // One differing outline ends the run, so a systematic error is reported once and not for
        // thousands of glyphs.
        if (!d.empty())
            return compared;
        ++compared;
    }
    return compared;
}

const char* const kCollections[] = {"NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc", "NotoSerifCJK-Regular.ttc",
                                    "NotoSerifCJK-Bold.ttc"};

} // namespace

TEST(CffRealFont, TopDictionaryOfACidKeyedFont)
{
    const Collection& c = collection("NotoSansCJK-Regular.ttc");
    ASSERT_NE(c.font(0), nullptr) << "fonts-noto-cjk must be installed";
    const SfntTableEntry* cff = cffTable(c.font(0));
    ASSERT_NE(cff, nullptr);
    Reader reader(cff->data, cff->length);
    ASSERT_EQ(reader.status, CFF_OK);
    EXPECT_EQ(reader.top->flags & CFF_TOP_CID, CFF_TOP_CID);
    EXPECT_EQ(reader.top->glyphCount, 65535);
    EXPECT_STREQ(reader.top->Registry.ptr, "Adobe");
    EXPECT_STREQ(reader.top->Ordering.ptr, "Identity");
    EXPECT_GT(reader.top->FDArray.cnt, 1);
    EXPECT_NE(reader.top->CIDFontName.ptr, nullptr);
    for (int i = 0; i < reader.top->FDArray.cnt; ++i)
        EXPECT_NE(reader.top->FDArray.array[i].FontName.ptr, nullptr);
    // Every glyph carries its CID and a font dictionary of the array.
    Outline o;
    CffGlyphCallbacks cb = collector(&o);
    ASSERT_EQ(CffReadGetGlyphByTag(reader.reader, 1234, &cb), CFF_OK);
    CffGlyphInfo* info = nullptr;
    // Stores the glyph's info through indirect_ctx and answers skip, as only the record is wanted
    // here and not the path. The pointer is used after the call returns, so the test relies on the
    // reader keeping the record.
    auto keep = [](CffGlyphCallbacks* b, CffGlyphInfo* i) {
        *static_cast<CffGlyphInfo**>(b->indirect_ctx) = i;
        return int(CFF_GLYPH_SKIP);
    };
    cb.indirect_ctx = &info;
    cb.beg = keep;
    ASSERT_EQ(CffReadGetGlyphByTag(reader.reader, 1234, &cb), CFF_OK);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->flags & CFF_GLYPH_CID, CFF_GLYPH_CID);
    EXPECT_EQ(info->tag, 1234);
    EXPECT_LT(info->iFD, reader.top->FDArray.cnt);
}

// A sample of every distinct CFF table of the four collections.
TEST(CffRealFont, SampleOfEveryCollectionMatchesFreeType)
{
    for (const char* file : kCollections) {
        const Collection& c = collection(file);
        ASSERT_NE(c.ttc, nullptr) << file;
        std::vector<const uint8_t*> seen;
        for (uint32_t i = 0; i < c.ttc->header->numFonts; ++i) {
            const SfntTableEntry* cff = cffTable(c.font(i));
            ASSERT_NE(cff, nullptr);
            // Fonts of a collection can share one table, which shows as an equal data pointer; the
            // contents are not compared.
            if (std::find(seen.begin(), seen.end(), cff->data) != seen.end())
                continue;
            seen.push_back(cff->data);
            Reader reader(cff->data, cff->length);
            ASSERT_EQ(reader.status, CFF_OK) << file << " font " << i;
            Face face(c.path, long(i));
            ASSERT_NE(face.face, nullptr);
            // Starting at i gives each font a different sample. With 65,535 glyphs, a step of 211
            // from 0 visits 311, just above the limit of 300.
            EXPECT_GT(compareGlyphs(reader, face.face, 211, i), 300) << file << " font " << i;
        }
    }
}

// Every glyph of one font: run as a test of its own (slow under the sanitizers).
TEST(CffRealFont, DISABLED_EveryGlyphMatchesFreeType)
{
    const Collection& c = collection("NotoSansCJK-Regular.ttc");
    ASSERT_NE(c.font(0), nullptr);
    const SfntTableEntry* cff = cffTable(c.font(0));
    Reader reader(cff->data, cff->length);
    ASSERT_EQ(reader.status, CFF_OK);
    Face face(c.path, 0);
    // The exact count also fails if the comparison stopped early.
    EXPECT_EQ(compareGlyphs(reader, face.face, 1), 65535);
}

namespace {

// Writes the font's table again, optionally with glyph `edited` replaced by
// a square, and loads the copy of the font with FreeType.
struct Rewritten {
    std::vector<uint8_t> cff;
    std::vector<uint8_t> file;
};

struct Square {
    uint16_t glyph;
};

// Supplies the replacement glyph during a rewrite. Returning 1 leaves the glyph to be taken from
// the source font; returning 0 says this callback has dealt with it.
int drawSquare(void* ctx, uint16_t tag, CffGlyphCallbacks* cb)
{
    auto* sq = static_cast<Square*>(ctx);
    if (tag != sq->glyph)
        return 1;
    CffGlyphInfo info;
    CffInitGlyphInfo(&info);
    info.flags = CFF_GLYPH_CID;
    info.cid = tag;
    info.tag = tag;
    if (cb->beg(cb, &info) != CFF_GLYPH_CONTINUE)
        return 1;
    cb->width(cb, 777);
    cb->move(cb, 100, 100);
    cb->line(cb, 600, 100);
    // The curve ends at x 300.5 so that a fractional coordinate goes through the writer. The
    // contour's points are then (100,100), (600,100), the controls (600,300) and (500,600),
    // (300.5,600) and (100,600); the closing edge is implied.
    cb->curve(cb, 600, 300, 500, 600, 300.5f, 600);
    cb->line(cb, 100, 600);
    cb->end(cb);
    return 0;
}

} // namespace

TEST(CffRealFont, UneditedWriteLoadsInFreeTypeWithTheSameOutlines)
{
    const Collection& c = collection("NotoSansCJK-Regular.ttc");
    ASSERT_NE(c.font(0), nullptr);
    const SfntTableEntry* cff = cffTable(c.font(0));
    Reader reader(cff->data, cff->length);
    ASSERT_EQ(reader.status, CFF_OK);
    WriteResult written = rewrite(reader);
    ASSERT_EQ(written.status, CFF_OK);
    std::vector<uint8_t> file = fontWithCff(c.font(0), written.bytes);
    ASSERT_FALSE(file.empty());
    Face face(file);
    ASSERT_NE(face.face, nullptr);
    EXPECT_EQ(face.face->num_glyphs, 65535);
    // The original table's reader is compared with a face made from the rewritten one. Step 97
    // visits 676 of the 65,535 glyphs.
    EXPECT_GT(compareGlyphs(reader, face.face, 97), 600);

    // The written table reads back with the same dictionaries.
    Reader again(written.bytes);
    ASSERT_EQ(again.status, CFF_OK);
    EXPECT_STREQ(again.top->CIDFontName.ptr, reader.top->CIDFontName.ptr);
    EXPECT_STREQ(again.top->Registry.ptr, reader.top->Registry.ptr);
    EXPECT_EQ(again.top->Supplement, reader.top->Supplement);
    // This must stop the test on a mismatch, since the loop indexes both arrays by the first one's
    // count.
    ASSERT_EQ(again.top->FDArray.cnt, reader.top->FDArray.cnt);
    for (int i = 0; i < reader.top->FDArray.cnt; ++i) {
        const CffPrivateDictRecord& a = reader.top->FDArray.array[i].Private;
        const CffPrivateDictRecord& b = again.top->FDArray.array[i].Private;
        EXPECT_STREQ(again.top->FDArray.array[i].FontName.ptr, reader.top->FDArray.array[i].FontName.ptr);
        EXPECT_EQ(a.BlueValues.cnt, b.BlueValues.cnt);
        for (int k = 0; k < a.BlueValues.cnt; ++k)
            EXPECT_EQ(a.BlueValues.array[k], b.BlueValues.array[k]);
        EXPECT_EQ(a.BlueScale, b.BlueScale);
        EXPECT_EQ(a.StdVW, b.StdVW);
        EXPECT_EQ(a.LanguageGroup, b.LanguageGroup);
    }
    // Hints survive: the stems of a glyph read back equal.
    for (uint16_t g : {uint16_t(34), uint16_t(1234), uint16_t(40000)}) {
        Outline a, b;
        ASSERT_EQ(reader.glyph(g, &a), CFF_OK);
        ASSERT_EQ(again.glyph(g, &b), CFF_OK);
        EXPECT_EQ(a.stems, b.stems) << "glyph " << g;
    }
}

TEST(CffRealFont, EditedGlyphIsWrittenAndTheOthersStay)
{
    const Collection& c = collection("NotoSansCJK-Regular.ttc");
    ASSERT_NE(c.font(0), nullptr);
    const SfntTableEntry* cff = cffTable(c.font(0));
    Reader reader(cff->data, cff->length);
    ASSERT_EQ(reader.status, CFF_OK);
    Square square{1000};
    WriteResult written = rewrite(reader, 0x70, drawSquare, &square);
    ASSERT_EQ(written.status, CFF_OK);
    std::vector<uint8_t> file = fontWithCff(c.font(0), written.bytes);
    Face face(file);
    ASSERT_NE(face.face, nullptr);
    Outline edited;
    ASSERT_TRUE(freetypeOutline(face.face, 1000, &edited));
    ASSERT_EQ(edited.contours.size(), 1u);
    EXPECT_EQ(edited.contours[0].size(), 6u);  // four corners, two curve controls
    EXPECT_EQ(edited.contours[0][0].x, 100);
    // Index 2 is the curve's first control point, after the two corners at y 100.
    EXPECT_EQ(edited.contours[0][2].y, 300);
    // The charstring holds the new width and the fractional end point exactly
    // (FreeType takes the advance from 'hmtx').
    Reader again(written.bytes);
    ASSERT_EQ(again.status, CFF_OK);
    Outline ours;
    ASSERT_EQ(again.glyph(1000, &ours), CFF_OK);
    EXPECT_EQ(ours.width, 777);
    ASSERT_EQ(ours.contours.size(), 1u);
    EXPECT_EQ(ours.contours[0][4].x, 300.5);
    // The untouched glyphs, including both neighbours of the edit.
    EXPECT_GT(compareGlyphs(reader, face.face, 101, 999), 600);
    Outline next, theirs;
    ASSERT_EQ(reader.glyph(1001, &next), CFF_OK);
    normalise(next);
    ASSERT_TRUE(freetypeOutline(face.face, 1001, &theirs));
    EXPECT_EQ(compare(next, theirs), "");
}

// Writes a 16-glyph CID-keyed cut of the font into $CFF_SEED_DIR, a seed of
// the fuzz target.
TEST(CffRealFont, DISABLED_WriteFuzzSeed)
{
    const char* dir = std::getenv("CFF_SEED_DIR");
    ASSERT_NE(dir, nullptr);
    const Collection& c = collection("NotoSansCJK-Regular.ttc");
    const SfntTableEntry* cff = cffTable(c.font(0));
    Reader reader(cff->data, cff->length);
    ASSERT_EQ(reader.status, CFF_OK);
    // Answers 1 for tags 0 to 15, which keeps them from the source, and 0 for the rest without
    // drawing anything, which leaves them out of the cut.
    auto firstOnly = [](void*, uint16_t tag, CffGlyphCallbacks*) { return tag < 16 ? 1 : 0; };
    WriteResult w = rewrite(reader, 0x70, firstOnly, nullptr);
    ASSERT_EQ(w.status, CFF_OK);
    // Binary mode keeps newline translation from altering the table's bytes on platforms that do
    // it.
    std::ofstream out(std::string(dir) + "/noto-cjk-cut.cff", std::ios::binary);
    out.write(reinterpret_cast<const char*>(w.bytes.data()), std::streamsize(w.bytes.size()));
}
