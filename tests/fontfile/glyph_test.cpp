// Glyph images, names and codes of known glyphs; the character layout and
// glyph-name files; the dumper's glyph-name table.
#include "fontfile_fixtures.h"

#include "app/freetypeLibrary.h"
#include "cff/cff_query.h"
#include "dumper/dump_glyphnames.h"
#include "fontfile/QZEBffOTFGlyphImage.h"
#include "fontfile/QZEBffOTFGlyphSource.h"
#include "fontfile/QZEBffOTFMainNode.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include FT_CID_H

#include <vector>

using namespace fontfile_test;

namespace {

// The program initialises the FreeType handle in main; tests do it here.
class FreeTypeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!freetypeLibrary)
            FT_Init_FreeType(&freetypeLibrary);
    }
    void TearDown() override
    {
        FT_Done_FreeType(freetypeLibrary);
        freetypeLibrary = nullptr;
    }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new FreeTypeEnvironment);

QByteArray pixels(const QImage& image)
{
    QByteArray bytes;
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width());
    return bytes;
}

} // namespace

TEST(GlyphImage, RendersKnownGlyphsInGreyAndMonochrome)
{
    const QString path = fontOrFail("DejaVuSans.ttf");
    auto file = open(path);
    ASSERT_NE(file, nullptr);
    QZEBffOTFMainNode* main = file->mainNode(0);
    const int a = main->glyphOfCode(0x41);
    ASSERT_GT(a, 0);

    // What FreeType itself renders of the glyph: the image is that bitmap,
    // pixel for pixel (index v of a grey value v, 255 of a set bit), each
    // pixel repeated by the scale, placed at FreeType's offsets.
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(freetypeLibrary, path.toLocal8Bit().constData(), 0, &face), 0);
    struct Rendered {
        std::vector<uint8_t> pixels;  // one byte per pixel, 0 or 255 for monochrome
        int width = 0, rows = 0, left = 0, top = 0;
    };
    auto render = [face](FT_UInt glyph, FT_Int32 flags) {
        Rendered out;
        EXPECT_EQ(FT_Set_Pixel_Sizes(face, 40, 40), 0);
        EXPECT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | flags), 0);
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        out.width = int(bitmap.width);
        out.rows = int(bitmap.rows);
        out.left = face->glyph->bitmap_left;
        out.top = face->glyph->bitmap_top;
        const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
        for (unsigned y = 0; y < bitmap.rows; ++y) {
            const uint8_t* row = bitmap.buffer + int(y) * bitmap.pitch;
            for (unsigned x = 0; x < bitmap.width; ++x)
                out.pixels.push_back(mono ? ((row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0) : row[x]);
        }
        return out;
    };
    struct Case {
        const char* what;
        int flags;
        FT_Int32 freetypeFlags;
        int scale;
    };
    const Case cases[] = {
        {"grey, grid-fitted", RenderGrey | RenderGridFit, 0, 1},
        {"monochrome, unhinted, doubled", 0, FT_LOAD_MONOCHROME | FT_LOAD_NO_HINTING, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rendered expected = render(FT_UInt(a), c.freetypeFlags);
        ASSERT_GT(expected.rows, 20);
        double dx = 9, dy = 9;
        std::unique_ptr<QImage> image(file->glyphImage(0, unsigned(a), 40, 40, c.scale, c.scale, c.flags, &dx, &dy));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->format(), QImage::Format_Indexed8);
        EXPECT_EQ(image->colorCount(), 256);
        EXPECT_EQ(image->color(0), qRgb(255, 255, 255));
        EXPECT_EQ(image->color(255), qRgb(0, 0, 0));
        ASSERT_EQ(image->width(), expected.width * c.scale);
        ASSERT_EQ(image->height(), expected.rows * c.scale);
        int differing = 0;
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x)
                if (image->constScanLine(y)[x] != expected.pixels[size_t((y / c.scale) * expected.width + x / c.scale)])
                    ++differing;
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(dx, expected.left * c.scale);
        EXPECT_EQ(dy, expected.top * c.scale);
    }
    FT_Done_Face(face);

    double dx = 9, dy = 9;
    EXPECT_EQ(file->glyphImage(0, unsigned(file->glyphCount(0)), 40, 40, 1, 1, 0, &dx, &dy), nullptr);
    EXPECT_EQ(dx, 0);
}

