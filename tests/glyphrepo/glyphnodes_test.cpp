// The 'glyf' and 'loca' table nodes on a real font: the glyph list and its
// "glyphData", unedited saves, an edited outline saved and read back, the
// 'loca' rows, and the failures that must keep the user's edits.
#include "tables/metric_fixtures.h"

#include "datatree/QZEBffList.h"
#include "datatree/QZEBffSelection.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphrepo/QZEBffKGLGlyfList.h"
#include "glyphrepo/QZEBffKGLLocaNode.h"
#include "glyphrepo/QZEBffKGLNode.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "glyphrepo/kgl_glyphs.h"
#include "glyphrepo/kgl_repository.h"
#include "glyphrepo/tth_encode.h"
#include "glyphmodel/QZEBffQSplineOutline.h"
#include "glyphview/outline_limits_font.h"
#include "support/MessageCapture.h"
#include "tables/QZEBffGlyfCompositeStruct.h"
#include "tables/QZEBffGlyfSimpleStruct.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace tables_test;

namespace {

constexpr const char* kFont = "DejaVuSans.ttf";

std::unique_ptr<OpenFont> openDejaVu(bool withEncoder = true)
{
    if (withEncoder)
        tthInstallGlyphEncoder();
    registerTableNodes();
    registerGlyphRepositoryNodes();
    return OpenFont::copyOf(kFont);
}

QZEBffKGLNode* glyfNode(QZEBffNode* file)
{
    return qobject_cast<QZEBffKGLNode*>(file->findNode("/OTF/glyf"));
}

QZEBffList* listAt(QZEBffNode* file, const char* path)
{
    return qobject_cast<QZEBffList*>(file->findNode(path));
}

// The outline of a glyph as the font object sees it, moved right by dx.
std::unique_ptr<QZEBffQSplineOutline> shiftedOutline(QZEBffKGLNode* node, int glyph, float dx)
{
    std::vector<float> x(30000), y(30000);
    std::vector<int16_t> kinds(30000);
    int16_t count = 0;
    if (!node->glyphPoints(glyph, 30000, &count, x.data(), y.data(), kinds.data()) || count <= 0)
        return nullptr;
    for (int i = 0; i < count; ++i)
        x[size_t(i)] += dx;
    // The bearing moves with the outline: the encoder places a glyph's xMin
    // on its left side bearing.
    const float lsb = *std::min_element(x.begin(), x.begin() + count);
    return std::make_unique<QZEBffQSplineOutline>(count, x.data(), y.data(), kinds.data(), 1000.0, lsb, 2048);
}

// Index of the first composite glyph, the first simple glyph with points,
// and the first empty glyph of the list.
struct GlyphKinds {
    int composite = -1, simple = -1, empty = -1;
};

GlyphKinds findGlyphKinds(QZEBffList* list)
{
    GlyphKinds kinds;
    for (unsigned i = 0; i < list->count() && (kinds.composite < 0 || kinds.simple < 0 || kinds.empty < 0); ++i) {
        list->selectElement(i);
        const int contours = QZEBff::integerAt(list, "numberOfContours");
        const bool hasData = list->findNode("glyphData") != nullptr;
        if (contours < 0 && kinds.composite < 0)
            kinds.composite = int(i);
        else if (contours > 0 && kinds.simple < 0)
            kinds.simple = int(i);
        else if (!hasData && kinds.empty < 0)
            kinds.empty = int(i);
    }
    return kinds;
}

} // namespace

