// The embedded bitmap nodes ('EBLC'/'bloc', 'EBDT'/'bdat'): the trees of a
// real bitmap font and of small built tables, the link of the glyph entries
// to the data table, tables saved as read, and the glyph images the font
// builds from them.
#include "tables_fixtures.h"

#include "datatree/QZEBffList.h"
#include "fontfile/QZEBffOTFGlyphImage.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "sfnt/sfnt_ebdt.h"
#include "support/MessageCapture.h"
#include "tables/QZEBffEBLCBitmapSizeTable.h"

#include <QImage>
#include <QProcess>

#include <algorithm>
#include <array>

using namespace tables_test;

namespace {

struct BitmapGlyph {
    uint16_t gid;
    std::vector<uint8_t> data;  // as stored: metrics in front of the image where the format has them
};

struct Strike {
    uint8_t ppemX = 12, ppemY = 12, depth = 1;
    uint16_t indexFormat = 1, imageFormat = 1;
    std::vector<BitmapGlyph> glyphs;     // consecutive glyph ids for index formats 1 and 2
    std::array<uint8_t, 8> bigMetrics{};  // index format 2
    uint8_t flags = 1;
};

struct BitmapTables {
    std::vector<uint8_t> eblc, ebdt;
};

// An 'EBLC' with one index subtable per strike and its 'EBDT'.
BitmapTables bitmapTables(const std::vector<Strike>& strikes)
{
    vorna::test::Bytes data;
    data.u32(0x00020000);
    std::vector<std::vector<uint32_t>> offsets;  // from the 'EBDT' start, one behind the last
    for (const Strike& s : strikes) {
        offsets.emplace_back();
        for (const BitmapGlyph& g : s.glyphs) {
            offsets.back().push_back(uint32_t(data.size()));
            data.raw(g.data);
        }
        offsets.back().push_back(uint32_t(data.size()));
    }
    vorna::test::Bytes loc;
    loc.u32(0x00020000).u32(uint32_t(strikes.size()));
    const size_t sizesAt = loc.size();
    loc.zeros(48 * strikes.size());
    for (size_t i = 0; i < strikes.size(); ++i) {
        const Strike& s = strikes[i];
        const std::vector<uint32_t>& at = offsets[i];
        const uint32_t arrayAt = uint32_t(loc.size());
        const uint16_t first = s.glyphs.front().gid, last = s.glyphs.back().gid;
        loc.u16(first).u16(last).u32(8);
        loc.u16(s.indexFormat).u16(s.imageFormat).u32(at.front());
        if (s.indexFormat == 1) {
            for (uint32_t o : at)
                loc.u32(o - at.front());
        } else if (s.indexFormat == 2) {
            loc.u32(at[1] - at[0]);
            for (uint8_t m : s.bigMetrics)
                loc.u8(m);
        } else if (s.indexFormat == 4) {
            loc.u32(uint32_t(s.glyphs.size()));
            for (size_t g = 0; g < s.glyphs.size(); ++g)
                loc.u16(s.glyphs[g].gid).u16(at[g] - at.front());
            loc.u16(0).u16(at.back() - at.front());
        }
        loc.pad4();
        vorna::test::Bytes size;
        size.u32(arrayAt).u32(uint32_t(loc.size() - arrayAt)).u32(1).u32(0);
        for (int m = 0; m < 2; ++m)  // hori, vert: ascender ppem - 2, descender -2
            size.u8(uint8_t(s.ppemY - 2)).u8(0xFE).u8(s.ppemX).zeros(9);
        size.u16(first).u16(last).u8(s.ppemX).u8(s.ppemY).u8(s.depth).u8(s.flags);
        std::vector<uint8_t> bytes = loc;
        std::copy(size.data().begin(), size.data().end(), bytes.begin() + sizesAt + 48 * i);
        loc = vorna::test::Bytes();
        loc.raw(bytes);
    }
    return {loc, data};
}

// Small metrics: height, width, bearing x, bearing y, advance.
std::vector<uint8_t> small(uint8_t height, uint8_t width, int8_t x, int8_t y, const std::vector<uint8_t>& image)
{
    std::vector<uint8_t> v = {height, width, uint8_t(x), uint8_t(y), uint8_t(width + 1)};
    v.insert(v.end(), image.begin(), image.end());
    return v;
}

std::vector<uint8_t> fontWith(const BitmapTables& t, const char* loc = "EBLC", const char* dat = "EBDT",
                              uint16_t glyphs = 20)
{
    return minimalFont({{loc, t.eblc}, {dat, t.ebdt}}, glyphs);
}

// The bitmap-only font of the test set, opened under a name of a kind the
// file node accepts.
std::unique_ptr<OpenFont> terminus()
{
    QFile source(fontOrFail("terminus-normal.otb"));
    if (!source.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray all = source.readAll();
    return std::make_unique<OpenFont>(std::vector<uint8_t>(all.begin(), all.end()), "font.otf");
}

QString linkFailure()
{
    return "[ERROR] SfntEblcFullTableUpdateData() failed with error code 7006.";
}

// What fontTools, an independent reader, prints for expression (the font as
// f) on the font at path; empty when it fails.
QString fontToolsReads(const QString& path, const char* expression)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QString::fromStdString(vorna::test::sourcePath("tests/support/fonttools_read.py")), path,
                  QStringLiteral("0"), QString::fromLatin1(expression)});
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return {};
    return QString::fromUtf8(python.readAllStandardOutput().trimmed());
}

