// The browser widget inside the program's main window (offscreen): trees and
// browser editor in step over several files, the edit types of the View
// menu, the parent of the shown node, closing and saving with the focus in
// one of several files.
#include "programWindow.h"
#include "program/KestoApplication.h"
#include "browser/KestoMainWindow.h"
#include "browser/QZEBffBrowser.h"
#include "browser/QZEBffBrowserWidget.h"
#include "browser/QZEBffDumper.h"
#include "browser/QZEBffEditor.h"
#include "datatree/QZEBffFile.h"
#include "fontfile/QZEBffOTF.h"
#include "support/DialogAnswers.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"
#include "support/TestFonts.h"
#include "widgets/QZEBffLineEdit.h"
#include "widgets/QZEBffMainWindow.h"
#include "widgets/QZEBffWidget.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

VORNA_TEST_APPLICATION_FACTORY(browser_test::createProgramApplication)

namespace {

using vorna::test::DialogAnswers;
using vorna::test::MessageCapture;
using namespace browser_test;

QByteArray selected(QZEBffFile* file)
{
    QZEBffEditor* selector = browser()->selectorOf(file);
    return selector ? selector->selection().nodePathBytes() : QByteArray("(no tree)");
}

class BrowserWidget : public browser_test::ProgramWindow {
protected:
    // A click on the node's item in the file's tree.
    QZEBffEditor* pick(QZEBffFile* file, const char* path)
    {
        QZEBffEditor* selector = browser()->selectorOf(file);
        EXPECT_NE(selector, nullptr);
        if (!selector)
            return nullptr;
        selector->setFocus();
        selector->setNodeSelected(path);
        settle();
        return browser()->browserEditor();
    }
};

} // namespace

TEST_F(BrowserWidget, TreesAndBrowserEditorFollowTheChoiceAcrossFiles)
{
    QSignalSpy changed(browser(), &QZEBffBrowserWidget::fileNodesChanged);
    QZEBffFile* a = open(copyOf(dejaVu(), "a.ttf"));
    QZEBffFile* b = open(copyOf(dejaVu(), "b.ttf"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(browser()->fileNodes(), (QList<QZEBffFile*>{a, b}));
    EXPECT_EQ(changed.size(), 2);

    // The new file's root is chosen: the application display of its file.
    QZEBffEditor* editor = browser()->browserEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->file(), b);
    EXPECT_EQ(editor->nodePath(), QByteArray("/"));
    EXPECT_TRUE(editor->isToolType());
    EXPECT_EQ(selected(b), QByteArray("/"));

    // A node of the first file: the table editor; the other tree lets go.
    editor = pick(a, "/OTF/head");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->file(), a);
    EXPECT_EQ(editor->nodePath(), QByteArray("/OTF/head"));
    EXPECT_EQ(editor->editType(), QZEBffEditor::EditNestedTables);
    EXPECT_EQ(selected(a), QByteArray("/OTF/head"));
    EXPECT_TRUE(selected(b).isEmpty()) << selected(b).constData();

    // And the other way round.
    editor = pick(b, "/OTF/hhea");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->file(), b);
    EXPECT_TRUE(selected(a).isEmpty()) << selected(a).constData();
    EXPECT_EQ(selected(b), QByteArray("/OTF/hhea"));

    // Opened again: focused, nothing new.
    window()->openPath(a->filePath);
    settle();
    EXPECT_EQ(browser()->fileNodes().size(), 2);
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(window()->focusFile(), a);
}

TEST_F(BrowserWidget, EditTypesTurnTheShownTableEditorButOnlyRecordTheTypeUnderTheDisplay)
{
    QZEBffFile* file = open(copyOf(dejaVu(), "a.ttf"));
    ASSERT_NE(file, nullptr);
    QPointer<QZEBffEditor> table = pick(file, "/OTF/head");
    ASSERT_NE(table, nullptr);

    // The same editor becomes the text dump.
    window()->textDumpAction->trigger();
    settle();
    EXPECT_EQ(browser()->browserEditor(), table.data());
    EXPECT_EQ(table->editType(), QZEBffEditor::EditTextDump);
    EXPECT_NE(qobject_cast<QZEBffDumper*>(table->widget()), nullptr);
    window()->nestedTablesAction->trigger();
    settle();
    EXPECT_EQ(browser()->browserEditor(), table.data());
    EXPECT_EQ(table->editType(), QZEBffEditor::EditNestedTables);

    // Under the application display only the type of the next node changes.
    QPointer<QZEBffEditor> display = pick(file, "/");
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(table.isNull());
    EXPECT_EQ(display->editType(), QZEBffEditor::EditDisplay);
    window()->textDumpAction->trigger();
    settle();
    EXPECT_EQ(browser()->browserEditor(), display.data());
    EXPECT_EQ(display->editType(), QZEBffEditor::EditDisplay);
    EXPECT_EQ(browser()->tableEditType(), QZEBffEditor::EditTextDump);
    QZEBffEditor* next = pick(file, "/OTF/hhea");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->editType(), QZEBffEditor::EditTextDump);

    // The display type once more makes the root's editor anew.
    display = pick(file, "/");
    ASSERT_NE(display, nullptr);
    window()->browser()->setEditType(QZEBffEditor::EditDisplay);
    settle();
    EXPECT_TRUE(display.isNull());
    ASSERT_NE(browser()->browserEditor(), nullptr);
    EXPECT_EQ(browser()->browserEditor()->nodePath(), QByteArray("/"));
    EXPECT_EQ(browser()->browserEditor()->editType(), QZEBffEditor::EditDisplay);
}