// Runs before any test installs the glyph encoder: without it an edited
// glyph cannot be encoded, so the save fails. The font file, the edit and
// the changed flag must all survive.
TEST(GlyphNodes, FailedSaveKeepsTablesAndEdits)
{
    auto font = openDejaVu(false);
    ASSERT_TRUE(font);
    const QByteArray glyf = tableBytes(font->path, "glyf");
    const QByteArray loca = tableBytes(font->path, "loca");
    QZEBffKGLNode* node = glyfNode(font->file.get());
    ASSERT_NE(node, nullptr);
    QZEBffList* list = listAt(font->file.get(), "/OTF/glyf/List");
    ASSERT_NE(list, nullptr);
    const int glyph = findGlyphKinds(list).simple;
    auto outline = shiftedOutline(node, glyph, 10);
    ASSERT_TRUE(outline);
    ASSERT_TRUE(node->setGlyphOutline(glyph, outline.get()));
    QZEBffList* locaList = listAt(font->file.get(), "/OTF/loca/List");
    ASSERT_NE(locaList, nullptr);
    ASSERT_TRUE(locaList->selectElement(unsigned(glyph)));
    if (QZEBff::integerAt(locaList, "Length") > 0)
        GTEST_SKIP() << "the glyph encoder is installed already";

    vorna::test::MessageCapture messages;
    font->file->store();
    EXPECT_NE(font->file->lastWriteStatus(), SFNT_OK);
    EXPECT_TRUE(messages.contains(
        "[ERROR] Intern to extern conversion of 'glyf' and 'loca' tables failed with error code 7006."));
    EXPECT_TRUE(node->isChanged());
    ASSERT_NE(node->repository(), nullptr);
    EXPECT_EQ(node->findEditedGlyph(-1, 1), glyph);
    EXPECT_EQ(tableBytes(font->path, "glyf"), glyf);
    EXPECT_EQ(tableBytes(font->path, "loca"), loca);
}

TEST(GlyphNodes, GlyphListShowsHeadersAndGlyphData)
{
    auto font = openDejaVu();
    ASSERT_TRUE(font);
    QZEBffKGLNode* node = glyfNode(font->file.get());
    ASSERT_NE(node, nullptr);
    QZEBffList* list = listAt(font->file.get(), "/OTF/glyf/List");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(int(list->count()), font->integer("/OTF/maxp/Struct/numGlyphs"));
    EXPECT_EQ(node->outlineType(), KGL_SOURCE_GLYF);

    const GlyphKinds kinds = findGlyphKinds(list);
    ASSERT_GE(kinds.simple, 0);
    ASSERT_GE(kinds.composite, 0);
    ASSERT_GE(kinds.empty, 0);

    // Simple, then composite, then empty, then simple again: the child is
    // replaced by class and dropped for a glyph without outline data.
    struct Case {
        int glyph;
        const char* dataClass;
    };
    const Case cases[] = {
        {kinds.simple, "QZEBffGlyfSimpleStruct"},
        {kinds.composite, "QZEBffGlyfCompositeStruct"},
        {kinds.empty, nullptr},
        {kinds.simple, "QZEBffGlyfSimpleStruct"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glyph);
        ASSERT_TRUE(list->selectElement(unsigned(c.glyph)));
        QZEBffNode* data = list->findNode("glyphData");
        if (!c.dataClass) {
            EXPECT_EQ(data, nullptr);
            EXPECT_EQ(QZEBff::integerAt(list, "numberOfContours"), 0);
            continue;
        }
        ASSERT_NE(data, nullptr);
        EXPECT_STREQ(data->metaObject()->className(), c.dataClass);
        EXPECT_LE(QZEBff::integerAt(list, "xMin"), QZEBff::integerAt(list, "xMax"));
    }

    // The simple glyph's structure agrees with its header.
    ASSERT_TRUE(list->selectElement(unsigned(kinds.simple)));
    const int contours = QZEBff::integerAt(list, "numberOfContours");
    EXPECT_EQ(QZEBff::integerAt(list, "glyphData/numberOfContours"), contours);
    auto* contourList = listAt(list, "glyphData/Contours");
    ASSERT_NE(contourList, nullptr);
    EXPECT_EQ(int(contourList->count()), contours);
    auto* points = listAt(list, "glyphData/Points");
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(int(points->count()), QZEBff::integerAt(list, "glyphData/numberOfPoints"));

    // Storing the loaded row (as a save does) leaves everything readable.
    list->store();
    EXPECT_EQ(QZEBff::integerAt(list, "glyphData/numberOfContours"), contours);
    EXPECT_FALSE(node->isChanged());
}

