// A glyph editor on a real font for the tool tests: a copy of the font in a
// private folder, opened as the program opens it, its glyph on a glyph
// scene shown by a view in an editor window; outline measures, and what
// fontTools and FreeType read from the saved copy. Everything here is
// file-local to each test source that includes it.
#pragma once

#include "tables/metric_fixtures.h"

#include "app/freetypeLibrary.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "glyphrepo/tth_encode.h"
#include "glyphmodel/QZEBffOutline.h"
#include "grapheditor/QZEBGraphicsEditorMainWindow.h"
#include "grapheditor/QZEBffCharacterFunction.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "grapheditor/QZEBffCharacterScene.h"
#include "grapheditor/QZEBffCharacterView.h"
#include "outline/pxb_buffer.h"

#include <QFile>
#include <QDockWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kHerosPath = "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreheros-regular.otf";

class ToolRigEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!freetypeLibrary)
            FT_Init_FreeType(&freetypeLibrary);
        tthInstallGlyphEncoder();
        registerTableNodes();
        registerGlyphRepositoryNodes();
    }
};
[[maybe_unused]] const auto* const toolRigEnvironment =
    ::testing::AddGlobalTestEnvironment(new ToolRigEnvironment);

// A private copy of an installed font: a test font by file name or an
// absolute path.
[[maybe_unused]] std::unique_ptr<tables_test::OpenFont> copyFont(const std::string& font)
{
    if (font.empty() || font[0] != '/')
        return tables_test::OpenFont::copyOf(font);
    QFile source(QString::fromStdString(font));
    if (!source.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray all = source.readAll();
    const QString suffix = QString::fromStdString(font).section('.', -1);
    return std::make_unique<tables_test::OpenFont>(std::vector<uint8_t>(all.begin(), all.end()),
                                                   qPrintable("font." + suffix));
}

struct ToolRig {
    std::unique_ptr<tables_test::OpenFont> font;
    std::unique_ptr<QZEBffCharacterScene> scene = std::make_unique<QZEBffCharacterScene>();
    QZEBffCharacterItem* item = scene->glyphItem;
    std::unique_ptr<QZEBGraphicsEditorMainWindow> window;
    QZEBffCharacterView* view = nullptr;
    // A tool of the framework for what the tests do by hand (selecting).
    QZEBffCharacterFunction* hand = nullptr;
    int glyph = -1;

    ToolRig(const std::string& fontName, uint32_t code, bool withWindow = true)
    {
        font = copyFont(fontName);
        if (!font || !font->file)
            return;
        glyph = font->file->mainNode(0)->glyphOfCode(code);
        item->saveBoundingRect();
        item->setFontInfo(font->file.get(), 0);
        item->setCharInfo(unsigned(glyph));
        item->announceChange();
        hand = new QZEBffCharacterFunction(item, scene.get());
        if (withWindow) {
            window = std::make_unique<QZEBGraphicsEditorMainWindow>(scene.get());
            view = new QZEBffCharacterView(scene.get());
            window->setCentralWidget(view);
            window->resize(900, 700);
        }
    }
    ~ToolRig() { window.reset(); }
    bool ok() const { return font && font->file && glyph > 0 && item->outline; }

    // Registers a finished tool as the glyph editor window does.
    template <class Tool>
    Tool* add()
    {
        auto* tool = new Tool(item);
        scene->addFunction(tool);
        return tool;
    }

    QZEBffOutline* outline() { return item->outline; }
    PXB_BUFFER* buffer() { return item->outline->buffer(); }
    int points() { return item->outline ? item->outline->pointCount() : -1; }
    std::vector<float> xs() { return std::vector<float>(buffer()->x, buffer()->x + points()); }
    std::vector<float> ys() { return std::vector<float>(buffer()->y, buffer()->y + points()); }

    // Everything selected, in the given selection mode.
    void selectAll(int mode)
    {
        hand->selectAllPoints();
        hand->setOutlineSelectionMode(mode, true);
    }
    // Only these contours selected, in the contour mode.
    void selectContours(std::initializer_list<int> contours)
    {
        QZEBOutlineSelection selection;
        selection.mode = OutlineSelectContours;
        for (int c : contours) {
            int first = -1, last = -1;
            if (outline()->contourPointRange(c, &first, &last))
                selection.add(unsigned(first), unsigned(last));
        }
        item->saveBoundingRect();
        outline()->setSelection(selection);
        item->announceChange();
    }

    // Twice the signed area of a contour's polygon of points (positive:
    // counter-clockwise with y upwards).
    double signedArea(int contour)
    {
        int first = -1, last = -1;
        if (!outline()->contourPointRange(contour, &first, &last))
            return 0;
        const float* x = buffer()->x;
        const float* y = buffer()->y;
        double sum = 0;
        for (int i = first; i <= last; ++i) {
            const int j = i == last ? first : i + 1;
            sum += double(x[i]) * y[j] - double(x[j]) * y[i];
        }
        return sum;
    }
    // The contours' first points, as an identity of each contour.
    std::vector<std::pair<float, float>> contourStarts()
    {
        std::vector<std::pair<float, float>> starts;
        for (int c = 0; c < outline()->contourCount(); ++c) {
            int first = -1, last = -1;
            if (outline()->contourPointRange(c, &first, &last))
                starts.emplace_back(buffer()->x[first], buffer()->y[first]);
        }
        return starts;
    }

    // Saves the font copy; true when it was written.
    bool save()
    {
        font->file->store();
        return font->file->lastWriteStatus() == SFNT_OK;
    }
    // fontTools' control box of the glyph in the saved file, "(x0, y0, x1, y1)".
    std::string savedBounds()
    {
        const std::string name = "f.getGlyphName(" + std::to_string(glyph) + ")";
        return tables_test::fontTools(
            font->path, "(lambda s, p: (s[" + name +
                            "].draw(p), tuple(int(round(v)) for v in p.bounds))[1])(f.getGlyphSet(), "
                            "__import__('fontTools.pens.boundsPen', fromlist=['ControlBoundsPen']).ControlBoundsPen(None))");
    }
    // fontTools' advance width of the glyph in the saved file.
    std::string savedAdvance()
    {
        return tables_test::fontTools(font->path,
                                      "f['hmtx'][f.getGlyphName(" + std::to_string(glyph) + ")][0]");
    }
    // The rounded control box of the glyph as it stands in the editor.
    std::string editedBounds()
    {
        double x0, x1, y0, y1;
        pxb_bbox(buffer(), &x0, &x1, &y0, &y1);
        auto r = [](double v) { return std::to_string(long(std::lround(v))); };
        return "(" + r(x0) + ", " + r(y0) + ", " + r(x1) + ", " + r(y1) + ")";
    }
    // Inked pixels of FreeType's drawing of the saved glyph at 64 pixels
    // per em; -1 when FreeType cannot load or draw it.
    long freeTypeInk()
    {
        FT_Face face = nullptr;
        if (FT_New_Face(freetypeLibrary, font->path.toLocal8Bit().constData(), 0, &face))
            return -1;
        long ink = -1;
        if (!FT_Set_Pixel_Sizes(face, 0, 64) && !FT_Load_Glyph(face, FT_UInt(glyph), FT_LOAD_RENDER)) {
            ink = 0;
            const FT_Bitmap& b = face->glyph->bitmap;
            for (unsigned row = 0; row < b.rows; ++row)
                for (unsigned col = 0; col < b.width; ++col)
                    ink += b.buffer[long(row) * b.pitch + col] > 127;
        }
        FT_Done_Face(face);
        return ink;
    }
};

template <class Widget>
[[maybe_unused]] Widget* dockChild(QMainWindow* window, const QString& dockName, const char* name)
{
    auto* dock = window->findChild<QDockWidget*>(dockName);
    return dock ? dock->findChild<Widget*>(QString::fromLatin1(name)) : nullptr;
}

[[maybe_unused]] void clickExecute(QMainWindow* window, const QString& dockName)
{
    auto* button = dockChild<QPushButton>(window, dockName, "m_exec_button");
    ASSERT_NE(button, nullptr) << dockName.toStdString();
    ASSERT_TRUE(button->isEnabled()) << dockName.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// Undo gives the glyph back, redo the edit; then the saved file holds the
// edit: fontTools reads the same box and advance, FreeType draws it.
[[maybe_unused]] void checkUndoRedoSave(ToolRig& rig, QZEBffCharacterFunction* tool, const std::vector<float>& beforeX,
                       const std::vector<float>& beforeY)
{
    const std::vector<float> afterX = rig.xs(), afterY = rig.ys();
    const double advance = pxb_advance_width(rig.buffer());
    ASSERT_TRUE(tool->canUndo());
    tool->undoChanges();
    EXPECT_EQ(rig.xs(), beforeX);
    EXPECT_EQ(rig.ys(), beforeY);
    EXPECT_TRUE(tool->canRedo());
    tool->redoChanges();
    EXPECT_EQ(rig.xs(), afterX);
    EXPECT_EQ(rig.ys(), afterY);
    EXPECT_EQ(pxb_advance_width(rig.buffer()), advance);

    ASSERT_TRUE(rig.save());
    if (!tables_test::pythonWithFontTools().empty()) {
        EXPECT_EQ(rig.savedBounds(), rig.editedBounds());
        EXPECT_EQ(rig.savedAdvance(), std::to_string(long(std::lround(advance))));
    }
    EXPECT_GT(rig.freeTypeInk(), 50);
    // Reopened by this program, the glyph has the edited box.
    std::unique_ptr<QZEBffOTF> reopened = rig.font->reopen();
    ASSERT_NE(reopened, nullptr);
    QZEBffCharacter glyph;
    glyph.setFontInfo(reopened.get(), 0);
    glyph.setCharInfo(unsigned(rig.glyph));
    glyph.updateOutline();
    ASSERT_EQ(glyph.status, QZEBffCharacter::StatusShown);
    ASSERT_NE(glyph.outline, nullptr);
    double x0, x1, y0, y1;
    pxb_bbox(glyph.outline->buffer(), &x0, &x1, &y0, &y1);
    // Within a unit: a CFF glyph keeps fractional coordinates, which this
    // program's CFF reader takes as whole units.
    double e0, e1, f0, f1;
    pxb_bbox(rig.buffer(), &e0, &e1, &f0, &f1);
    EXPECT_NEAR(x0, e0, 1.0);
    EXPECT_NEAR(x1, e1, 1.0);
    EXPECT_NEAR(y0, f0, 1.0);
    EXPECT_NEAR(y1, f1, 1.0);
}

// The saved copy's glyph judged against the font it was copied from by
// saved_glyph_check.py (fontTools as the reader): "ok", or its faults, one
// a line; "<no fontTools>" where fontTools is missing.
[[maybe_unused]] std::string savedGlyphFaults(ToolRig& rig, const std::string& original, const std::string& options = {})
{
    if (tables_test::pythonWithFontTools().empty())
        return "<no fontTools>";
    const std::string name = tables_test::fontTools(rig.font->path, "f.getGlyphName(" + std::to_string(rig.glyph) + ")");
    const std::string command = tables_test::pythonWithFontTools() + " '"
        + vorna::test::sourcePath("tests/glyphtools/saved_glyph_check.py") + "' '" + original + "' '"
        + rig.font->path.toStdString() + "' '" + name + "' " + options;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "<failed>";
    std::string out;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    if (pclose(pipe) != 0)
        return "<failed> " + out;
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

} // namespace
