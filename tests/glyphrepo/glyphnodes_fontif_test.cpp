// The font interface of the font file node over the glyph repository, on a
// TrueType font (DejaVu Sans) and a name-keyed CFF font: storing, reading
// back and reverting edited outlines, the edited-glyph search, new glyphs,
// 'hmtx' edits reaching the repository and the saved file, and glyph rows
// copied, pasted and grown on the glyph lists.
#include "tables/tables_fixtures.h"

#include "app/freetypeLibrary.h"
#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffSelection.h"
#include "fontfile/QZEBffOTFGlyphStore.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphrepo/QZEBffKGLNode.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "glyphrepo/kgl_cff_font.h"
#include "glyphrepo/kgl_glyphs.h"
#include "glyphrepo/kgl_repository.h"
#include "glyphrepo/tth_encode.h"
#include "support/NodeListings.h"
#include "glyphmodel/QZEBffBezierOutline.h"
#include "glyphmodel/QZEBffQSplineOutline.h"
#include "outline/pxb_buffer.h"
#include "sfnt/sfnt_cmap.h"
#include "support/MessageCapture.h"
#include "support/TestFonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <vector>

using namespace tables_test;
using vorna::test::MessageCapture;

namespace {

// The cff flag alone decides which font openCase opens; the label plays no part in that. A third
// row with cff false would open DejaVu Sans again under another name.
struct FontCase {
    // Becomes the test name's suffix in the instantiation below, so GoogleTest needs it to be
    // unique, non-empty and free of spaces and punctuation.
    const char* label;
    bool cff;
    const char* glyphList;  // below /OTF
};

// The order matters: the tests that take no parameter index this array directly, with 0 for the
// TrueType font and 1 for the CFF font.
const FontCase kCases[] = {
    {"DejaVuSans", false, "glyf/List"},
    {"SmallCff", true, "CFF /GlyphInfo"},
};

// Declared ahead because openCase calls it before its definition further down.
FT_Library testLibrary();

// Reads a data file into memory and builds the font from a copy of those bytes. It registers no
// node classes, so a caller has to do that first. A file that cannot be opened gives null, which
// the callers catch with ASSERT_TRUE.
std::unique_ptr<OpenFont> openData(const char* name)
{
    QFile source(QString::fromStdString(vorna::test::sourcePath(std::string("tests/glyphrepo/data/") + name)));
    if (!source.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray all = source.readAll();
    return std::make_unique<OpenFont>(std::vector<uint8_t>(all.begin(), all.end()), "font.otf");
}

// Does the process-wide set-up before opening, so that the font's tree can be built from the
// registered node classes. The set-up runs again for each font, twice within one test in places,
// so its steps must bear repeating. Null means the data file could not be opened.
std::unique_ptr<OpenFont> openCase(const FontCase& c)
{
    testLibrary();
    tthInstallGlyphEncoder();
    registerTableNodes();
    registerGlyphRepositoryNodes();
    if (!c.cff)
        return OpenFont::copyOf("DejaVuSans.ttf");
    QFile source(QString::fromStdString(vorna::test::sourcePath("tests/glyphrepo/data/small-cff.otf")));
    if (!source.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray all = source.readAll();
    return std::make_unique<OpenFont>(std::vector<uint8_t>(all.begin(), all.end()), "font.otf");
}

// Gives null both when the file has no /OTF node and when the glyph node is of another class. The
// node stays owned by the file.
QZEBffKGLNode* glyphNode(QZEBffNode* file)
{
    auto* main = qobject_cast<QZEBffOTFMainNode*>(file->findNode("/OTF"));
    return main ? qobject_cast<QZEBffKGLNode*>(main->kglNode()) : nullptr;
}

// Gives null when the path is missing or names something other than a list. After a paste or grow
// the tests call this again instead of keeping the earlier pointer.
QZEBffList* listAt(QZEBffNode* file, const QByteArray& path)
{
    return qobject_cast<QZEBffList*>(file->findNode(path.constData()));
}

// Builds the path of one field in one row: list "hmtx/List", row 5 and field "advanceWidth" give
// "/OTF/hmtx/List#5/advanceWidth".
int rowValue(QZEBffNode* file, const char* list, unsigned row, const char* field)
{
    const QByteArray path = QByteArray("/OTF/") + list + "#" + QByteArray::number(row) + "/" + field;
    return QZEBff::integerAt(file, path.constData());
}

// The glyph's stored outline moved right by dx, in the outline class of
// the font's kind.
std::unique_ptr<QZEBffOutline> shiftedOutline(QZEBffKGLNode* node, int glyph, float dx, double advance)
{
    // The size must match the limit handed to glyphPoints below, and that limit must fit the
    // int16_t count, whose largest value is 32767.
    std::vector<float> x(30000), y(30000);
    std::vector<int16_t> kinds(30000);
    int16_t count = 0;
    // An empty glyph is refused along with a failed read, because the next step reads x[0] and
    // needs at least one point.
    if (!node->glyphPoints(glyph, 30000, &count, x.data(), y.data(), kinds.data()) || count <= 0)
        return nullptr;
    // The minimum starts from the shifted first point. With x[0] = 16 and dx = 10 it starts at 26;
    // starting from the unshifted 16 would leave a bearing that no point of the moved outline has.
    float left = x[0] + dx;
    for (int i = 0; i < count; ++i) {
        x[size_t(i)] += dx;
        left = std::min(left, x[size_t(i)]);
    }
    // As the glyph editor hands it over: the left side bearing is the
    // outline's smallest x.
    if (node->outlineType() == KGL_SOURCE_GLYF)
        return std::make_unique<QZEBffQSplineOutline>(count, x.data(), y.data(), kinds.data(), advance, left, 2048);
    // The last argument is the units per em, fixed here at 1000 for the CFF test font and above at
    // 2048 for DejaVu Sans. A font with another em size needs its own value.
    return std::make_unique<QZEBffBezierOutline>(count, x.data(), y.data(), kinds.data(), advance, left, 1000);
}

// What FreeType reads of a glyph in a saved file: the advance and the
// outline's box, unscaled.
struct FaceGlyph {
    // The -1 here and in points marks a face or glyph that could not be loaded, which keeps it
    // apart from a blank glyph with 0 points.
    long advance = -1;
    long xMin = 0, xMax = 0;
    int points = -1;
};

// The process's library, as main sets it up: the font nodes' faces too.
FT_Library testLibrary()
{
    // The library is created once and then shared through the global, so faces opened by the tests
    // and by the font nodes come from the same instance.
    if (!freetypeLibrary)
        FT_Init_FreeType(&freetypeLibrary);
    return freetypeLibrary;
}

// Opens the file on disk afresh at each call, so it sees an edit only after save(). That makes it
// a check of the written bytes, independent of the node tree.
FaceGlyph faceGlyph(const QString& path, unsigned glyph)
{
    FaceGlyph out;
    FT_Face face = nullptr;
    if (FT_New_Face(testLibrary(), path.toLocal8Bit().constData(), 0, &face) != 0)
        return out;
    // Without scaling, the metrics and points come back in font units and can be compared directly
    // with 'hmtx' values.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
        out.advance = face->glyph->metrics.horiAdvance;
        out.points = face->glyph->outline.n_points;
        FT_BBox box;
        // The control box spans all points, including off-curve ones, so it follows a shift of the
        // points exactly without computing curve extremes.
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        out.xMin = box.xMin;
        out.xMax = box.xMax;
    }
    // The glyph slot belongs to the face, so everything wanted from it has to be copied into the
    // result before this call.
    FT_Done_Face(face);
    return out;
}

// A glyph with an outline: 'A' of both fonts.
unsigned glyphA(QZEBffOTF* file)
{
    int count = 0;
    SfntCmapMapItem* table = nullptr;
    int a = 0, b = 0, kind = 0;
    bool hex = false;
    // Glyph 1 is the answer when the encoding cannot be read or has no record for 0x41. In the
    // small CFF font that is 'A' as well.
    unsigned glyph = 1;
    if (file->encodingCodes(0, file->defaultEncoding(0), &count, &table, &a, &b, &kind, &hex))
        for (int i = 0; i < count; ++i)
            if (table[i].code == 0x41)
                glyph = table[i].glyph;
    // The caller owns the table that encodingCodes allocates. If the call left the pointer null,
    // delete[] does nothing.
    delete[] table;
    return glyph;
}

// Each case opens its font: the file and its glyph outline node.
class FontInterface : public ::testing::TestWithParam<FontCase>
{
protected:
    // A fatal failure in here keeps GoogleTest from running the test body, so the bodies use file
    // and node without checking them again.
    void SetUp() override
    {
        font = openCase(GetParam());
        ASSERT_TRUE(font);
        file = font->file.get();
        node = glyphNode(file);
        ASSERT_NE(node, nullptr);
    }

    // Owns the font that file and node below point into; both are valid only while it lives.
    std::unique_ptr<OpenFont> font;
    QZEBffOTF* file = nullptr;
    QZEBffKGLNode* node = nullptr;
};

} // namespace

// Records the glyph's original version, box and metrics, stores a shifted outline, checks each
// view of the glyph, then reverts and compares with the recorded values.
TEST_P(FontInterface, EditedOutlineIsReadBackCountedAndReverted)
{
    const FontCase& c = GetParam();
    const unsigned g = glyphA(file);
    const int version = file->glyphVersionOriginal(0, g);
    double xMin = 0, xMax = 0, lsb = 0;
    file->glyphMetrics(0, int(g), &lsb, nullptr, nullptr, nullptr, &xMin, nullptr, &xMax, nullptr);
    const int advance = rowValue(file, "hmtx/List", g, "advanceWidth");
    // Starting at unsigned(-1) and searching upwards covers the whole font, as the wrapped value
    // comes just before glyph 0. The result -1 means that no glyph is edited.
    EXPECT_EQ(file->glyphChanged(0, unsigned(-1), 1), -1);
    std::unique_ptr<QZEBffOutline> before(file->glyphOutline(0, int(g), 0, 0, 1.0, 1.0, 0));
    ASSERT_TRUE(before);
    // Stem hints belong to stored CFF charstrings only.
    KglStemInfo* stems = file->glyphStemInfo(0, int(g));
    EXPECT_EQ(stems != nullptr, c.cff);
    kglStemInfoFree(&stems);
    EXPECT_EQ(file->glyphStemInfo(0, -1), nullptr);

    // The shift of 10 and the advance raised by 30 differ, so the bearing and the advance in the
    // 'hmtx' row must each change, and by different amounts.
    auto outline = shiftedOutline(node, int(g), 10, advance + 30);
    ASSERT_TRUE(outline);
    ASSERT_TRUE(file->setOutline(0, g, outline.get()));
    // The last argument is the search direction. With 0 the call asks about this one glyph; with 1
    // or -1 it looks upwards or downwards and leaves out the starting glyph. So with only g
    // edited, searching up from g finds nothing, while searching down from g + 1 finds g.
    EXPECT_EQ(file->glyphChanged(0, g, 0), int(g));
    EXPECT_EQ(file->glyphChanged(0, unsigned(-1), 1), int(g));
    EXPECT_EQ(file->glyphChanged(0, g, 1), -1);
    EXPECT_EQ(file->glyphChanged(0, g + 1, -1), int(g));
    EXPECT_EQ(file->glyphChanged(0, g + 1, 0), -1);
    // An edited glyph has no current version, which is shown as -1. Reverting must bring back the
    // number recorded at the start.
    EXPECT_EQ(file->glyphVersionCurrent(0, g), -1);
    // FreeType knows only the saved file: no image of an edited glyph.
    EXPECT_EQ(file->glyphImage(0, g, 40, 40, 1, 1, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(file->glyphStemInfo(0, int(g)), nullptr);

    // The 'hmtx' row follows the outline's metrics.
    EXPECT_EQ(rowValue(file, "hmtx/List", g, "advanceWidth"), int(std::lround(pxb_advance_width(outline->buffer()))));
    EXPECT_EQ(rowValue(file, "hmtx/List", g, "leftSideBearing"),
              int(std::lround(pxb_left_side_bearing(outline->buffer()))));

    // The outline read back is the edited one, placed at the row's xMin.
    std::unique_ptr<QZEBffOutline> back(file->glyphOutline(0, int(g), 0, 0, 1.0, 1.0, 0));
    ASSERT_TRUE(back);
    double newXMin = 0, newXMax = 0;
    file->glyphMetrics(0, int(g), nullptr, nullptr, nullptr, nullptr, &newXMin, nullptr, &newXMax, nullptr);
    // One unit of tolerance allows for rounding between the float coordinates of the outline and
    // the integers that are stored.
    EXPECT_NEAR(newXMin, xMin + 10, 1);
    EXPECT_NEAR(newXMax, xMax + 10, 1);
    EXPECT_NEAR(pxb_xmin(back->buffer()), newXMin, 1);
    EXPECT_NEAR(pxb_xmax(back->buffer()), newXMax, 1);
    // Storing and reading back must neither add nor drop points, which the box checks above would
    // not notice.
    EXPECT_EQ(pxb_point_count(back->buffer()), pxb_point_count(outline->buffer()));

    ASSERT_TRUE(file->revertGlyph(0, g));
    EXPECT_EQ(file->glyphChanged(0, g, 0), -1);
    EXPECT_EQ(file->glyphChanged(0, unsigned(-1), 1), -1);
    EXPECT_EQ(file->glyphVersionCurrent(0, g), version);
    EXPECT_EQ(rowValue(file, "hmtx/List", g, "advanceWidth"), advance);
    // The bearing was read through glyphMetrics before the edit and is checked through the table
    // row here, so both views have to agree again.
    EXPECT_EQ(rowValue(file, "hmtx/List", g, "leftSideBearing"), int(lsb));
    std::unique_ptr<QZEBffOutline> stored(file->glyphOutline(0, int(g), 0, 0, 1.0, 1.0, 0));
    ASSERT_TRUE(stored);
    EXPECT_NEAR(pxb_xmin(stored->buffer()), xMin, 1);
}

TEST_P(FontInterface, FailuresReportAndChangeNothing)
{
    // The outline itself is valid and unshifted, which leaves the glyph index as the reason for
    // the refusal.
    auto outline = shiftedOutline(node, int(glyphA(file)), 0, 500);
    ASSERT_TRUE(outline);
    // Valid glyph indices run from 0 to count - 1, so count is the first one out of range.
    const unsigned count = unsigned(file->glyphCount(0));
    // Has to exist before the failing calls, since it collects the messages they emit.
    MessageCapture messages;
    EXPECT_FALSE(file->setOutline(0, count, outline.get()));
    EXPECT_TRUE(messages.contains(QStringLiteral("[ERROR] QZEBffOTF::setOutline(fontindex=0,charindex=%1,outline) failed.")
                                      .arg(count)));
    EXPECT_FALSE(file->revertGlyph(0, count));
    EXPECT_TRUE(messages.contains(
        QStringLiteral("[ERROR] QZEBffOTF::revertGlyph(fontindex=0,charindex=%1) failed.").arg(count)));
    // Reverting an unedited glyph is no failure; a font that does not exist has no glyphs to edit.
    EXPECT_TRUE(file->revertGlyph(0, 0));
    EXPECT_EQ(file->glyphChanged(0, unsigned(-1), 1), -1);
}

TEST_P(FontInterface, NewGlyphAppendsACopyOfGlyphZeroThatIsSaved)
{
    const FontCase& c = GetParam();
    // The old glyph count is also the index of the glyph about to be appended: a font with glyphs
    // 0 to 5 gets its new one at 6.
    const unsigned d = unsigned(file->glyphCount(0));
    const int advance0 = rowValue(file, "hmtx/List", 0, "advanceWidth");
    ASSERT_TRUE(file->newGlyph(0));
    EXPECT_EQ(unsigned(file->glyphCount(0)), d + 1);
    // 'maxp' and 'hmtx' must grow together with the glyph data even before saving, or the tables
    // would disagree about the number of glyphs.
    EXPECT_EQ(font->integer("/OTF/maxp/Struct/numGlyphs"), int(d + 1));
    QZEBffList* hmtx = listAt(file, "/OTF/hmtx/List");
    ASSERT_NE(hmtx, nullptr);
    EXPECT_EQ(hmtx->count(), d + 1);
    EXPECT_EQ(rowValue(file, "hmtx/List", d, "advanceWidth"), advance0);
    if (c.cff) {
        // In the name-keyed font the new glyph is not given glyph 0's name; it is called "GID"
        // followed by its own index.
        EXPECT_EQ(QZEBff::textAt(file, QByteArray("/OTF/CFF /GlyphInfo#" + QByteArray::number(d) + "/id").constData()),
                  QStringLiteral("GID%1").arg(d));
    }
    // Must come before the FreeType checks, which read the file on disk.
    font->save();

    auto reopened = font->reopen();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(unsigned(reopened->glyphCount(0)), d + 1);
    const FaceGlyph zero = faceGlyph(font->path, 0);
    const FaceGlyph added = faceGlyph(font->path, d);
    EXPECT_EQ(added.points, zero.points);
    EXPECT_EQ(added.advance, zero.advance);
    EXPECT_EQ(added.xMin, zero.xMin);
    if (c.cff) {
        EXPECT_STREQ(reopened->glyphName(d, 0), qPrintable(QStringLiteral("GID%1").arg(d)));
    }
}

TEST_P(FontInterface, HmtxEditReachesRepositoryAndSavedFile)
{
    const FontCase& c = GetParam();
    const unsigned g = glyphA(file);
    // The repository is open, as it is once a display showed a glyph.
    ASSERT_TRUE(file->findNode((QByteArray("/OTF/") + c.glyphList).constData()));
    QZEBffList* hmtx = listAt(file, "/OTF/hmtx/List");
    ASSERT_NE(hmtx, nullptr);
    // valueChild works on the selected row, so the selection must come before each lookup of a
    // field.
    ASSERT_TRUE(hmtx->selectElement(g));
    QZEBffValue* advance = hmtx->valueChild("advanceWidth");
    ASSERT_NE(advance, nullptr);
    if (c.cff) {
        // The metrics of a stored CFF glyph follow its charstring: only an
        // edited glyph's row is editable.
        EXPECT_EQ(advance->accessMask(), QZEBffNode::AccessRead);
        // A shift of 0 with the same advance marks the glyph as edited without altering its shape,
        // which is enough to open the row for writing.
        auto outline = shiftedOutline(node, int(g), 0, advance->integer());
        ASSERT_TRUE(outline);
        ASSERT_TRUE(file->setOutline(0, g, outline.get()));
        ASSERT_TRUE(hmtx->selectElement(g));
        // Looked up again after the row is selected anew, because storing the outline changes the
        // access the row grants.
        advance = hmtx->valueChild("advanceWidth");
        ASSERT_NE(advance, nullptr);
    }
    EXPECT_EQ(advance->accessMask(), QZEBffNode::AccessWrite);
    // Derived from the present value so that it is sure to differ; a fixed number could match the
    // old advance and prove nothing.
    const int wanted = advance->integer() + 77;
    QZEBff::setIntegerAt(file, QByteArray("/OTF/hmtx/List#" + QByteArray::number(g) + "/advanceWidth").constData(),
                         wanted);
    ASSERT_NE(node->loadedRepository(), nullptr);
    // The edit went in through the table node, yet the repository's own copy of the metric must
    // already show it, without a save in between.
    EXPECT_EQ(kglMetricAdvance(node->loadedRepository()->glyphs[g].hMetric), wanted);
    font->save();

    auto reopened = font->reopen();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(rowValue(reopened.get(), "hmtx/List", g, "advanceWidth"), wanted);
    QZEBffKGLNode* again = glyphNode(reopened.get());
    ASSERT_NE(again, nullptr);
    // Opening the list loads the repository of the reopened font. Without it loadedRepository()
    // below might have nothing to give.
    ASSERT_TRUE(reopened->findNode((QByteArray("/OTF/") + c.glyphList).constData()));
    EXPECT_EQ(kglMetricAdvance(again->loadedRepository()->glyphs[g].hMetric), wanted);
    EXPECT_EQ(faceGlyph(font->path, g).advance, wanted);
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontInterface, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FontCase>& info) { return std::string(info.param.label); });

TEST(GlyphRows, CopiedGlyphPastesIntoAnotherFontAndIsDrawn)
{
    // Opened first because openCase registers the node classes, which the plain copyOf for the
    // target relies on.
    auto source = openCase(kCases[0]);
    ASSERT_TRUE(source);
    auto target = OpenFont::copyOf("LiberationSans-Regular.ttf");
    ASSERT_TRUE(target);
    const unsigned g = glyphA(source->file.get());
    QZEBffList* from = listAt(source->file.get(), "/OTF/glyf/List");
    QZEBffList* to = listAt(target->file.get(), "/OTF/glyf/List");
    ASSERT_TRUE(from && to);
    const unsigned n = to->count();
    // 'numbersign' is no other glyph's component, so it may be replaced.
    const unsigned at = 6;

    QZEBClipboard clipboard;
    // The selection names its first and last row, both included, so g to g is one glyph.
    ASSERT_TRUE(from->copy(&clipboard, QZEBffSelection(from->nodePath().constData(), g, g)));
    ASSERT_EQ(clipboard.count(), 4u);
    const char* bytes = nullptr;
    unsigned length = 0;
    clipboard.data(&bytes, &length, 0);
    EXPECT_EQ(length, unsigned(kglGlyphRecordSize()));
    clipboard.data(&bytes, &length, 3);
    ASSERT_GE(length, 2u);
    // Entry 3 holds the names, each as a length byte followed by its characters. 'A' is stored as
    // the bytes 1 and 'A', hence the minimum length of 2 checked above.
    EXPECT_EQ(QByteArray(bytes + 1, uint8_t(bytes[0])), QByteArray("A"));

    to->paste(&clipboard, QZEBffSelection(to->nodePath().constData(), at, at), 1, true);
    // The row that stood there is replaced by the copy (paste removes the range).
    to = listAt(target->file.get(), "/OTF/glyf/List");
    ASSERT_NE(to, nullptr);
    // One row goes in and the selected one goes out, so the count stays at n, and 'maxp' and
    // 'hmtx' must agree.
    EXPECT_EQ(to->count(), n);
    EXPECT_EQ(target->integer("/OTF/maxp/Struct/numGlyphs"), int(n));
    EXPECT_EQ(listAt(target->file.get(), "/OTF/hmtx/List")->count(), n);
    EXPECT_EQ(rowValue(target->file.get(), "hmtx/List", at, "advanceWidth"),
              rowValue(source->file.get(), "hmtx/List", g, "advanceWidth"));
    EXPECT_STREQ(target->file->glyphName(at, 0), "A");
    target->save();

    const FaceGlyph copied = faceGlyph(target->path, at);
    const FaceGlyph original = faceGlyph(source->path, g);
    // Keeps the comparisons below from passing when both glyphs failed to load or are blank.
    EXPECT_GT(original.points, 0);
    EXPECT_EQ(copied.points, original.points);
    EXPECT_EQ(copied.advance, original.advance);
    EXPECT_EQ(copied.xMin, original.xMin);
    EXPECT_EQ(copied.xMax, original.xMax);
    auto reopened = target->reopen();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(unsigned(reopened->glyphCount(0)), n);
    QZEBffList* loca = listAt(reopened.get(), "/OTF/loca/List");
    ASSERT_NE(loca, nullptr);
    // The TrueType format stores one more offset than there are glyphs, but the list shows one row
    // for each glyph.
    EXPECT_EQ(loca->count(), n);
}

TEST(GlyphRows, CopyOfARangeBeyondTheGlyphsIsClamped)
{
    auto font = openCase(kCases[0]);
    ASSERT_TRUE(font);
    QZEBffList* list = listAt(font->file.get(), "/OTF/glyf/List");
    ASSERT_NE(list, nullptr);
    const unsigned n = list->count();
    QZEBClipboard clipboard;
    // The last index lies well past the end. Rows n - 2 to n + 40 are cut to n - 2 and n - 1,
    // which gives the two records counted below.
    ASSERT_TRUE(list->copy(&clipboard, QZEBffSelection(list->nodePath().constData(), n - 2, n + 40)));
    const char* bytes = nullptr;
    unsigned length = 0;
    clipboard.data(&bytes, &length, 0);
    EXPECT_EQ(length, 2u * unsigned(kglGlyphRecordSize()));
    // Appended at the end with no range selected.
    list->paste(&clipboard, QZEBffSelection(list->nodePath().constData()), 1, true);
    list = listAt(font->file.get(), "/OTF/glyf/List");
    EXPECT_EQ(list->count(), n + 2);
    // The two copies are appended at n and n + 1, so row n carries the name of row n - 2.
    EXPECT_STREQ(font->file->glyphName(n, 0), font->file->glyphName(n - 2, 0));
}

TEST(GlyphRows, PastedNamesFollowTheGlyphDataNotTheRecordEntry)
{
    // A clipboard from elsewhere whose record entry is cut short: the glyphs
    // come from the glyph data, and so must as many names.
    auto font = openCase(kCases[0]);
    ASSERT_TRUE(font);
    QZEBffList* list = listAt(font->file.get(), "/OTF/glyf/List");
    ASSERT_NE(list, nullptr);
    const unsigned n = list->count();
    QZEBClipboard clipboard;
    ASSERT_TRUE(list->copy(&clipboard, QZEBffSelection(list->nodePath().constData(), n - 2, n - 1)));
    const char* records = nullptr;
    unsigned length = 0;
    clipboard.data(&records, &length, 0);
    // The entry holds two glyph records of equal size, so half of it is exactly one. QByteArray
    // takes its own copy, which is needed because the pointer leads into the entry replaced next.
    const QByteArray first(records, int(length / 2));
    // Replaces entry 0 under its own format and leaves the other entries as they were, so the
    // clipboard now has one record but glyph data and names for two glyphs.
    clipboard.setData(first.constData(), int(first.size()), clipboard.format(0), 0);
    list->paste(&clipboard, QZEBffSelection(list->nodePath().constData()), 1, true);
    list = listAt(font->file.get(), "/OTF/glyf/List");
    EXPECT_EQ(list->count(), n + 2);
    EXPECT_STREQ(font->file->glyphName(n, 0), font->file->glyphName(n - 2, 0));
    // The second name is the telling one: it would be missing if the names were counted by the
    // shortened record entry.
    EXPECT_STREQ(font->file->glyphName(n + 1, 0), font->file->glyphName(n - 1, 0));
}

TEST(GlyphRows, PasteNeedsTheClipboardOfItsOutlineKind)
{
    auto glyf = openCase(kCases[0]);
    auto cff = openCase(kCases[1]);
    ASSERT_TRUE(glyf && cff);
    QZEBffKGLNode* glyfNodeOf = glyphNode(glyf->file.get());
    QZEBffKGLNode* cffNodeOf = glyphNode(cff->file.get());
    ASSERT_TRUE(glyfNodeOf && cffNodeOf);
    // Finding the lists loads both repositories, which the counts below are read from.
    ASSERT_TRUE(glyfNodeOf->findNode("List") && cffNodeOf->findNode("GlyphInfo"));
    const uint32_t glyfCount = kglGlyphCount(glyfNodeOf->loadedRepository());
    const uint32_t cffCount = kglGlyphCount(cffNodeOf->loadedRepository());

    QZEBClipboard three, four;
    ASSERT_TRUE(cffNodeOf->copyGlyphs(&three, 1, 2));
    ASSERT_TRUE(glyfNodeOf->copyGlyphs(&four, 1, 2));
    EXPECT_EQ(three.count(), 3u);
    EXPECT_EQ(four.count(), 4u);
    // Each kind is offered the other's clipboard: three entries come from a CFF font and four from
    // a TrueType font. A refused paste must leave the glyph counts unchanged.
    EXPECT_FALSE(glyfNodeOf->pasteGlyphs(&three, QZEBffSelection()));
    EXPECT_FALSE(cffNodeOf->pasteGlyphs(&four, QZEBffSelection()));
    EXPECT_EQ(kglGlyphCount(glyfNodeOf->loadedRepository()), glyfCount);
    EXPECT_EQ(kglGlyphCount(cffNodeOf->loadedRepository()), cffCount);
    // The clipboard refused above is accepted by its own kind, which shows that the refusal was
    // due to the outline kind and not to the clipboard's content.
    EXPECT_TRUE(cffNodeOf->pasteGlyphs(&three, QZEBffSelection()));
    EXPECT_EQ(kglGlyphCount(cffNodeOf->loadedRepository()), cffCount + 2);
}

TEST(GlyphRows, GrowDuplicatesTheSelectedGlyphsBehindThem)
{
    auto font = openCase(kCases[0]);
    ASSERT_TRUE(font);
    QZEBffOTF* file = font->file.get();
    QZEBffList* list = listAt(file, "/OTF/glyf/List");
    ASSERT_NE(list, nullptr);
    const unsigned n = list->count();
    // The names are copied into byte arrays because the rows they belong to are about to move.
    const QByteArray name10 = file->glyphName(10, 0);
    const QByteArray name11 = file->glyphName(11, 0);
    const QByteArray name12 = file->glyphName(12, 0);
    const int advance11 = rowValue(file, "hmtx/List", 11, "advanceWidth");
    // Rows 10 and 11 are repeated as 12 and 13, and the old row 12 moves to 14. The name checks
    // below follow each of these three.
    list->grow(QZEBffSelection(list->nodePath().constData(), 10, 11), 1, true);

    list = listAt(file, "/OTF/glyf/List");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), n + 2);
    EXPECT_EQ(font->integer("/OTF/maxp/Struct/numGlyphs"), int(n + 2));
    EXPECT_EQ(listAt(file, "/OTF/hmtx/List")->count(), n + 2);
    EXPECT_EQ(QByteArray(file->glyphName(12, 0)), name10);
    EXPECT_EQ(QByteArray(file->glyphName(13, 0)), name11);
    EXPECT_EQ(QByteArray(file->glyphName(14, 0)), name12);
    EXPECT_EQ(rowValue(file, "hmtx/List", 13, "advanceWidth"), advance11);
    QZEBffList* loca = listAt(file, "/OTF/loca/List");
    ASSERT_NE(loca, nullptr);
    EXPECT_EQ(loca->count(), n + 2);
    font->save();

