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
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffSelection.h"
#include "fontfile/QZEBffOTF.h"
#include "support/DialogAnswers.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"
#include "support/TestFonts.h"
#include "widgets/QZEBffLineEdit.h"
#include "widgets/QZEBffMainWindow.h"
#include "widgets/QZEBffWidget.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QSplashScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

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

// The line edit on the first value cell of a grid window that takes typing.
QZEBffLineEdit* writableCell(QWidget* window)
{
    QList<QZEBffWidget*> grids = window->findChildren<QZEBffWidget*>();
    if (auto* grid = qobject_cast<QZEBffWidget*>(window))
        grids.prepend(grid);
    for (QZEBffWidget* grid : grids)
        for (const QZEBffWidget::ValueCell& cell : grid->valueCells())
            if (cell.writable)
                return grid->findLineEdit(cell.path.constData());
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

// The 'name' records in the browser's table editor, driven by the keyboard
// only: a value typed into a record's field, then Down writes it and moves
// the selection and the focus to the same field of the next record, and the
// keys stay live for the next steps.
TEST_F(BrowserWidget, UpAndDownAfterTypingInTheNameRecordsCommitAndMove)
{
    QZEBffFile* file = open(copyOf(dejaVu(), "a.ttf"));
    ASSERT_NE(file, nullptr);
    QZEBffEditor* editor = pick(file, "/OTF/name/List");
    ASSERT_NE(editor, nullptr);
    auto* grid = qobject_cast<QZEBffWidget*>(editor->widget());
    ASSERT_NE(grid, nullptr);
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));

    const auto field = [](unsigned record) { return QByteArray("/OTF/name/List#") + QByteArray::number(record) + "/nameString"; };
    QZEBffLineEdit* cell = grid->findLineEdit(field(1).constData());
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell, Qt::LeftButton);
    settle();
    ASSERT_TRUE(cell->hasFocus());
    QTest::keyClick(cell, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(cell, "Vorna");
    ASSERT_TRUE(cell->isPending());

    const auto focusPath = []() {
        auto* focus = qobject_cast<QZEBffLineEdit*>(QApplication::focusWidget());
        return focus ? focus->nodePath() : QByteArray("(no cell)");
    };
    const QZEBffSelection* selection = grid->chainSelection();
    struct Step {
        Qt::Key key;
        unsigned record;
    } steps[] = {{Qt::Key_Down, 2}, {Qt::Key_Down, 3}, {Qt::Key_Up, 2}};
    for (const Step& step : steps) {
        auto* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, step.key);
        settle();
        EXPECT_EQ(selection->nodePathBytes(), QByteArray("/OTF/name/List")) << step.record;
        EXPECT_TRUE(selection->hasRange()) << step.record;
        if (selection->hasRange()) {
            EXPECT_EQ(selection->first(), step.record);
            EXPECT_EQ(selection->last(), step.record);
        }
        EXPECT_EQ(focusPath(), field(step.record));
    }
    EXPECT_EQ(QZEBff::textAt(file, field(1).constData()), "Vorna");
    EXPECT_TRUE(file->changedFlag);

    // Written with Return instead: the keys go on from the same record.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focus, "Tabvelo");
    QTest::keyClick(focus, Qt::Key_Return);
    settle();
    EXPECT_EQ(QZEBff::textAt(file, field(2).constData()), "Tabvelo");
    EXPECT_EQ(focusPath(), field(2));
    focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Down);
    settle();
    EXPECT_TRUE(selection->hasRange() && selection->first() == 3);
    EXPECT_EQ(focusPath(), field(3));
}

namespace {

QString liberation()
{
    return QString::fromStdString(vorna::test::fontPath("LiberationSans-Regular.ttf"));
}

// The picture of a window, saved beside the test program for a look.
QImage picture(QWidget* window, const char* file)
{
    const QImage image = window->grab().toImage();
    image.save(QString::fromLatin1(file));
    return image;
}

} // namespace

