// The node grid on small trees: cells of property and list tables, editing
// values, following changes made elsewhere, folds and the rows in view.
#include "grid_fixtures.h"

#include "widgets/QZEBffSqueezeInTree.h"

#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// The file is declared before the grid, so the grid is destroyed first, while the nodes it shows
// still exist. It is shown at a fixed size because visibleCells finds nothing in a hidden window
// and the rows in view depend on the height.
struct Grid {
    GridFile file;
    QZEBffWidget grid;
    Grid(unsigned rows = 10) : file(rows)
    {
        grid.resize(700, 400);
        grid.show();
    }
    QZEBffNode* node(const char* path) { return file.findNode(path, 3); }
};

// A cell that is neither a label nor a line edit adds nothing, so the result can be shorter than
// the list of cells.
QStringList texts(const QList<QWidget*>& cells)
{
    QStringList result;
    for (QWidget* cell : cells) {
        if (auto* label = qobject_cast<QLabel*>(cell))
            result << label->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(cell))
            result << edit->text();
    }
    return result;
}

TEST(Grid, PropertyTableShowsTitlesTypesNamesValuesAndToggles)
{
    Grid g;
    g.grid.setNode(g.node("/OTF"), 0, 0, 0, 0);
    EXPECT_EQ(texts(visibleCells(g.grid, QZEBffWidget::HeaderLabelCell)),
              QStringList({"Type", "Name", "Value", "Comment"}));
    // Three children, none a value: each row is type, name, toggle, comment.
    const QList<QWidget*> labels = visibleCells(g.grid, QZEBffWidget::LabelCell);
    // Three rows of four labels. The check stops the test before labels[1] and labels[2], the
    // first row's name and toggle, are read from a list that is too short.
    ASSERT_EQ(labels.size(), 12);
    EXPECT_EQ(static_cast<QLabel*>(labels[1])->text(), "head");
    EXPECT_EQ(static_cast<QLabel*>(labels[2])->text(), "+");
    EXPECT_TRUE(labels[2]->isEnabled());
    EXPECT_TRUE(visibleCells(g.grid, QZEBffWidget::LineEditCell).isEmpty());

    g.grid.setNode(g.node("/OTF/head"), 0, 0, 0, 0);
    // Cells left over from /OTF are deleted later, and findChildren would still count them without
    // this.
    settle();
    // The values are painted; no line edit until one is edited.
    EXPECT_EQ(g.grid.valueTexts(), QStringList({"1", "11", "1000"}));
    // Must come before lineEditFor is called, since asking for a value's line edit puts one there.
    EXPECT_TRUE(g.grid.findChildren<QZEBffLineEdit*>().isEmpty());
    for (const QZEBffWidget::ValueCell& cell : g.grid.valueCells()) {
        EXPECT_TRUE(cell.writable);
        EXPECT_TRUE(cell.fixedFont);
        EXPECT_TRUE(cell.rightAligned);
    }
    QZEBffLineEdit* flags = lineEditFor(g.grid, "/OTF/head/flags");
    ASSERT_NE(flags, nullptr);
    EXPECT_TRUE(flags->isEnabled());
    EXPECT_TRUE(flags->hasFixedFont());
    EXPECT_EQ(flags->alignment() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(flags->text(), "11");
    // The line edit has to cover the painted value it replaces: entry 1 is flags, the second value
    // of head.
    EXPECT_EQ(flags->geometry().topLeft(), g.grid.valueCells()[1].rect.topLeft());
    EXPECT_EQ(visibleCells(g.grid, QZEBffWidget::LineEditCell), QList<QWidget*>({flags}));
    // Cells of the previous pass that this one did not need are gone.
    EXPECT_EQ(g.grid.findChildren<QZEBffLabel*>().size(),
              visibleCells(g.grid, QZEBffWidget::LabelCell).size() +
                  visibleCells(g.grid, QZEBffWidget::HeaderLabelCell).size());
}

TEST(Grid, ListTableShowsIndexFieldsAndCommentWithOrdinalKeys)
{
    Grid g;
    g.grid.setNode(g.node("/OTF/List"), 0, 0, 0, 0);
    EXPECT_EQ(texts(visibleCells(g.grid, QZEBffWidget::HeaderLabelCell)),
              QStringList({"#", "a", "b", "Comment"}));
    // Element e: label key 2e+1 its index; its values painted.
    EXPECT_EQ(g.grid.valueTextAt("/OTF/List#5/a"), "5");
    // GridFile sets b to 100 + i / 2 in whole numbers, so element 5 has 100 + 2 = 102.
    EXPECT_EQ(g.grid.valueTextAt("/OTF/List#5/b"), "102");
    const auto& labels = g.grid.cells(QZEBffWidget::LabelCell);
    // Key 11 is 2 * 5 + 1, the index label of element 5.
    auto* index = static_cast<QZEBffLabel*>(labels[11]);
    EXPECT_EQ(index->text(), "5");
    EXPECT_EQ(index->path(), "/OTF/List#5");
    // The label's own path names the element, but a selection names the list and carries the
    // element as a range, so the two paths differ on purpose.
    EXPECT_EQ(index->selectionNodePath(), "/OTF/List");
}

TEST(Grid, TypedValueIsWrittenIntoTheNodeOnReturn)
{
    Grid g;
    g.grid.setNode(g.node("/OTF/head"), 0, 0, 0, 0);
    QZEBffLineEdit* flags = lineEditFor(g.grid, "/OTF/head/flags");
    ASSERT_NE(flags, nullptr);
    // Selecting the old text makes the typed digits replace "11"; otherwise they would be added to
    // it.
    flags->selectAll();
    QTest::keyClicks(flags, "42");
    EXPECT_TRUE(flags->isPending());
    // Red marks text that has been typed but not yet written to the node. Return writes it, clears
    // the pending state and brings the black back.
    EXPECT_EQ(flags->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::red));
    QTest::keyClick(flags, Qt::Key_Return);
    EXPECT_EQ(static_cast<QZEBffValue*>(g.node("/OTF/head/flags"))->integer(), 42);
    EXPECT_FALSE(flags->isPending());
    EXPECT_EQ(flags->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));
    EXPECT_TRUE(g.file.isChanged());
}

