// Glyph pictures against FreeType: a table of glyphs of every font kind at
// several pixel sizes, drawn by the glyph object as filled outlines without
// hinting, compared pixel by pixel with FreeType's unhinted rendering of the
// same glyph at the same size and position. The pictures and their
// differences stay in the build folder (glyphview-pictures/).
#include "glyphview/QZEBffCharacter.h"
#include "glyphmodel/QZEBffOutline.h"
#include "glyphview_fonts.h"
#include "stale_box_font.h"

#include "fontfile/QZEBffOTFMainNode.h"
#include "outline/pxb_buffer.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QTemporaryDir>

#include <QFile>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// A pixel differs when the coverages differ by more than a quarter.
constexpr int coverageTolerance = 64;
// Share of the inked pixels that may differ so: edge pixels where the two
// rasterisers round a crossing differently.
constexpr double differingShareBound = 0.02;

QString pictureFile(const QString& name)
{
    const QString dir = QDir::current().filePath(QStringLiteral("glyphview-pictures"));
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}

// Coverage (0..255) of FreeType's unhinted rendering, the origin at (x, y)
// of a canvas of the given size; `squash` scales y first.
QImage freeTypeCoverage(const std::string& path, int faceIndex, unsigned glyph, int ppem, int x, int y, QSize size,
                        double squash = 1, bool bitmaps = false)
{
    QImage out(size, QImage::Format_Grayscale8);
    out.fill(0);
    FT_Face face = nullptr;
    if (FT_New_Face(freetypeLibrary, path.c_str(), faceIndex, &face) != 0)
        return QImage();
    bool ok = FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppem)) == 0;
    if (squash != 1) {
        FT_Matrix m{0x10000, 0, 0, FT_Fixed(std::lround(squash * 0x10000))};
        FT_Set_Transform(face, &m, nullptr);
    }
    const FT_Int32 load = bitmaps ? FT_LOAD_RENDER | FT_LOAD_MONOCHROME
                                  : FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER;
    ok = ok && FT_Load_Glyph(face, glyph, load) == 0;
    if (ok) {
        const FT_Bitmap& b = face->glyph->bitmap;
        for (unsigned row = 0; row < b.rows; ++row)
            for (unsigned col = 0; col < b.width; ++col) {
                const int px = x + face->glyph->bitmap_left + int(col);
                const int py = y - face->glyph->bitmap_top + int(row);
                if (px < 0 || py < 0 || px >= size.width() || py >= size.height())
                    continue;
                const uchar* line = b.buffer + qint64(row) * b.pitch;
                const int v = b.pixel_mode == FT_PIXEL_MODE_MONO ? ((line[col >> 3] >> (7 - (col & 7))) & 1) * 255
                                                                  : line[col];
                out.scanLine(py)[px] = uchar(v);
            }
    }
    FT_Done_Face(face);
    return ok ? out : QImage();
}

// Coverage of the glyph object's drawing: its alpha on a clear canvas.
QImage glyphCoverage(QZEBffCharacter& glyph, int ppem, int x, int y, QSize size, int flags)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    glyph.setShowFlags(flags);
    glyph.setGlyphColorRgba(QColor(0, 0, 0, 255));
    glyph.setPixelSize(ppem, ppem);
    glyph.setTransform(x, y, ppem, ppem);
    QPainter painter(&canvas);
    glyph.draw(&painter, QPalette(), nullptr);
    painter.end();
    QImage out(size, QImage::Format_Grayscale8);
    for (int r = 0; r < size.height(); ++r)
        for (int c = 0; c < size.width(); ++c)
            out.scanLine(r)[c] = uchar(qAlpha(canvas.pixel(c, r)));
    return out;
}

struct Comparison {
    int inked = 0;
    int differing = 0;
    double share() const { return inked ? double(differing) / inked : 1.0; }
};