// A double click on a column title of the 3-row 'gasp' list opens a window
// on the list at the size that shows the whole table: the menu bar takes its
// own room above the grid.
TEST_F(BrowserWidget, ColumnTitleWindowShowsEveryRowBelowItsMenuBar)
{
    QZEBffFile* file = open(copyOf(liberation(), "l.ttf"));
    ASSERT_NE(file, nullptr);
    QZEBffEditor* editor = pick(file, "/OTF/gasp/List");
    ASSERT_NE(editor, nullptr);
    auto* grid = qobject_cast<QZEBffWidget*>(editor->widget());
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(qobject_cast<QZEBffList*>(file->findNode("/OTF/gasp/List"))->count(), 3u);
    const QList<QWidget*> titles = grid->cells(QZEBffWidget::HeaderLabelCell).values();
    ASSERT_FALSE(titles.isEmpty());

    const QWidgetList before = QApplication::topLevelWidgets();
    QTest::mouseDClick(titles.first(), Qt::LeftButton);
    settle();
    QPointer<QZEBffMainWindow> nodeWindow;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (!before.contains(widget))
            if (auto* candidate = qobject_cast<QZEBffMainWindow*>(widget))
                nodeWindow = candidate;
    ASSERT_FALSE(nodeWindow.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(nodeWindow));
    settle();
    picture(nodeWindow, "column_title_window.png");

    QZEBffWidget* shown = nodeWindow->grid();
    EXPECT_EQ(shown->handle().path(), QByteArray("/OTF/gasp/List"));
    // Title row and three rows, all in view, none cut by the window's edge.
    EXPECT_LE(shown->contentH(), shown->viewH()) << "content " << shown->contentH() << ", view " << shown->viewH();
    EXPECT_FALSE(shown->verticalBar()->isVisible());
    delete nodeWindow.data();
}

// A grid smaller than its table in both directions shows both scroll bars;
// the square between them stays empty, although the text of a cell reaches
// under it at this size (the picture without the square's cover shows it).
// The grid takes the plain Windows look, whose bars stand out in the picture
// for a person to look at.
TEST_F(BrowserWidget, CornerBetweenTheScrollBarsStaysEmpty)
{
    auto file = std::make_unique<QZEBffOTF>(copyOf(dejaVu(), "a.ttf"), 0);
    QZEBffWidget grid;
    std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Windows")));
    ASSERT_NE(style, nullptr);
    grid.setStyle(style.get());
    grid.setNode(file->findNode("/OTF/head/Struct"), 0, 0, 0, 0);
    grid.resize(150, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    settle();
    QScrollBar* const bars[] = {grid.horizontalBar(), grid.verticalBar()};
    for (QScrollBar* bar : bars)
        ASSERT_TRUE(bar->isVisible());
    const QRect corner(grid.viewW(), grid.viewH(), grid.width() - grid.viewW(), grid.height() - grid.viewH());
    ASSERT_FALSE(corner.isEmpty());
    const auto differing = [&corner](const QImage& image) {
        const QRgb first = image.pixel(corner.topLeft());
        int n = 0;
        for (int y = corner.top(); y <= corner.bottom(); ++y)
            for (int x = corner.left(); x <= corner.right(); ++x)
                n += image.pixel(x, y) != first;
        return n;
    };
    // Without its cover the corner would show a cell's text.
    for (QWidget* child : grid.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->metaObject() != &QWidget::staticMetaObject || child->geometry() != corner || child->isHidden())
            continue;
        child->hide();
        EXPECT_GT(differing(picture(&grid, "grid_scroll_corner_uncovered.png")), 20)
            << "nothing reaches under the corner: the picture could not show a fault";
        child->show();
    }

    const QImage image = picture(&grid, "grid_scroll_corner.png");
    // The bars are in the picture: their arrows are drawn dark.
    for (QScrollBar* bar : bars) {
        int dark = 0;
        const QRect r = bar->geometry();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 96;
        EXPECT_GT(dark, 4) << (bar == bars[0] ? "horizontal" : "vertical") << " bar not in the picture";
    }
    EXPECT_EQ(differing(image), 0) << "corner " << corner.x() << ',' << corner.y() << ' ' << corner.width() << 'x'
                                   << corner.height();
}

