// The program's main window driven as the user drives it (offscreen): the
// menus and their state, opening, closing and saving files with their
// questions, the dump window, the Tools menu, and the way from a font on disk
// through an editor back to disk.
#include "programWindow.h"
#include "program/KestoApplication.h"
#include "app/QZEBApplication.h"
#include "app/QZEBDisplay.h"
#include "app/QZEBLogView.h"
#include "app/QZEBMessenger.h"
#include "app/QZEBSettings.h"
#include "browser/KestoMainWindow.h"
#include "browser/QZEBffBrowser.h"
#include "browser/QZEBffBrowserWidget.h"
#include "browser/QZEBffDumper.h"
#include "browser/QZEBffEditor.h"
#include "datatree/QZEBff.h"
#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffList.h"
#include "fontfile/QZEBffOTF.h"
#include "sfnt/sfnt_io.h"
#include "support/DialogAnswers.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"
#include "support/TestFonts.h"
#include "viewers/OTFFontDisplay.h"
#include "viewers/OTFGlyfDisplay.h"
#include "viewers/OTFKernDisplay.h"

#include <QAction>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDir>
#include <QFile>
#include <QFileOpenEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

// Tests work a font editor's main window through its actions, Qt events and tree selections, then
// read the outcome from the open file nodes, the editors' table widgets, captured messages and the
// files on disk. A typical path is to open a copy, pick a node so that the browser builds an
// editor for it, change a value, trigger an action, let events settle and check. Answers to
// dialogs are queued before the action that asks, because the question comes up while the action
// runs. Focus editor, number base, TMPDIR, write filter and tool openers are process-wide, so what
// one test leaves there reaches the next.
VORNA_TEST_APPLICATION_FACTORY(browser_test::createProgramApplication)

namespace {

using vorna::test::DialogAnswers;
using vorna::test::MessageCapture;
using namespace browser_test;

// Holds the two steps the tests share: picking a node in a file's tree and typing into the table
// that appears for it. Both report failure through their return value, because GoogleTest's ASSERT
// macros work only in functions returning void.
class MainWindow : public browser_test::ProgramWindow {
protected:
    // Types a new fontRevision into the 'head' table at structPath, as the
    // user does in the table editor; true when the file took the edit.
    bool editFontRevision(QZEBffFile* file, const char* structPath)
    {
        // The edit type has to be set before the node is chosen, since the choice decides which
        // widget is built. In another view the cast to QTableWidget gives null and the function
        // returns false.
        window()->browser()->setEditType(QZEBffEditor::EditTables);
        QZEBffEditor* editor = choose(file, structPath);
        auto* table = editor ? qobject_cast<QTableWidget*>(editor->widget()) : nullptr;
        if (!table)
            return false;
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->item(r, 1) && table->item(r, 1)->text() == "fontRevision") {
                // Column 1 holds the field name and column 2 its value. The new value is typed in
                // the notation on show: fontRevision is a 16.16 fixed-point number, so 0x00038000
                // is 3 + 0x8000 / 0x10000 = 3.5, the same value as the decimal text.
                table->item(r, 2)->setText(table->item(r, 2)->text().startsWith("0x") ? "0x00038000" : "3.5");
                settle();
                // The flag belongs to the whole file, so the result speaks for this edit only when
                // the file was unchanged before the call.
                return file->changedFlag;
            }
        return false;
    }

    // Chooses a node in the file's tree, as a click in the tree does.
    QZEBffEditor* choose(QZEBffFile* file, const char* path)
    {
        // The selector is the editor that shows the file's tree. Its own selectNode signal is
        // emitted, so the browser reacts through its normal connections, and settle() lets that
        // finish before the resulting editor is fetched.
        QZEBffEditor* selector = browser()->selectorOf(file);
        EXPECT_NE(selector, nullptr);
        if (!selector)
            return nullptr;
        // Giving the tree the focus first makes this file the focus file, on which Save, Close and
        // the tools act. Tests with two open files switch between them this way.
        selector->setFocus();
        emit selector->selectNode(file, path);
        settle();
        return browser()->browserEditor();
    }
};

QStringList menuTexts(QMenu* menu)
{
    // Turns a menu into a flat list in which a separator reads as "|", so that one comparison
    // covers texts, order and grouping. The mnemonic ampersands stay in the texts.
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return texts;
}

} // namespace

// --- The window ---

TEST(MainWindowGeometry, InitialAreaIsCentredAndAtMost1024By768)
{
    // The function under test is static and takes the screen area as an argument, so no window is
    // needed. The suite has a name of its own because GoogleTest does not allow TEST and TEST_F in
    // one suite.
    struct Case {
        // The expected rectangles leave two title bar heights free at the left, right and bottom
        // and three at the top. With 18 on 1920 x 1080 that is x 36 to 1883 and y 54 to 1043, or
        // 1848 x 990. The excess over 1024 x 768 is 824 and 222, and half of it, 412 and 111,
        // comes off each side.
        QRect available;
        int titleBar;
        QRect expected;
    } cases[] = {
        // 1920 x 1080 with an 18-pixel title bar: 824 and 222 pixels to spare.
        {QRect(0, 0, 1920, 1080), 18, QRect(QPoint(36 + 412, 54 + 111), QPoint(1883 - 412, 1043 - 111))},
        // A small screen keeps the margins only; a title bar of 0 counts as 16.
        {QRect(0, 0, 800, 600), 0, QRect(QPoint(32, 48), QPoint(767, 567))},
        // An odd excess leaves one pixel more.
        {QRect(10, 20, 1121, 900), 10, QRect(QPoint(30 + 28, 50 + 41), QPoint(1110 - 28, 899 - 41))},
    };
    for (const Case& c : cases) {
        const QRect got = QZEBffBrowserMainWindow::initialGeometry(c.available, c.titleBar);
        EXPECT_EQ(got, c.expected) << c.available.width() << "x" << c.available.height();
        // The limits are one above 1024 and 768 because the excess is halved in whole pixels. In
        // the third case the width is 1110 - 30 + 1 = 1081, the excess 57, and 28 off each side
        // leaves 1025.
        EXPECT_LE(got.width(), 1025);
        EXPECT_LE(got.height(), 769);
    }
}