// Ours, FreeType's and the difference (red: beyond the tolerance) side by side.
Comparison compare(const QImage& ours, const QImage& theirs, QImage* strip)
{
    Comparison c;
    const int w = ours.width(), h = ours.height();
    *strip = QImage(3 * w, h, QImage::Format_RGB32);
    strip->fill(Qt::white);
    for (int r = 0; r < h; ++r)
        for (int col = 0; col < w; ++col) {
            const int a = ours.constScanLine(r)[col];
            const int b = theirs.constScanLine(r)[col];
            if (a > 0 || b > 0)
                ++c.inked;
            const bool off = std::abs(a - b) > coverageTolerance;
            c.differing += off;
            strip->setPixel(col, r, qRgb(255 - a, 255 - a, 255 - a));
            strip->setPixel(w + col, r, qRgb(255 - b, 255 - b, 255 - b));
            const int d = std::abs(a - b);
            strip->setPixel(2 * w + col, r, off ? qRgb(255, 0, 0) : qRgb(255 - d, 255 - d, 255 - d));
        }
    return c;
}

struct PictureFont {
    const char* label;
    std::string path;
    int faceIndex;
    std::vector<uint32_t> codes;   // by cmap; empty: the first inked glyphs
};

std::vector<unsigned> glyphsOf(QZEBffOTF* file, const PictureFont& f)
{
    std::vector<unsigned> glyphs;
    for (uint32_t code : f.codes) {
        const int g = file->mainNode(f.faceIndex)->glyphOfCode(code);
        if (g > 0)
            glyphs.push_back(unsigned(g));
    }
    for (unsigned g = 1; f.codes.empty() && g < unsigned(file->glyphCount(unsigned(f.faceIndex))) && glyphs.size() < 4; ++g) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        file->glyphMetrics(unsigned(f.faceIndex), int(g), nullptr, nullptr, nullptr, nullptr, &x0, &y0, &x1, &y1);
        if (x1 > x0 && y1 > y0)
            glyphs.push_back(g);
    }
    return glyphs;
}

} // namespace

TEST(GlyphPicture, FilledOutlinesMatchFreeTypeUnhinted)
{
    std::vector<PictureFont> fonts = {
        {"dejavu", vorna::test::fontPath("DejaVuSans.ttf"), 0, {'R', 'g', '@', 0xC5, 0xE9, 0x1EA0}},
        {"small-cff", glyphRepoFixture("small-cff.otf"), 0, {}},
        {"small-cid", glyphRepoFixture("small-cid.otf"), 0, {}},
        {"noto-cjk-collection", vorna::test::fontPath("NotoSansCJK-Regular.ttc"), 1, {0x6C38, 0x9F8D, 0x3042, 'W'}},
    };
    // A real name-keyed CFF font, where the set-up installs TeX Gyre.
    const std::string heros = "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreheros-regular.otf";
    if (QFile::exists(QString::fromStdString(heros)))
        fonts.push_back({"texgyreheros", heros, 0, {'R', 'g', '@', 0xC5, 0xE9}});
    const int sizes[] = {12, 24, 48, 96};
    for (const PictureFont& f : fonts) {
        SCOPED_TRACE(f.label);
        auto file = openFontFile(f.path);
        ASSERT_NE(file, nullptr);
        const std::vector<unsigned> glyphs = glyphsOf(file.get(), f);
        ASSERT_GE(glyphs.size(), 2u);
        for (int ppem : sizes) {
            const QSize cell(2 * ppem, 2 * ppem);
            QImage table(3 * cell.width(), cell.height() * int(glyphs.size()), QImage::Format_RGB32);
            Comparison total;
            for (size_t i = 0; i < glyphs.size(); ++i) {
                QZEBffCharacter glyph;
                glyph.setFontInfo(file.get(), unsigned(f.faceIndex));
                glyph.setCharInfo(glyphs[i]);
                ASSERT_EQ(glyph.status, 0);
                const int x = ppem / 2, y = 3 * ppem / 2;
                const QImage ours = glyphCoverage(glyph, ppem, x, y, cell, ShowFilled | ShowImage | ShowAntialiased);
                const QImage theirs = freeTypeCoverage(f.path, f.faceIndex, glyphs[i], ppem, x, y, cell);
                ASSERT_FALSE(theirs.isNull());
                QImage strip;
                const Comparison c = compare(ours, theirs, &strip);
                total.inked += c.inked;
                total.differing += c.differing;
                EXPECT_GT(c.inked, 0) << glyphs[i];
                EXPECT_LT(c.share(), differingShareBound) << "glyph " << glyphs[i] << " at " << ppem;
                QPainter(&table).drawImage(0, cell.height() * int(i), strip);
            }
            RecordProperty(QStringLiteral("%1-%2").arg(f.label).arg(ppem).toStdString(),
                           QString::number(total.share(), 'f', 4).toStdString());
            std::printf("%s at %d ppem: %d of %d inked pixels differ by more than a quarter (%.3f %%)\n", f.label,
                        ppem, total.differing, total.inked, 100 * total.share());
            table.save(pictureFile(QStringLiteral("%1-%2px.png").arg(f.label).arg(ppem)));
        }
    }
}