TEST(Grid, RejectedKeystrokeBringsBackTheShownNodesText)
{
    Grid g;
    g.grid.setNode(g.node("/OTF/head"), 0, 0, 0, 0);
    QZEBffLineEdit* edit = lineEditFor(g.grid, "/OTF/head/version");
    ASSERT_NE(edit, nullptr);
    // Puts the cursor behind the text without selecting it, so the rejected key would have been
    // appended and not have replaced the value.
    edit->end(false);
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(edit->text(), "1");
    // The text is the old one again, yet the edit counts as pending. Pending therefore does not
    // mean that the text differs from the node's value.
    EXPECT_TRUE(edit->isPending());

    // The same cell rebound to another node: a rejected key must bring back
    // that node's text, never the text of the node shown before.
    edit->setNode(g.node("/OTF/head/units"));
    EXPECT_EQ(edit->text(), "1000");
    edit->end(false);
    QTest::keyClicks(edit, "q");
    EXPECT_EQ(edit->text(), "1000");
    // Return now commits to units, the node bound last. Both values are read afterwards, because a
    // text kept from the earlier binding could end up in either node.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(static_cast<QZEBffValue*>(g.node("/OTF/head/units"))->integer(), 1000);
    EXPECT_EQ(static_cast<QZEBffValue*>(g.node("/OTF/head/version"))->integer(), 1);
}

TEST(Grid, FollowsChangesMadeThroughTheDataTree)
{
    Grid g;
    g.grid.setNode(g.node("/OTF/head"), 0, 0, 0, 0);
    auto* units = static_cast<QZEBffValue*>(g.node("/OTF/head/units"));
    // The change goes to the node directly, past the grid, so the text read next shows that the
    // grid follows the tree.
    units->changeText("2048");
    EXPECT_EQ(lineEditFor(g.grid, "/OTF/head/units")->text(), "2048");

    // A change at the shown node rebuilds the grid and drops the selection.
    g.grid.setSelection("/OTF/head/units", unsigned(-1), unsigned(-1));
    int nodeRebuilds = 0;
    // Connected after setSelection, so the count holds just the selectionChanged signals sent from
    // here on. Dropping the selection has to announce itself exactly once.
    QObject::connect(&g.grid, &QZEBffWidget::selectionChanged, [&] { ++nodeRebuilds; });
    g.file.notifyFormatChanged("/OTF/head");
    EXPECT_EQ(selectionText(g.grid), "");
    EXPECT_EQ(nodeRebuilds, 1);
}