TEST_F(MainWindow, MenusHoldTheirActionsInOrder)
{
    // Whole lists are compared, so a missing, added or moved entry fails the test as well as a
    // renamed one.
    QStringList titles;
    for (QAction* action : window()->menuBar()->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Tools"}));
    EXPECT_EQ(menuTexts(window()->fileMenu),
              (QStringList{"&Open...", "|", "&Close", "Clos&e All", "|", "&Save", "Save &As...", "Save A&ll", "|",
                           "&Import...", "E&xport...", "|", "&Print...", "|", "Pre&ferences", "&Messages", "|",
                           "&Quit"}));
    EXPECT_EQ(menuTexts(window()->editMenu),
              (QStringList{"C&ut", "Co&py", "Pas&te", "&Grow", "|", "So&rt", "&Fixup"}));
    EXPECT_EQ(menuTexts(window()->viewMenu),
              (QStringList{"&Nested Tables", "&Text Dump", "|", "&hex", "&dec", "best &fitting"}));
    EXPECT_EQ(menuTexts(window()->toolsMenu),
              (QStringList{"Font Viewer", "Glyph Viewer", "Embedded Bitmap Viewer", "'kern' Table Viewer",
                           "'GPOS'/'GSUB' Table Viewer", "|", "Consistency Checker", "Glyph Copy Tool",
                           "Glyph Editor"}));
    EXPECT_EQ(window()->saveAsAction->shortcut(), QKeySequence("Ctrl+A"));
    EXPECT_EQ(window()->bestFitAction->shortcut(), QKeySequence("Ctrl+B"));
    // These two are the states before any action has been triggered: nested tables shown and best
    // fitting as the number base.
    EXPECT_TRUE(window()->nestedTablesAction->isChecked());
    EXPECT_TRUE(window()->bestFitAction->isChecked());
}

TEST_F(MainWindow, NumberBaseFollowsTheViewMenu)
{
    // The bases are 0 for best fitting, 1 for decimal and 2 for hexadecimal. Decimal comes twice
    // because triggering the action already chosen must leave the base alone and not switch it
    // off. The last step goes back to best fitting, so the process-wide base is left at 0.
    struct Step {
        QAction* action;
        int base;
    } steps[] = {
        {window()->decAction, 1}, {window()->decAction, 1}, {window()->hexAction, 2}, {window()->bestFitAction, 0}};
    for (const Step& s : steps) {
        s.action->trigger();
        EXPECT_EQ(QZEBff::numberBase, s.base) << s.action->text().toStdString();
    }
    EXPECT_TRUE(QZEBff::numberBaseChanged);
}

TEST_F(MainWindow, TitleCarriesTheEditTitle)
{
    // The edit title is plain text and needs no open file. Qt keeps the "[*]" placeholder in
    // windowTitle() and swaps it for the modified mark only on display, so the expected texts
    // contain it literally.
    window()->setEditTitle("/x/a.otf/OTF");
    EXPECT_EQ(window()->windowTitle(), QCoreApplication::applicationName() + ":/x/a.otf/OTF[*]");
    QZEBffFile* file = open(dejaVu());
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(window()->windowTitle().contains("DejaVuSans.ttf")) << window()->windowTitle().toStdString();
    closeEverything();
    // With the last file gone the path part becomes empty, while the colon and the placeholder
    // stay.
    EXPECT_EQ(window()->windowTitle(), QCoreApplication::applicationName() + ":[*]");
}

namespace {

QString treeHeader(QZEBffFile* file)
{
    // A file without a selector, or whose selector is no tree widget, yields "no tree". That
    // equals no file name used here, so the comparison fails with a readable value instead of a
    // crash.
    QZEBffEditor* selector = browser()->selectorOf(file);
    auto* tree = selector ? qobject_cast<QTreeWidget*>(selector->widget()) : nullptr;
    return tree ? tree->headerItem()->text(0) : QStringLiteral("no tree");
}

} // namespace

// With several files open, the one holding unsaved edits says so in its
// tree's header, and the window title marks it while it is the focus file.
TEST_F(MainWindow, ChangedFileIsMarkedInItsTreeAndTheTitle)
{
    // A single font and a collection are opened together, so both kinds of tree header are
    // covered. Copies are used because the first file is saved further down.
    QZEBffFile* a = open(copyOf(dejaVu(), "a.ttf"));
    QZEBffFile* b = open(copyOf(QString::fromStdString(vorna::test::fontPath("NotoSansCJK-Regular.ttc")), "b.ttc"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    window()->browser()->setEditType(QZEBffEditor::EditTables);
    EXPECT_EQ(treeHeader(a), "a.ttf");
    EXPECT_EQ(treeHeader(b), "b.ttc");
    EXPECT_FALSE(window()->isWindowModified());

    // An edit typed into the 'head' table of the first file.
    ASSERT_TRUE(editFontRevision(a, "/OTF/head/Struct"));
    EXPECT_EQ(treeHeader(a), "a.ttf (changed)");
    EXPECT_EQ(treeHeader(b), "b.ttc");
    // The title text is the same for changed and unchanged files, as the placeholder is always in
    // it. The state itself is read from isWindowModified().
    EXPECT_TRUE(window()->windowTitle().endsWith("[*]")) << window()->windowTitle().toStdString();
    EXPECT_TRUE(window()->isWindowModified());
    window()->resize(1000, 640);
    window()->grab().save(QStringLiteral("main_window_changed_file.png"));

    // The other file in focus: the title is unmarked, the tree stays marked.
    choose(b, "/TTC/OTF1/head/Struct");
    // Choosing a node also moves the focus to that file's tree, so the focus file is now the
    // unchanged one. The window's mark follows the focus file, the tree header follows its own
    // file.
    EXPECT_EQ(window()->focusFile(), b);
    EXPECT_FALSE(window()->isWindowModified());
    EXPECT_EQ(treeHeader(a), "a.ttf (changed)");

    // Saved: no mark anywhere.
    choose(a, "/OTF/head/Struct");
    // Going back to the first file has to bring the mark back before anything is saved. Otherwise
    // the unmarked state after the save would prove nothing.
    EXPECT_TRUE(window()->isWindowModified());
    window()->saveAction->trigger();
    settle();
    EXPECT_FALSE(a->changedFlag);
    EXPECT_EQ(treeHeader(a), "a.ttf");
    EXPECT_FALSE(window()->isWindowModified());
}

// --- Opening and the action state ---

TEST_F(MainWindow, OpenAsksWithTheFontDialogAndOpensEachNameOnce)
{
    DialogAnswers answers;
    // The old SIGNAL() form is needed here: instance() returns a QCoreApplication pointer, and
    // that type does not declare fileNodesChanged, so the signal is looked up by name at run time.
    QSignalSpy changed(QCoreApplication::instance(), SIGNAL(fileNodesChanged()));
    const QString a = copyOf(dejaVu(), "a.ttf");
    // The same path twice stands for a repeated name in the dialog's result. It has to end as one
    // file node and one fileNodesChanged signal.
    answers.answerFiles({a, a});
    window()->openAction->trigger();
    settle();
    ASSERT_EQ(answers.fileRequests.size(), 1);
    EXPECT_EQ(answers.fileRequests[0].caption, "Select one or more files to open");
    EXPECT_EQ(answers.fileRequests[0].filter,
              "All fonts (*.otf *.ttf *.otb *.ttc);;OpenType fonts (*.otf);;TrueType fonts (*.ttf);;"
              "Bitmap fonts (*.otb);;TrueType font collections (*.ttc);;All files (*)");
    EXPECT_EQ(window()->fileNodes().size(), 1);
    EXPECT_EQ(changed.size(), 1);

    // Cancelled: a note and nothing else.
    MessageCapture capture;
    // No answer is queued any more, and a file dialog without a queued answer counts as cancelled.
    // Other tests use this too when they trigger a file action without preparing a name.
    window()->openAction->trigger();
    EXPECT_TRUE(capture.contains("[NOTE] Open file canceled by user."));
    EXPECT_EQ(window()->fileNodes().size(), 1);
}

TEST_F(MainWindow, ActionsFollowFocusFileChangesAndOpenFiles)
{
    QZEBffFile* a = open(copyOf(dejaVu(), "a.ttf"));
    ASSERT_NE(a, nullptr);
    // A new file: its tree has the focus.
    EXPECT_TRUE(window()->closeAction->isEnabled());
    EXPECT_TRUE(window()->saveAsAction->isEnabled());
    // Close All needs more than one open file, and Save needs a change in the focus file. With one
    // fresh file both are off.
    EXPECT_FALSE(window()->closeAllAction->isEnabled());
    EXPECT_FALSE(window()->saveAction->isEnabled());
    EXPECT_TRUE(window()->sortAction->isEnabled());
    EXPECT_TRUE(window()->fixupAction->isEnabled());
    // Nothing selected in the tree: no node for the node commands.
    QZEBffEditor* selector = browser()->selectorOf(a);
    ASSERT_NE(selector, nullptr);
    // Opening leaves something selected, so the selection is cleared by hand. The tree must still
    // be the focus editor with an empty path, or the disabled node commands below could have
    // another cause.
    selector->setNoSelection();
    selector->setFocus();
    window()->enableDisableActions();
    ASSERT_EQ(QZEBffEditor::focusEditor, selector);
    EXPECT_TRUE(selector->selection().nodePathBytes().isEmpty());
    EXPECT_TRUE(window()->closeAction->isEnabled());
    for (QAction* action : {window()->importAction, window()->exportAction, window()->cutAction,
                            window()->copyAction, window()->pasteAction, window()->growAction})
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    // Whatever switched them off, the next update switches them on again.
    for (QAction* action : {window()->openAction, window()->quitAction, window()->sortAction, window()->fixupAction})
        action->setEnabled(false);
    // The update has to set each action's state anew in both directions. One that only switched
    // actions off would leave these four disabled for good.
    window()->enableDisableActions();
    for (QAction* action : {window()->openAction, window()->quitAction, window()->sortAction, window()->fixupAction})
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();

    QZEBffFile* b = open(copyOf(dejaVu(), "b.ttf"));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(window()->closeAllAction->isEnabled());
    EXPECT_EQ(window()->focusFile(), b);

    // A change of the focus file enables Save, not Save All; one of the other file does.
    b->setChanged();
    // Save looks at the focus file alone. Save All stays off while the focus file is the only
    // changed one, because Save already covers that, and comes on once the first file is changed
    // as well.
    EXPECT_TRUE(window()->saveAction->isEnabled());
    EXPECT_FALSE(window()->saveAllAction->isEnabled());
    a->setChanged();
    EXPECT_TRUE(window()->saveAllAction->isEnabled());
    // Closing a changed file asks a question, so a test that leaves edits behind clears the flags
    // before its files are closed.
    a->clearChanged();
    b->clearChanged();
}

// Editors fill a new row with the file's signals blocked and announce it
// once with the closing fix-up (the glyph viewer's and code rows' 'cmap'
// edits): Save follows that edit at once.
TEST_F(MainWindow, SaveFollowsAnEditWhoseRowWasFilledQuietly)
{
    QZEBffFile* a = open(copyOf(dejaVu(), "a.ttf"));
    ASSERT_NE(a, nullptr);
    ASSERT_FALSE(window()->saveAction->isEnabled());
    const QByteArray list = "/OTF/cmap/List#3/GlyphMapping";
    // A selection built from a path alone, without row numbers, stands for the list as a whole.
    // Both grow() and the closing fixup() work on it.
    const QZEBffSelection whole(list.constData());
    a->grow(whole, 1, false);
    {
        // The braces matter: the blocker must be destroyed before fixup() runs. Were the signals
        // still blocked then, the change would go unannounced and the Save action would keep its
        // old state.
        const QSignalBlocker quiet(a);
        // The row is written in place at index 0 and maps code 0xE000, the start of Unicode's
        // private use area, to glyph 36. Both writes have to succeed for the later check to mean
        // anything.
        ASSERT_TRUE(QZEBff::setIntegerAt(a, (list + "#0/Code").constData(), 0xE000));
        ASSERT_TRUE(QZEBff::setIntegerAt(a, (list + "#0/GID").constData(), 36));
    }
    a->fixup(whole, 5, true);
    EXPECT_TRUE(a->changedFlag);
    // Checked without settle(), so the action has to be updated in the same call that announces
    // the change.
    EXPECT_TRUE(window()->saveAction->isEnabled());
    a->clearChanged();
}

TEST_F(MainWindow, ReadOnlyFileAsksFirst)
{
    const QString path = copyOf(dejaVu(), "ro.ttf");
    QFile(path).setPermissions(QFile::ReadOwner);
    // An account with full rights can write to the file whatever its permission bits say. The
    // question would then not be asked, so the test is skipped there.
    if (QFileInfo(path).isWritable())
        GTEST_SKIP() << "the file stays writable for this user";
    DialogAnswers answers;
    MessageCapture capture;
    answers.answerBox(QMessageBox::Cancel);
    // Cancelling the warning ends the opening: no node is created and the helper returns null.
    EXPECT_EQ(open(path), nullptr);
    ASSERT_EQ(answers.boxRequests.size(), 1);
    EXPECT_EQ(answers.boxRequests[0].title, "Read Only Warning");
    EXPECT_TRUE(capture.contains("[NOTE] Open file without write permission canceled by user."));
}

// --- Closing and saving ---

TEST_F(MainWindow, CloseAsksForChangedFilesAndCancelKeepsThem)
{
    QZEBffFile* file = open(copyOf(dejaVu(), "a.ttf"));
    ASSERT_NE(file, nullptr);
    // Setting the flag is enough to bring up the question. Closing looks at the flag and does not
    // compare contents.
    file->setChanged();
    DialogAnswers answers;
    answers.answerBox(QMessageBox::Cancel);
    window()->closeAction->trigger();
    settle();
    // Cancel has to leave the file open, and it must have been asked about exactly once. The same
    // action is then triggered again with another answer.
    ASSERT_EQ(answers.boxRequests.size(), 1);
    EXPECT_EQ(answers.boxRequests[0].title, "File Close");
    EXPECT_EQ(answers.boxRequests[0].text, "Save changes to file \"" + file->filePath + "\"?");
    EXPECT_EQ(window()->fileNodes().size(), 1);

    answers.answerBox(QMessageBox::No);
    window()->closeAction->trigger();
    settle();
    // Only the window's list is checked after the answer No. The node has been closed by then, so
    // its pointer must not be used any more.
    EXPECT_TRUE(window()->fileNodes().isEmpty());
}

TEST_F(MainWindow, CloseAfterAFailedSaveKeepsTheFileAndItsEdits)
{
    QZEBffFile* file = open(copyOf(dejaVu(), "a.ttf"));
    ASSERT_NE(file, nullptr);
    // A real edit is made instead of just setting the flag, so that the value can be read back
    // after the failed save.
    ASSERT_TRUE(QZEBff::setIntegerAt(file, "/OTF/head/Struct/unitsPerEm", 1000));
    // The file's folder is gone by the time it is saved.
    file->assignPath(dir.filePath("gone/a.ttf"));
    DialogAnswers answers;
    MessageCapture capture;
    answers.answerBox(QMessageBox::Yes);
    window()->closeAction->trigger();
    settle();
    ASSERT_EQ(window()->fileNodes().size(), 1);
    // The same node has to be in the list. A file closed and opened again would also give a count
    // of 1, but without the edit.
    EXPECT_EQ(window()->fileNodes()[0], file);
    EXPECT_TRUE(file->changedFlag);
    EXPECT_EQ(QZEBff::integerAt(file, "/OTF/head/Struct/unitsPerEm"), 1000);
    file->clearChanged();
}

namespace {

// A device that takes no byte: every write fails as on a full disk.
FILE* fullDevice(FILE* real)
{
    // fopencookie() from the GNU C library makes a FILE whose operations are the functions given
    // here. The lambdas capture nothing, so they convert to the plain function pointers this C
    // structure needs.
    cookie_io_functions_t io{};
    io.write = [](void*, const char*, size_t) -> ssize_t {
        // errno is set by hand because the message checked later names the cause, and ENOSPC is
        // the code for a device without space. As stdio buffers its output, the failure may show
        // only when the stream is flushed or closed.
        errno = ENOSPC;
        return -1;
    };
    // The new stream owns the real one: closing the device closes the file beneath it. If no
    // device can be made, the real stream is closed below and null is returned, so it is released
    // on either way.
    io.close = [](void* cookie) { return std::fclose(static_cast<FILE*>(cookie)); };
    FILE* device = fopencookie(real, "wb", io);
    if (!device)
        std::fclose(real);
    return device;
}

QByteArray bytesOf(const QString& path)
{
    // A file that cannot be opened gives an empty array, the same as an empty file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A save onto a full device names the cause, leaves the file as it was and
// keeps the edit; once there is room again the same save goes through.
TEST_F(MainWindow, SaveOntoAFullDeviceSaysSoAndKeepsTheEdits)
{
    struct Case {
        QString font;
        const char* name;
        const char* head;
        const char* kind;
    } cases[] = {
        {dejaVu(), "full.ttf", "/OTF/head/Struct", "OpenType font file"},
        {QString::fromStdString(vorna::test::fontPath("NotoSansCJK-Regular.ttc")), "full.ttc",
         "/TTC/OTF1/head/Struct", "TrueType font collection file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = copyOf(c.font, c.name);
        // The bytes are read before the file is opened in the program. They are the reference for
        // the claim that a failed save leaves the disk untouched.
        const QByteArray before = bytesOf(path);
        QZEBffFile* file = open(path);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(editFontRevision(file, c.head));
        // The value is kept as displayed text. Later readings use the same number base, so text
        // can be compared with text.
        const QString edited = QZEBff::textAt(file, (QByteArray(c.head) + "/fontRevision").constData());

        MessageCapture capture;
        // The filter applies to streams opened for writing anywhere in the process. No ASSERT
        // stands between setting and removing it, because an early return would leave it in place
        // and make later saves fail too.
        SfntSetWriteStreamFilter(&fullDevice);
        window()->saveAction->trigger();
        settle();
        SfntSetWriteStreamFilter(nullptr);
        QStringList errors;
        for (const QString& line : capture.lines())
            if (line.startsWith("[ERROR]"))
                errors << line;
        const QString expected =
            QString("[ERROR] Failed to write %1 \"%2\": no space left on the device.").arg(c.kind, path);
        // The error lines are joined before the comparison, so a second error fails the test just
        // as a missing one does. The text has to carry the file kind, the path and the cause.
        EXPECT_EQ(errors.join('\n').toStdString(), expected.toStdString());
        EXPECT_EQ(bytesOf(path), before) << "the file on disk is as it was";
        // A save must not leave a temporary file beside the font when it fails. The pattern takes
        // the font's name followed by ".tmp" and anything after it.
        EXPECT_EQ(QDir(dir.path()).entryList({QString(c.name) + ".tmp*"}, QDir::Files), QStringList{});
        EXPECT_TRUE(file->changedFlag);
        EXPECT_EQ(QZEBff::textAt(file, (QByteArray(c.head) + "/fontRevision").constData()), edited);

        // The lines of the failed attempt are dropped first, so that the loop below judges the
        // second save alone.
        capture.clear();
        window()->saveAction->trigger();
        settle();
        EXPECT_FALSE(file->changedFlag);
        for (const QString& line : capture.lines())
            EXPECT_FALSE(line.startsWith("[ERROR]")) << line.toStdString();
        // The file has to be closed before it is read again. A path already open is not opened
        // twice, so without this the value might come from memory and not from disk.
        closeEverything();
        QZEBffFile* reread = open(path);
        ASSERT_NE(reread, nullptr);
        EXPECT_EQ(QZEBff::textAt(reread, (QByteArray(c.head) + "/fontRevision").constData()), edited);
        closeEverything();
        // Puts the view back, so that the second case starts from the same state as the first.
        resetView();
    }
}

TEST_F(MainWindow, CloseAllStopsAtTheFirstCancel)
{
    QList<QZEBffFile*> files;
    for (const char* name : {"a.ttf", "b.ttf", "c.ttf"}) {
        files << open(copyOf(dejaVu(), name));
        files.last()->setChanged();
    }
    // The focus is put on the first file so that it is clear which one is asked about first.
    browser()->selectorOf(files[0])->setFocus();
    DialogAnswers answers;
    MessageCapture capture;
    answers.answerBox(QMessageBox::No);
    // Three files are changed but only two answers are needed. The first file is closed without
    // saving, the second is refused, and the third must not be asked about, which is why two
    // questions are expected and the last two files remain.
    answers.answerBox(QMessageBox::Cancel);
    window()->closeAllAction->trigger();
    settle();
    EXPECT_EQ(answers.boxRequests.size(), 2);
    EXPECT_EQ(window()->fileNodes(), (QList<QZEBffFile*>{files[1], files[2]}));
    EXPECT_TRUE(capture.contains("[NOTE] Close all canceled by user."));
    for (QZEBffFile* file : window()->fileNodes())
        file->clearChanged();
}

TEST_F(MainWindow, SaveAsOntoAnotherOpenFileClosesItFirstOrStops)
{
    QZEBffFile* a = open(copyOf(dejaVu(), "a.ttf"));
    QZEBffFile* b = open(copyOf(dejaVu(), "b.ttf"));
    ASSERT_TRUE(a && b);
    // The path is copied because the second half of the test closes this file, after which its
    // node can no longer be read.
    const QString bPath = b->filePath;
    // The change makes closing the second file ask a question, and that gives the test a point at
    // which Save As can be refused.
    b->setChanged();
    DialogAnswers answers;
    MessageCapture capture;

    // The other file's close is refused: nothing is written over it.
    browser()->selectorOf(a)->setFocus();
    // The answers are used in the order of the questions: first the target name, then what to do
    // with the file open under it.
    answers.answerFile(bPath);
    answers.answerBox(QMessageBox::Cancel);
    window()->saveAsAction->trigger();
    settle();
    EXPECT_EQ(window()->fileNodes().size(), 2);
    EXPECT_NE(a->filePath, bPath);
    EXPECT_TRUE(capture.contains("[NOTE] Save as canceled: file \"" + bPath + "\" is still open."))
        << capture.lines().join('\n').toStdString();

    // Agreed: the other file goes and this one takes its path.
    browser()->selectorOf(a)->setFocus();
    answers.answerFile(bPath);
    // No throws away the other file's edits and lets its close go ahead. Only then may the first
    // file be written to that path, so one path never belongs to two open nodes.
    answers.answerBox(QMessageBox::No);
    window()->saveAsAction->trigger();
    settle();
    EXPECT_EQ(window()->fileNodes(), QList<QZEBffFile*>{a});
    EXPECT_EQ(a->filePath, bPath);

    // Cancelled dialog.
    window()->saveAsAction->trigger();
    EXPECT_TRUE(capture.contains("[NOTE] Save as cancelled by user."));
}

// --- The dump window ---

TEST_F(MainWindow, TextDumpOfATableUsesAPrivateFileAndLeavesNothing)
{
    QTemporaryDir temp;
    const QByteArray formerTemp = qgetenv("TMPDIR");
    // On Unix, Qt takes its temporary folder from TMPDIR. With an empty folder of its own, the
    // test can tell whether the dump left anything behind.
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    QZEBffFile* file = open(dejaVu());
    ASSERT_NE(file, nullptr);
    // The dump view is switched on before the node is chosen, so that the editor built for the
    // node holds a dumper and not a table.
    window()->textDumpAction->trigger();
    QZEBffEditor* editor = choose(file, "/OTF/GPOS");
    ASSERT_NE(editor, nullptr);
    auto* dumper = qobject_cast<QZEBffDumper*>(editor->widget());
    ASSERT_NE(dumper, nullptr);
    const QStringList lines = dumper->logView()->lines();
    EXPECT_GT(lines.size(), 100);
    EXPECT_TRUE(lines.join('\n').contains("GPOS")) << lines.mid(0, 5).join('\n').toStdString();
    // Hidden files are listed too, since a leftover whose name starts with a dot would not show up
    // otherwise.
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // The XML dump of the same node, at once.
    dumper->m_xml_checkbox->setChecked(true);
    // Read straight after the tick, without settle(): ticking the box has to remake the listing in
    // the same call.
    EXPECT_TRUE(dumper->logView()->lines().join('\n').contains("<")) << dumper->logView()->lines().value(0).toStdString();
    // The box's state carries over to dumpers made later, so it is put back to the text listing.
    dumper->m_xml_checkbox->setChecked(false);
    qputenv("TMPDIR", formerTemp);
}

// After Save As the file goes by its new name everywhere: in the listings'
// header and in its tree; a font of a collection as well as a single font.
TEST_F(MainWindow, SavedAsTheFileGoesByItsNewName)
{
    struct Case {
        QString font;
        const char* oldName;
        const char* newName;
        const char* table;
    } cases[] = {
        {dejaVu(), "old.ttf", "new.ttf", "/OTF/head"},
        {QString::fromStdString(vorna::test::fontPath("NotoSansCJK-Regular.ttc")), "old.ttc", "new.ttc",
         "/TTC/OTF2/head"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newName);
        QZEBffFile* file = open(copyOf(c.font, c.oldName));
        ASSERT_NE(file, nullptr);
        window()->textDumpAction->trigger();
        // The node is chosen anew on each call, so the text comes from the dumper on show at that
        // moment. Without a dumper the result is empty and the search for a name in it fails.
        auto dumpText = [&] {
            QZEBffEditor* editor = choose(file, c.table);
            auto* dumper = editor ? qobject_cast<QZEBffDumper*>(editor->widget()) : nullptr;
            if (!dumper)
                return QString();
            // The text listing, whatever an earlier test left ticked.
            dumper->m_xml_checkbox->setChecked(false);
            return dumper->logView()->lines().join('\n');
        };
        EXPECT_TRUE(dumpText().contains(QString("Filename:\t") + c.oldName));

        DialogAnswers answers;
        answers.answerFile(dir.filePath(c.newName));
        window()->saveAsAction->trigger();
        settle();
        ASSERT_EQ(file->filePath, dir.filePath(c.newName));
        const QString dump = dumpText();
        EXPECT_TRUE(dump.contains(QString("Filename:\t") + c.newName)) << dump.left(300).toStdString();
        // The new name might stand in the header while the old one lingers elsewhere, so the whole
        // listing is searched for the old name as well.
        EXPECT_FALSE(dump.contains(c.oldName));
        EXPECT_EQ(treeHeader(file), c.newName);
        closeEverything();
        resetView();
    }
}

// After Save As the tool windows name the new file, and the 'head' table
// shows the checkSumAdjustment the save wrote, without being chosen again.
TEST_F(MainWindow, SaveAsRefreshesToolTitlesAndTheHeadView)
{
    QZEBffFile* file = open(copyOf(dejaVu(), "before.ttf"));
    ASSERT_NE(file, nullptr);
    auto* font = qobject_cast<QZEBffOTF*>(file);
    ASSERT_NE(font, nullptr);
    // The three viewers are set up before the save, so the titles they have afterwards can only
    // come from a refresh. They live on the stack and belong to this test, also while their file
    // is closed at the end.
    OTFFontDisplay fontViewer;
    fontViewer.setOTF(font, 0);
    OTFGlyfDisplay glyphViewer;
    glyphViewer.setOTF(font, 0);
    glyphViewer.setCharInfo(36);
    OTFKernDisplay kernViewer;
    kernViewer.setOTF(font, 0);
    QWidget* const viewers[] = {&fontViewer, &glyphViewer, &kernViewer};
    for (QWidget* viewer : viewers)
        ASSERT_TRUE(viewer->windowTitle().contains("before.ttf")) << viewer->windowTitle().toStdString();

    window()->browser()->setEditType(QZEBffEditor::EditTables);
    QZEBffEditor* editor = choose(file, "/OTF/head/Struct");
    auto* table = editor ? qobject_cast<QTableWidget*>(editor->widget()) : nullptr;
    ASSERT_NE(table, nullptr);
    // The row is looked up by field name, which keeps the test free of the table's layout. It
    // stays -1 when there is no such field, and the assertion then stops the test before a cell is
    // read.
    int row = -1;
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 1) && table->item(r, 1)->text() == "checkSumAdjustment")
            row = r;
    ASSERT_GE(row, 0);
    const QString shownBefore = table->item(row, 2)->text();

    DialogAnswers answers;
    answers.answerFile(dir.filePath("after.ttf"));
    window()->saveAsAction->trigger();
    settle();
    ASSERT_EQ(file->filePath, dir.filePath("after.ttf"));
    for (QWidget* viewer : viewers) {
        EXPECT_TRUE(viewer->windowTitle().contains("after.ttf")) << viewer->windowTitle().toStdString();
        EXPECT_FALSE(viewer->windowTitle().contains("before.ttf")) << viewer->windowTitle().toStdString();
    }
    const QString written = QZEBff::textAt(file, "/OTF/head/Struct/checkSumAdjustment");
    // The written value must differ from the one shown before. Were they equal, the comparison
    // with the table cell would hold without any refresh.
    ASSERT_NE(written, shownBefore) << "a save stamps a new date, so a new checksum";
    // The editor has to be the same object as before. This shows that the view was refreshed in
    // place, and it keeps the table pointer and the row number valid.
    ASSERT_EQ(browser()->browserEditor(), editor);
    EXPECT_EQ(table->item(row, 2)->text(), written);
    // Writing the new checksum into the head table during the save must not count as an edit, or
    // the file would look changed right after being saved.
    EXPECT_FALSE(file->changedFlag);
    closeEverything();
    resetView();
}

TEST_F(MainWindow, FailedTextDumpSaysSo)
{
    QZEBffFile* file = open(dejaVu());
    ASSERT_NE(file, nullptr);
    const QByteArray formerTemp = qgetenv("TMPDIR");
    // A temporary folder that is a plain file: no temporary file can be made there.
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    qputenv("TMPDIR", plain.fileName().toLocal8Bit());
    MessageCapture capture;
    QZEBffDumper dumper;
    dumper.m_xml_checkbox->setChecked(false);
    // Setting the node makes the dump at once, so the broken folder is needed only for this call.
    // TMPDIR is put back before the first assertion that follows, as a failing one leaves the
    // function.
    dumper.setNode(file->findNode("/OTF/head"));
    qputenv("TMPDIR", formerTemp);
    // The error takes the place of the listing as its single line, and it is also reported once as
    // a message.
    ASSERT_EQ(dumper.logView()->lineCount(), 1);
    EXPECT_TRUE(dumper.logView()->lines()[0].startsWith("[ERROR] Cannot dump node \"/OTF/head\""))
        << dumper.logView()->lines()[0].toStdString();
    EXPECT_EQ(capture.lines().size(), 1);
}

TEST_F(MainWindow, XmlDumpFollowsChangesInsideTheNodeOnlyAndClosesWithTheFile)
{
    QZEBffFile* file = open(copyOf(dejaVu(), "a.ttf"));
    ASSERT_NE(file, nullptr);
    auto* dumper = new QZEBffDumper(nullptr, Qt::Window);
    // With this attribute the window deletes itself when it is closed. The guarded pointer then
    // turns null, and that is how the end of the test sees that closing the file closed the
    // dumper.
    dumper->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QZEBffDumper> alive(dumper);
    dumper->m_xml_checkbox->setChecked(true);
    dumper->setNode(file->findNode("/OTF/head"));
    dumper->show();
    const QString before = dumper->logView()->lines().join('\n');
    EXPECT_TRUE(before.contains("unitsPerEm"));

    // The ascender lies in another table, so the listing of the head table must not change. The
    // next edit lies inside the shown node and has to appear without the node being set again.
    QZEBff::setIntegerAt(file, "/OTF/hhea/Struct/ascender", 1234);
    EXPECT_EQ(dumper->logView()->lines().join('\n'), before);
    QZEBff::setIntegerAt(file, "/OTF/head/Struct/unitsPerEm", 1000);
    EXPECT_NE(dumper->logView()->lines().join('\n'), before);
    EXPECT_TRUE(dumper->logView()->lines().join('\n').contains("1000"));

    file->clearChanged();
    closeEverything();
    // Qt deletes a window closed in this way through a deferred delete, so the event loop must run
    // before the pointer is checked.
    settle();
    EXPECT_TRUE(alive.isNull());
}

// --- Tools and preferences ---

TEST_F(MainWindow, ToolsOpenTheFontViewerAndSayWhatIsNotBuilt)
{
    MessageCapture capture;
    window()->fontViewAction->trigger(); // no focus file: nothing
    EXPECT_TRUE(capture.lines().isEmpty());
    QZEBffFile* file = open(dejaVu());
    ASSERT_NE(file, nullptr);
    // Windows on screen (the viewers' combo popups are hidden top-levels).
    auto windows = [] {
        int shown = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            shown += w->isVisible();
        return shown;
    };
    const int before = windows();
    // Every request opens a window of its own.
    window()->fontViewAction->trigger();
    window()->fontViewAction->trigger();
    settle();
    EXPECT_EQ(windows(), before + 2);
    // The viewers of the program open on the focus font.
    window()->glyphViewAction->trigger();
    window()->checkViewAction->trigger();
    window()->kernViewAction->trigger();
    window()->bitmapViewAction->trigger();
    settle();
    EXPECT_EQ(windows(), before + 6);
    EXPECT_FALSE(capture.contains("[NOTE] The Glyph Viewer is not built yet."));
    EXPECT_FALSE(capture.contains("[NOTE] The Consistency Checker is not built yet."));
    window()->glyfCopyAction->trigger();
    settle();
    EXPECT_FALSE(capture.contains("[NOTE] The Glyph Copy Tool is not built yet."));
    EXPECT_EQ(windows(), before + 7);
    // The glyph copy tool belongs to no file: it is closed by hand.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && QByteArray(w->metaObject()->className()) == "OTFGlyfCopyTool")
            w->close();
    settle();
    EXPECT_EQ(windows(), before + 6);
    // The viewers close with their file.
    closeEverything();
    settle();
    // The count is back at the start, so all six viewers have gone with the font, including both
    // font viewers opened by the same action.
    EXPECT_EQ(windows(), before);
}

TEST_F(MainWindow, PreferencesRunTheDialog)
{
    DialogAnswers answers;
    window()->preferencesAction->trigger();
    // Only the appearance of one modal dialog is checked, not what it holds.
    EXPECT_EQ(answers.modalDialogs.size(), 1);
}

// --- From disk through an editor back to disk ---

TEST_F(MainWindow, ValueEditedInTheStructTableIsSavedAndReadBack)
{
    const QString source = copyOf(dejaVu(), "source.ttf");
    const QString target = dir.filePath("edited.ttf");
    QZEBffFile* file = open(source);
    ASSERT_NE(file, nullptr);
    window()->browser()->setEditType(QZEBffEditor::EditTables);
    QZEBffEditor* editor = choose(file, "/OTF/head/Struct");
    ASSERT_NE(editor, nullptr);
    auto* table = qobject_cast<QTableWidget*>(editor->widget());
    ASSERT_NE(table, nullptr);
    int row = -1;
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 1) && table->item(r, 1)->text() == "fontRevision")
            row = r;
    ASSERT_GE(row, 0);
    const QString before = QZEBff::textAt(file, "/OTF/head/Struct/fontRevision");
    table->item(row, 2)->setText(before.startsWith("0x") ? "0x00038000" : "3.5");
    const QString edited = QZEBff::textAt(file, "/OTF/head/Struct/fontRevision");
    ASSERT_NE(edited, before);
    // The cell has to show the text the file itself gives for the stored value, which need not be
    // the text that was typed.
    EXPECT_EQ(table->item(row, 2)->text(), edited);
    EXPECT_TRUE(window()->saveAction->isEnabled());

    DialogAnswers answers;
    answers.answerFile(target);
    window()->saveAsAction->trigger();
    settle();
    EXPECT_EQ(file->filePath, target);
    closeEverything();

    // Read from the new path after everything was closed, so the value has really made the way
    // through the file on disk.
    QZEBffFile* reread = open(target);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(QZEBff::textAt(reread, "/OTF/head/Struct/fontRevision"), edited);
}

namespace {

// Copies gasp row 0 and pastes it over row 1 (a paste replaces the selected
// rows), through the list table's selection and the Edit menu.
QZEBffFile* copyAndPasteGaspRow(QZEBffFile* file, QZEBffEditor* (*choose)(QZEBffFile*, const char*))
{
    // Works through the selection and the Edit menu, not by calling the list. The way to choose a
    // node is passed in as a function pointer, because a free function cannot call the fixture's
    // protected member. Null means that no table came up.
    window()->browser()->setEditType(QZEBffEditor::EditTables);
    QZEBffEditor* editor = choose(file, "/OTF/gasp/List");
    EXPECT_NE(editor, nullptr);
    auto* table = editor ? qobject_cast<QTableWidget*>(editor->widget()) : nullptr;
    EXPECT_NE(table, nullptr);
    if (!table)
        return nullptr;
    EXPECT_EQ(table->rowCount(), 2); // DejaVu Sans: (8, 2), (0xFFFF, 3)
    editor->setFocus();
    table->selectRow(0);
    settle();
    // The Edit actions follow the selection, so settle() has to run between selecting a row and
    // checking or triggering an action.
    EXPECT_TRUE(window()->copyAction->isEnabled());
    window()->copyAction->trigger();
    // The first row is deselected before the second is picked, so that the paste replaces row 1
    // alone and the list keeps its two rows.
    table->clearSelection();
    table->selectRow(1);
    settle();
    EXPECT_TRUE(window()->pasteAction->isEnabled());
    window()->pasteAction->trigger();
    settle();
    return file;
}

void expectGaspRows(QZEBffFile* file)
{
    // After the paste the second row, formerly (0xFFFF, 3), equals the first, (8, 2). An unchanged
    // count of 2 shows that the row was replaced and not inserted.
    const int expected[2][2] = {{8, 2}, {8, 2}};
    auto* list = qobject_cast<QZEBffList*>(file->findNode("/OTF/gasp/List"));
    // An ASSERT leaves only this helper, not the calling test, which goes on with its next line.
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2u);
    for (int i = 0; i < 2; ++i) {
        const QByteArray at = "/OTF/gasp/List#" + QByteArray::number(i);
        EXPECT_EQ(QZEBff::integerAt(file, at + "/rangeMaxPPEM"), expected[i][0]) << i;
        EXPECT_EQ(QZEBff::integerAt(file, at + "/rangeGaspBehaviour"), expected[i][1]) << i;
    }
}

QZEBffEditor* chooseIn(QZEBffFile* file, const char* path)
{
    // A free counterpart of the fixture's choose(), so that its address can be passed on. A file
    // without a tree gives null without reporting a failure, and the caller checks the result.
    QZEBffEditor* selector = browser()->selectorOf(file);
    if (!selector)
        return nullptr;
    selector->setFocus();
    emit selector->selectNode(file, path);
    settle();
    return browser()->browserEditor();
}

} // namespace

TEST_F(MainWindow, ListRowCopiedAndPastedThroughTheEditMenu)
{
    QZEBffFile* file = open(copyOf(dejaVu(), "rows.ttf"));
    ASSERT_NE(file, nullptr);
    ASSERT_NE(copyAndPasteGaspRow(file, &chooseIn), nullptr);
    expectGaspRows(file);
    EXPECT_TRUE(file->changedFlag);
    file->clearChanged();
}

TEST_F(MainWindow, ListRowPasteSurvivesSaving)
{
    const QString path = copyOf(dejaVu(), "rows.ttf");
    QZEBffFile* file = open(path);
    ASSERT_NE(file, nullptr);
    ASSERT_NE(copyAndPasteGaspRow(file, &chooseIn), nullptr);
    window()->saveAction->trigger();
    EXPECT_FALSE(file->changedFlag);
    closeEverything();
    QZEBffFile* reread = open(path);
    ASSERT_NE(reread, nullptr);
    // The count stored in the table's header has to agree with the two rows read back. The second
    // row still ends at 8, so saving has kept the rows as they were pasted.
    EXPECT_EQ(QZEBff::integerAt(reread, "/OTF/gasp/Header/numRanges"), 2);
    expectGaspRows(reread);
}

TEST_F(MainWindow, TextDumpOfGposThroughTheViewMenu)
{
    QZEBffFile* file = open(dejaVu());
    ASSERT_NE(file, nullptr);
    QZEBffEditor* editor = choose(file, "/OTF/GPOS");
    ASSERT_NE(editor, nullptr);
    window()->textDumpAction->trigger();
    settle();
    // Switching the view while a node is shown replaces its editor, so the new one is fetched and
    // the old pointer is not used again.
    editor = browser()->browserEditor();
    ASSERT_NE(editor, nullptr);
    auto* dumper = qobject_cast<QZEBffDumper*>(editor->widget());
    ASSERT_NE(dumper, nullptr);
    const QString text = dumper->logView()->lines().join('\n');
    EXPECT_TRUE(text.contains("LookupList") || text.contains("Lookup")) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains("kern"));
}