TEST_F(BrowserWidget, ParentOfTheShownNode)
{
    QZEBffFile* file = open(copyOf(dejaVu(), "a.ttf"));
    ASSERT_NE(file, nullptr);
    struct Case {
        const char* shown;
        bool display;
        const char* parent;
    } cases[] = {
        {"/OTF/glyf/List#5/Struct", false, "/OTF/glyf/List"},
        {"/OTF/head", false, "/OTF"},
        {"/OTF", false, "/OTF"},          // nothing above a single component
        {"/", true, "/"},                 // the application display of the file
    };
    for (const Case& c : cases) {
        if (c.display)
            browser()->createTool(file, c.shown);
        else
            browser()->createEditor(file, c.shown);
        settle();
        QZEBffEditor* before = browser()->browserEditor();
        ASSERT_NE(before, nullptr) << c.shown;
        ASSERT_EQ(before->nodePath(), QByteArray(c.shown));
        window()->viewBack();
        settle();
        ASSERT_NE(browser()->browserEditor(), nullptr) << c.shown;
        EXPECT_EQ(browser()->browserEditor()->nodePath(), QByteArray(c.parent)) << c.shown;
        if (qstrcmp(c.shown, c.parent) == 0) {
            EXPECT_EQ(browser()->browserEditor(), before) << c.shown;
        }
    }
}

TEST_F(BrowserWidget, ClosingTheFocusFileLeavesTheFirstOtherTreeOnItsRoot)
{
    QZEBffFile* a = open(copyOf(dejaVu(), "a.ttf"));
    QZEBffFile* b = open(copyOf(dejaVu(), "b.ttf"));
    QZEBffFile* c = open(copyOf(dejaVu(), "c.ttf"));
    ASSERT_TRUE(a && b && c);
    QPointer<QZEBffEditor> shown = pick(b, "/OTF/head");
    ASSERT_NE(shown, nullptr);
    QPointer<QZEBffEditor> selectorB = browser()->selectorOf(b);
    QSignalSpy captions(browser(), &QZEBffBrowserWidget::editCaptionChanged);

    window()->closeAction->trigger();
    settle();
    EXPECT_EQ(browser()->fileNodes(), (QList<QZEBffFile*>{a, c}));
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(selectorB.isNull());
    EXPECT_EQ(QZEBffEditor::focusEditor, browser()->selectorOf(a));
    EXPECT_EQ(selected(a), QByteArray("/"));
    ASSERT_NE(browser()->browserEditor(), nullptr);
    EXPECT_EQ(browser()->browserEditor()->file(), a);
    EXPECT_EQ(browser()->browserEditor()->nodePath(), QByteArray("/"));

    // The last file gone, the window's title loses its edit part.
    EXPECT_TRUE(browser()->closeAllFiles());
    EXPECT_TRUE(browser()->fileNodes().isEmpty());
    EXPECT_EQ(browser()->browserEditor(), nullptr);
    ASSERT_FALSE(captions.isEmpty());
    EXPECT_EQ(captions.last().at(0).toString(), QString());
}

TEST_F(BrowserWidget, CloseAllFilesSaysWhetherEveryFileWent)
{
    QZEBffFile* a = open(copyOf(dejaVu(), "a.ttf"));
    QZEBffFile* b = open(copyOf(dejaVu(), "b.ttf"));
    ASSERT_TRUE(a && b);
    b->setChanged();
    browser()->selectorOf(a)->setFocus();
    DialogAnswers answers;
    MessageCapture capture;
    answers.answerBox(QMessageBox::Cancel);
    EXPECT_FALSE(browser()->closeAllFiles());
    EXPECT_EQ(browser()->fileNodes(), QList<QZEBffFile*>{b});
    EXPECT_TRUE(capture.contains("[NOTE] Close all canceled by user."));

    answers.answerBox(QMessageBox::No);
    EXPECT_TRUE(browser()->closeAllFiles());
    EXPECT_TRUE(browser()->fileNodes().isEmpty());
}