    auto reopened = font->reopen();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(unsigned(reopened->glyphCount(0)), n + 2);
    EXPECT_EQ(QByteArray(reopened->glyphName(13, 0)), name11);
    EXPECT_EQ(faceGlyph(font->path, 13).points, faceGlyph(font->path, 11).points);
    // The advance is compared with the one read before the grow, so it also shows that the 'hmtx'
    // row was duplicated and saved along with the outline.
    EXPECT_EQ(faceGlyph(font->path, 13).advance, advance11);
}

TEST(VerticalMetrics, VmtxEditReachesRepositoryAndSavedFile)
{
    auto font = openCase(kCases[1]);
    ASSERT_TRUE(font);
    QZEBffOTF* file = font->file.get();
    EXPECT_TRUE(file->fontProperties(0) & 0x10);
    QZEBffKGLNode* node = glyphNode(file);
    ASSERT_NE(node, nullptr);
    // Loads the repository, which is read directly a few lines below.
    ASSERT_TRUE(file->findNode("/OTF/CFF /GlyphInfo"));
    const unsigned g = glyphA(file);
    const int tsb = rowValue(file, "vmtx/List", g, "topSideBearing");
    EXPECT_EQ(kglMetricBearing(node->loadedRepository()->glyphs[g].vMetric), tsb);
    const int longMetrics = font->integer("/OTF/vhea/Struct/numberOfLongVerMetrics");

    // Unlike the 'hmtx' advance of a stored CFF glyph, this value can be edited without storing an
    // outline first.
    QZEBff::setIntegerAt(file, QByteArray("/OTF/vmtx/List#" + QByteArray::number(g) + "/advanceHeight").constData(),
                         1100);
    EXPECT_EQ(kglMetricAdvance(node->loadedRepository()->glyphs[g].vMetric), 1100);
    // In 'vmtx' the glyphs behind the long metrics share the last advance height. Giving one of
    // them a height of its own means that the long part must be extended to reach it.
    EXPECT_GT(font->integer("/OTF/vhea/Struct/numberOfLongVerMetrics"), longMetrics);
    double bsb = 0, yMin = 0, yMax = 0, top = 0;
    file->glyphMetrics(0, int(g), nullptr, nullptr, &top, &bsb, nullptr, &yMin, nullptr, &yMax);
    EXPECT_EQ(top, tsb);
    // The bottom bearing is what the advance leaves after the top bearing and the height of the
    // box. With a top bearing of 120 and a box 700 high it would be 1100 - 120 - 700 = 280.
    EXPECT_EQ(bsb, 1100 - tsb - (yMax - yMin));
    font->save();

    auto reopened = font->reopen();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(rowValue(reopened.get(), "vmtx/List", g, "advanceHeight"), 1100);
    ASSERT_TRUE(reopened->findNode("/OTF/CFF /GlyphInfo"));
    QZEBffKGLNode* again = glyphNode(reopened.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(kglMetricAdvance(again->loadedRepository()->glyphs[g].vMetric), 1100);
}

TEST(GlyphNames, RenamedCffGlyphIsNamedAtOnceAndSaved)
{
    auto font = openCase(kCases[1]);
    ASSERT_TRUE(font);
    QZEBffOTF* file = font->file.get();
    EXPECT_STREQ(file->glyphName(1, 0), "A");
    // The name is changed through the tree, and glyphName must return it at once, before any save,
    // while the neighbouring glyph keeps its own.
    QZEBff::setTextAt(file, "/OTF/CFF /GlyphInfo#1/id", QStringLiteral("Alpha"));
    EXPECT_STREQ(file->glyphName(1, 0), "Alpha");
    EXPECT_STREQ(file->glyphName(2, 0), "B");
    font->save();
    auto reopened = font->reopen();
    ASSERT_TRUE(reopened);
    EXPECT_STREQ(reopened->glyphName(1, 0), "Alpha");
}

TEST(GlyphRows, DumpOfALoadedRowListsThatGlyphOnly)
{
    auto font = openCase(kCases[0]);
    ASSERT_TRUE(font);
    QZEBffList* list = listAt(font->file.get(), "/OTF/glyf/List");
    ASSERT_NE(list, nullptr);
    const unsigned g = glyphA(font->file.get());
    QTemporaryDir dir;
    // Dumps a node into a file of the temporary directory and returns the content. A file that
    // cannot be opened gives an empty array, which the isEmpty check below would catch.
    auto dumpOf = [&dir](QZEBffNode* node, const char* name) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        node->dumpText(path.toLocal8Bit().constData());
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The selection decides what is dumped: with a row selected it is that glyph, and after
    // unsigned(-1) clears the selection it is the whole table.
    ASSERT_TRUE(list->selectElement(g));
    const QByteArray glyph = dumpOf(list, "glyph.txt");
    // The structures below the row pass their dumps up to the list.
    QZEBffNode* data = font->file->findNode(QByteArray("/OTF/glyf/List#" + QByteArray::number(g) + "/glyphData").constData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(dumpOf(data, "data.txt"), glyph);
    list->selectElement(unsigned(-1));
    const QByteArray table = dumpOf(list, "table.txt");
    EXPECT_FALSE(glyph.isEmpty());
    // The margin of ten is a loose lower bound. The font has far more glyphs than that, so a dump
    // of only a few rows would fall short.
    EXPECT_GT(table.size(), 10 * glyph.size());
}

TEST(GlyphNames, NewGlyphOfACidKeyedFontTakesTheNextCidAndGlyphZerosFontDict)
{
    testLibrary();
    registerTableNodes();
    registerGlyphRepositoryNodes();
    auto font = openData("small-cid.otf");
    ASSERT_TRUE(font);
    QZEBffOTF* file = font->file.get();
    const unsigned d = unsigned(file->glyphCount(0));
    // Pins the contents of the data file: six glyphs, the last being CID5 at index 5. The CID6
    // expected below follows from this.
    ASSERT_EQ(d, 6u);
    auto text = [file](unsigned row, const char* field) {
        return QZEBff::textAt(file, QByteArray("/OTF/CFF /GlyphInfo#" + QByteArray::number(row) + "/" + field).constData());
    };
    ASSERT_EQ(text(d - 1, "id"), QStringLiteral("CID5"));
    // Glyph 0 and the last glyph sit in different font dictionaries: the new
    // glyph takes glyph 0's.
    ASSERT_NE(text(0, "iFD"), text(d - 1, "iFD"));
    ASSERT_TRUE(file->newGlyph(0));
    EXPECT_EQ(unsigned(file->glyphCount(0)), d + 1);
    EXPECT_EQ(text(d, "id"), QStringLiteral("CID6"));
    EXPECT_EQ(text(d, "iFD"), text(0, "iFD"));
    font->save();

    auto reopened = font->reopen();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(unsigned(reopened->glyphCount(0)), d + 1);
    EXPECT_EQ(QZEBff::textAt(reopened.get(), QByteArray("/OTF/CFF /GlyphInfo#" + QByteArray::number(d) + "/id").constData()),
              QStringLiteral("CID6"));
    EXPECT_EQ(faceGlyph(font->path, d).points, faceGlyph(font->path, 0).points);
}

TEST(GlyphNames, CidCharsetComesFromTheGlyphNodeWithItsEdits)
{
    testLibrary();
    registerTableNodes();
    registerGlyphRepositoryNodes();
    auto font = openData("small-cid.otf");
    ASSERT_TRUE(font);
    QZEBffOTF* file = font->file.get();
    // Raises the count from six to seven, so a charset read from the stored font instead of the
    // edited repository would come out one record short.
    ASSERT_TRUE(file->newGlyph(0));  // CID6, known only to the repository so far

    int count = 0, codeBytes = 0, selectorBytes = 0, kind = 0;
    SfntCmapMapItem* table = nullptr;
    // Starts as true so that the final check proves the call has written false.
    bool hex = true;
    ASSERT_TRUE(file->encodingCodes(0, 0, &count, &table, &codeBytes, &selectorBytes, &kind, &hex));
    ASSERT_EQ(count, 7);
    for (int g = 0; g < count; ++g) {
        // The CIDs in this font run in step with the glyph indices, so each record maps a number
        // to itself, the new glyph 6 included.
        EXPECT_EQ(table[g].code, uint32_t(g));
        EXPECT_EQ(table[g].selector, 0u);
        EXPECT_EQ(table[g].glyph, uint16_t(g));
    }
    EXPECT_EQ(codeBytes, 2);
    EXPECT_EQ(selectorBytes, 0);
    EXPECT_FALSE(hex);
    delete[] table;
}

TEST(GlyphNames, CidMappingsOfAFontWithoutCidsAreEmpty)
{
    auto font = openCase(kCases[0]);
    ASSERT_TRUE(font);
    auto* main = qobject_cast<QZEBffOTFMainNode*>(font->file->findNode("/OTF"));
    ASSERT_NE(main, nullptr);
    int count = -1, codeClass = 0, selectorClass = 0;
    // Both outputs start with values that are neither zero nor null, so the checks prove that the
    // failing call resets them. The pointer is merely a non-null marker and is not read through.
    SfntCmapMapItem* records = reinterpret_cast<SfntCmapMapItem*>(&count);
    EXPECT_FALSE(main->cffEncodingCodes(&count, &records, &codeClass, &selectorClass));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(records, nullptr);

    auto* glyf = dynamic_cast<QZEBffOTFGlyphStore*>(main->kglNode());
    ASSERT_NE(glyf, nullptr);
    records = reinterpret_cast<SfntCmapMapItem*>(&count);
    EXPECT_FALSE(glyf->cidMappings(&count, &records, &codeClass, &selectorClass));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(records, nullptr);
    // Even with no mappings to report, both classes come back as 2.
    EXPECT_EQ(codeClass, 2);
    EXPECT_EQ(selectorClass, 2);
}