TEST(GlyphImage, CidKeyedFontsRenderByGlyphId)
{
    // The Noto CJK fonts number their CIDs like their glyphs; a copy of the
    // first font whose charset starts 100 CIDs later tells the two apart.
    CollectionHolder collection;
    ASSERT_EQ(TTCRead(&collection.ttc, fontOrFail("NotoSansCJK-Regular.ttc").toLocal8Bit().constData()), SFNT_OK);
    SfntFont* font = collection.ttc->header->fonts[0];
    SfntTableEntry* cff = nullptr;
    ASSERT_TRUE(SfntFindTable(font, SfntStringToTag("CFF "), &cff));
    uint32_t charset = 0;
    ASSERT_TRUE(CffQueryCharsetOffset(cff->data, cff->length, &charset));
    ASSERT_TRUE(cff->data[charset] == 1 || cff->data[charset] == 2) << "a ranged charset";
    const uint16_t first = SfntGetUShort(cff->data + charset + 1);
    SfntPutUShort(uint16_t(first + 100), cff->data + charset + 1);
    QTemporaryDir dir;
    const QString path = dir.filePath("shifted.otf");
    ASSERT_EQ(SfntWrite(font, path.toLocal8Bit().constData()), SFNT_OK);

    auto file = open(path);
    ASSERT_NE(file, nullptr);
    QZEBffOTFMainNode* main = file->mainNode(0);
    ASSERT_EQ(main->outlineFormat(), unsigned(OTFOutlineCid));
    const int glyph = main->glyphOfCode(0x6C38);
    ASSERT_GT(glyph, 0);
    const unsigned cid = main->cidOfGlyph(unsigned(glyph));
    EXPECT_EQ(cid, unsigned(glyph) + 100);

    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(freetypeLibrary, path.toLocal8Bit().constData(), 0, &face), 0);
    FT_UInt freetypeCid = 0;
    ASSERT_EQ(FT_Get_CID_From_Glyph_Index(face, FT_UInt(glyph), &freetypeCid), 0);
    EXPECT_EQ(freetypeCid, cid) << "the charset read agrees with FreeType's";
    auto render = [face](FT_UInt index) {
        EXPECT_EQ(FT_Set_Pixel_Sizes(face, 48, 48), 0);
        EXPECT_EQ(FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP), 0);
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        QByteArray bytes;
        for (unsigned y = 0; y < bitmap.rows; ++y)
            bytes.append(reinterpret_cast<const char*>(bitmap.buffer + y * bitmap.pitch), int(bitmap.width));
        return bytes;
    };
    const QByteArray byGlyph = render(FT_UInt(glyph));
    const QByteArray byCid = render(FT_UInt(cid));
    ASSERT_NE(byGlyph, byCid) << "the two indices name different glyphs";

    double dx = 0, dy = 0;
    std::unique_ptr<QImage> image(
        file->glyphImage(0, unsigned(glyph), 48, 48, 1, 1, RenderGrey | RenderGridFit, &dx, &dy));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixels(*image), byGlyph) << "the image is the glyph FreeType renders for that glyph id";
    FT_Done_Face(face);
}

