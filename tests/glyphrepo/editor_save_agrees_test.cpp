// Saves of glyphs edited as the glyph editor hands them over, each judged by
// readers that are not the program's: fontTools and OTS (save_agrees.py).
// The fonts are built by fontTools (make_edit_fonts.py) for each run. What
// must hold: the font-wide values ('maxp', the 'head' box, the 'hhea'
// extents, the CFF FontBBox) follow the edited glyphs where the edits changed
// what the glyphs need and keep what the font held elsewhere; every other
// glyph keeps its outline to the last 16.16 fraction and its metrics; an
// edited glyph keeps its vertical origin where the font has 'vmtx'; in a
// collection the other fonts stay as they were.
#include "tables/tables_fixtures.h"

#include "app/freetypeLibrary.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphmodel/QZEBffBezierOutline.h"
#include "glyphmodel/QZEBffQSplineOutline.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "glyphrepo/tth_encode.h"
#include "outline/pxb_buffer.h"
#include "support/TestFonts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace tables_test;

namespace {

std::string runCommand(const std::string& command, bool* ok)
{
    std::string out;
    *ok = false;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return "cannot run " + command;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    *ok = pclose(pipe) == 0;
    return out;
}

// The fonts of make_edit_fonts.py, made once per run; empty without fontTools.
const QString& editFonts()
{
    static QTemporaryDir dir;
    static QString made;
    static bool tried = false;
    if (!tried) {
        tried = true;
        const std::string python = vorna::test::pythonWithFontTools();
        bool ok = false;
        if (!python.empty() && dir.isValid()) {
            const std::string out = runCommand(python + " '" + vorna::test::sourcePath("tests/glyphrepo/make_edit_fonts.py") +
                                                   "' '" + dir.path().toStdString() + "'",
                                               &ok);
            if (ok)
                made = dir.path();
            else
                ADD_FAILURE() << out;
        }
    }
    return made;
}

std::vector<uint8_t> fontBytes(const QString& name)
{
    QFile f(editFonts() + "/" + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    return std::vector<uint8_t>(all.begin(), all.end());
}

// What save_agrees.py finds wrong with the save; empty when nothing.
std::string agrees(const QString& original, const QString& saved, const std::string& edited, int index = 0)
{
    bool ok = false;
    const std::string out =
        runCommand(vorna::test::pythonWithFontTools() + " '" + vorna::test::sourcePath("tests/glyphrepo/save_agrees.py") +
                       "' '" + original.toStdString() + "' '" + saved.toStdString() + "' --edited '" + edited + "'" +
                       " --index " + std::to_string(index) + " --vertical",
                   &ok);
    return ok ? std::string() : out;
}

void setUp()
{
    if (!freetypeLibrary)
        FT_Init_FreeType(&freetypeLibrary);
    tthInstallGlyphEncoder();
    registerTableNodes();
    registerGlyphRepositoryNodes();
}

// The glyph's outline scaled about the centre of its box, its advance kept
// and its bearing moved with its left edge, as the editor's transforms hand
// it over.
std::unique_ptr<QZEBffOutline> scaled(QZEBffOTF* file, int fontIndex, int glyph, double fx, double fy)
{
    std::unique_ptr<QZEBffOutline> outline(file->glyphOutline(unsigned(fontIndex), glyph, 0, 0, 1.0, 1.0, 0));
    if (!outline)
        return nullptr;
    PXB_BUFFER* b = outline->buffer();
    const double x0 = pxb_xmin(b), lsb = pxb_left_side_bearing(b);
    const double cx = (pxb_xmin(b) + pxb_xmax(b)) / 2, cy = (pxb_ymin(b) + pxb_ymax(b)) / 2;
    for (int i = 0; i < pxb_point_count(b); ++i) {
        b->x[i] = float(cx + (b->x[i] - cx) * fx);
        b->y[i] = float(cy + (b->y[i] - cy) * fy);
    }
    pxb_update_header(b, false, true);
    outline->updateBezierData();
    pxb_set_metrics(b, pxb_char_number(b), pxb_advance_width(b), lsb + (pxb_xmin(b) - x0));
    return outline;
}

// The glyph's contour with two copies beside it, as a merge hands it over:
// three times the points and contours.
std::unique_ptr<QZEBffOutline> tripled(QZEBffOTF* file, int glyph)
{
    std::unique_ptr<QZEBffOutline> outline(file->glyphOutline(0, glyph, 0, 0, 1.0, 1.0, 0));
    if (!outline)
        return nullptr;
    PXB_BUFFER* b = outline->buffer();
    const int n = pxb_point_count(b);
    std::vector<float> x, y;
    std::vector<int16_t> kinds;
    for (int copy = 0; copy < 3; ++copy)
        for (int i = 0; i < n; ++i) {
            x.push_back(b->x[i] + float(copy * 600));
            y.push_back(b->y[i]);
            kinds.push_back(pxb_point_kinds(b)[i]);
        }
    return std::make_unique<QZEBffQSplineOutline>(int(x.size()), x.data(), y.data(), kinds.data(),
                                                  pxb_advance_width(b), pxb_xmin(b), 1000);
}

struct EditCase {
    const char* label;
    const char* font;  // made by make_edit_fonts.py, or an installed test font by file name
    int fontIndex;
    enum Edit { Wide, Squat, Merge } edit;
    const char* glyphs;  // fontTools' names of the glyphs edited, in glyph order
};

class EditorSaveAgrees : public ::testing::TestWithParam<EditCase>
{
};

TEST_P(EditorSaveAgrees, FontToolsAndOtsTakeTheSave)
{
    const EditCase& c = GetParam();
    setUp();
    if (editFonts().isEmpty())
        GTEST_SKIP() << "python3 with fontTools is not installed";
    const bool absolute = c.font[0] == '/';
    const std::string installed = absolute ? std::string(c.font) : vorna::test::fontPath(c.font);
    if (absolute && !QFile::exists(QString::fromLatin1(c.font)))
        GTEST_SKIP() << c.font << " is not installed";
    std::unique_ptr<OpenFont> opened;
    if (absolute) {
        QFile f(QString::fromLatin1(c.font));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        opened = std::make_unique<OpenFont>(std::vector<uint8_t>(all.begin(), all.end()), "font.otf");
    } else {
        opened = installed.empty() ? std::make_unique<OpenFont>(fontBytes(QString::fromLatin1(c.font)), c.font)
                                   : OpenFont::copyOf(c.font);
    }
    ASSERT_TRUE(opened && opened->file);
    OpenFont& font = *opened;
    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(font.file.get(), c.fontIndex);
    ASSERT_TRUE(main);
    const QString original = installed.empty() ? editFonts() + "/" + c.font : QString::fromStdString(installed);
    const std::vector<int> glyphs{main->glyphOfCode(c.edit == EditCase::Merge ? 'o' : 'T')};
    ASSERT_GT(glyphs[0], 0);
    for (int g : glyphs) {
        std::unique_ptr<QZEBffOutline> outline = c.edit == EditCase::Wide    ? scaled(font.file.get(), c.fontIndex, g, 4, 1)
                                                 : c.edit == EditCase::Squat ? scaled(font.file.get(), c.fontIndex, g, 1.5, 0.75)
                                                                             : tripled(font.file.get(), g);
        ASSERT_TRUE(outline);
        ASSERT_TRUE(font.file->setOutline(unsigned(c.fontIndex), unsigned(g), outline.get()));
    }
    font.save();
    EXPECT_EQ(agrees(original, font.path, c.glyphs, c.fontIndex), "");
}

const EditCase kEditCases[] = {
    // 'T' four times wide: the 'head' box, the 'hhea' extents and bearings follow; 'head' yMin
    // and nothing else keep what the font held below its glyphs' needs.
    {"TrueTypeWide", "tt.ttf", 0, EditCase::Wide, "T"},
    {"CffWide", "cff.otf", 0, EditCase::Wide, "T"},
    // Squat about the centre: the top comes down, the vertical origin stays.
    {"TrueTypeSquat", "tt.ttf", 0, EditCase::Squat, "T"},
    {"CffSquat", "cff.otf", 0, EditCase::Squat, "T"},
    // 'o' with three times its points and contours: 'maxp' follows, the
    // composite values too (the composite 'oo' is built of two 'o').
    {"TrueTypeMerge", "tt.ttf", 0, EditCase::Merge, "o"},
    // The second font of a collection; the first stays as it was.
    {"CollectionSecondFont", "pair.ttc", 1, EditCase::Wide, "T"},
    // A shipped font with hints and thousands of glyphs.
    {"DejaVuSansWide", "DejaVuSans.ttf", 0, EditCase::Wide, "T"},
    {"TeXGyreHerosSquat", "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreheros-regular.otf", 0,
     EditCase::Squat, "T"},
};

INSTANTIATE_TEST_SUITE_P(Edits, EditorSaveAgrees, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.label); });