// Grey index of each pixel, row by row.
std::vector<int> pixels(const QImage& image)
{
    std::vector<int> v;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            v.push_back(image.pixelIndex(x, y));
    return v;
}

} // namespace

TEST(BitmapNodes, TreeOfABitmapFont)
{
    auto font = terminus();
    ASSERT_TRUE(font && font->file);
    // The data table first, so that the location table links its entries.
    EXPECT_EQ(font->names("/OTF/EBDT"), (QStringList{"Header", "Data"}));
    vorna::test::MessageCapture messages;
    EXPECT_EQ(font->names("/OTF/EBLC"), (QStringList{"Header", "bitmapSizeTable"}));
    EXPECT_FALSE(messages.contains(linkFailure()));
    EXPECT_EQ(font->names("/OTF/EBLC/Header"), (QStringList{"version", "numSizes"}));
    EXPECT_EQ(font->integer("/OTF/EBLC/Header/version"), 0x00020000);
    auto* sizes = qobject_cast<QZEBffEBLCBitmapSizeTable*>(font->file->findNode("/OTF/EBLC/bitmapSizeTable"));
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(int(sizes->count()), font->integer("/OTF/EBLC/Header/numSizes"));
    EXPECT_EQ(sizes->elementNames(), (QList<QByteArray>{"colorRef", "hori", "vert", "ppemX", "ppemY", "bitDepth",
                                                         "flags", "strike"}));
    EXPECT_EQ(font->names("/OTF/EBLC/bitmapSizeTable#0/hori"),
              (QStringList{"ascender", "descender", "widthMax", "caretSlopeNumerator", "caretSlopeDenominator",
                           "caretOffset", "minOriginSB", "minAdvanceSB", "maxBeforeBL", "minAfterBL", "pad1",
                           "pad2"}));
    int previous = 0;
    for (unsigned i = 0; i < sizes->count(); ++i) {
        const int ppem = font->integer("/OTF/EBLC/bitmapSizeTable#" + QByteArray::number(i) + "/ppemY");
        EXPECT_GT(ppem, previous);
        previous = ppem;
    }
    EXPECT_TRUE(font->value("/OTF/EBLC/bitmapSizeTable#0/flags")->isHex());
    EXPECT_FALSE(font->value("/OTF/EBLC/bitmapSizeTable#0/ppemX")->isHex());
    EXPECT_NE(font->value("/OTF/EBLC/bitmapSizeTable#0/hori/ascender")->access(), QZEBffNode::AccessWrite);

    // Glyph 0 has small metrics in front of its image (index format 1,
    // image format 2); the others take the subtable's big metrics.
    const char* entry0 = "/OTF/EBLC/bitmapSizeTable#0/strike#0";
    EXPECT_EQ(font->names(entry0),
              (QStringList{"GID", "imageFormat", "imageOffset", "imageSize", "indexFormat", "metrics"}));
    EXPECT_EQ(font->integer(QByteArray(entry0) + "/indexFormat"), 1);
    EXPECT_EQ(font->integer(QByteArray(entry0) + "/imageFormat"), 2);
    const int offset = font->integer(QByteArray(entry0) + "/imageOffset");
    const QByteArray ebdt = tableBytes(font->path, "EBDT");
    EXPECT_EQ(font->integer(QByteArray(entry0) + "/metrics/height"), uint8_t(ebdt[4 + offset]));
    EXPECT_EQ(font->integer(QByteArray(entry0) + "/metrics/width"), uint8_t(ebdt[4 + offset + 1]));
    EXPECT_GT(font->integer(QByteArray(entry0) + "/metrics/height"), 0);
    // The image's first byte is the "Data" row of that number.
    EXPECT_EQ(font->integer("/OTF/EBDT/Data#" + QByteArray::number(offset) + "/bitmaps"), uint8_t(ebdt[4 + offset]));
    EXPECT_TRUE(font->value("/OTF/EBDT/Data#0/bitmaps")->isHex());
    EXPECT_EQ(font->integer("/OTF/EBLC/bitmapSizeTable#0/strike#5/GID"), 5);
    EXPECT_EQ(font->integer("/OTF/EBLC/bitmapSizeTable#0/strike#5/imageFormat"), 5);

    // Nothing of either table can be edited or changes in the saved font.
    const QByteArray eblc = tableBytes(font->path, "EBLC");
    QZEBffNode* strike = font->file->findNode("/OTF/EBLC/bitmapSizeTable#0/strike");
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ(strike->editFlags() & 7, 0u);
    EXPECT_EQ(sizes->editFlags() & 7, 0u);
    font->value("/OTF/head/Struct/fontRevision")->changeInteger(0x00030000);
    font->save();
    EXPECT_EQ(tableBytes(font->path, "EBLC"), eblc);
    EXPECT_EQ(tableBytes(font->path, "EBDT"), ebdt);
}

