// Glyphs edited through the font interface on a freshly opened font, as a
// tool does it: nothing in the tree opened before the edit. The edit must be
// saved (checked with FreeType, fontTools and OTS), glyphs moved by removed
// rows and new glyphs must be drawn from their own outline, and the glyph row
// path of a CFF font must name a row that exists.
#include "tables/metric_fixtures.h"

#include "app/freetypeLibrary.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffSelection.h"
#include "fontfile/QZEBffOTFGlyphStore.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphrepo/QZEBffKGLNode.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "glyphrepo/tth_encode.h"
#include "glyphmodel/QZEBffBezierOutline.h"
#include "glyphmodel/QZEBffQSplineOutline.h"
#include "outline/pxb_buffer.h"

#include <QFileInfo>
#include <QImage>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace tables_test;

namespace {

enum class Source { TestFont, Data, Path };

struct FreshCase {
    const char* label;
    const char* font;  // a test font, a file of tests/glyphrepo/data, or an absolute path
    Source source;
    const char* glyphList;  // below /OTF
    int unitsPerEm;
    bool sanitized;  // OTS must accept the saved font
    // Code of the glyph the tests edit and remove; the next code's glyph
    // follows it. A glyph of straight lines (its points survive the edit
    // one for one) that no glyph uses as a component (removing one of those
    // is refused).
    unsigned firstCode;
};

const FreshCase kFreshCases[] = {
    {"DejaVuSans", "DejaVuSans.ttf", Source::TestFont, "glyf/List", 2048, true, 0x23},
    {"NameKeyedCff", "small-cff.otf", Source::Data, "CFF /GlyphInfo", 1000, false, 0x41},
    // A real name-keyed CFF font, where the set-up installs TeX Gyre.
    {"TeXGyreHeros", "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreheros-regular.otf", Source::Path,
     "CFF /GlyphInfo", 1000, false, 0x41},
};

std::unique_ptr<OpenFont> openFresh(const FreshCase& c)
{
    if (!freetypeLibrary)
        FT_Init_FreeType(&freetypeLibrary);
    tthInstallGlyphEncoder();
    registerTableNodes();
    registerGlyphRepositoryNodes();
    if (c.source == Source::TestFont)
        return OpenFont::copyOf(c.font);
    QFile source(c.source == Source::Path
                     ? QString::fromLatin1(c.font)
                     : QString::fromStdString(vorna::test::sourcePath(std::string("tests/glyphrepo/data/") + c.font)));
    if (!source.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray all = source.readAll();
    return std::make_unique<OpenFont>(std::vector<uint8_t>(all.begin(), all.end()), "font.otf");
}

// FreeType's unscaled box and advance of a glyph in a file.
struct FreeTypeGlyph {
    long advance = -1;
    long xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    int points = -1;
};

FreeTypeGlyph freeTypeGlyph(const QString& path, unsigned glyph)
{
    FreeTypeGlyph out;
    FT_Face face = nullptr;
    if (FT_New_Face(freetypeLibrary, path.toLocal8Bit().constData(), 0, &face) != 0)
        return out;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
        out.advance = face->glyph->metrics.horiAdvance;
        out.points = face->glyph->outline.n_points;
        FT_BBox box;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        out.xMin = box.xMin;
        out.xMax = box.xMax;
        out.yMin = box.yMin;
        out.yMax = box.yMax;
    }
    FT_Done_Face(face);
    return out;
}

// fontTools' box of a glyph's points, drawn through its glyph set (control
// points included, as FreeType's box).
std::string fontToolsBounds(const QString& path, unsigned glyph)
{
    const std::string name = "f.getGlyphName(" + std::to_string(glyph) + ")";
    return fontTools(path, "(lambda s, p: (s[" + name +
                               "].draw(p), tuple(int(round(v)) for v in p.bounds))[1])(f.getGlyphSet(), "
                               "__import__('fontTools.pens.boundsPen', fromlist=['ControlBoundsPen']).ControlBoundsPen(None))");
}

std::string boundsText(long xMin, long yMin, long xMax, long yMax)
{
    return "(" + std::to_string(xMin) + ", " + std::to_string(yMin) + ", " + std::to_string(xMax) + ", " +
           std::to_string(yMax) + ")";
}

// The repository's outline of a glyph moved right by dx, in the outline
// class of the font's kind, as the glyph editor hands it over.
std::unique_ptr<QZEBffOutline> movedOutline(QZEBffOTFGlyphStore* store, int glyph, float dx, double advance,
                                            int unitsPerEm)
{
    std::vector<float> x(30000), y(30000);
    std::vector<int16_t> kinds(30000);
    int16_t count = 0;
    if (!store->glyphPoints(glyph, 30000, &count, x.data(), y.data(), kinds.data()) || count <= 0)
        return nullptr;
    for (int i = 0; i < count; ++i)
        x[size_t(i)] += dx;
    const float left = *std::min_element(x.begin(), x.begin() + count);
    if (store->outlineType() == 1)
        return std::make_unique<QZEBffQSplineOutline>(count, x.data(), y.data(), kinds.data(), advance, left,
                                                      unitsPerEm);
    return std::make_unique<QZEBffBezierOutline>(count, x.data(), y.data(), kinds.data(), advance, left, unitsPerEm);
}

struct DrawnGlyph {
    std::vector<float> x, y;
    QImage image;
    double dx = 0, dy = 0;
};

DrawnGlyph drawn(QZEBffOTF* file, unsigned glyph)
{
    DrawnGlyph out;
    std::unique_ptr<QZEBffOutline> outline(file->glyphOutline(0, int(glyph), 0, 0, 1.0, 1.0, 0));
    if (outline) {
        PXB_BUFFER* b = outline->buffer();
        out.x.assign(pxb_x_coords(b), pxb_x_coords(b) + pxb_point_count(b));
        out.y.assign(pxb_y_coords(b), pxb_y_coords(b) + pxb_point_count(b));
    }
    std::unique_ptr<QImage> image(file->glyphImage(0, glyph, 40, 40, 1.0, 1.0, 0x4, &out.dx, &out.dy));
    if (image)
        out.image = *image;
    return out;
}

class FreshFontEdit : public ::testing::TestWithParam<FreshCase>
{
protected:
    void SetUp() override
    {
        if (GetParam().source == Source::Path && !QFileInfo::exists(QString::fromLatin1(GetParam().font)))
            GTEST_SKIP() << GetParam().font << " is not installed";
        font = openFresh(GetParam());
        ASSERT_TRUE(font && font->file);
        file = font->file.get();
        main = file->mainNode(0);
        ASSERT_NE(main, nullptr);
        glyphA = main->glyphOfCode(GetParam().firstCode);
        glyphB = main->glyphOfCode(GetParam().firstCode + 1);
        ASSERT_GT(glyphA, 0);
        ASSERT_GT(glyphB, 1);
    }