TEST(GlyphPicture, BitmapOnlyFontShowsItsStrike)
{
    BitmapFontCopy copy;
    auto file = openFontFile(copy.path);
    ASSERT_NE(file, nullptr);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(freetypeLibrary, copy.path.c_str(), 0, &face), 0);
    ASSERT_GT(face->num_fixed_sizes, 0);
    const int ppem = int(face->available_sizes[0].y_ppem >> 6);
    FT_Done_Face(face);
    const unsigned glyph = unsigned(file->mainNode(0)->glyphOfCode('R'));
    QZEBffCharacter c;
    c.setFontInfo(file.get(), 0);
    c.setCharInfo(glyph);
    const QSize cell(3 * ppem, 3 * ppem);
    const QImage ours = glyphCoverage(c, ppem, ppem, 2 * ppem, cell, ShowImage);
    const QImage theirs = freeTypeCoverage(copy.path, 0, glyph, ppem, ppem, 2 * ppem, cell, 1, true);
    ASSERT_FALSE(theirs.isNull());
    QImage strip;
    const Comparison result = compare(ours, theirs, &strip);
    strip.scaled(strip.size() * 8).save(pictureFile(QStringLiteral("terminus-%1px.png").arg(ppem)));
    EXPECT_GT(result.inked, 10);
    EXPECT_EQ(result.differing, 0) << "the strike's pixels, placed by its bearings";
}