// The path of the notice decides: below the shown node the selection stays, at the shown node or
// above it the selection is dropped. Passing unsigned(-1) for both ends selects a node without a
// range, so selectionText gives the bare path.
TEST(Grid, FormatChangeAtAChildPathKeepsTheSelection)
{
    Grid g;
    g.grid.setNode(g.node("/OTF/head"), 0, 0, 0, 0);
    g.grid.setSelection("/OTF/head/units", unsigned(-1), unsigned(-1));
    g.file.notifyFormatChanged("/OTF/head/units");
    EXPECT_EQ(selectionText(g.grid), "/OTF/head/units");
    g.file.notifyFormatChanged("/OTF");  // an ancestor: the outermost grid rebuilds
    EXPECT_EQ(selectionText(g.grid), "");
}

TEST(Grid, DescriptionLabelsFollowTheFileTheGridShows)
{
    // Both files have the same tree and so the same paths; a notice can be told apart just by the
    // file it comes from. They are declared before the grid so that they outlive it.
    GridFile first, second;
    QZEBffWidget grid;
    grid.resize(700, 300);
    grid.show();
    grid.setNode(first.findNode("/OTF/head", 3), 0, 0, 0, 0);
    grid.setNode(second.findNode("/OTF/head", 3), 0, 0, 0, 0);
    QZEBffLabel* description = labelFor(grid, QZEBffLabel::DescriptionMode, "/OTF/head/units");
    ASSERT_NE(description, nullptr);
    // The marker text shows whether a refresh has reached the label, whatever description it would
    // write. The notices name flags while the label belongs to units, so a change at a sibling has
    // to renew it too.
    description->setText("stale");
    // A change in the file now shown reaches the reused label.
    second.notifyFormatChanged("/OTF/head/flags");
    EXPECT_NE(description->text(), "stale");
    description->setText("stale");
    // The grid has left this file, so the same path reported from here must leave the label alone.
    first.notifyFormatChanged("/OTF/head/flags");
    EXPECT_EQ(description->text(), "stale");
}

TEST(Grid, ClosingTheFileClosesTheGrid)
{
    // Made on the heap so that the file can go while the grid is still there. The grid has to be
    // visible before the deletion, or the last check would prove nothing.
    auto* file = new GridFile();
    QZEBffWidget grid;
    grid.show();
    grid.setNode(file->findNode("/OTF/List", 3), 0, 0, 0, 0);
    ASSERT_TRUE(grid.isVisible());
    delete file;
    EXPECT_FALSE(grid.isVisible());
}

TEST(Grid, LongListGetsCellsOnlyForRowsInView)
{
    Grid g(65535);
    g.grid.setNode(g.node("/OTF/List"), 0, 0, 0, 0);
    // One more than the whole rows that fit, for a row cut off at the lower edge.
    const int rowsInView = g.grid.height() / g.grid.rowPixels() + 1;
    // 65535 elements and the header row. The height counts the whole list although cells exist for
    // just a screenful of it.
    EXPECT_EQ(g.grid.contentH(), g.grid.rowPixels() * 65536);
    EXPECT_LE(g.grid.rowEntries().size(), rowsInView);
    EXPECT_LE(g.grid.cells(QZEBffWidget::LineEditCell).size(), 2 * rowsInView);
    // The bar counts rows, not pixels, and the maximum is rounded up so that the last row can come
    // fully into view. With rows of 20 pixels and a view of 390, (1310720 - 390 + 19) / 20 gives
    // 65517.
    EXPECT_EQ(g.grid.verticalBar()->maximum(),
              (g.grid.contentH() - g.grid.viewH() + g.grid.rowPixels() - 1) / g.grid.rowPixels());

    g.grid.verticalBar()->setValue(60000);
    // Cells released by the scroll must be gone before the line edits are counted below.
    settle();
    // Row 60000 of the grid is element 59999 (the header is row 0).
    EXPECT_EQ(g.grid.rowEntries().first().index, 59999);
    EXPECT_EQ(g.grid.rowEntries().first().y, 0);
    // 100 + 59999 / 2 is 100 + 29999, which gives 30099.
    EXPECT_EQ(lineEditFor(g.grid, "/OTF/List#59999/b")->text(), "30099");
    EXPECT_LE(g.grid.findChildren<QZEBffLineEdit*>().size(), 2 * rowsInView);

    g.grid.verticalBar()->setValue(g.grid.verticalBar()->maximum());
    EXPECT_EQ(g.grid.rowEntries().last().index, 65534);
}

