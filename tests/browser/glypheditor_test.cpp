// The program's glyph editor windows: opened from the Tools menu and from a
// viewer's glyph with Shift, on the glyph asked for, and asked before their
// font file closes; a refusal keeps window and file open.
#include "programWindow.h"

#include "glyphview/QZEBffFont.h"
#include "grapheditor/QZEBGraphicsEditorFunction.h"
#include "grapheditor/QZEBGraphicsEditorScene.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "glyphtools/KestoCharacterMainWindow.h"
#include "grapheditor/QZEBffCharacterMainWindow.h"
#include "support/TestApplication.h"

#include <algorithm>

#include <QPointer>
#include <QTest>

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

    void closeFile(QZEBffFile* file)
    {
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

    QList<QZEBffCharacterMainWindow*> editors = editorsOf(file);
    ASSERT_EQ(editors.size(), 2);
    // The application lists its top-level widgets in no fixed order.
    std::sort(editors.begin(), editors.end(), [](auto* a, auto* b) {
        return a->glyphItem()->charIndex < b->glyphItem()->charIndex;
    });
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
