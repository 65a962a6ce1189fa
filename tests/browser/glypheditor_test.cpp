// The program's glyph editor windows: opened from the Tools menu and from a
// viewer's glyph with Shift, on the glyph asked for, and asked before their
// font file closes; a refusal keeps window and file open.
#include "programWindow.h"

#include "glyphmodel/QZEBffFont.h"
#include "grapheditor/QZEBGraphicsEditorFunction.h"
#include "grapheditor/QZEBGraphicsEditorScene.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "glyphtools/KestoCharacterMainWindow.h"
#include "grapheditor/QZEBffCharacterMainWindow.h"
#include "support/TestApplication.h"

#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphmodel/QZEBffOutline.h"
#include "grapheditor/QZEBffCharacterFunction.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>

#include <QPointer>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <string>

VORNA_TEST_APPLICATION_FACTORY(browser_test::createProgramApplication)

namespace {

using namespace browser_test;

// Answers the close question as told and logs "tag" or "tag:all" for
// each question (the log outlives the window).
class CloseAnswerFunction : public QZEBGraphicsEditorFunction
{
public:
    CloseAnswerFunction(QStringList* log, const QString& tag, int reply) : reply(reply), log(log), tag(tag) {}
    int reply;
    int queryClose(QMainWindow*, bool closingAll) override
    {
        log->append(closingAll ? tag + ":all" : tag);
        return reply;
    }

private:
    QStringList* log;
    QString tag;
};

// Moves the selected points 100 font units to the right as one edit, the
// way the transformation tools move them (the side bearing follows).
class ShiftTool : public QZEBffCharacterFunction
{
public:
    using QZEBffCharacterFunction::QZEBffCharacterFunction;
    QZEBffOutline* editOutline(QZEBffOutline* outline) override
    {
        outline->transformSelectedPoints(QTransform::fromTranslate(100, 0), 0);
        return outline;
    }
};

// What fontTools reads of a glyph: "xMin contours", or "" without fontTools.
std::string fontToolsGlyph(const QString& path, int gid)
{
    const std::string script =
        "import sys\n"
        "from fontTools.ttLib import TTFont\n"
        "from fontTools.pens.boundsPen import BoundsPen\n"
        "from fontTools.pens.recordingPen import RecordingPen\n"
        "f = TTFont(sys.argv[1])\n"
        "gs = f.getGlyphSet()\n"
        "name = f.getGlyphOrder()[int(sys.argv[2])]\n"
        "b = BoundsPen(gs); gs[name].draw(b)\n"
        "r = RecordingPen(); gs[name].draw(r)\n"
        "print(int(round(b.bounds[0])), sum(1 for op, _ in r.value if op in ('closePath', 'endPath')))\n";
    const std::string command = "/usr/bin/python3 -c \"" + script + "\" '" + path.toStdString() + "' "
                                + std::to_string(gid) + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// What FreeType draws of a glyph, in font units: "xMin contours".
std::string freeTypeGlyph(const QString& path, int gid)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library))
        return "<no FreeType>";
    std::string out = "<failed>";
    FT_Face face = nullptr;
    if (!FT_New_Face(library, path.toLocal8Bit().constData(), 0, &face)) {
        if (!FT_Load_Glyph(face, FT_UInt(gid), FT_LOAD_NO_SCALE) && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_BBox box;
            FT_Outline_Get_CBox(&face->glyph->outline, &box);
            out = std::to_string(box.xMin) + " " + std::to_string(face->glyph->outline.n_contours);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return out;
}

class GlyphEditorWindows : public ProgramWindow {
protected:
    void SetUp() override
    {
        ProgramWindow::SetUp();
        // Other tests of this program put stand-ins in the opener's place.
        KestoMainWindow::setToolOpener(KestoMainWindow::GlyphEditor, &KestoApplication::openGlyphEditor);
    }

    static QList<QZEBffCharacterMainWindow*> editorsOf(QZEBffFile* file)
    {
        QList<QZEBffCharacterMainWindow*> editors;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* editor = qobject_cast<QZEBffCharacterMainWindow*>(widget))
                if (editor->isVisible() && editor->fontFile() == file)
                    editors << editor;
        return editors;
    }

    CloseAnswerFunction* answering(QZEBffCharacterMainWindow* editor, const QString& tag, int reply)
    {
        auto* function = new CloseAnswerFunction(&log, tag, reply);
        editor->scene()->addFunction(function);
        return function;
    }

    static QZEBffCharacterMainWindow* openEditor(QZEBffFile* file, int charIndex)
    {
        return static_cast<QZEBffCharacterMainWindow*>(
            KestoApplication::openGlyphEditor(window(), file, 0, charIndex, false));
    }

    // The answers go to the questions in turn: first those of the editor
    // windows' tools, then whether to save. By default a file left changed
    // is closed without saving.
    void closeFile(QZEBffFile* file, const QList<QMessageBox::StandardButton>& replies = {QMessageBox::No})
    {
        vorna::test::DialogAnswers answers;
        for (QMessageBox::StandardButton reply : replies)
            answers.answerBox(reply);
        browser()->selectorOf(file)->setFocus();
        browser()->close();
        settle();
    }

    QStringList log;
};

} // namespace