TEST(Grid, ScrollingCommitsAValueTypedBeforeTheCellsAreRebound)
{
    Grid g(200);
    g.grid.setNode(g.node("/OTF/List"), 0, 0, 0, 0);
    QZEBffLineEdit* edit = lineEditFor(g.grid, "/OTF/List#2/a");
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, "55");
    // No Return was pressed, so the scroll itself has to commit the text. It must do so before a
    // cell is given another element, or 55 would be lost or land in the wrong row.
    g.grid.verticalBar()->setValue(40);
    EXPECT_EQ(g.file.list->rows[2].a, 55);
    EXPECT_FALSE(edit->isPending());
}

TEST(Grid, WideContentScrollsSidewaysByIndentSteps)
{
    Grid g;
    g.grid.resize(200, 300);
    g.grid.setNode(g.node("/OTF/List"), 0, 0, 0, 0);
    ASSERT_GT(g.grid.contentW(), g.grid.viewW());
    EXPECT_TRUE(g.grid.horizontalBar()->isVisibleTo(&g.grid));
    const int over = g.grid.contentW() - g.grid.viewW();
    // A step is 16 pixels and the maximum is rounded up, so the right edge can be reached: 40
    // pixels too many give (40 + 15) / 16 = 3 steps.
    EXPECT_EQ(g.grid.horizontalBar()->maximum(), (over + 15) / 16);
    QWidget* first = g.grid.cells(QZEBffWidget::HeaderLabelCell).value(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->x(), 0);
    g.grid.horizontalBar()->setValue(2);
    // Two steps of 16 pixels move the content 32 to the left. The column entries and the header
    // widget must agree, since both are placed from the same offset.
    EXPECT_EQ(g.grid.columnEntries().first().x, -32);
    EXPECT_EQ(first->x(), -32);
    // A refresh after a format change keeps cells and bar in step.
    g.file.notifyFormatChanged("/OTF/List");
    // Fetched by key again and not through first, so the check holds whichever widget serves that
    // header after the refresh.
    EXPECT_EQ(g.grid.cells(QZEBffWidget::HeaderLabelCell).value(1)->x(), -32);
}

TEST(Grid, ScrollingKeepsTheSelectionWithoutAnnouncingIt)
{
    Grid g(200);
    g.grid.setNode(g.node("/OTF/List"), 0, 0, 0, 0);
    g.grid.setSelection("/OTF/List", 3, 5);
    int changes = 0;
    // Connected after setSelection, whose own signal would otherwise be counted. Scrolling to 50
    // and back takes rows 3 to 5 out of view and returns them.
    QObject::connect(&g.grid, &QZEBffWidget::selectionChanged, [&] { ++changes; });
    g.grid.verticalBar()->setValue(50);
    g.grid.verticalBar()->setValue(0);
    EXPECT_EQ(selectionText(g.grid), "/OTF/List#3-5");
    EXPECT_EQ(changes, 0);
}