TEST(GlyphImage, BitmapRowsMustLieInsideTheData)
{
    const uint8_t bits[4] = {0xF0, 0x0F, 0xAA, 0x55};
    struct Case {
        const char* what;
        int width, rows;
        size_t length;
        int depth, stride;
        int64_t rowBits;
        int direction;
        double sx, sy;
        int wantWidth, wantHeight;  // 0: no image
    };
    const Case cases[] = {
        {"fits exactly", 8, 4, 4, 1, 1, 8, 1, 1, 1, 8, 4},
        {"scaled 2 x 3", 5, 4, 4, 1, 1, 8, 1, 2, 3, 10, 12},
        {"last row beyond the data", 8, 5, 4, 1, 1, 8, 1, 1, 1, 0, 0},
        {"row too wide", 9, 4, 4, 1, 1, 8, -1, 1, 1, 0, 0},
        {"depth above 8", 1, 1, 4, 9, 9, 9, 1, 1, 1, 0, 0},
        {"stride below depth", 1, 1, 4, 2, 1, 8, 1, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QImage> image(
            imageFromBitmap(c.width, c.rows, bits, c.length, c.depth, c.stride, c.rowBits, c.direction, c.sx, c.sy));
        if (c.wantWidth == 0) {
            EXPECT_EQ(image, nullptr);
            continue;
        }
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width(), c.wantWidth);
        EXPECT_EQ(image->height(), c.wantHeight);
    }
    std::unique_ptr<QImage> down(imageFromBitmap(8, 4, bits, 4, 1, 1, 8, 1, 1, 1));
    std::unique_ptr<QImage> up(imageFromBitmap(8, 4, bits, 4, 1, 1, 8, -1, 1, 1));
    EXPECT_EQ(down->pixelIndex(0, 0), 255);
    EXPECT_EQ(down->pixelIndex(7, 0), 0);
    EXPECT_EQ(up->pixelIndex(0, 0), 0) << "the first output row is the last source row (0x55)";
    EXPECT_EQ(up->pixelIndex(1, 0), 255);
}