// A value the font holds differently from what its glyphs need, which no
// edit changed, stays as it was; a font-wide value does not change when
// only the glyph's shape within the same box does.
TEST(EditorSave, ValuesTheEditDidNotChangeKeepWhatTheFontHeld)
{
    setUp();
    if (editFonts().isEmpty())
        GTEST_SKIP() << "python3 with fontTools is not installed";
    OpenFont font(fontBytes(QStringLiteral("tt.ttf")), "tt.ttf");
    ASSERT_TRUE(font.file);
    std::unique_ptr<QZEBffOutline> outline = scaled(font.file.get(), 0, 1, 0.5, 0.5);
    ASSERT_TRUE(outline);
    ASSERT_TRUE(font.file->setOutline(0, 1, outline.get()));
    font.save();
    EXPECT_EQ(agrees(editFonts() + "/tt.ttf", font.path, "T"), "");
    EXPECT_EQ(vorna::test::fontToolsValue(font.path.toStdString(), "(f['head'].yMin, f['hhea'].minLeftSideBearing)"),
              "(-500, -40)");
}

// The top side bearing that kept the vertical origin goes back with the
// glyph when its edit is reverted, as the horizontal metrics do.
TEST(EditorSave, RevertGivesTheVerticalMetricsBack)
{
    setUp();
    if (editFonts().isEmpty())
        GTEST_SKIP() << "python3 with fontTools is not installed";
    for (const char* name : {"tt.ttf", "cff.otf"}) {
        SCOPED_TRACE(name);
        OpenFont font(fontBytes(QString::fromLatin1(name)), name);
        ASSERT_TRUE(font.file);
        const char* tsb = "/OTF/vmtx/List#1/topSideBearing";
        const int before = font.integer(tsb);
        std::unique_ptr<QZEBffOutline> outline = scaled(font.file.get(), 0, 1, 1.5, 0.75);
        ASSERT_TRUE(outline);
        ASSERT_TRUE(font.file->setOutline(0, 1, outline.get()));
        // 'T' spans 0..1300: its top comes down by a quarter of its height.
        EXPECT_NEAR(font.integer(tsb), before + 1300 / 8, 1);
        ASSERT_TRUE(font.file->revertGlyph(0, 1));
        EXPECT_EQ(font.integer(tsb), before);
    }
}