TEST(GlyphPicture, EditedOutlineIsDrawnAsEdited)
{
    const std::string path = vorna::test::fontPath("DejaVuSans.ttf");
    auto file = openFontFile(path);
    ASSERT_NE(file, nullptr);
    const unsigned glyph = unsigned(file->mainNode(0)->glyphOfCode('R'));
    const int ppem = 48;
    {
        // The user squashes the glyph to half its height and it is stored.
        QZEBffCharacter editor;
        editor.setFontInfo(file.get(), 0);
        editor.setCharInfo(glyph);
        editor.updateOutline();
        ASSERT_NE(editor.outline, nullptr);
        QZEBffOutline* edited = editor.outline->clone();
        PXB_BUFFER* b = edited->buffer();
        for (int i = 0; i < pxb_point_count(b); ++i)
            pxb_y_coords(b)[i] *= 0.5f;
        pxb_update_header(b, false, true);
        editor.setOutline(edited);
        editor.saveOutline();
        ASSERT_NE(file->glyphChanged(0, glyph, 0), -1);
    }
    QZEBffCharacter shown;
    shown.setFontInfo(file.get(), 0);
    shown.setCharInfo(glyph);
    const QSize cell(2 * ppem, 2 * ppem);
    const QImage ours = glyphCoverage(shown, ppem, ppem / 2, 3 * ppem / 2, cell, ShowFilled | ShowImage | ShowAntialiased);
    const QImage squashed = freeTypeCoverage(path, 0, glyph, ppem, ppem / 2, 3 * ppem / 2, cell, 0.5);
    const QImage stored = freeTypeCoverage(path, 0, glyph, ppem, ppem / 2, 3 * ppem / 2, cell);
    QImage strip, other;
    const Comparison asEdited = compare(ours, squashed, &strip);
    const Comparison asStored = compare(ours, stored, &other);
    strip.save(pictureFile(QStringLiteral("edited-R-%1px.png").arg(ppem)));
    EXPECT_LT(asEdited.share(), differingShareBound);
    EXPECT_GT(asStored.share(), 0.3) << "not the glyph as stored in the file";

    // The image layer has no rendering of an edited glyph: it fills the
    // edited outline instead.
    const QImage imageLayer = glyphCoverage(shown, ppem, ppem / 2, 3 * ppem / 2, cell, ShowImage | ShowGrayScale);
    EXPECT_LT(compare(imageLayer, squashed, &other).share(), differingShareBound);
    other.save(pictureFile(QStringLiteral("edited-R-image-layer-%1px.png").arg(ppem)));
}

// Glyphs whose stored 'glyf' box disagrees with their points are drawn where
// their points are, as FreeType draws them (the origin at the stored xMin
// minus the bearing); the box stays the file's business.
TEST(GlyphPicture, StaleStoredBoxesAreDrawnWhereThePointsAre)
{
    QTemporaryDir dir(QDir::current().filePath(QStringLiteral("stale-box-XXXXXX")));
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("stale-box.ttf")).toStdString();
    ASSERT_TRUE(vorna::test::writeFile(path, stale_box::font()));
    auto file = openFontFile(path);
    ASSERT_NE(file, nullptr);
    const std::vector<stale_box::Glyph> glyphs = stale_box::glyphs();
    for (unsigned g = 1; g <= glyphs.size(); ++g) {
        const stale_box::Glyph& stored = glyphs[g - 1];
        SCOPED_TRACE(testing::Message() << "glyph " << g << ", stored xMin " << stored.storedXMin << ", lsb "
                                        << stored.lsb);
        QZEBffCharacter glyph;
        glyph.setFontInfo(file.get(), 0);
        glyph.setCharInfo(g);
        ASSERT_EQ(glyph.status, 0);
        // One pixel per font unit: the outline's points are the stored ones.
        glyph.setPixelSize(1000, 1000);
        glyph.setTransform(0, 0, 1000, 1000);
        glyph.updateOutline();
        ASSERT_NE(glyph.outline, nullptr);
        EXPECT_FLOAT_EQ(float(pxb_xmin(glyph.outline->buffer())), float(stale_box::realXMin(stored)));
        for (int ppem : {48, 96}) {
            const QSize cell(2 * ppem, 2 * ppem);
            const int x = ppem / 2, y = 3 * ppem / 2;
            const QImage ours = glyphCoverage(glyph, ppem, x, y, cell, ShowFilled | ShowImage | ShowAntialiased);
            const QImage theirs = freeTypeCoverage(path, 0, g, ppem, x, y, cell);
            ASSERT_FALSE(theirs.isNull());
            QImage strip;
            const Comparison c = compare(ours, theirs, &strip);
            strip.save(pictureFile(QStringLiteral("stale-box-%1-%2px.png").arg(g).arg(ppem)));
            EXPECT_GT(c.inked, 0);
            EXPECT_LT(c.share(), differingShareBound) << "at " << ppem << " ppem";
        }
    }
}