// --- Drops, activation, editor windows, the Tools menu on a collection ---

namespace {

// A tool display that counts how often it is told to store its settings.
class CountingDisplay : public QZEBDisplay
{
public:
    using QZEBDisplay::QZEBDisplay;
    void syncSettings(bool save) override
    {
        // The same method also serves calls that do not ask for saving. Those are not counted, so
        // the number stands for stored settings alone.
        if (save)
            ++saves;
    }
    int saves = 0;
};

QList<QString> openPaths()
{
    QList<QString> paths;
    for (QZEBffFile* file : window()->fileNodes())
        paths << file->filePath;
    return paths;
}

bool dragEnters(const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The event is delivered directly and synchronously, so the data may live on the stack: the
    // event only points to it, and it outlives the call.
    QCoreApplication::sendEvent(window(), &enter);
    return enter.isAccepted();
}

void drop(const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    QDropEvent dropped(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window(), &dropped);
    settle();
}

} // namespace

TEST_F(MainWindow, DroppedFontsOpenInOrderOtherFilesAreNamed)
{
    const QString first = copyOf(dejaVu(), "first.ttf");
    const QString third = copyOf(dejaVu(), "third.ttf");
    // A bitmap-only font under the suffix Linux gives them.
    const QString bitmap = copyOf(QString::fromStdString(vorna::test::fontPath("terminus-normal.otb")), "bitmap.otb");
    const QString notes = dir.filePath("notes.txt");
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a font\n");
    }
    // The name ends in .ttf but the URL is not a local file, so the suffix alone must not be
    // enough to let it in.
    const QUrl remote(QStringLiteral("https://example.org/font.ttf"));
    EXPECT_FALSE(dragEnters({}));
    EXPECT_FALSE(dragEnters({QUrl::fromLocalFile(notes), remote}));
    // One font among the files is enough for the drag to be accepted. The ones that do not open
    // are sorted out only at the drop.
    EXPECT_TRUE(dragEnters({QUrl::fromLocalFile(notes), QUrl::fromLocalFile(third)}));
    EXPECT_TRUE(dragEnters({QUrl::fromLocalFile(bitmap)}));

    MessageCapture capture;
    drop({QUrl::fromLocalFile(first), QUrl::fromLocalFile(notes), remote, QUrl::fromLocalFile(bitmap),
          QUrl::fromLocalFile(third)});
    // The three fonts keep the order in which they were dropped. The text file and the remote URL
    // between them are left out without ending the run.
    EXPECT_EQ(openPaths(), (QList<QString>{first, bitmap, third}));
    // Each refused file has its line, with the suffixes that open.
    QStringList errors;
    for (const QString& line : capture.lines())
        if (line.startsWith(QStringLiteral("[ERROR]")))
            errors << line;
    EXPECT_EQ(errors, (QStringList{"[ERROR] Format of file \"" + notes +
                                       "\" not supported: the program opens fonts named .otf, .ttf or .otb and "
                                       "collections named .ttc.",
                                   "[ERROR] \"https://example.org/font.ttf\" is not a local file."}));
    // A file dropped again is not opened twice.
    drop({QUrl::fromLocalFile(third)});
    EXPECT_EQ(openPaths(), (QList<QString>{first, bitmap, third}));
    // The bitmap font is a font like any other: its tree shows its strikes.
    QZEBffFile* opened = window()->fileNodes().at(1);
    EXPECT_NE(opened->findNode("/OTF/EBLC"), nullptr);
}