// Opening the location table first (the path of the glyph images on a
// freshly opened font) decodes the data table for the link instead of
// reporting every entry unlinked; the saved tables stay readable.
TEST(BitmapNodes, LocationFirstLinksTheDataTable)
{
    auto font = terminus();
    ASSERT_TRUE(font && font->file);
    const char* height = "/OTF/EBLC/bitmapSizeTable#0/strike#0/metrics/height";
    {
        vorna::test::MessageCapture messages;
        EXPECT_GT(font->integer(height), 0);
        EXPECT_FALSE(messages.contains(linkFailure())) << messages.lines().join("\n").toStdString();
    }
    const QByteArray eblc = tableBytes(font->path, "EBLC");
    const QByteArray ebdt = tableBytes(font->path, "EBDT");
    font->value("/OTF/head/Struct/fontRevision")->changeInteger(0x00030000);
    font->save();
    EXPECT_EQ(tableBytes(font->path, "EBLC"), eblc);
    EXPECT_EQ(tableBytes(font->path, "EBDT"), ebdt);
    EXPECT_EQ(fontToolsReads(font->path, "[(s.bitmapSizeTable.ppemY, len(s.indexSubTables)) for s in f['EBLC'].strikes][0]"),
              "(12, 2)");
    EXPECT_EQ(fontToolsReads(font->path, "len(f['EBDT'].strikeData[0])"), "1326");
}