TEST_F(BrowserWidget, SaveStoresTheFocusFileSaveAllOnlyChangedOnesYesOnCloseSavesFirst)
{
    const QString pathA = copyOf(dejaVu(), "a.ttf");
    const QString pathB = copyOf(dejaVu(), "b.ttf");
    QZEBffFile* a = open(pathA);
    QZEBffFile* b = open(pathB);
    ASSERT_TRUE(a && b);
    // Both held in memory: a file that is not stored does not come back.
    ASSERT_TRUE(QFile::remove(pathA));
    ASSERT_TRUE(QFile::remove(pathB));

    ASSERT_TRUE(QZEBff::setIntegerAt(b, "/OTF/head/Struct/unitsPerEm", 1000));
    browser()->saveAll();
    EXPECT_FALSE(QFile::exists(pathA));
    EXPECT_TRUE(QFile::exists(pathB));
    EXPECT_FALSE(b->changedFlag);

    // Save stores the focus file, changed or not.
    browser()->selectorOf(a)->setFocus();
    browser()->save();
    EXPECT_TRUE(QFile::exists(pathA));

    // Yes in the question on close writes the edit before the file goes.
    ASSERT_TRUE(QZEBff::setIntegerAt(a, "/OTF/head/Struct/unitsPerEm", 1024 + 512));
    browser()->selectorOf(a)->setFocus();
    DialogAnswers answers;
    answers.answerBox(QMessageBox::Yes);
    window()->closeAction->trigger();
    settle();
    EXPECT_EQ(answers.boxRequests.size(), 1);
    EXPECT_EQ(browser()->fileNodes(), QList<QZEBffFile*>{b});
    closeEverything();

    for (const auto& [path, units] : {std::pair{pathA, 1536}, std::pair{pathB, 1000}}) {
        QZEBffFile* reread = open(path);
        ASSERT_NE(reread, nullptr) << path.toStdString();
        EXPECT_EQ(QZEBff::integerAt(reread, "/OTF/head/Struct/unitsPerEm"), units) << path.toStdString();
    }
}

TEST_F(BrowserWidget, FileThatCannotBeOpenedAddsNoTree)
{
    QZEBffFile* a = open(copyOf(dejaVu(), "a.ttf"));
    ASSERT_NE(a, nullptr);
    QSignalSpy changed(browser(), &QZEBffBrowserWidget::fileNodesChanged);
    const QString notAFont = dir.filePath("notes.ttf");
    {
        QFile file(notAFont);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a font at all\n");
    }
    MessageCapture capture;
    for (const QString& path : {dir.filePath("missing.ttf"), notAFont})
        window()->openPath(path);
    settle();
    EXPECT_EQ(browser()->fileNodes(), QList<QZEBffFile*>{a});
    EXPECT_EQ(browser()->findEditors("BrowserSelector").size(), 1);
    EXPECT_EQ(changed.size(), 0);
}

TEST_F(BrowserWidget, ReadOnlyFileConfirmedOpensWithReadOnlyTitles)
{
    const QString path = copyOf(dejaVu(), "ro.ttf");
    QFile(path).setPermissions(QFile::ReadOwner);
    QZEBffFile* file = nullptr;
    {
        DialogAnswers answers;
        answers.answerBox(QMessageBox::Ok);
        file = open(path);
        if (answers.boxRequests.isEmpty())
            GTEST_SKIP() << "the file stays writable for this user";
        EXPECT_EQ(answers.boxRequests[0].text,
                  "File \"" + QFileInfo(path).absoluteFilePath()
                      + "\" is read only. Any changes will be discarded on close.");
        EXPECT_EQ(answers.boxRequests[0].defaultButton, QMessageBox::Cancel);
    }
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(window()->windowTitle().contains("(read only)")) << window()->windowTitle().toStdString();
}

namespace {

// The first cell of a grid window that takes typing.
QZEBffLineEdit* writableCell(QWidget* window)
{
    for (QZEBffLineEdit* cell : window->findChildren<QZEBffLineEdit*>())
        if (cell->isVisible() && cell->isEnabled())
            return cell;
    return nullptr;
}

} // namespace

// A grid window on a node of a file with a value typed into one of its
// cells and the focus left there: the file node is deleted under it. The
// grid lets go of the file, closes, and the pending edit goes nowhere: no
// part of the file may be reached once its destruction has begun.
TEST_F(BrowserWidget, FileDeletedWhileACellOfItsGridHasTheFocus)
{
    for (bool inNodeWindow : {false, true}) {
        auto* file = new QZEBffOTF(copyOf(dejaVu(), "a.ttf"), 0);
        QZEBffNode* node = file->findNode("/OTF/head/Struct");
        QPointer<QWidget> window;
        if (inNodeWindow) {
            auto* nodeWindow = new QZEBffMainWindow(nullptr, Qt::Window);
            nodeWindow->setNode(node, 0, 0, 0, 0);
            window = nodeWindow;
        } else {
            auto* grid = new QZEBffWidget(nullptr);
            grid->setNode(node, 0, 0, 0, 0);
            window = grid;
        }
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(700, 500);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QPointer<QZEBffLineEdit> cell = writableCell(window);
        ASSERT_NE(cell, nullptr);
        cell->setFocus();
        ASSERT_TRUE(cell->hasFocus());
        QTest::keyClick(cell, Qt::Key_End);
        QTest::keyClicks(cell, "1");
        ASSERT_TRUE(cell->isPending());

        delete file;
        settle();
        settle();
        EXPECT_TRUE(window.isNull()) << inNodeWindow;
        delete window.data();
    }
}