TEST_F(MainWindow, FileOpenRequestsOfTheSystemOpenFontsOnly)
{
    const QString font = copyOf(dejaVu(), "asked.ttf");
    const QString notes = dir.filePath("asked.txt");
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a font\n");
    }
    // The request goes to the application object, where the system would send it. The text file
    // comes first, so the font that follows also shows that a refused request does not block the
    // next one.
    QFileOpenEvent other(notes);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &other);
    settle();
    EXPECT_TRUE(openPaths().isEmpty());
    QFileOpenEvent request(font);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &request);
    settle();
    EXPECT_EQ(openPaths(), QList<QString>{font});
}

TEST_F(MainWindow, DeactivationStoresDisplaySettingsActivationFocusesTheFocusEditor)
{
    QZEBffFile* file = open(dejaVu());
    ASSERT_NE(file, nullptr);
    QZEBffEditor* editor = choose(file, "/OTF/head");
    ASSERT_NE(editor, nullptr);
    auto* display = new CountingDisplay(window()->centralWidget());
    // One display sits inside the other, so the test also covers whether the call to store
    // settings gets past the first level.
    auto* nested = new CountingDisplay(display);

    window()->show();
    window()->activateWindow();
    // Activation arrives through the event loop, so it is waited for. Without an active window no
    // widget could hold the keyboard focus checked below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    ASSERT_NE(QZEBffEditor::focusEditor, nullptr);
    QWidget* focused = QZEBffEditor::focusEditor->widget();
    ASSERT_NE(focused, nullptr);
    // Somewhere else first; coming back gives the focus editor the focus.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    // At least one store is asked for, not exactly one, because the test does not fix how many
    // events a deactivation brings. The count is then frozen to show that activation adds none.
    EXPECT_GE(display->saves, 1);
    EXPECT_GE(nested->saves, 1);
    const int saves = display->saves;
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    // The editor's widget may pass the focus on to a child, so focus anywhere inside it counts.
    EXPECT_TRUE(focused->hasFocus() || focused->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(display->saves, saves);
    // Deleting the outer display takes the nested one with it, as its child, and removes both from
    // the window.
    delete display;
}

TEST_F(MainWindow, TakingTheShownNodeClonesTheEditorIntoAWindowOfItsOwn)
{
    QZEBffFile* file = open(dejaVu());
    ASSERT_NE(file, nullptr);
    QZEBffEditor* editor = choose(file, "/OTF/head");
    ASSERT_NE(editor, nullptr);
    window()->show();
    settle();
    ASSERT_NE(editor->widget(), nullptr);
    // The size is taken before the request, because the clone is expected at the fixed position
    // (20, 30) with the size the browser's editor had.
    const QSize size = editor->widget()->size();

    emit editor->takeNode(file, "/OTF/head");
    settle();
    const QList<QZEBffEditor*> clones = browser()->findEditors("DockEditor");
    ASSERT_EQ(clones.size(), 1);
    QPointer<QZEBffEditor> clone = clones.first();
    EXPECT_EQ(clone->nodePath(), QByteArray("/OTF/head"));
    EXPECT_EQ(clone->editType(), editor->editType());
    ASSERT_NE(clone->widget(), nullptr);
    EXPECT_TRUE(clone->widget()->isWindow());
    EXPECT_TRUE(clone->widget()->isVisible());
    EXPECT_EQ(clone->widget()->geometry(), QRect(QPoint(20, 30), size));
    // Taking the node already on show leaves the browser's editor alone and adds a window. A
    // different node, below, goes into the browser instead, so the number of windows stays at one.
    EXPECT_EQ(browser()->browserEditor(), editor);

    // Another node replaces the browser editor and makes no window.
    emit editor->takeNode(file, "/OTF/hhea");
    settle();
    EXPECT_EQ(browser()->findEditors("DockEditor").size(), 1);
    ASSERT_NE(browser()->browserEditor(), nullptr);
    EXPECT_EQ(browser()->browserEditor()->nodePath(), QByteArray("/OTF/hhea"));

    // The clone lives until its file is closed.
    closeEverything();
    EXPECT_TRUE(clone.isNull());
}

// Detaching gives the editor no parent widget, which leaves its widget where
// it is: the stored parent stays the pane the widget sits in, so detaching
// again places it into the pane it never left.
TEST_F(MainWindow, DetachingTheBrowserEditorLeavesItUsableInItsPane)
{
    QZEBffFile* file = open(dejaVu());
    ASSERT_NE(file, nullptr);
    QZEBffEditor* editor = choose(file, "/OTF/head");
    ASSERT_NE(editor, nullptr);
    window()->show();
    settle();
    QWidget* pane = editor->parentWidget();
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(editor->widget(), nullptr);
    // The second pass starts from the state the first has left, so it would fail if detaching lost
    // the parent or hid the widget.
    for (int i = 0; i < 2; ++i) {
        browser()->detachEditor();
        settle();
        EXPECT_EQ(browser()->browserEditor(), editor);
        EXPECT_EQ(editor->parentWidget(), pane);
        ASSERT_NE(editor->widget(), nullptr);
        EXPECT_EQ(editor->widget()->parentWidget(), pane);
        EXPECT_TRUE(editor->widget()->isVisible());
    }
}

namespace {

// Stands in for the windows of the given tools (none of which has one yet)
// and records each request; the tools are without opener again afterwards.
class RecordedTools
{
public:
    // One entry is added per request, in the order of the calls, with the arguments the main
    // window passed.
    struct Opened {
        KestoMainWindow::Tool tool;
        QZEBffFile* file;
        int font;
        int character;
        bool copy;
    };

    explicit RecordedTools(QList<KestoMainWindow::Tool> tools)
        : tools_(std::move(tools))
    {
        // Openers are registered per tool for the whole program, not per window. Each one here
        // captures this object's address and returns null, so the request is noted and no window
        // appears.
        for (KestoMainWindow::Tool tool : tools_)
            KestoMainWindow::setToolOpener(tool, [this, tool](KestoMainWindow*, QZEBffFile* file, int font,
                                                              int character, bool copy) -> QWidget* {
                opened.append({tool, file, font, character, copy});
                return nullptr;
            });
    }
    ~RecordedTools()
    {
        // The openers have to be emptied before the object goes, because they hold its address and
        // a later request would write into freed memory.
        for (KestoMainWindow::Tool tool : tools_)
            KestoMainWindow::setToolOpener(tool, {});
    }
    // A copy would not be the object the openers point to, and its destructor would empty them
    // while the first is still in use.
    RecordedTools(const RecordedTools&) = delete;
    RecordedTools& operator=(const RecordedTools&) = delete;

    QList<Opened> opened;

private:
    QList<KestoMainWindow::Tool> tools_;
};

} // namespace

TEST_F(MainWindow, ToolsOpenOnTheFontOfTheTreesSelectionInACollection)
{
    // The order is the same as in the action list below, so entry i of the requests can be checked
    // against entry i here.
    const KestoMainWindow::Tool recorded[] = {KestoMainWindow::GlyphViewer, KestoMainWindow::BitmapViewer,
                                              KestoMainWindow::KernViewer,  KestoMainWindow::LayoutViewer,
                                              KestoMainWindow::Checker,     KestoMainWindow::GlyphEditor};
    RecordedTools tools({std::begin(recorded), std::end(recorded)});
    QList<RecordedTools::Opened>& opened = tools.opened;

    const QString path = copyOf(QString::fromStdString(vorna::test::fontPath("NotoSansCJK-Regular.ttc")),
                                "cjk.ttc");
    QZEBffFile* file = open(path);
    ASSERT_NE(file, nullptr);
    QAction* actions[] = {window()->glyphViewAction, window()->bitmapViewAction, window()->kernViewAction,
                          window()->layoutViewAction, window()->checkViewAction, window()->glyphEditAction};
    struct Case {
        const char* selected;
        int font;
    };
    // Fonts are numbered from 1 in a path and from 0 in the request: OTF3 gives 2, and OTF10 gives
    // 9, which shows that both digits are read. The root, or no selection at all, stands for the
    // first font.
    const Case cases[] = {
        {"/TTC/OTF3/head", 2}, {"/", 0}, {"/TTC/OTF10", 9}, {"/TTC/OTF2/GSUB", 1}, {nullptr, 0},
    };
    for (const Case& c : cases) {
        QZEBffEditor* selector = browser()->selectorOf(file);
        ASSERT_NE(selector, nullptr);
        if (c.selected) {
            choose(file, c.selected);
            EXPECT_EQ(selector->selection().nodePathBytes(), QByteArray(c.selected));
        } else {
            selector->setNoSelection();
        }
        // The actions take the font from the focus editor's selection, so the tree needs the focus
        // before they are triggered.
        selector->setFocus();
        opened.clear();
        for (QAction* action : actions)
            action->trigger();
        // The count must be right before the loop reads six entries by index.
        ASSERT_EQ(opened.size(), 6) << (c.selected ? c.selected : "nothing");
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(opened[i].tool, recorded[i]);
            EXPECT_EQ(opened[i].file, file);
            EXPECT_EQ(opened[i].font, c.font) << (c.selected ? c.selected : "nothing") << " tool " << i;
        }
        // The glyph tools start on the first character.
        EXPECT_EQ(opened[0].character, 0);
        EXPECT_EQ(opened[5].character, 0);
    }
}