// Saving a font whose glyphs sit on fractional coordinates after one glyph
// was edited, or after only a dictionary value changed: every other glyph
// keeps its charstring's numbers as read (a float cannot hold 357.3755035,
// which was written back as 357.3754883).
TEST(EditorSave, CffGlyphsNotEditedKeepTheirFractions)
{
    setUp();
    if (editFonts().isEmpty())
        GTEST_SKIP() << "python3 with fontTools is not installed";
    for (bool editGlyph : {true, false}) {
        SCOPED_TRACE(editGlyph ? "one glyph edited" : "one dictionary value edited");
        OpenFont font(fontBytes(QStringLiteral("cff.otf")), "cff.otf");
        ASSERT_TRUE(font.file);
        if (editGlyph) {
            std::unique_ptr<QZEBffOutline> outline = scaled(font.file.get(), 0, 1, 1.5, 0.75);
            ASSERT_TRUE(outline);
            ASSERT_TRUE(font.file->setOutline(0, 1, outline.get()));
        } else {
            ASSERT_TRUE(QZEBff::setRealAt(font.file.get(), "/OTF/CFF /FontInfo/UnderlinePosition", -120));
        }
        font.save();
        EXPECT_EQ(agrees(editFonts() + "/cff.otf", font.path, editGlyph ? "T" : ""), "");
        EXPECT_EQ(vorna::test::fontToolsValue(font.path.toStdString(), "f['CFF '].cff.topDictIndex[0].UnderlinePosition"),
                  editGlyph ? "-100" : "-120");
        EXPECT_EQ(vorna::test::fontToolsValue(font.path.toStdString(),
                                              "(lambda p: (f.getGlyphSet()['bar'].draw(p), p.value[2][1][0])[1])("
                                              "__import__('fontTools.pens.recordingPen', fromlist=['x']).RecordingPen())"),
                  "(357.37550354003906, 900.75)");
    }
}

} // namespace
