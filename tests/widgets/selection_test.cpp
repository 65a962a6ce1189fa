// Selection of a grid chain: clicks on labels, focus of line edits, Up and
// Down across siblings, elements and folded rows.
#include "grid_fixtures.h"

#include "widgets/QZEBffSqueezeInTree.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

// Shows one node of a file with 20 elements, numbered 0 to 19, and sends it mouse and key events.
// The file comes first so that it outlives the grid.
struct Grid {
    GridFile file{20};
    QZEBffWidget grid;
    Grid(const char* path)
    {
        grid.resize(700, 500);
        grid.show();
        grid.setNode(file.findNode(path, 3), 0, 0, 0, 0);
    }
    void click(int mode, const QByteArray& path, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // ASSERT_NE works here because the function returns void. On failure it leaves only this
        // helper, before the null label would be clicked, and the calling test goes on.
        QZEBffLabel* label = labelFor(grid, mode, path);
        ASSERT_NE(label, nullptr) << path.constData();
        QTest::mouseClick(label, Qt::LeftButton, mods);
    }
    void key(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(target, Qt::Key(key), mods);
    }
};

TEST(Selection, ClickingElementsSelectsExtendsAndClears)
{
    Grid g("/OTF/List");
    struct Step {
        int element;
        bool shift;
        const char* expected;
    };
    // The steps share one selection, each starting from what the last one left. Element 3 stays
    // the anchor through both shift clicks: 7 gives 3-7, then 1 flips the range to 1-3 instead of
    // giving 1-7. A second plain click on 2 clears, and a shift click with no anchor selects
    // nothing.
    const Step steps[] = {
        {3, false, "/OTF/List#3-3"}, {7, true, "/OTF/List#3-7"},  {1, true, "/OTF/List#1-3"},
        {2, false, "/OTF/List#2-2"}, {2, false, ""},              {4, true, ""},
    };
    for (const Step& step : steps) {
        g.click(QZEBffLabel::IndexMode, "/OTF/List#" + QByteArray::number(step.element),
                step.shift ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(selectionText(g.grid), step.expected) << step.element;
    }
    // A title selects the whole list; clicking it again clears.
    QZEBffLabel* title = nullptr;
    for (QWidget* cell : visibleCells(g.grid, QZEBffWidget::HeaderLabelCell))
        title = static_cast<QZEBffLabel*>(cell);
    QTest::mouseClick(title, Qt::LeftButton);
    // A selection of the whole list has no "#first-last" part in its text, unlike a range of
    // elements.
    EXPECT_EQ(selectionText(g.grid), "/OTF/List");
    EXPECT_TRUE(title->isSelected());
    QTest::mouseClick(title, Qt::LeftButton);
    EXPECT_EQ(selectionText(g.grid), "");
}

TEST(Selection, LabelsOfSelectedRowsAreMarked)
{
    Grid g("/OTF/List");
    g.grid.setSelection("/OTF/List", 3, 7);
    EXPECT_TRUE(labelFor(g.grid, QZEBffLabel::IndexMode, "/OTF/List#5")->isSelected());
    EXPECT_FALSE(labelFor(g.grid, QZEBffLabel::IndexMode, "/OTF/List#8")->isSelected());
    // Narrowing the range from 3-7 to 6-7 has to unmark row 5 as well, so a change must update
    // labels that leave the selection, not just those that join it.
    g.grid.setSelection("/OTF/List", 6, 7);
    EXPECT_FALSE(labelFor(g.grid, QZEBffLabel::IndexMode, "/OTF/List#5")->isSelected());
}

TEST(Selection, SetSelectionAnnouncesOnlyChanges)
{
    Grid g("/OTF/List");
    int changes = 0;
    QObject::connect(&g.grid, &QZEBffWidget::selectionChanged, [&] { ++changes; });
    g.grid.setSelection("/OTF/List", 2, 4);
    // The ends are swapped, but 4 to 2 names the same range as 2 to 4, so no second signal may
    // follow.
    g.grid.setSelection("/OTF/List", 4, 2);
    EXPECT_EQ(changes, 1);
}

TEST(Selection, NodeRowsToggleAndContextClickKeeps)
{
    Grid g("/OTF/head");
    g.click(QZEBffLabel::NameMode, "/OTF/head/flags");
    EXPECT_EQ(selectionText(g.grid), "/OTF/head/flags");
    // With the last flag set, a call on the path already selected keeps it, where the plain click
    // below toggles it off.
    g.grid.updateSelection("/OTF/head/flags", false, false, true);
    EXPECT_EQ(selectionText(g.grid), "/OTF/head/flags");
    g.click(QZEBffLabel::NameMode, "/OTF/head/flags");
    EXPECT_EQ(selectionText(g.grid), "");
}

TEST(Selection, UpAndDownMoveAcrossElementsAndSiblings)
{
    Grid g("/OTF/List");
    g.grid.setSelection("/OTF/List", 3, 3);
    g.key(&g.grid, Qt::Key_Down);
    EXPECT_EQ(selectionText(g.grid), "/OTF/List#4-4");
    // With Shift the start stays at 4 and only the end moves, so 4-4 becomes 4-5.
    g.key(&g.grid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(selectionText(g.grid), "/OTF/List#4-5");
    g.grid.setSelection("/OTF/List", 0, 0);
    g.key(&g.grid, Qt::Key_Up);
    EXPECT_EQ(selectionText(g.grid), "/OTF/List#0-0");
    // Element 19 is the last of the 20, so Down has nowhere to go and keeps the selection, as Up
    // does at element 0.
    g.grid.setSelection("/OTF/List", 19, 19);
    g.key(&g.grid, Qt::Key_Down);
    EXPECT_EQ(selectionText(g.grid), "/OTF/List#19-19");

    Grid h("/OTF/head");
    // Both ends at unsigned(-1) select the node itself, without a range of elements.
    h.grid.setSelection("/OTF/head/flags", unsigned(-1), unsigned(-1));
    h.key(&h.grid, Qt::Key_Up);
    EXPECT_EQ(selectionText(h.grid), "/OTF/head/version");
    h.key(&h.grid, Qt::Key_Up);
    EXPECT_EQ(selectionText(h.grid), "/OTF/head/version");
}

TEST(Selection, DownInALineEditCommitsTheTypedValueAndFollowsWithTheFocus)
{
    Grid g("/OTF/List");
    // A widget has the keyboard focus only while its window is active, so without this the
    // hasFocus checks could fail even after setFocus.
    QApplication::setActiveWindow(&g.grid);
    QZEBffLineEdit* edit = lineEditFor(g.grid, "/OTF/List#2/b");
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(selectionText(g.grid), "/OTF/List#2-2");
    // Marking the old text makes the typed digits replace it; otherwise 777 would be inserted into
    // the old number.
    edit->selectAll();
    QTest::keyClicks(edit, "777");
    // One key press has three effects checked below: the typed 777 reaches row 2 of the data, the
    // selection moves to element 3, and the focus lands in the same field, b, of that element.
    g.key(edit, Qt::Key_Down);
    EXPECT_EQ(g.file.list->rows[2].b, 777);
    EXPECT_EQ(selectionText(g.grid), "/OTF/List#3-3");
    QZEBffLineEdit* next = lineEditFor(g.grid, "/OTF/List#3/b");
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->hasFocus());
    // Other keys reach the line edit.
    next->end(false);
    // The cursor is at the end with nothing marked, so the 5 is appended to 101 and gives 1015.
    g.key(next, Qt::Key_5);
    EXPECT_EQ(next->text(), "1015");
}

TEST(Selection, DownMovesIntoAFoldedSubListAndScrollsItIntoView)
{
    GridFile file(5, {2, 30, 2});
    QZEBffWidget grid;
    // The window is kept low so that the element reached at the end lies outside the first view
    // and the grid has to scroll.
    grid.resize(600, 8 * (QZEBffWidget::fontHeight + 8) + 20);
    grid.show();
    grid.setNode(file.findNode("/OTF/Nest", 3), 0, 0, 0, 0);
    grid.toggleSqueezeIn("/OTF/Nest#1/Coverage", false);
    settle();
    // value(0) yields a null pointer for an empty list, so a missing nested grid fails the
    // assertion below instead of crashing.
    auto* sub = static_cast<QZEBffWidget*>(visibleCells(grid, QZEBffWidget::SubWidgetCell).value(0));
    ASSERT_NE(sub, nullptr);
    // A click in the nested grid selects in the chain's one selection.
    QZEBffLabel* index = labelFor(*sub, QZEBffLabel::IndexMode, "/OTF/Nest#1/Coverage#2");
    ASSERT_NE(index, nullptr);
    QTest::mouseClick(index, Qt::LeftButton);
    EXPECT_EQ(selectionText(grid), "/OTF/Nest#1/Coverage#2-2");
    // The keys go to the outer grid although the selection lies in the nested one. Twenty steps
    // from element 2 end at element 22.
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(selectionText(grid), "/OTF/Nest#1/Coverage#22-22");
    // Row of that element: header, element 0, element 1, Coverage header, 22 rows.
    const int r = 3 + 1 + 22;
    // The offset is zero or negative once scrolled, so negating it and dividing by the row height
    // gives the first row in view.
    const int top = -grid.offsetY() / grid.rowPixels();
    EXPECT_GT(r, top);
    EXPECT_LT(r, top + grid.viewH() / grid.rowPixels());
    settle();
    // The nested grid is looked up again, so the check doesn't depend on the earlier widget still
    // serving after the scroll.
    auto* nested = static_cast<QZEBffWidget*>(visibleCells(grid, QZEBffWidget::SubWidgetCell).value(0));
    ASSERT_NE(nested, nullptr);
    EXPECT_NE(labelFor(*nested, QZEBffLabel::IndexMode, "/OTF/Nest#1/Coverage#22"), nullptr);
}

TEST(Selection, RowOfPathCountsFoldedRows)
{
    GridFile file;
    QZEBffWidget grid;
    grid.resize(600, 600);
    grid.show();
    grid.setNode(file.findNode("/OTF/Nest", 3), 0, 0, 0, 0);
    grid.toggleSqueezeIn("/OTF/Nest#1/Coverage", false);
    QZEBffXNode handle(grid.handle());
    // Coverage's header is row 3 and its elements 0 to 3 take rows 4 to 7, which puts element 2 of
    // the outer list at row 8. The next call asks for element 3 inside Coverage, which is row 7;
    // there the path is relative to the shown node and the 1 names the outer element it belongs
    // to.
    EXPECT_EQ(QZEBffWidget::rowOfPath("", 2, handle, -1, grid.squeezeEntry()), 8);
    EXPECT_EQ(QZEBffWidget::rowOfPath("Coverage", 3, handle, 1, grid.squeezeEntry()), 7);
}

}  // namespace