TEST_F(MainWindow, ToolsWithoutAFocusFileOpenOnlyTheGlyphCopyTool)
{
    // The font viewer is not among the recorded tools. Whether it stayed away is seen from the
    // number of top-level widgets, which includes hidden ones.
    RecordedTools tools({KestoMainWindow::GlyphViewer, KestoMainWindow::BitmapViewer, KestoMainWindow::KernViewer,
                         KestoMainWindow::LayoutViewer, KestoMainWindow::Checker, KestoMainWindow::GlyfCopyTool,
                         KestoMainWindow::GlyphEditor});
    ASSERT_EQ(window()->focusFile(), nullptr);
    const int before = int(QApplication::topLevelWidgets().size());
    for (QAction* action : window()->toolsMenu->actions())
        action->trigger();
    settle();
    ASSERT_EQ(tools.opened.size(), 1);
    EXPECT_EQ(tools.opened[0].tool, KestoMainWindow::GlyfCopyTool);
    EXPECT_EQ(tools.opened[0].file, nullptr);
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), before); // no font viewer either
}

// A glyph a font viewer hands over opens a glyph viewer that takes over the
// viewer's options, or with Shift held the glyph editor with its own flags.
TEST_F(MainWindow, GlyphFromAViewerOpensAViewerOrWithShiftTheEditor)
{
    RecordedTools tools({KestoMainWindow::GlyphViewer, KestoMainWindow::GlyphEditor});
    QZEBffFile* file = open(copyOf(dejaVu(), "glyphs.ttf"));
    ASSERT_NE(file, nullptr);
    QZEBffFile* collection
        = open(copyOf(QString::fromStdString(vorna::test::fontPath("NotoSansCJK-Regular.ttc")), "glyphs.ttc"));
    ASSERT_NE(collection, nullptr);

    // The glyph number is the one after "#", so List#36 gives 36. In a collection the font comes
    // from the same path, OTF3 giving index 2. The copy flag is true only for the viewer. The
    // space after CFF belongs to the tag, as table tags have four characters.
    struct Case {
        QZEBffFile* file;
        const char* path;
        bool shift;
        KestoMainWindow::Tool tool;
        int font;
        int character;
        bool copy;
    } cases[] = {
        {file, "/OTF/glyf/List#36", false, KestoMainWindow::GlyphViewer, 0, 36, true},
        {file, "/OTF/glyf/List#36", true, KestoMainWindow::GlyphEditor, 0, 36, false},
        {collection, "/TTC/OTF3/CFF /List#7", false, KestoMainWindow::GlyphViewer, 2, 7, true},
        {collection, "/TTC/OTF3/CFF /List#7", true, KestoMainWindow::GlyphEditor, 2, 7, false},
    };
    for (const Case& c : cases) {
        tools.opened.clear();
        // A simulated key press sets the modifiers the application reports, and the assertion
        // after it makes sure of that. The release comes before the results are checked, so the
        // key does not stay down when one of those checks fails.
        if (c.shift)
            QTest::keyPress(window(), Qt::Key_Shift, Qt::ShiftModifier);
        ASSERT_EQ(bool(QApplication::keyboardModifiers() & Qt::ShiftModifier), c.shift);
        window()->makeGlyphViewWindow(c.file, c.path);
        if (c.shift)
            QTest::keyRelease(window(), Qt::Key_Shift, Qt::NoModifier);
        ASSERT_EQ(tools.opened.size(), 1) << c.path << (c.shift ? " shift" : "");
        EXPECT_EQ(tools.opened[0].tool, c.tool) << c.path;
        EXPECT_EQ(tools.opened[0].file, c.file);
        EXPECT_EQ(tools.opened[0].font, c.font) << c.path;
        EXPECT_EQ(tools.opened[0].character, c.character) << c.path;
        EXPECT_EQ(tools.opened[0].copy, c.copy) << c.path;
    }

    // No file: no viewer. A path outside every font gives font index -1: no editor.
    tools.opened.clear();
    window()->makeGlyphViewWindow(nullptr, "/OTF/glyf/List#1");
    QTest::keyPress(window(), Qt::Key_Shift, Qt::ShiftModifier);
    window()->makeGlyphViewWindow(file, "/TTC/OTFx");
    QTest::keyRelease(window(), Qt::Key_Shift, Qt::NoModifier);
    // One check covers both calls: neither the missing file nor the path without a usable font
    // number may have reached an opener.
    EXPECT_TRUE(tools.opened.isEmpty());
}