    std::unique_ptr<OpenFont> font;
    QZEBffOTF* file = nullptr;
    QZEBffOTFMainNode* main = nullptr;
    int glyphA = -1, glyphB = -1;
};

TEST_P(FreshFontEdit, OutlineSetBeforeAnyNodeIsOpenedIsSaved)
{
    const FreshCase& c = GetParam();
    const unsigned g = unsigned(glyphA);
    const FreeTypeGlyph before = freeTypeGlyph(font->path, g);
    const FreeTypeGlyph neighbour = freeTypeGlyph(font->path, g + 1);
    ASSERT_GT(before.points, 0);
    QZEBffOTFGlyphStore* store = main->glyphStore();
    ASSERT_NE(store, nullptr);
    auto* node = dynamic_cast<QZEBffKGLNode*>(store);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->isLoaded()) << "the glyph node was opened before the edit";

    constexpr int dx = 37;
    auto outline = movedOutline(store, int(g), float(dx), double(before.advance), c.unitsPerEm);
    ASSERT_TRUE(outline);
    ASSERT_TRUE(file->setOutline(0, g, outline.get()));
    file->store();
    ASSERT_EQ(file->lastWriteStatus(), SFNT_OK);
    EXPECT_FALSE(node->isChanged());
    EXPECT_FALSE(file->changedFlag);