TEST_F(GlyphEditorWindows, OpenOnTheRequestedGlyphAndCloseWithTheirFile)
{
    QZEBffFile* file = open(copyOf(dejaVu(), "edit.ttf"));
    ASSERT_NE(file, nullptr);
    browser()->selectorOf(file)->setFocus();
    window()->glyphEditAction->trigger();
    QTest::keyPress(window(), Qt::Key_Shift, Qt::ShiftModifier);
    window()->makeGlyphViewWindow(file, "/OTF/glyf/List#36");
    QTest::keyRelease(window(), Qt::Key_Shift, Qt::NoModifier);
    settle();

    // The application lists its windows in no fixed order.
    QList<QZEBffCharacterMainWindow*> editors = editorsOf(file);
    ASSERT_EQ(editors.size(), 2);
    if (editors[0]->glyphItem()->charIndex > editors[1]->glyphItem()->charIndex)
        editors.swapItemsAt(0, 1);
    auto* font = dynamic_cast<QZEBffFont*>(file);
    unsigned expected[] = {unsigned(font->glyphIdOf(0, 0)), unsigned(font->glyphIdOf(36, 0))};
    std::sort(std::begin(expected), std::end(expected));
    for (int i = 0; i < 2; ++i) {
        QZEBffCharacterMainWindow* editor = editors[i];
        EXPECT_TRUE(editor->testAttribute(Qt::WA_DeleteOnClose));
        EXPECT_EQ(editor->parentWidget(), nullptr);
        EXPECT_EQ(editor->glyphItem()->fontIndex, 0u);
        EXPECT_EQ(editor->glyphItem()->charIndex, expected[i]);
        EXPECT_EQ(editor->glyphItem()->status, QZEBffCharacter::StatusShown);
        EXPECT_EQ(editor->scene()->background().size(), 1);
        // The program's window, with its glyph tools.
        EXPECT_NE(qobject_cast<KestoCharacterMainWindow*>(editor), nullptr);
        EXPECT_EQ(editor->scene()->findChildren<QZEBGraphicsEditorFunction*>(Qt::FindDirectChildrenOnly).size(), 19);
    }

    // No tool objects to ask: closing the file closes and deletes both windows.
    const QPointer<QZEBffCharacterMainWindow> first = editors[0];
    const QPointer<QZEBffCharacterMainWindow> second = editors[1];
    closeFile(file);
    EXPECT_TRUE(window()->fileNodes().isEmpty());
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

TEST_F(GlyphEditorWindows, EditorsAreAskedBeforeTheirFileCloses)
{
    QZEBffFile* file = open(copyOf(dejaVu(), "ask.ttf"));
    QZEBffFile* other = open(copyOf(dejaVu(), "other.ttf"));
    ASSERT_NE(file, nullptr);
    ASSERT_NE(other, nullptr);
    openEditor(file, 5);
    openEditor(file, 6);
    QZEBffCharacterMainWindow* elsewhere = openEditor(other, 6);
    // The browser meets the windows in the application's order.
    const QList<QZEBffCharacterMainWindow*> editors = editorsOf(file);
    ASSERT_EQ(editors.size(), 2);
    answering(editors[0], "first", 0);
    CloseAnswerFunction* refusing = answering(editors[1], "second", 0x10000);
    answering(elsewhere, "elsewhere", 0);
    const QPointer<QZEBffCharacterMainWindow> first = editors[0];
    QZEBffCharacterMainWindow* second = editors[1];

    // The second refuses: it and the file stay, the first (which agreed
    // before it) is closed. The windows were asked as a group, the other
    // file's window not at all.
    closeFile(file);
    EXPECT_TRUE(window()->fileNodes().contains(file));
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(log, (QStringList{"first:all", "second:all"}));
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->closeAnswer, 0);

    // Now it agrees: closed without a second question, the file goes.
    log.clear();
    const QPointer<QZEBffCharacterMainWindow> secondAlive = second;
    refusing->reply = 0x4000;
    closeFile(file);
    EXPECT_FALSE(window()->fileNodes().contains(file));
    EXPECT_TRUE(secondAlive.isNull());
    EXPECT_EQ(log, QStringList{"second:all"});
    EXPECT_TRUE(elsewhere->isVisible());
}

