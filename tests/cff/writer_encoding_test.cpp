// What the writer puts in the Encoding of a name-keyed font (a predefined
// encoding where it gives the glyphs exactly their codes, else formats 0 or
// 1 without supplements unless a glyph has two codes or code 0), read back
// by the reader and by FreeType; the charstring numbers it refuses rather
// than wrap; and the Private widths it keeps.
#include "cff_testutil.h"

#include "cff/cff_format.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

using namespace cfftest;

namespace {

// The Encoding operand of the Top DICT (0 when absent) and, for a custom
// encoding, its format byte; -1 when the font cannot be read.
struct WrittenEncoding {
    int offset = -1;
    int format = -1;
};

WrittenEncoding writtenEncoding(const std::vector<uint8_t>& font)
{
    WrittenEncoding result;
    const uint8_t* d = font.data();
    uint32_t length = uint32_t(font.size());
    CffIndex names, tops;
    uint32_t pos = d[2];
    if (CffParseIndex(d, length, pos, &names, &pos) != CFF_OK || CffParseIndex(d, length, pos, &tops, &pos) != CFF_OK)
        return result;
    const uint8_t* top;
    uint32_t topLength;
    if (!CffIndexItem(tops, 0, &top, &topLength))
        return result;
    result.offset = 0;
    CffWalkDict(top, topLength, [&](const CffDictEntry& e) {
        if (e.op == 16 && e.count == 1)
            result.offset = int(e.operands[0]);
        return int(CFF_OK);
    });
    if (result.offset > 1 && uint32_t(result.offset) < length)
        result.format = d[result.offset];
    return result;
}

std::vector<int> codesOf(const CffGlyphInfo* info)
{
    std::vector<int> codes;
    for (const CffEncoding* e = &info->encoding; e; e = e->next)
        if (e->code >= 0)
            codes.push_back(e->code);
    return codes;
}

const CffGlyphInfo* infoOf(Reader& reader, uint16_t tag)
{
    CffGlyphCallbacks cb{};
    cb.beg = [](CffGlyphCallbacks* block, CffGlyphInfo* info) {
        block->info = info;
        return int(CFF_GLYPH_SKIP);
    };
    return CffReadGetGlyphByTag(reader.reader, tag, &cb) == CFF_OK ? cb.info : nullptr;
}

// FreeType's glyph for a code under the font's Adobe charmap, -1 for none.
int freetypeGlyphOfCode(const std::vector<uint8_t>& font, int code)
{
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(freetype(), font.data(), FT_Long(font.size()), 0, &face))
        return -2;
    int glyph = -1;
    for (int i = 0; i < face->num_charmaps; ++i) {
        FT_Encoding e = face->charmaps[i]->encoding;
        if (e == FT_ENCODING_ADOBE_STANDARD || e == FT_ENCODING_ADOBE_EXPERT || e == FT_ENCODING_ADOBE_CUSTOM) {
            FT_Set_Charmap(face, face->charmaps[i]);
            FT_UInt g = FT_Get_Char_Index(face, FT_ULong(code));
            glyph = g ? int(g) : -1;
        }
    }
    FT_Done_Face(face);
    return glyph;
}

} // namespace