    const FreeTypeGlyph after = freeTypeGlyph(font->path, g);
    EXPECT_EQ(after.points, before.points);
    EXPECT_EQ(after.xMin, before.xMin + dx);
    EXPECT_EQ(after.xMax, before.xMax + dx);
    EXPECT_EQ(after.yMin, before.yMin);
    EXPECT_EQ(after.yMax, before.yMax);
    // The glyph next to it is untouched.
    EXPECT_EQ(freeTypeGlyph(font->path, g + 1).xMin, neighbour.xMin);
    EXPECT_EQ(freeTypeGlyph(font->path, g + 1).points, neighbour.points);

    SKIP_WITHOUT_FONTTOOLS();
    EXPECT_EQ(fontToolsBounds(font->path, g), boundsText(before.xMin + dx, before.yMin, before.xMax + dx, before.yMax));
    if (!c.sanitized)
        return;
    // The whole TrueType font as an independent sanitizer sees it.
    const std::string ots = "ots-sanitize '" + font->path.toStdString() + "' >/dev/null 2>&1";
    if (std::system("command -v ots-sanitize >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(ots.c_str()), 0) << "OTS rejects the saved font";
    }
}

TEST_P(FreshFontEdit, GlyphsMovedByRemovedRowsAndNewGlyphsAreDrawnFromTheirOwnOutline)
{
    const FreshCase& c = GetParam();
    const DrawnGlyph b = drawn(file, unsigned(glyphB));
    const DrawnGlyph notdef = drawn(file, 0);
    ASSERT_FALSE(b.x.empty());
    ASSERT_FALSE(b.image.isNull());

    const QByteArray listPath = QByteArray("/OTF/") + c.glyphList;
    auto* list = qobject_cast<QZEBffList*>(file->findNode(listPath.constData()));
    ASSERT_NE(list, nullptr);
    const unsigned count = list->count();
    const unsigned before = unsigned(glyphB - 1);
    list->remove(QZEBffSelection(list->nodePath().constData(), before, before), 1, true);
    ASSERT_EQ(file->glyphCount(0), int(count - 1));

    // The second glyph now stands where the glyph before it stood, and is
    // drawn as itself before any save.
    const DrawnGlyph moved = drawn(file, before);
    EXPECT_EQ(moved.x, b.x);
    EXPECT_EQ(moved.y, b.y);
    EXPECT_TRUE(moved.image == b.image) << "the image of another glyph";
    EXPECT_EQ(moved.dx, b.dx);
    EXPECT_EQ(moved.dy, b.dy);

    // A new glyph is a copy of glyph 0 (empty in some fonts): its outline is
    // the repository's, and the saved file has no image of it yet.
    ASSERT_TRUE(file->newGlyph(0));
    const unsigned added = count - 1;
    const DrawnGlyph copy = drawn(file, added);
    EXPECT_EQ(copy.x.size(), notdef.x.size());
    EXPECT_TRUE(copy.image.isNull());
}

INSTANTIATE_TEST_SUITE_P(Fonts, FreshFontEdit, ::testing::ValuesIn(kFreshCases),
                         [](const ::testing::TestParamInfo<FreshCase>& info) { return std::string(info.param.label); });

TEST(FreshFontGlyphPaths, GlyphRowPathNamesARowThatExists)
{
    for (const FreshCase& c : kFreshCases) {
        SCOPED_TRACE(c.label);
        if (c.source == Source::Path && !QFileInfo::exists(QString::fromLatin1(c.font)))
            continue;
        auto font = openFresh(c);
        ASSERT_TRUE(font && font->file);
        QZEBffOTF* file = font->file.get();
        const std::string path = file->glyphNodePath(0, 2);
        EXPECT_EQ(path, std::string("/OTF/") + c.glyphList + "#2");
        EXPECT_NE(file->findNode(path.c_str()), nullptr);
        int fontIndex = -1, glyph = -1;
        file->parseGlyphNodePath(path.c_str(), &fontIndex, &glyph);
        EXPECT_EQ(fontIndex, 0);
        EXPECT_EQ(glyph, 2);
    }
}

} // namespace