TEST(GlyphNodes, UnchangedSaveKeepsGlyfAndLocaBytes)
{
    auto font = openDejaVu();
    ASSERT_TRUE(font);
    const QByteArray glyf = tableBytes(font->path, "glyf");
    const QByteArray loca = tableBytes(font->path, "loca");
    ASSERT_FALSE(glyf.isEmpty());
    QZEBffList* list = listAt(font->file.get(), "/OTF/glyf/List");
    ASSERT_NE(list, nullptr);
    list->selectElement(3);
    ASSERT_NE(listAt(font->file.get(), "/OTF/loca/List"), nullptr);
    font->save();
    EXPECT_EQ(tableBytes(font->path, "glyf"), glyf);
    EXPECT_EQ(tableBytes(font->path, "loca"), loca);
}

TEST(GlyphNodes, EditedOutlineIsSavedAndReadBack)
{
    // The glyph and its box are found in another copy: the edit is made on a
    // font whose glyph list was never opened, as a tool edits it.
    unsigned glyph = 0;
    int xMin = 0, xMax = 0, count = 0;
    {
        auto probe = openDejaVu();
        ASSERT_TRUE(probe);
        QZEBffList* list = listAt(probe->file.get(), "/OTF/glyf/List");
        ASSERT_NE(list, nullptr);
        const GlyphKinds kinds = findGlyphKinds(list);
        ASSERT_GE(kinds.simple, 0);
        glyph = unsigned(kinds.simple);
        list->selectElement(glyph);
        xMin = QZEBff::integerAt(list, "xMin");
        xMax = QZEBff::integerAt(list, "xMax");
        count = int(list->count());
    }
    auto font = openDejaVu();
    ASSERT_TRUE(font);
    auto* main = font->file->mainNode(0);
    ASSERT_NE(main, nullptr);
    auto* node = qobject_cast<QZEBffKGLNode*>(main->kglNode());
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->isLoaded());

    auto outline = shiftedOutline(node, int(glyph), 10);
    ASSERT_TRUE(outline);
    ASSERT_TRUE(node->setGlyphOutline(int(glyph), outline.get()));
    EXPECT_TRUE(node->isChanged());
    EXPECT_EQ(node->findEditedGlyph(int(glyph), 0), int(glyph));
    // Setting the same outline again is no change.
    EXPECT_TRUE(node->setGlyphOutline(int(glyph), outline.get()));

    // The 'loca' row of an edited glyph: offset 0, the encoded length.
    QZEBffList* loca = listAt(font->file.get(), "/OTF/loca/List");
    ASSERT_NE(loca, nullptr);
    ASSERT_TRUE(loca->selectElement(glyph));
    EXPECT_EQ(QZEBff::integerAt(loca, "Offset"), 0);
    EXPECT_GT(QZEBff::integerAt(loca, "Length"), 0);

    font->save();
    // The node re-reads what it wrote: the edit is now the stored outline.
    EXPECT_FALSE(node->isChanged());
    EXPECT_EQ(node->findEditedGlyph(-1, 1), -1);

    auto reopened = font->reopen();
    ASSERT_TRUE(reopened);
    QZEBffList* again = listAt(reopened.get(), "/OTF/glyf/List");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(int(again->count()), count);
    ASSERT_TRUE(again->selectElement(glyph));
    EXPECT_EQ(QZEBff::integerAt(again, "xMin"), xMin + 10);
    EXPECT_EQ(QZEBff::integerAt(again, "xMax"), xMax + 10);
    ASSERT_TRUE(again->selectElement(glyph + 1));
    QZEBffList* locaAgain = listAt(reopened.get(), "/OTF/loca/List");
    ASSERT_NE(locaAgain, nullptr);
    EXPECT_EQ(int(locaAgain->count()), count);
}