TEST_F(GlyphEditorWindows, AnswerForAllClosesTheRestUnasked)
{
    QZEBffFile* file = open(copyOf(dejaVu(), "all.ttf"));
    ASSERT_NE(file, nullptr);
    openEditor(file, 5);
    openEditor(file, 6);
    const QList<QZEBffCharacterMainWindow*> editors = editorsOf(file);
    ASSERT_EQ(editors.size(), 2);
    answering(editors[0], "first", 0x8000);
    answering(editors[1], "second", 0x10000);
    const QPointer<QZEBffCharacterMainWindow> a = editors[0];
    const QPointer<QZEBffCharacterMainWindow> b = editors[1];
    closeFile(file);
    EXPECT_EQ(log, QStringList{"first:all"});
    EXPECT_FALSE(window()->fileNodes().contains(file));
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
}

// The user's path through the editor on a real TrueType and a real CFF
// font: open a glyph from the tree with Shift, edit, undo (the glyph as
// stored comes back), redo, copy the outline, go to the next glyph, paste,
// save; fontTools reads and FreeType draws the saved glyphs with the edits;
// after the save an edit and its undo leave the glyph as saved.
TEST_F(GlyphEditorWindows, EditsInTheEditorAreSavedForFontToolsAndFreeType)
{
    if (std::system("/usr/bin/python3 -c 'import fontTools.ttLib' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "fontTools is not installed";
    const struct {
        QString source;
        const char* name;
        const char* glyphList;
    } fonts[] = {
        {dejaVu(), "edit.ttf", "/OTF/glyf/List#"},
        {"/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreheros-regular.otf", "edit.otf", "/OTF/CFF /List#"},
    };
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(QFile::exists(f.source)) << f.source.toStdString() << " is not installed";
        QZEBffFile* file = open(copyOf(f.source, f.name));
        ASSERT_NE(file, nullptr);
        const QString path = file->filePath;
        const int d = QZEBffOTF::fontFileOf(file)->mainNode(0)->glyphOfCode('d');
        ASSERT_GT(d, 0);
        int dX = 0, dContours = 0, eX = 0, eContours = 0;
        ASSERT_EQ(std::sscanf(fontToolsGlyph(path, d).c_str(), "%d %d", &dX, &dContours), 2);
        ASSERT_EQ(std::sscanf(fontToolsGlyph(path, d + 1).c_str(), "%d %d", &eX, &eContours), 2);

        QTest::keyPress(window(), Qt::Key_Shift, Qt::ShiftModifier);
        window()->makeGlyphViewWindow(file, (f.glyphList + QByteArray::number(d)).constData());
        QTest::keyRelease(window(), Qt::Key_Shift, Qt::NoModifier);
        const QList<QZEBffCharacterMainWindow*> editors = editorsOf(file);
        ASSERT_EQ(editors.size(), 1);
        QZEBffCharacterMainWindow* editor = editors.first();
        QZEBffCharacterItem* item = editor->glyphItem();
        ASSERT_EQ(item->charIndex, unsigned(d));
        auto* tool = new ShiftTool(item);
        editor->scene()->addFunction(tool);

        tool->selectAllPoints();
        tool->editUndoText = "shift";
        tool->executeEditOutline();
        EXPECT_TRUE(tool->isModified());
        EXPECT_TRUE(file->changedFlag);
        tool->undo();
        EXPECT_FALSE(tool->isModified());
        tool->redo();
        EXPECT_TRUE(tool->isModified());
        browser()->selectorOf(file)->setFocus();
        window()->saveAction->trigger();
        settle();
        EXPECT_FALSE(file->changedFlag) << "saved after the shift";

        tool->selectAllPoints();
        tool->copyToClipboard();
        tool->loadNextCharacter();
        ASSERT_EQ(item->charIndex, unsigned(d + 1));
        tool->pasteFromClipboard();

        browser()->selectorOf(file)->setFocus();
        window()->saveAction->trigger();
        settle();
        EXPECT_FALSE(file->changedFlag);
        const std::string dShifted = std::to_string(dX + 100) + " " + std::to_string(dContours);
        const std::string eMerged = std::to_string(std::min(eX, dX + 100)) + " " + std::to_string(eContours + dContours);
        EXPECT_EQ(fontToolsGlyph(path, d), dShifted);
        EXPECT_EQ(fontToolsGlyph(path, d + 1), eMerged);
        EXPECT_EQ(freeTypeGlyph(path, d), dShifted);
        EXPECT_EQ(freeTypeGlyph(path, d + 1), eMerged);

        // After the save the saved glyph is the one an undo returns to.
        tool->loadCharacter(unsigned(d));
        tool->selectAllPoints();
        tool->executeEditOutline();
        EXPECT_TRUE(tool->isModified());
        tool->undo();
        EXPECT_FALSE(tool->isModified());
        // The glyph keeps a redo step: the review of changes asks before the
        // window goes, and the history is discarded.
        closeFile(file, {QMessageBox::YesToAll, QMessageBox::No});
        EXPECT_FALSE(window()->fileNodes().contains(file));
    }
}
