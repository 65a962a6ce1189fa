// Edit and view actions of the grid: enabling, copy, cut and paste through
// the private clipboard, the node window and its paste note.
#include "grid_fixtures.h"

#include "widgets/QZEBffMainWindow.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <gtest/gtest.h>

namespace {

// Sets up a shown grid on a ten-row list and an empty clipboard, then runs the grid's actions by
// name and checks the rows in the file, the clipboard and the state of the actions. The clipboard
// is shared by all grids, so it is cleared here before each test that uses this fixture.
// Selections are a list path with a first and a last row, both included. The file is declared
// before the grid and so outlives it. The later tests turn to the node window, which follows its
// file and closes with it.
struct Grid {
    GridFile file{10};
    QZEBffWidget grid;
    Grid()
    {
        QZEBffWidget::clipboard()->clear();
        grid.resize(600, 400);
        grid.show();
        grid.setNode(file.findNode("/OTF/List", 3), 0, 0, 0, 0);
    }
    QAction* act(const char* name) { return grid.action(name); }
    // Reads the rows from the file and not from the screen, so it shows what an action did to the
    // data. A new file gives 0 to 9.
    std::vector<int> column() const
    {
        std::vector<int> a;
        for (const auto& row : file.list->rows)
            a.push_back(row.a);
        return a;
    }
};

TEST(Actions, EnabledStatesFollowSelectionAndClipboard)
{
    Grid g;
    // With no selection and an empty clipboard these four have nothing to work on.
    for (const char* name : {"cut", "copy", "paste", "grow"})
        EXPECT_FALSE(g.act(name)->isEnabled()) << name;
    for (const char* name : {"sort", "fixup", "dump", "up"})
        EXPECT_TRUE(g.act(name)->isEnabled()) << name;
    g.grid.setSelection("/OTF/List", 2, 3);
    EXPECT_TRUE(g.act("cut")->isEnabled());
    EXPECT_TRUE(g.act("copy")->isEnabled());
    // Rows are selected, but the clipboard is still empty.
    EXPECT_FALSE(g.act("paste")->isEnabled());
    // A copy made elsewhere enables paste at once.
    QZEBffWidget::clipboard()->setData("12345678", 8, "/OTF/List");
    EXPECT_TRUE(g.act("paste")->isEnabled());
    QZEBffWidget::clipboard()->clear();
    EXPECT_FALSE(g.act("paste")->isEnabled());

    // The file itself is the top node and has no parent to go up to.
    QZEBffWidget top;
    top.setNode(&g.file, 0, 0, 0, 0);
    EXPECT_FALSE(top.action("up")->isEnabled());
}

TEST(Actions, CopyThenPasteInsertsTheRows)
{
    Grid g;
    g.grid.setSelection("/OTF/List", 2, 3);
    g.act("copy")->trigger();
    // Two rows were copied, yet they make one clipboard entry.
    ASSERT_EQ(QZEBffWidget::clipboard()->count(), 1u);
    EXPECT_STREQ(QZEBffWidget::clipboard()->lastFormat(), "/OTF/List");
    // A paste replaces the selection, so the row chosen here is the one that goes.
    g.grid.setSelection("/OTF/List", 0, 0);
    EXPECT_TRUE(g.act("paste")->isEnabled());
    g.act("paste")->trigger();
    // The selected element is replaced by the pasted two.
    EXPECT_EQ(g.column(), std::vector<int>({2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The grid followed the change and dropped its selection.
    EXPECT_EQ(selectionText(g.grid), "");
    // Row 1 is now the second pasted row, so its field shows 3 where it showed 1 before.
    EXPECT_EQ(lineEditFor(g.grid, "/OTF/List#1/a")->text(), "3");
}

TEST(Actions, CutRemovesOnlyWhatReachedTheClipboard)
{
    Grid g;
    g.grid.setSelection("/OTF/List", 1, 2);
    g.act("cut")->trigger();
    // Rows 1 and 2 are gone, and 0 is followed by 3.
    EXPECT_EQ(g.column(), std::vector<int>({0, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(QZEBffWidget::clipboard()->count(), 1u);

    // From here the list refuses to copy, so a cut cannot fill the clipboard.
    g.file.list->failCopy = true;
    g.grid.setSelection("/OTF/List", 0, 0);
    g.act("cut")->trigger();
    // One copy for each cut: the second cut did try, so the unchanged rows below come from the
    // failed copy and not from a cut that did not run.
    EXPECT_EQ(g.file.list->copies, 2);
    EXPECT_EQ(g.column(), std::vector<int>({0, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(Actions, SlotsCheckAgainWhatTheyMayDo)
{
    Grid g;
    // The format names another place than this list, which is what makes the data foreign to it.
    QZEBffWidget::clipboard()->setData("x", 1, "/elsewhere");
    g.grid.setSelection("/OTF/List", 1, 1);
    // Called directly, whatever the action's state: a paste of foreign data
    // or a cut of nothing does nothing.
    g.grid.editPaste();
    // An empty path with the largest unsigned number for both rows clears the selection.
    g.grid.setSelection("", unsigned(-1), unsigned(-1));
    g.grid.editCut();
    EXPECT_EQ(g.column().size(), 10u);
    // The cut of nothing also left the clipboard as it was.
    EXPECT_STREQ(QZEBffWidget::clipboard()->lastFormat(), "/elsewhere");
}

TEST(Actions, ContextMenuHoldsTheActionsInOrder)
{
    Grid g;
    QStringList texts;
    // Separators are written as bars, so the comparison covers the grouping as well as the order.
    for (QAction* a : g.grid.menu()->actions())
        texts << (a->isSeparator() ? QString("|") : a->text());
    EXPECT_EQ(texts, QStringList({"cut", "copy", "paste", "grow", "|", "sort", "fixup", "|", "up", "dump"}));
}

TEST(Actions, NodeWindowShowsThePasteNoteAndClosesWithTheFile)
{
    // Held by a plain pointer because the test itself deletes the file while the window is open.
    auto* file = new GridFile(10);
    QPointer<QZEBffMainWindow> window = new QZEBffMainWindow(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setNode(file->findNode("/OTF/List", 3), 0, 0, 0, 0);
    window->show();
    QZEBffWidget::clipboard()->clear();
    // A range is written with brackets, so rows 2 to 5 give "#[2-5]", while the single row 4
    // further down gives "#4".
    window->grid()->setSelection("/OTF/List", 2, 5);
    window->showPasteMatch();
    EXPECT_EQ(window->statusBar()->currentMessage(),
              "Paste Info : selection = \"/OTF/List#[2-5]\", clipboard is empty.");
    QZEBffWidget::clipboard()->setData("x", 1, "/OTF/List");
    window->grid()->setSelection("/OTF/List", 4, 4);
    window->showPasteMatch();
    EXPECT_EQ(window->statusBar()->currentMessage(),
              "Paste Info : selection = \"/OTF/List#4\", clipboard = \"/OTF/List\".");
    // The note is expected at once, before any events are run.
    file->notifyFormatChanged("/OTF/List");
    EXPECT_EQ(window->statusBar()->currentMessage(), "Format has been changed at \"/OTF/List\".");
    delete file;
    // Gives the window time to close and be deleted, which turns the QPointer null.
    settle();
    EXPECT_TRUE(window.isNull());
}

TEST(Actions, UpOpensTheParentInAWindow)
{
    Grid g;
    // Counted before the action, so that the new window shows as an increase.
    const int before = int(QApplication::topLevelWidgets().size());
    g.act("up")->trigger();
    QZEBffMainWindow* opened = nullptr;
    // The new window is not returned by the action, so it is looked up by type among the top-level
    // widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QZEBffMainWindow*>(w))
            opened = m;
    ASSERT_NE(opened, nullptr);
    EXPECT_GT(int(QApplication::topLevelWidgets().size()), before);
    // The list is at "/OTF/List", so its parent is "/OTF".
    EXPECT_EQ(opened->grid()->handle().path(), "/OTF");
    // Closed and settled while the fixture's file still exists, since the window shows a node of
    // it.
    opened->close();
    settle();
}

}  // namespace