TEST(GlyphNodes, RevertAndBadGlyphIndices)
{
    auto font = openDejaVu();
    ASSERT_TRUE(font);
    QZEBffKGLNode* node = glyfNode(font->file.get());
    ASSERT_NE(node, nullptr);
    QZEBffList* list = listAt(font->file.get(), "/OTF/glyf/List");
    ASSERT_NE(list, nullptr);
    const int glyph = findGlyphKinds(list).simple;
    ASSERT_GE(glyph, 0);
    const int count = int(kglGlyphCount(node->repository()));
    vorna::test::MessageCapture messages;
    // Reverting a glyph without edit changes nothing.
    EXPECT_TRUE(node->revertGlyph(glyph));
    EXPECT_FALSE(node->isChanged());
    EXPECT_FALSE(node->revertGlyph(count));
    EXPECT_TRUE(messages.contains("[ERROR] kglRevertGlyph() failed with error code 1."));
    auto outline = shiftedOutline(node, glyph, 0);
    ASSERT_TRUE(outline);
    EXPECT_FALSE(node->setGlyphOutline(count, outline.get()));
    EXPECT_TRUE(messages.contains("[ERROR] kglSetPxb() failed with error code 1."));
    EXPECT_FALSE(node->isChanged());

    ASSERT_TRUE(node->setGlyphOutline(glyph, outline.get()));
    EXPECT_TRUE(node->revertGlyph(glyph));
    EXPECT_EQ(node->findEditedGlyph(-1, 1), -1);

    int16_t points = 5;
    float x[4], y[4];
    int16_t kinds[4];
    EXPECT_FALSE(node->glyphPoints(glyph, 4, &points, x, y, kinds));
    EXPECT_EQ(points, 0);
}

// The repository gives the outline of a glyph whole or not at all: a
// composite that nests deeper than the repository follows, or a tree beyond
// the points an outline holds, gives no points rather than a cut outline
// that would be shown as the glyph.
TEST(GlyphNodes, GlyphPointsAreWholeOrNone)
{
    registerTableNodes();
    registerGlyphRepositoryNodes();
    QTemporaryDir dir(QDir::current().filePath(QStringLiteral("outline-limits-XXXXXX")));
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("limits.ttf"));
    ASSERT_TRUE(vorna::test::writeFile(path.toStdString(), outline_limits::font()));
    std::unique_ptr<QZEBffOTF> file = open(path);
    ASSERT_NE(file, nullptr);
    QZEBffKGLNode* node = glyfNode(file.get());
    ASSERT_NE(node, nullptr);
    const struct {
        const char* what;
        int glyph;
        int points;   // -1: none to be had
    } cases[] = {
        {"the square", 1, 5},
        {"nested 32 levels", 1 + 32, 5},
        {"nested 33 levels", 1 + 33, -1},
        {"nested 40 levels", 1 + outline_limits::deepestNesting, -1},
        {"30,010 points", 2 + outline_limits::deepestNesting, -1},
        {"2^16 squares", 2 + outline_limits::deepestNesting + outline_limits::doublingLevels, -1},
    };
    std::vector<float> x(30000), y(30000);
    std::vector<int16_t> kinds(30000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int16_t count = -5;
        EXPECT_EQ(node->glyphPoints(c.glyph, 30000, &count, x.data(), y.data(), kinds.data()), c.points >= 0);
        EXPECT_EQ(count, std::max(c.points, 0));
    }
}

// Removing glyph rows changes the glyph list as a whole: 'maxp' and the
// 'loca' rows follow; a range beyond the last glyph stops at the last one.
TEST(GlyphNodes, RemovingRowsKeepsMaxpAndLocaInStep)
{
    auto font = openDejaVu();
    ASSERT_TRUE(font);
    QZEBffList* list = listAt(font->file.get(), "/OTF/glyf/List");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(listAt(font->file.get(), "/OTF/loca/List"), nullptr);
    const unsigned count = list->count();
    ASSERT_GT(count, 10u);

    struct Case {
        unsigned first, last, removed;
    };
    const Case cases[] = {
        {5, 7, 3},
        {count - 5, count + 20, 2},  // count is 3 lower by now
    };
    unsigned expected = count;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        list->remove(QZEBffSelection("/OTF/glyf/List", c.first, c.last), 1, true);
        expected -= c.removed;
        EXPECT_EQ(list->count(), expected);
        EXPECT_EQ(unsigned(font->integer("/OTF/maxp/Struct/numGlyphs")), expected);
        QZEBffList* loca = listAt(font->file.get(), "/OTF/loca/List");
        ASSERT_NE(loca, nullptr);
        EXPECT_EQ(loca->count(), expected);
    }
    EXPECT_TRUE(glyfNode(font->file.get())->isChanged());
}