// Paste follows the clipboard at once, with the focus where it was.
TEST_F(MainWindow, ClipboardChangesAloneUpdateTheEditActions)
{
    QZEBffFile* file = open(copyOf(dejaVu(), "clip.ttf"));
    ASSERT_NE(file, nullptr);
    window()->browser()->setEditType(QZEBffEditor::EditTables);
    QZEBffEditor* editor = choose(file, "/OTF/gasp/List");
    ASSERT_NE(editor, nullptr);
    auto* table = qobject_cast<QTableWidget*>(editor->widget());
    ASSERT_NE(table, nullptr);
    editor->setFocus();
    table->selectRow(1);
    settle();
    QZEBClipboard* clipboard = QZEBApplication::instance()->clipboard();
    // An empty clipboard is the starting point, since an earlier test may have left rows in it.
    // The check follows without settle(), so the action must react to the clipboard's own change.
    clipboard->clear();
    EXPECT_FALSE(window()->pasteAction->isEnabled());
    QZEBffEditor* focus = QZEBffEditor::focusEditor;

    QZEBffNode* list = file->findNode("/OTF/gasp/List");
    ASSERT_NE(list, nullptr);
    // The row is copied through the node and not through the Copy action. No focus or selection
    // changes, so the clipboard is left as the only possible cause. The arguments 0, 0 select the
    // first row alone.
    ASSERT_TRUE(list->copy(clipboard, QZEBffSelection("/OTF/gasp/List", 0, 0)));
    EXPECT_EQ(QZEBffEditor::focusEditor, focus);
    EXPECT_TRUE(window()->pasteAction->isEnabled());
    clipboard->clear();
    EXPECT_FALSE(window()->pasteAction->isEnabled());
}