// Installed fonts that ship glyphs with stale boxes: Liberation Sans stores
// xMin 178 for U+25D5, whose points begin at 0; DejaVu Sans Mono is off by
// one unit for U+01C0.
TEST(GlyphPicture, ShippedGlyphsWithStaleBoxesMatchFreeType)
{
    const struct {
        const char* font;
        uint32_t code;
    } shipped[] = {{"LiberationSans-Regular.ttf", 0x25D5}, {"DejaVuSansMono.ttf", 0x01C0}};
    for (const auto& s : shipped) {
        SCOPED_TRACE(s.font);
        const std::string path = vorna::test::fontPath(s.font);
        auto file = openFontFile(path);
        ASSERT_NE(file, nullptr);
        const int g = file->mainNode(0)->glyphOfCode(s.code);
        ASSERT_GT(g, 0);
        QZEBffCharacter glyph;
        glyph.setFontInfo(file.get(), 0);
        glyph.setCharInfo(unsigned(g));
        ASSERT_EQ(glyph.status, 0);
        for (int ppem : {24, 96}) {
            const QSize cell(2 * ppem, 2 * ppem);
            const int x = ppem / 2, y = 3 * ppem / 2;
            const QImage ours = glyphCoverage(glyph, ppem, x, y, cell, ShowFilled | ShowImage | ShowAntialiased);
            const QImage theirs = freeTypeCoverage(path, 0, unsigned(g), ppem, x, y, cell);
            ASSERT_FALSE(theirs.isNull());
            QImage strip;
            const Comparison c = compare(ours, theirs, &strip);
            strip.save(pictureFile(QStringLiteral("shipped-stale-box-%1-%2px.png").arg(s.code, 4, 16, QLatin1Char('0')).arg(ppem)));
            EXPECT_GT(c.inked, 0);
            EXPECT_LT(c.share(), differingShareBound) << "at " << ppem << " ppem";
        }
    }
}

TEST(GlyphPicture, CellBoxMetricsAndBearingLinesLightTheStrokersPixelsAtEveryOffset)
{
    // The box, the dashed baselines and metrics lines and the bearing lines
    // of a glyph drawn straight onto an image (filled as runs of pixels)
    // against the same drawing recorded and played back (stroked): at
    // fractional origins and scales, near the canvas border and inside,
    // dashed lines drawn rightwards and upwards (the vertical baseline).
    auto file = openFontFile(vorna::test::fontPath("NotoSansCJK-Regular.ttc"));
    ASSERT_NE(file, nullptr);
    QZEBffCharacter glyph;
    glyph.setFontInfo(file.get(), 1);
    glyph.setCharInfo(2000);
    glyph.setShowFlags(ShowCharBox | ShowAscender | ShowDescender | ShowTypoAscender | ShowTypoDescender
                       | ShowWinAscender | ShowWinDescender | ShowHorizontalBearings | ShowVerticalBearings);
    const QSize size(200, 260);
    int compared = 0;
    for (double y : {150.5, 151.0, 60.25}) {
        for (double x : {0.0, 0.25, 0.5, 0.75, 13.5, 40.3}) {
            for (double scale : {20.25, 33.5, 47.5, 61.0}) {
                SCOPED_TRACE(QStringLiteral("y %1, x %2, scale %3").arg(y).arg(x).arg(scale).toStdString());
                glyph.setTransform(x + 2.5, y - x / 3, scale, scale);
                QImage direct(size, QImage::Format_ARGB32_Premultiplied);
                direct.fill(Qt::white);
                QPainter painter(&direct);
                glyph.draw(&painter, QPalette(), nullptr);
                painter.end();
                QPicture recorded;
                QPainter recorder(&recorded);
                glyph.draw(&recorder, QPalette(), nullptr);
                recorder.end();
                QImage played(size, QImage::Format_ARGB32_Premultiplied);
                played.fill(Qt::white);
                QPainter player(&played);
                recorded.play(&player);
                player.end();
                EXPECT_TRUE(direct == played);
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, 72);
}