TEST(CffWriterEncoding, PredefinedKeptAndSupplementsOnlyWhereCodesNeedThem)
{
    constexpr int kStandard = 0, kExpert = 1, kCustom = 2;
    struct Case {
        const char* what;
        std::vector<uint8_t> charset;   // format 0 bytes after the format byte
        std::vector<uint8_t> encoding;  // custom encoding bytes, empty: predefined
        int predefined;
        std::vector<std::vector<int>> codes;  // glyphs 1 to 3
        int written;                          // kStandard, kExpert or kCustom
        int format;                           // format byte of a custom encoding
    } cases[] = {
        {"Standard Encoding", {0, 34, 0, 35, 0, 36}, {}, 0, {{65}, {66}, {67}}, kStandard, -1},
        {"Standard Encoding with an unencoded glyph first",
         {0, 36, 1, 100, 0, 35}, {}, 0, {{67}, {}, {66}}, kStandard, -1},
        {"Expert Encoding", {0, 229, 0, 230, 0, 231}, {}, 1, {{33}, {34}, {36}}, kExpert, -1},
        {"a run of codes: format 1", {0, 34, 0, 35, 0, 36}, {0, 3, 10, 11, 12}, 0, {{10}, {11}, {12}}, kCustom, 1},
        {"scattered codes: format 0", {0, 34, 0, 35, 0, 36}, {1, 2, 200, 0, 10, 0}, 0, {{200}, {10}, {}}, kCustom, 0},
        {"a glyph with two codes", {0, 34, 0, 35, 0, 36}, {0x80, 2, 65, 70, 1, 97, 0, 34}, 0, {{65, 97}, {70}, {}},
         kCustom, 0x80},
        // Code 0 keeps the place of a glyph without a code, as fontTools
        // writes and reads it: OTS and fontTools refuse supplements.
        {"a code after an unencoded glyph", {0, 34, 0, 35, 0, 36}, {0x80, 0, 1, 70, 0, 35}, 0, {{}, {70}, {}},
         kCustom, 0},
        {"code 0 for no code", {0, 34, 0, 35, 0, 36}, {0, 2, 0, 70}, 0, {{}, {70}, {}}, kCustom, 0},
        {"code 0 itself, from a supplement", {0, 34, 0, 35, 0, 36}, {0x80, 1, 65, 1, 0, 0, 35}, 0,
         {{65}, {0}, {}}, kCustom, 0x80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CffBuilder b;
        b.charset = {0};
        b.charset.insert(b.charset.end(), c.charset.begin(), c.charset.end());
        b.encoding = c.encoding;
        b.predefinedEncoding = c.predefined;
        b.charstrings = {cs("endchar"), cs("endchar"), cs("endchar"), cs("endchar")};
        Reader source(b.build());
        ASSERT_EQ(source.status, CFF_OK);
        for (size_t i = 0; i < c.codes.size(); ++i)
            ASSERT_EQ(codesOf(infoOf(source, uint16_t(i + 1))), c.codes[i]) << "source glyph " << i + 1;

        WriteResult written = rewrite(source);
        ASSERT_EQ(written.status, CFF_OK);
        WrittenEncoding e = writtenEncoding(written.bytes);
        EXPECT_EQ(e.offset > 1 ? kCustom : e.offset, c.written);
        EXPECT_EQ(e.format, c.format);

        Reader back(written.bytes);
        ASSERT_EQ(back.status, CFF_OK);
        for (size_t i = 0; i < c.codes.size(); ++i) {
            uint16_t glyph = uint16_t(i + 1);
            EXPECT_EQ(codesOf(infoOf(back, glyph)), c.codes[i]) << "glyph " << glyph;
            for (int code : c.codes[i])
                EXPECT_EQ(freetypeGlyphOfCode(written.bytes, code), glyph) << "code " << code;
        }
    }
}

namespace {

// Replaces glyph 1 by a path through the given points (a move, then lines)
// with the given width.
struct RangeEdit {
    std::vector<std::pair<float, float>> points;
    float width = 500;
};

int deliverEdit(void* ctx, uint16_t tag, CffGlyphCallbacks* writer)
{
    if (tag != 1)
        return 1;
    auto* edit = static_cast<RangeEdit*>(ctx);
    static CffGlyphInfo info;
    CffInitGlyphInfo(&info);
    static char name[] = "A";
    info.gname.ptr = name;
    info.tag = 1;
    if (writer->beg(writer, &info) != CFF_GLYPH_CONTINUE)
        return 1;
    writer->width(writer, edit->width);
    for (size_t i = 0; i < edit->points.size(); ++i)
        (i ? writer->line : writer->move)(writer, edit->points[i].first, edit->points[i].second);
    writer->end(writer);
    return 0;
}

} // namespace

TEST(CffWriterRange, NumbersBeyondSixteenDotSixteenAreRefusedNotWrapped)
{
    struct Case {
        const char* what;
        RangeEdit edit;
        int status;
    } cases[] = {
        {"largest coordinate", {{{0, 0}, {32767.5f, 0}}, 500}, CFF_OK},
        {"coordinate moved by 40,000", {{{40100, 0}, {40500, 700}}, 500}, CFF_ERR_RANGE},
        {"step of 60,000 between two points", {{{-30000, 0}, {30000, 0}}, 500}, CFF_ERR_RANGE},
        {"negative coordinate below -32768", {{{0, -33000}}, 500}, CFF_ERR_RANGE},
        {"width 40,000 beside widths of 0", {{{0, 0}, {10, 0}}, 40000}, CFF_ERR_RANGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CffBuilder b;
        b.charstrings = {cs("0 endchar"), cs("endchar"), cs("0 endchar"), cs("0 endchar")};
        b.nominalWidthX = 0;
        Reader source(b.build());
        ASSERT_EQ(source.status, CFF_OK);
        RangeEdit edit = c.edit;
        WriteResult written = rewrite(source, 0x70, deliverEdit, &edit);
        EXPECT_EQ(written.status, c.status);
        if (c.status != CFF_OK)
            continue;
        Reader back(written.bytes);
        Outline o;
        ASSERT_EQ(back.glyph(1, &o), CFF_OK);
        ASSERT_EQ(o.contours.size(), 1u);
        EXPECT_EQ(o.contours[0].back().x, c.edit.points.back().first);
    }
}

TEST(CffWriterWidths, TheFontsOwnWidthsStayUnlessAnEditedWidthCannotBeWrittenAgainstThem)
{
    // A nominal width of 40,000: an unedited glyph is written against it as
    // the font had it; an edited glyph of width 500 is 39,500 away, beyond a
    // charstring number, so the writer takes widths of its own.
    struct Case {
        const char* what;
        float editedWidth;
        double nominalWritten;
    } cases[] = {
        {"width the nominal one reaches", 40500, 40000},
        {"width beyond its reach", 500, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CffBuilder b;
        b.charstrings = {cs("endchar"), cs("100 endchar"), cs("endchar"), cs("endchar")};
        b.nominalWidthX = 40000;
        Reader source(b.build());
        ASSERT_EQ(source.status, CFF_OK);
        RangeEdit edit{{{0, 0}, {10, 0}}, c.editedWidth};
        WriteResult written = rewrite(source, 0x70, deliverEdit, &edit);
        ASSERT_EQ(written.status, CFF_OK);
        Reader back(written.bytes);
        ASSERT_EQ(back.status, CFF_OK);
        Outline o;
        ASSERT_EQ(back.glyph(1, &o), CFF_OK);
        EXPECT_EQ(o.width, c.editedWidth);
        EXPECT_EQ(back.top->FDArray.array[0].Private.nominalWidthX, c.nominalWritten);
    }
}