TEST(GlyphNames, FromPostCmapAndIndex)
{
    auto file = open(fontOrFail("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    QZEBffOTFMainNode* main = file->mainNode(0);
    const int a = main->glyphOfCode(0x41);
    EXPECT_STREQ(file->glyphName(unsigned(a), 0), "A");
    EXPECT_STREQ(main->glyphName(0), ".notdef");
    EXPECT_STREQ(main->glyphName(unsigned(-1)), ".noindex.");
    EXPECT_EQ(main->codeOfGlyph(unsigned(a)), 0x41u);
    EXPECT_EQ(main->codeOfGlyph(0xFFFFu), 0xFFFFFFFFu) << "beyond the code table";
    EXPECT_EQ(main->glyphOfCode(0x10FFFF), -1);

    // A CID-keyed font has no names of its own: the code names the glyph.
    auto cjk = open(fontOrFail("NotoSansCJK-Regular.ttc"));
    ASSERT_NE(cjk, nullptr);
    QZEBffOTFMainNode* cjkMain = cjk->mainNode(3);
    // U+4E00 and U+2F00 share a glyph; the first record of the BMP
    // subtable (in code order) names it.
    const int yi = cjkMain->glyphOfCode(0x4E00);
    ASSERT_GT(yi, 0);
    EXPECT_EQ(cjkMain->glyphOfCode(0x2F00), yi);
    EXPECT_EQ(cjkMain->fontGlyphName(unsigned(yi)), nullptr);
    EXPECT_STREQ(cjk->glyphName(unsigned(yi), 3), "uni2F00");
    const int supplementary = cjkMain->glyphOfCode(0x20B9F);
    ASSERT_GT(supplementary, 0);
    EXPECT_STREQ(cjkMain->glyphName(unsigned(supplementary)), "uni00020B9F");
    EXPECT_STREQ(cjkMain->glyphName(0), "GID0");
    QString info;
    cjkMain->glyphNameInfo(info, unsigned(yi), true);
    EXPECT_EQ(info, "uni2F00") << "generated names carry no source";
}

TEST(GlyphNames, CffCharsetNamesOfANameKeyedFont)
{
    // A name-keyed CFF: glyph 1 is named by a standard string, glyph 2 by
    // the font's own string.
    vorna::test::Bytes cff;
    cff.u8(1).u8(0).u8(4).u8(1);                          // header
    cff.u16(1).u8(1).u8(1).u8(2).raw({'F'});              // Name INDEX
    const size_t topAt = cff.size();
    cff.u16(1).u8(1).u8(1).u8(0);                         // Top DICT INDEX, size patched
    const size_t dictStart = cff.size();
    cff.u8(29).u32(0).u8(15);                             // charset offset (patched)
    cff.u8(29).u32(0).u8(17);                             // CharStrings offset (patched)
    const size_t dictEnd = cff.size();
    cff.u16(1).u8(1).u8(1).u8(6).raw({'m', 'y', 'g', 'l', 'y'});  // String INDEX: SID 391
    cff.u16(0);                                           // Global Subr INDEX
    const size_t charsetAt = cff.size();
    cff.u8(0).u16(1).u16(391);                            // format 0: space, mygly
    const size_t charStringsAt = cff.size();
    cff.u16(3).u8(1).u8(1).u8(2).u8(3).u8(4).raw({14, 14, 14});
    std::vector<uint8_t> bytes = cff.data();
    bytes[topAt + 4] = uint8_t(1 + dictEnd - dictStart);
    auto put32 = [&](size_t at, size_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = uint8_t(v >> (24 - 8 * i));
    };
    put32(dictStart + 1, charsetAt);
    put32(dictStart + 7, charStringsAt);

    QTemporaryDir dir;
    const QString path = dir.filePath("cff.otf");
    writeFile(path, minimalFont({{"CFF ", bytes}}, 4));
    auto file = open(path);
    ASSERT_NE(file, nullptr);
    QZEBffOTFMainNode* main = file->mainNode(0);
    EXPECT_EQ(main->outlineFormat(), unsigned(OTFOutlineCff));
    EXPECT_STREQ(main->fontGlyphName(0), ".notdef");
    EXPECT_STREQ(main->fontGlyphName(1), "space");
    EXPECT_STREQ(main->fontGlyphName(2), "mygly");
    QString info;
    main->glyphNameInfo(info, 1, true);
    EXPECT_EQ(info, "space, ISOAdobe or Expert or Expert Subset");
    EXPECT_TRUE(QZEBffOTF::hasGlyphNamesOf(main, 0));

    ASSERT_EQ(fillDumpGlyphNamesFrom(QZEBffOTFMainNode::dumpNameSource, main), 0);
    ASSERT_NE(dumpGlyphNameTable(), nullptr);
    EXPECT_STREQ(dumpGlyphNameTable()[1], "space");
    EXPECT_STREQ(dumpGlyphNameTable()[2], "mygly");
    EXPECT_STREQ(dumpGlyphNameTable()[3], "GID3");
    freeDumpGlyphNames();
    EXPECT_EQ(dumpGlyphNameTable(), nullptr);
}

TEST(GlyphNames, CharacterLayoutAndNameToGidFiles)
{
    auto file = open(fontOrFail("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    QZEBffOTFMainNode* main = file->mainNode(0);
    QTemporaryDir dir;
    const QString cha = dir.filePath("font.cha");
    const QString n2g = dir.filePath("name2gid.txt");
    ASSERT_TRUE(file->exportTo(cha, "cha"));
    ASSERT_TRUE(file->exportTo(n2g, "n2g"));
    EXPECT_FALSE(file->exportTo(n2g, "xyz"));
    EXPECT_FALSE(main->exportTo(dir.filePath("missing/x.cha"), "cha"));

    auto lines = [](const QString& path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QByteArray all = f.readAll();
        EXPECT_TRUE(all.endsWith('\n'));
        return all.split('\n');
    };
    const int n = file->glyphCount(0);
    const int a = main->glyphOfCode(0x41);
    const QList<QByteArray> c = lines(cha);
    ASSERT_EQ(c.size(), n + 5);
    EXPECT_EQ(c[0], "Version 002.000");
    EXPECT_EQ(c[1], "Starttable");
    EXPECT_EQ(c[2], "GlyInd;UNINum;PSName");
    EXPECT_EQ(c[3], "0;;.notdef");
    EXPECT_EQ(c[3 + a], QByteArray::number(a) + ";x0041;A");
    EXPECT_EQ(c[n + 3], "Endtable");
    const QList<QByteArray> g = lines(n2g);
    ASSERT_EQ(g.size(), n + 1);
    EXPECT_EQ(g[0], "0; .notdef");
    EXPECT_EQ(g[a], QByteArray::number(a) + "; A");
}