TEST(BitmapNodes, StrikeOrderIndexFormatsAndMetrics)
{
    Strike a;  // 12/12, index format 1, image format 1 (small metrics)
    a.glyphs = {{3, small(2, 3, -1, 7, {0xA0, 0x40})}, {4, small(1, 1, 0, 1, {0x80})}};
    Strike b = a;
    b.ppemX = 10;
    b.ppemY = 10;
    b.indexFormat = 2;  // big metrics of the subtable, image format 5
    b.imageFormat = 5;
    b.bigMetrics = {4, 2, 1, 4, 3, 0xFF, 0, 4};
    b.glyphs = {{5, {0xF0}}, {6, {0x0F}}};
    b.flags = 0x81;
    Strike c = a;
    c.ppemY = 10;
    c.indexFormat = 4;
    c.glyphs = {{2, small(1, 1, 0, 0, {0x80})}, {9, small(1, 1, 0, 0, {0x80})}, {11, small(1, 1, 0, 0, {0x80})}};
    OpenFont font(fontWith(bitmapTables({a, b, c})));
    ASSERT_NE(font.file, nullptr);
    ASSERT_NE(font.file->findNode("/OTF/EBDT/Data"), nullptr);

    struct Shown {
        int ppemX, ppemY, entries;
    };
    const Shown order[] = {{10, 10, 2}, {12, 10, 2}, {12, 12, 2}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QByteArray row = "/OTF/EBLC/bitmapSizeTable#" + QByteArray::number(i);
        EXPECT_EQ(font.integer(row + "/ppemX"), order[i].ppemX);
        EXPECT_EQ(font.integer(row + "/ppemY"), order[i].ppemY);
        EXPECT_EQ(font.integer(row + "/hori/descender"), -2);
        auto* strike = qobject_cast<QZEBffList*>(font.file->findNode(row + "/strike"));
        ASSERT_NE(strike, nullptr);
        EXPECT_EQ(int(strike->count()), order[i].entries);
    }
    // The unsigned flag byte, shown in hexadecimal.
    EXPECT_EQ(font.integer("/OTF/EBLC/bitmapSizeTable#0/flags"), 0x81);
    EXPECT_TRUE(font.value("/OTF/EBLC/bitmapSizeTable#0/flags")->isHex());
    // Index format 2: the subtable's big metrics.
    const QByteArray big = "/OTF/EBLC/bitmapSizeTable#0/strike#1/metrics/";
    EXPECT_EQ(font.integer(big + "height"), 4);
    EXPECT_EQ(font.integer(big + "horiBearingY"), 4);
    EXPECT_EQ(font.integer(big + "vertBearingX"), -1);
    EXPECT_EQ(font.integer(big + "vertAdvance"), 4);
    // Index format 4: only the first and the last glyph, without size.
    const QByteArray four = "/OTF/EBLC/bitmapSizeTable#1/strike#";
    EXPECT_EQ(font.integer(four + "0/GID"), 2);
    EXPECT_EQ(font.integer(four + "1/GID"), 11);
    EXPECT_EQ(font.integer(four + "0/imageSize"), 0);
    EXPECT_EQ(font.integer(four + "1/indexFormat"), 4);
    // Image format 1: the small metrics in front of the image, no vertical ones.
    const QByteArray one = "/OTF/EBLC/bitmapSizeTable#2/strike#0/metrics/";
    EXPECT_EQ(font.integer(one + "width"), 3);
    EXPECT_EQ(font.integer(one + "horiBearingX"), -1);
    EXPECT_EQ(font.integer(one + "horiAdvance"), 4);
    EXPECT_EQ(font.integer(one + "vertAdvance"), 0);
    EXPECT_EQ(font.integer("/OTF/EBLC/bitmapSizeTable#2/strike#1/imageOffset"), 7);
}

TEST(BitmapNodes, BlocLinksOnlyToBdat)
{
    Strike s;
    s.glyphs = {{1, small(1, 1, 0, 1, {0x80})}};
    const BitmapTables t = bitmapTables({s});
    {
        OpenFont font(fontWith(t, "bloc", "bdat"));
        EXPECT_EQ(font.names("/OTF/bdat"), (QStringList{"Header", "Data"}));
        vorna::test::MessageCapture messages;
        EXPECT_EQ(font.integer("/OTF/bloc/bitmapSizeTable#0/strike#0/metrics/height"), 1);
        EXPECT_FALSE(messages.contains(linkFailure()));
    }
    // A 'bloc' beside an 'EBDT' finds no data of its own kind, and an
    // 'EBLC' beside a 'bdat' neither.
    for (const auto& [loc, dat] : {std::pair{"bloc", "EBDT"}, std::pair{"EBLC", "bdat"}}) {
        SCOPED_TRACE(loc);
        OpenFont font(fontWith(t, loc, dat));
        ASSERT_NE(font.file->findNode(QByteArray("/OTF/") + dat + "/Data"), nullptr);
        vorna::test::MessageCapture messages;
        EXPECT_EQ(font.integer(QByteArray("/OTF/") + loc + "/bitmapSizeTable#0/strike#0/GID"), 1);
        EXPECT_TRUE(messages.contains(linkFailure()));
    }
}