// Composites refer to their components by glyph index. Removing rows moves
// the references past them down; a glyph that another glyph uses as a
// component is not removed. Checked on the saved font with OTS and, by glyph
// name, with fontTools.
TEST(GlyphNodes, RemovingRowsRenumbersComponents)
{
    auto font = openDejaVu();
    ASSERT_TRUE(font);
    const QString original = QString::fromStdString(vorna::test::fontPath(kFont));
    QZEBffList* list = listAt(font->file.get(), "/OTF/glyf/List");
    ASSERT_NE(list, nullptr);
    const unsigned count = list->count();

    // 'quotedbl' to 'dollar' are no one's components; every composite of
    // the font lies past them.
    list->remove(QZEBffSelection("/OTF/glyf/List", 5, 7), 1, true);
    EXPECT_EQ(list->count(), count - 3);
    // 'exclam' (4) is a component of other glyphs: refused, nothing changes.
    {
        vorna::test::MessageCapture messages;
        list->remove(QZEBffSelection("/OTF/glyf/List", 3, 4), 1, true);
        EXPECT_EQ(list->count(), count - 3);
        const QStringList refused = messages.lines().filter("[ERROR] Cannot remove glyph 4 because glyph ");
        EXPECT_EQ(refused.size(), 1) << messages.lines().join("\n").toStdString();
        EXPECT_TRUE(refused.value(0).endsWith(" uses it as a component."));
    }
    font->save();

    const std::string saved = font->path.toStdString();
    const std::string sanitized = saved + ".ots";
    EXPECT_EQ(std::system(("ots-sanitize '" + saved + "' '" + sanitized + "' >/dev/null 2>&1").c_str()), 0);
    std::remove(sanitized.c_str());
    const std::string python = pythonWithFontTools();
    ASSERT_FALSE(python.empty()) << "no python3 with fontTools";
    const std::string script = vorna::test::sourcePath("tests/glyphrepo/composites_fonttools.py");
    const std::string command = python + " '" + script + "' '" + original.toStdString() + "' '" + saved + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// A bitmap-only font: an empty 'glyf' and a 'loca' of one offset for 1326
// glyphs. Read as FreeType and fontTools read it: the glyphs without an
// offset are empty, with a warning instead of a failed table.
TEST(GlyphNodes, ShortLocaOfBitmapFontGivesEmptyGlyphs)
{
    const std::string installed = vorna::test::fontPath("terminus-normal.otb");
    ASSERT_FALSE(installed.empty()) << "fonts-terminus-otb is not installed";
    QFile source(QString::fromStdString(installed));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray all = source.readAll();
    registerGlyphRepositoryNodes();
    vorna::test::MessageCapture messages;
    OpenFont font(std::vector<uint8_t>(all.begin(), all.end()), "font.otf");
    ASSERT_TRUE(font.file);
    ASSERT_EQ(tableBytes(font.path, "glyf").size(), 0);
    ASSERT_EQ(tableBytes(font.path, "loca").size(), 2);
    const int glyphs = font.integer("/OTF/maxp/Struct/numGlyphs");
    ASSERT_GT(glyphs, 1);

    QZEBffList* list = listAt(font.file.get(), "/OTF/glyf/List");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(int(list->count()), glyphs);
    EXPECT_EQ(int(kglGlyphCount(glyfNode(font.file.get())->repository())), glyphs);
    for (unsigned glyph : {0u, 1u, unsigned(glyphs) / 2, unsigned(glyphs) - 1}) {
        SCOPED_TRACE(glyph);
        ASSERT_TRUE(list->selectElement(glyph));
        EXPECT_EQ(QZEBff::integerAt(list, "numberOfContours"), 0);
        EXPECT_EQ(list->findNode("glyphData"), nullptr);
    }
    EXPECT_EQ(messages.lines().filter("[ERROR]").size(), 0) << messages.lines().join("\n").toStdString();
    EXPECT_TRUE(messages.contains(QString("[WARNING] The 'loca' table holds 1 of the %1 glyph offsets that 'maxp' "
                                          "asks for: the glyphs without an offset are read as empty glyphs.")
                                      .arg(glyphs + 1)))
        << messages.lines().join("\n").toStdString();
}