TEST(Grid, FoldedSubListIsShownAsNestedGrid)
{
    // The worked example: element 1 of a 3-element list folds in its
    // 4-element Coverage: 9 rows in all.
    Grid g;
    g.grid.resize(700, 600);
    g.grid.setNode(g.node("/OTF/Nest"), 0, 0, 0, 0);
    const int h = g.grid.rowPixels();
    // The header and three elements, with nothing folded in yet.
    EXPECT_EQ(g.grid.contentH(), 4 * h);
    QZEBffLabel* toggle = labelFor(g.grid, QZEBffLabel::ToggleMode, "/OTF/Nest#1/Coverage");
    ASSERT_NE(toggle, nullptr);
    QTest::mouseClick(toggle, Qt::LeftButton);
    // The 4 rows from before plus the nested grid's own header and its 4 Coverage rows make 9.
    EXPECT_EQ(g.grid.contentH(), 9 * h);
    ASSERT_EQ(g.grid.squeezeRowEntries().size(), 1);
    const auto area = g.grid.squeezeRowEntries().first();
    // The area comes right below the row of element 1: header 0, element 0 at 1, element 1 at 2,
    // area from 3 to 7. That pushes element 2 down to row 8, as the row tops below show.
    EXPECT_EQ(area.y, 3 * h);
    EXPECT_EQ(area.h, 5 * h);
    EXPECT_EQ(area.entry, "Coverage");
    EXPECT_EQ(area.index, 1);
    QList<int> rowTops;
    for (const auto& row : g.grid.rowEntries())
        rowTops << row.y / h;
    EXPECT_EQ(rowTops, QList<int>({0, 1, 2, 8}));

    QList<QWidget*> nested = visibleCells(g.grid, QZEBffWidget::SubWidgetCell);
    ASSERT_EQ(nested.size(), 1);
    auto* sub = static_cast<QZEBffWidget*>(nested.first());
    EXPECT_EQ(sub->handle().path(), "/OTF/Nest#1/Coverage");
    // A nested grid has no selection or actions of its own; it shares those of the outermost grid,
    // so a cut works on the same selection wherever it is started.
    EXPECT_EQ(sub->outermost(), &g.grid);
    EXPECT_EQ(sub->nestingDepth(), 1);
    EXPECT_EQ(sub->chainSelection(), g.grid.chainSelection());
    EXPECT_EQ(sub->action("cut"), g.grid.action("cut"));
    // Row 3 of element 1 holds 10 * 1 + 3 = 13, which shows that the nested grid reads the
    // Coverage of its own element.
    EXPECT_EQ(lineEditFor(*sub, "/OTF/Nest#1/Coverage#3/b")->text(), "13");

    // Folding out again drops the area; a format change of the node forgets the folds.
    toggle = labelFor(g.grid, QZEBffLabel::ToggleMode, "/OTF/Nest#1/Coverage");
    QTest::mouseClick(toggle, Qt::LeftButton);
    settle();
    EXPECT_TRUE(g.grid.squeezeRowEntries().isEmpty());
    EXPECT_TRUE(visibleCells(g.grid, QZEBffWidget::SubWidgetCell).isEmpty());
}

TEST(Grid, ShowingAnotherNodeAndComingBackKeepsTheFolds)
{
    Grid g;
    g.grid.setNode(g.node("/OTF"), 0, 1, 0, 10);
    // Depth 1 folds in every sub-structure of /OTF.
    EXPECT_EQ(g.grid.squeezeEntry()->entries().size(), 3);
    // Nest is folded in, so this folds it out and leaves head and List. Were the folds built anew
    // from depth 1 on the way back, the last count would be 3 again.
    g.grid.squeezeEntry()->toggleEntry("/OTF/Nest");
    g.grid.setNode(g.node("/OTF/head"), 0, 0, 0, 0);
    g.grid.setNode(g.node("/OTF"), 0, 1, 0, 10);
    EXPECT_EQ(g.grid.squeezeEntry()->entries().size(), 2);
}

TEST(Grid, ResizeBeforeBindingDoesNothing)
{
    QZEBffWidget grid;
    grid.resize(300, 200);
    grid.show();
    EXPECT_TRUE(grid.rowEntries().isEmpty());
    // Until setNode is called the grid holds back its refresh, so resizing and showing it build no
    // rows. QSize(-1, -1) is Qt's invalid size, meaning no preference.
    EXPECT_TRUE(grid.refreshHeld());
    EXPECT_EQ(grid.sizeHint(), QSize(-1, -1));
}

TEST(Grid, NoNodeShowsTheFourPropertyTitles)
{
    QZEBffWidget grid;
    grid.resize(300, 200);
    grid.show();
    // Binding a null node is not the same as not binding: the grid now refreshes and shows a
    // header row, one row high.
    grid.setNode(nullptr, 0, 0, 0, 0);
    EXPECT_EQ(texts(visibleCells(grid, QZEBffWidget::HeaderLabelCell)),
              QStringList({"Type", "Name", "Value", "Comment"}));
    EXPECT_EQ(grid.contentH(), grid.rowPixels());
}

}  // namespace