TEST(BitmapImages, ImagesOfTheImageFormats)
{
    // Glyph 1: image format 1, byte-aligned rows of a 3 x 2 bitmap.
    Strike byteAligned;
    byteAligned.glyphs = {{1, small(2, 3, 1, 2, {0xA0, 0x40})}};
    // Glyph 2 at 14 ppem: image format 7 (big metrics, bit-aligned), depth
    // 2, width 3: each row 6 bits, the next starting at bit 6.
    Strike bitAligned;
    bitAligned.ppemX = bitAligned.ppemY = 14;
    bitAligned.depth = 2;
    bitAligned.imageFormat = 7;
    bitAligned.glyphs = {{2, {2, 3, 0xFF, 5, 4, 0, 0, 0, 0b00011011, 0b11100100}}};
    OpenFont font(fontWith(bitmapTables({byteAligned, bitAligned})));
    ASSERT_NE(font.file->findNode("/OTF/EBDT/Data"), nullptr);
    ASSERT_NE(font.file->findNode("/OTF/EBLC/Header"), nullptr);

    double dx = 0, dy = 0;
    std::unique_ptr<QImage> one(font.file->glyphImage(0, 1, 12, 12, 1, 1, RenderBitmapFirst, &dx, &dy));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->size(), QSize(3, 2));
    EXPECT_EQ(pixels(*one), (std::vector<int>{255, 0, 255, 0, 255, 0}));
    EXPECT_EQ(dx, 1);
    EXPECT_EQ(dy, 2);

    std::unique_ptr<QImage> seven(font.file->glyphImage(0, 2, 14, 14, 2, 3, RenderBitmapFirst, &dx, &dy));
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->size(), QSize(6, 6));
    std::unique_ptr<QImage> plain(font.file->glyphImage(0, 2, 14, 14, 1, 1, RenderBitmapFirst, &dx, &dy));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(pixels(*plain), (std::vector<int>{0, 85, 170, 255, 255, 170}));
    EXPECT_EQ(dx, -1);
    EXPECT_EQ(dy, 5);

    // No such strike, no flag, or only 'bloc' asked for: no bitmap (and no
    // outline to render).
    EXPECT_EQ(bitmapGlyphImage(QZEBffOTF::mainNodeOf(font.file->findNode("/OTF/EBLC"), 0), 1, 13, 13, 1, 1,
                               nullptr, nullptr, QZEBffOTFMainNode::BitmapAny),
              nullptr);
    vorna::test::MessageCapture quiet;
    EXPECT_EQ(std::unique_ptr<QImage>(font.file->glyphImage(0, 1, 12, 12, 1, 1, 0, &dx, &dy)), nullptr);
    EXPECT_EQ(std::unique_ptr<QImage>(font.file->glyphImage(0, 1, 12, 12, 1, 1, 0x30000, &dx, &dy)), nullptr);
}

TEST(BitmapImages, RowsOutsideTheImageDataGiveNoImage)
{
    // A 16 x 16 bitmap announced over a 2-byte image.
    Strike s;
    s.glyphs = {{1, small(16, 16, 0, 0, {0xFF, 0xFF})}, {2, small(1, 8, 0, 0, {0xFF})}};
    OpenFont font(fontWith(bitmapTables({s})));
    ASSERT_NE(font.file->findNode("/OTF/EBDT/Data"), nullptr);
    ASSERT_NE(font.file->findNode("/OTF/EBLC/Header"), nullptr);
    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(font.file->findNode("/OTF/EBLC"), 0);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(bitmapGlyphImage(main, 1, 12, 12, 1, 1, nullptr, nullptr, QZEBffOTFMainNode::BitmapAny), nullptr);
    std::unique_ptr<QImage> fits(bitmapGlyphImage(main, 2, 12, 12, 1, 1, nullptr, nullptr, 1));
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(fits->size(), QSize(8, 1));

    // The image is read from the data record as it stands, also after that
    // record was decoded again under the location table's entries.
    font.file->findNode("/OTF/EBDT")->unload();
    EXPECT_EQ(bitmapGlyphImage(main, 2, 12, 12, 1, 1, nullptr, nullptr, 1), nullptr);
    ASSERT_NE(font.file->findNode("/OTF/EBDT/Data"), nullptr);
    fits.reset(bitmapGlyphImage(main, 2, 12, 12, 1, 1, nullptr, nullptr, 1));
    EXPECT_NE(fits, nullptr);
}