// The start-up splash lies over the main window only until the main window
// is on screen; it must not wait for a click.
TEST_F(BrowserWidget, StartUpSplashClosesOnceTheMainWindowShows)
{
    auto* app = qobject_cast<KestoApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(window()->isVisible());
    const QPixmap pixmap(QStringLiteral(":/Tabvelo.png"));
    EXPECT_FALSE(pixmap.isNull());
    std::unique_ptr<QSplashScreen> splash(app->showSplash(pixmap));
    ASSERT_NE(splash, nullptr);
    settle();
    EXPECT_FALSE(splash->isVisible());
    picture(window(), "main_window_after_splash.png");
}

// The grid on the long glyph lists of real fonts, in the browser's table
// editor: scrolled to rows far down and back, every cell shows the row it
// is placed at (the cells are rebound from row to row on each scroll step),
// and the values are those an independent reader (fontTools) gives.
TEST_F(BrowserWidget, GridScrollsThroughTheGlyphListsOfRealFonts)
{
    const QString libertine = QStringLiteral("/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf");
    ASSERT_TRUE(QFileInfo::exists(libertine));
    struct Row {
        unsigned index;
        const char* field;
        const char* text;
    };
    struct Case {
        QString font;
        const char* list;
        std::vector<Row> rows;
    } cases[] = {
        {dejaVu(), "/OTF/hmtx/List",
         {{1000, "advanceWidth", "1076"}, {1000, "leftSideBearing", "186"}, {3000, "advanceWidth", "2088"},
          {6252, "leftSideBearing", "151"}, {0, "advanceWidth", "1229"}}},
        {libertine, "/OTF/CFF /GlyphInfo",
         {{500, "id", "uni0234"}, {500, "hAdv", "336"}, {1500, "id", "uni1EFD"}, {2673, "id", "u1D550"},
          {0, "id", ".notdef"}, {0, "hAdv", "500"}}},
    };
    for (const Case& c : cases) {
        QZEBffFile* file = open(copyOf(c.font, QFileInfo(c.font).fileName()));
        ASSERT_NE(file, nullptr);
        QZEBffEditor* editor = pick(file, c.list);
        ASSERT_NE(editor, nullptr) << c.list;
        auto* grid = qobject_cast<QZEBffWidget*>(editor->widget());
        ASSERT_NE(grid, nullptr);
        QScrollBar* bar = grid->verticalBar();
        ASSERT_TRUE(bar->isVisible()) << c.list;
        for (const Row& row : c.rows) {
            // A page at a time towards the row, as paging would, then to it.
            const int target = std::min(int(row.index), bar->maximum());
            while (std::abs(bar->value() - target) > bar->pageStep())
                bar->setValue(bar->value() + (target > bar->value() ? bar->pageStep() : -bar->pageStep()));
            bar->setValue(target);
            settle();
            const QByteArray path = QByteArray(c.list) + '#' + QByteArray::number(row.index) + '/' + row.field;
            QZEBffLineEdit* cell = grid->findLineEdit(path.constData());
            ASSERT_NE(cell, nullptr) << path.constData();
            EXPECT_TRUE(cell->isVisible()) << path.constData();
            EXPECT_EQ(cell->text(), QString::fromLatin1(row.text)) << path.constData();
            // Every cell in view shows the value of its own row.
            ASSERT_FALSE(grid->valueCells().isEmpty());
            for (const QZEBffWidget::ValueCell& shown : grid->valueCells()) {
                if (shown.path.isEmpty())
                    continue;
                EXPECT_EQ(shown.text, QZEBff::textAt(file, shown.path.constData())) << shown.path.constData();
            }
        }
        closeEverything();
    }
}