// The number base reaches the values on show, not only those made later.
TEST_F(MainWindow, NumberBaseRemakesTheShownValues)
{
    QZEBffFile* file = open(dejaVu());
    ASSERT_NE(file, nullptr);
    window()->browser()->setEditType(QZEBffEditor::EditTables);
    ASSERT_NE(choose(file, "/OTF/head/Struct"), nullptr);
    // Looks the table up through the browser on each call and not once, so it works whether a new
    // number base refreshes the table or replaces it. A missing table, field or cell gives an
    // empty string.
    const auto shown = [](const char* field) {
        auto* table = qobject_cast<QTableWidget*>(browser()->browserEditor()->widget());
        if (!table)
            return QString();
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->item(r, 1) && table->item(r, 1)->text() == QLatin1String(field))
                return table->item(r, 2) ? table->item(r, 2)->text() : QString();
        return QString();
    };
    const QString units = shown("unitsPerEm");
    const QString magic = shown("magicNumber");
    ASSERT_EQ(units, "2048");
    ASSERT_FALSE(magic.isEmpty());

    window()->hexAction->trigger();
    EXPECT_TRUE(shown("unitsPerEm").startsWith("0x")) << shown("unitsPerEm").toStdString();
    // 2048 is 0x800. Only the end is compared, so leading zeros, as in 0x0800, are allowed.
    EXPECT_TRUE(shown("unitsPerEm").endsWith("800", Qt::CaseInsensitive)) << shown("unitsPerEm").toStdString();
    window()->decAction->trigger();
    EXPECT_EQ(shown("unitsPerEm"), "2048");
    // The magic number of a head table is 0x5F0F3CF5, which is 1594834165 in decimal.
    EXPECT_EQ(shown("magicNumber"), "1594834165");
    // Hexadecimal is chosen once more before best fitting. unitsPerEm reads 2048 in both decimal
    // and best fitting, so going there straight from decimal would not show that the value was
    // remade.
    window()->hexAction->trigger();
    window()->bestFitAction->trigger();
    EXPECT_EQ(shown("unitsPerEm"), units);
    EXPECT_EQ(shown("magicNumber"), magic);
}