// Only the cell being edited has a line edit: a click on a painted value puts
// it there with the focus, paging keeps the one editor, and a read-only value
// takes no click.
TEST(Grid, ClickOnAPaintedValueEditsItInTheOneLineEdit)
{
    Grid g(200);
    g.grid.setNode(g.node("/OTF/List"), 0, 0, 0, 0);
    g.grid.activateWindow();
    // QApplication::focusWidget() gives a widget just while a window of the application is active,
    // so the focus checks below have to wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g.grid));
    // Gives an empty rectangle when the value has no cell in view. Callers look the cell up
    // afresh, since scrolling and editing can change the cells.
    const auto cellOf = [&](const QByteArray& path) {
        for (const QZEBffWidget::ValueCell& cell : g.grid.valueCells())
            if (cell.path == path)
                return cell.rect;
        return QRect();
    };
    const QRect a3 = cellOf("/OTF/List#3/a");
    ASSERT_FALSE(a3.isEmpty());
    // The click goes to the grid, since a painted value has no widget of its own to receive it.
    QTest::mouseClick(&g.grid, Qt::LeftButton, {}, a3.center());
    auto* edit = qobject_cast<QZEBffLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->nodePath(), "/OTF/List#3/a");
    EXPECT_EQ(edit->geometry().topLeft(), a3.topLeft());
    // Clicking a value selects its record, as a range of one element, and not the single field.
    EXPECT_EQ(selectionText(g.grid), "/OTF/List#3-3");
    edit->selectAll();
    QTest::keyClicks(edit, "77");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(g.file.list->rows[3].a, 77);
    EXPECT_EQ(g.grid.valueTextAt("/OTF/List#3/a"), "77");

    // Tab goes on to the next value, Backtab back, in the one line edit.
    QTest::keyClick(edit, Qt::Key_Tab);
    // The same pointer shows that the editor was moved to b and not replaced by a second one.
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->nodePath(), "/OTF/List#3/b");
    QTest::keyClick(edit, Qt::Key_Backtab);
    EXPECT_EQ(edit->nodePath(), "/OTF/List#3/a");
    // Past the record's last value Tab reaches the next record, and the
    // selection goes with the editor; Backtab brings both back.
    while (edit->nodePath().startsWith("/OTF/List#3/"))
        QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(edit->nodePath(), "/OTF/List#4/a");
    EXPECT_EQ(selectionText(g.grid), "/OTF/List#4-4");
    QTest::keyClick(edit, Qt::Key_Backtab);
    EXPECT_TRUE(edit->nodePath().startsWith("/OTF/List#3/"));
    EXPECT_EQ(selectionText(g.grid), "/OTF/List#3-3");

    // Another cell: the same line edit moves there, and so does the selection.
    QTest::mouseClick(&g.grid, Qt::LeftButton, {}, cellOf("/OTF/List#4/b").center());
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->nodePath(), "/OTF/List#4/b");
    EXPECT_EQ(selectionText(g.grid), "/OTF/List#4-4");
    // Five pages take element 4 out of view. The editor is then hidden but kept, and the values on
    // the new page are painted without further line edits.
    for (int page = 0; page < 5; ++page)
        g.grid.verticalBar()->setValue(g.grid.verticalBar()->value() + g.grid.verticalBar()->pageStep());
    EXPECT_EQ(g.grid.findChildren<QZEBffLineEdit*>().size(), 1);
    EXPECT_TRUE(edit->isHidden());
    EXPECT_FALSE(g.grid.valueTexts().isEmpty());

    // Read-only values: painted, no editor on a click.
    g.file.list->setAccessMask(QZEBffNode::AccessRead);
    g.file.notifyFormatChanged("/OTF/List");
    ASSERT_FALSE(g.grid.valueCells().isEmpty());
    // A copy, so that its path and rectangle stay usable after the click, whatever that does to
    // the grid's cells.
    const QZEBffWidget::ValueCell cell = g.grid.valueCells().first();
    EXPECT_FALSE(cell.writable);
    QTest::mouseClick(&g.grid, Qt::LeftButton, {}, cell.rect.center());
    EXPECT_NE(edit->nodePath(), cell.path);
}