TEST(BitmapImages, GlyphsOfABitmapFont)
{
    auto font = terminus();
    ASSERT_TRUE(font && font->file);
    const unsigned glyph = 40;
    double dx = 0, dy = 0;
    // Before the bitmap nodes are loaded there is no bitmap, and a font
    // without outlines renders nothing.
    vorna::test::MessageCapture quiet;
    EXPECT_EQ(std::unique_ptr<QImage>(font->file->glyphImage(0, glyph, 16, 16, 1, 1, RenderBitmapFirst, &dx, &dy)),
              nullptr);
    ASSERT_NE(font->file->findNode("/OTF/EBDT/Data"), nullptr);
    ASSERT_NE(font->file->findNode("/OTF/EBLC/Header"), nullptr);
    int row = -1;
    auto* sizes = qobject_cast<QZEBffList*>(font->file->findNode("/OTF/EBLC/bitmapSizeTable"));
    for (unsigned i = 0; sizes && i < sizes->count(); ++i)
        if (font->integer("/OTF/EBLC/bitmapSizeTable#" + QByteArray::number(i) + "/ppemY") == 16)
            row = int(i);
    ASSERT_GE(row, 0);
    const QByteArray entry = "/OTF/EBLC/bitmapSizeTable#" + QByteArray::number(row) + "/strike#" +
                             QByteArray::number(glyph);
    ASSERT_EQ(font->integer(entry + "/GID"), int(glyph));
    std::unique_ptr<QImage> image(font->file->glyphImage(0, glyph, 16, 16, 1, 1, RenderBitmapFirst, &dx, &dy));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), font->integer(entry + "/metrics/width"));
    EXPECT_EQ(image->height(), font->integer(entry + "/metrics/height"));
    EXPECT_EQ(dy, font->integer(entry + "/metrics/horiBearingY"));
    const std::vector<int> shown = pixels(*image);
    EXPECT_NE(std::count(shown.begin(), shown.end(), 255), 0);
    EXPECT_NE(std::count(shown.begin(), shown.end(), 0), 0);
    // Only 'bloc' asked for: this font has none.
    EXPECT_EQ(std::unique_ptr<QImage>(font->file->glyphImage(0, glyph, 16, 16, 1, 1, 0x30000, &dx, &dy)), nullptr);
}

TEST(BitmapNodes, BrokenTablesHaveNoChildren)
{
    Strike s;
    s.glyphs = {{1, small(1, 1, 0, 1, {0x80})}};
    BitmapTables t = bitmapTables({s});
    // The location table cut inside its strike records; the data table
    // shorter than its version.
    t.eblc.resize(30);
    t.ebdt.resize(2);
    OpenFont font(fontWith(t));
    vorna::test::MessageCapture messages;
    EXPECT_TRUE(font.names("/OTF/EBLC").isEmpty());
    EXPECT_TRUE(font.names("/OTF/EBDT").isEmpty());
    EXPECT_EQ(font.file->findNode("/OTF/EBLC")->status(), QZEBffNode::StatusFailed);
    EXPECT_TRUE(messages.contains("[ERROR] Extern to intern conversion of 'EBLC' table failed with error code 7006."))
        << messages.lines().join("\n").toStdString();
    double dx = 0, dy = 0;
    EXPECT_EQ(std::unique_ptr<QImage>(font.file->glyphImage(0, 1, 12, 12, 1, 1, RenderBitmapFirst, &dx, &dy)),
              nullptr);
}