// An editor that shows an application display may print; a table may not.
TEST_F(MainWindow, PrintFollowsTheFocusEditorsDisplay)
{
    QZEBffFile* file = open(dejaVu());
    ASSERT_NE(file, nullptr);
    window()->browser()->setEditType(QZEBffEditor::EditTables);
    struct Case {
        const char* path;
        bool canPrint;
    } cases[] = {{"/OTF/head/Struct", false}, {"/", true}, {"/OTF/hhea", false}};
    for (const Case& c : cases) {
        QZEBffEditor* editor = choose(file, c.path);
        ASSERT_NE(editor, nullptr) << c.path;
        editor->setFocus();
        settle();
        // Print depends on the focus editor, so the test first makes sure that the focus has
        // reached the editor just chosen and is not still in the tree.
        ASSERT_EQ(QZEBffEditor::focusEditor, editor) << c.path;
        EXPECT_EQ(editor->isDisplayWidget(), c.canPrint) << c.path;
        EXPECT_EQ(window()->printAction->isEnabled(), c.canPrint) << c.path;
    }
}

// Import and Export hand the application the focus file and the node the
// focus editor has selected; Messages brings up the messenger.
TEST_F(MainWindow, FileMenuCommandsReachTheApplicationWithTheFocusSelection)
{
    QZEBffFile* file = open(copyOf(dejaVu(), "transfer.ttf"));
    ASSERT_NE(file, nullptr);
    choose(file, "/OTF/head");
    // After the choice the tree holds the focus, not the editor it opened, so the selection handed
    // over is the one in the tree.
    ASSERT_EQ(QZEBffEditor::focusEditor, browser()->selectorOf(file));
    ASSERT_TRUE(window()->importAction->isEnabled());
    ASSERT_TRUE(window()->exportAction->isEnabled());
    const QString chaFilter = "Zebwerk character layout file (*.cha)";
    // This file does not exist, so the import has to fail. The error line names both the path and
    // the selected node, which shows that both arrived.
    const QString missing = dir.filePath("missing.cha");

    DialogAnswers answers;
    MessageCapture capture;
    answers.answerFile(missing, chaFilter);
    window()->importAction->trigger();
    ASSERT_EQ(answers.fileRequests.size(), 1);
    EXPECT_EQ(answers.fileRequests[0].caption, "Select file to import");
    EXPECT_TRUE(capture.contains("[ERROR] Failed to import Zebwerk character layout file \"" + missing
                                 + "\" to selection \"/OTF/head\"."))
        << capture.lines().join('\n').toStdString();
    window()->exportAction->trigger();
    ASSERT_EQ(answers.fileRequests.size(), 2);
    EXPECT_EQ(answers.fileRequests[1].caption, "Select file to export");
    EXPECT_TRUE(capture.contains("[NOTE] Exort file canceled by user."));

    auto* app = qobject_cast<KestoApplication*>(QCoreApplication::instance());
    ASSERT_NE(app->messenger(), nullptr);
    // Hidden first, so that being visible afterwards can only be the work of the action.
    app->messenger()->hide();
    window()->messagesAction->trigger();
    EXPECT_TRUE(app->messenger()->isVisible());
    app->messenger()->hide();
}

// File > Export opens with the filter of the last export; a name typed with
// the other kind's suffix writes that kind.
TEST_F(MainWindow, ExportTakesTheKindFromATypedSuffix)
{
    QZEBffFile* file = open(copyOf(dejaVu(), "export.ttf"));
    ASSERT_NE(file, nullptr);
    choose(file, "/OTF/head");
    ASSERT_TRUE(window()->exportAction->isEnabled());
    const QString chaFilter = "Zebwerk character layout file (*.cha)";
    const QString feaFilter = "Adobe FDK feature file (*.fea)";
    QZEBSettings::setValue("/filter/export", feaFilter);

    DialogAnswers answers;
    MessageCapture capture;
    const QString layout = dir.filePath("x.cha");
    // The name says one kind and the filter chosen in the dialog says the other. The suffix of the
    // typed name has to win.
    answers.answerFile(layout, feaFilter);
    window()->exportAction->trigger();
    settle();
    ASSERT_EQ(answers.fileRequests.size(), 1);
    EXPECT_EQ(answers.fileRequests[0].selectedFilter, feaFilter);
    EXPECT_TRUE(capture.contains("[NOTE] Export Zebwerk character layout file \"" + layout + "\"."))
        << capture.lines().join('\n').toStdString();
    QFile written(layout);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    // Both words are typical of a feature file, so finding one would mean that the filter had
    // decided the contents and not the name.
    EXPECT_FALSE(text.contains("lookup ")) << "no feature file under a layout file's name";
    EXPECT_FALSE(text.contains("languagesystem"));
    EXPECT_LT(text.size(), 400000) << text.size();
    // What is remembered is the kind that was written, not the filter picked in the dialog. The
    // next dialog, further down, has to open with it.
    EXPECT_EQ(QZEBSettings::value("/filter/export").toString(), chaFilter);

    // And the other way: ".fea" typed under the layout filter starts the
    // feature export, which first asks which tables to write.
    capture.clear();
    const QString features = dir.filePath("y.fea");
    answers.answerFile(features, chaFilter);
    window()->exportAction->trigger();
    settle();
    EXPECT_EQ(answers.fileRequests.last().selectedFilter, chaFilter);
    EXPECT_TRUE(capture.contains("[NOTE] Export Adobe FDK feature file \"" + features + "\"."))
        << capture.lines().join('\n').toStdString();
    EXPECT_EQ(QZEBSettings::value("/filter/export").toString(), feaFilter);
}

// Sort and Fixup reach the focused list with their two levels: Sort orders
// the ranges, Fixup also closes the last one at 0xFFFF.
TEST_F(MainWindow, SortAndFixupReachTheFocusedListWithTheirLevels)
{
    QZEBffFile* file = open(copyOf(dejaVu(), "sort.ttf"));
    ASSERT_NE(file, nullptr);
    window()->browser()->setEditType(QZEBffEditor::EditTables);
    // Both cases start from (20, 3), (8, 2). Sorting swaps the rows to (8, 2), (20, 3). Fixup
    // sorts as well and then raises the last limit from 20 to 0xFFFF, leaving that row's behaviour
    // value at 3.
    struct Case {
        QAction* action;
        int rows[2][2];
    } cases[] = {
        {window()->sortAction, {{8, 2}, {20, 3}}},
        {window()->fixupAction, {{8, 2}, {0xFFFF, 3}}},
    };
    for (const Case& c : cases) {
        // Out of order, and not closed at 0xFFFF.
        ASSERT_TRUE(QZEBff::setIntegerAt(file, "/OTF/gasp/List#0/rangeMaxPPEM", 20));
        ASSERT_TRUE(QZEBff::setIntegerAt(file, "/OTF/gasp/List#0/rangeGaspBehaviour", 3));
        ASSERT_TRUE(QZEBff::setIntegerAt(file, "/OTF/gasp/List#1/rangeMaxPPEM", 8));
        ASSERT_TRUE(QZEBff::setIntegerAt(file, "/OTF/gasp/List#1/rangeGaspBehaviour", 2));
        QZEBffEditor* editor = choose(file, "/OTF/gasp/List");
        ASSERT_NE(editor, nullptr);
        // Both actions work on the editor that has the focus, and after the choice that is still
        // the tree. The list's editor has to take it over first.
        editor->setFocus();
        settle();
        ASSERT_EQ(QZEBffEditor::focusEditor, editor);
        c.action->trigger();
        settle();
        for (int i = 0; i < 2; ++i) {
            const QByteArray at = "/OTF/gasp/List#" + QByteArray::number(i);
            EXPECT_EQ(QZEBff::integerAt(file, at + "/rangeMaxPPEM"), c.rows[i][0]) << c.action->text().toStdString();
            EXPECT_EQ(QZEBff::integerAt(file, at + "/rangeGaspBehaviour"), c.rows[i][1])
                << c.action->text().toStdString();
        }
    }
    file->clearChanged();
}
