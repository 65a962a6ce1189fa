// Struct and list tables of a table editor on a real font: they show the
// node's values, write edited cells into the tree and follow edits made
// elsewhere; the list table's rows are the Edit commands' range.
#include "editors_fixtures.h"

#include "browser/QZEBffEditorListTable.h"
#include "browser/QZEBffEditorStructTable.h"
#include "browser/QZEBffTableEditorItem.h"
#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffList.h"
#include "support/MessageCapture.h"
#include "widgets/QZEBffWidget.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace editors_test;
using vorna::test::MessageCapture;

namespace {

// Both paths name a node one level below the font table itself. An editor opened on "/OTF/head"
// instead gets a table with a row called "Struct", which the double click test relies on.
constexpr const char* kHead = "/OTF/head/Struct";
constexpr const char* kGasp = "/OTF/gasp/List";

// Works for either kind of table and for any column, from row 0 down, so a whole column can be
// compared with a list read from the tree.
QStringList gaspColumn(QTableWidget* table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << cellText(table, row, column);
    return texts;
}

// Reads the tree and never the widget, so a comparison with gaspColumn tests one against the
// other. The list is looked up afresh on each call. If the node is not a list, the cast gives
// null, the loop condition stops at once and the result is empty.
QStringList gaspValues(OpenFont& font, const char* field)
{
    QStringList texts;
    auto* list = qobject_cast<QZEBffList*>(font.file->findNode(kGasp));
    for (unsigned i = 0; list && i < list->count(); ++i)
        texts << QZEBff::textAt(font.file.get(), QZEBff::elementChildPath(kGasp, i, field).constData());
    return texts;
}

} // namespace

TEST(StructTable, ShowsEveryFieldOfHead)
{
    auto font = openFont("DejaVuSans.ttf");
    auto editor = editorOn(font->file.get(), kHead, QZEBffEditor::EditTables);
    auto* table = qobject_cast<QZEBffEditorStructTable*>(editor->widget());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(headerLabels(table), (QStringList{"Type", "Name", "Value", "Comment"}));
    const QStringList names = font->names(kHead);
    ASSERT_EQ(table->rowCount(), names.size());
    // Comparing the whole column checks the order of the rows as well as their names; the row
    // count alone would not notice two swapped fields.
    EXPECT_EQ(gaspColumn(table, QZEBffEditorStructTable::NameColumn), names);
    const int row = table->rowOfName("unitsPerEm");
    // A negative row means the name was not found. The test has to stop here, because item() with
    // such a row returns null and the lines below dereference it.
    ASSERT_GE(row, 0);
    EXPECT_EQ(cellText(table, row, 2), font->value("/OTF/head/Struct/unitsPerEm")->text());
    // The literal value backs up the comparison above, which would also hold if the cell and the
    // node were both empty.
    EXPECT_EQ(cellText(table, row, 2), QStringLiteral("2048"));
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::NoSelection);
    // Only writable value cells edit.
    auto* value = dynamic_cast<QZEBffTableEditorItem*>(table->item(row, 2));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->cellKind(), QZEBffTableEditorItem::KindValue);
    EXPECT_TRUE(value->flags() & Qt::ItemIsEditable);
    for (int column : {0, 1, 3})
        EXPECT_FALSE(table->item(row, column)->flags() & Qt::ItemIsEditable) << column;
}

TEST(StructTable, CellEditsReachTheNodeAndNodeEditsReachTheCell)
{
    auto font = openFont("DejaVuSans.ttf");
    auto editor = editorOn(font->file.get(), kHead, QZEBffEditor::EditTables);
    auto* table = qobject_cast<QZEBffEditorStructTable*>(editor->widget());
    ASSERT_NE(table, nullptr);
    const int row = table->rowOfName("unitsPerEm");
    ASSERT_GE(row, 0);

    // Setting an item's text makes QTableWidget emit the same change signals as a committed cell
    // editor, so no typing has to be simulated here.
    table->item(row, 2)->setText("1000");
    EXPECT_EQ(font->integer("/OTF/head/Struct/unitsPerEm"), 1000);
    EXPECT_TRUE(font->file->changedFlag);

    // The new number differs from the 1000 just written through the cell, so the cell can show
    // 4096 only if it was refreshed from the node.
    font->value("/OTF/head/Struct/unitsPerEm")->changeInteger(4096);
    EXPECT_EQ(cellText(table, row, 2), QStringLiteral("4096"));

    // A text the node refuses: reported, and the cell shows the old value.
    MessageCapture messages;
    table->item(row, 2)->setText("many");
    EXPECT_EQ(font->integer("/OTF/head/Struct/unitsPerEm"), 4096);
    EXPECT_EQ(cellText(table, row, 2), QStringLiteral("4096"));
    // The list must be known to hold a line before first() is called on it, which is not allowed
    // on an empty list.
    ASSERT_FALSE(messages.lines().isEmpty());
    EXPECT_TRUE(messages.lines().first().startsWith("[ERROR] ")) << messages.lines().first().toStdString();

    // What the cell shows is the node's own text, not what was typed.
    table->item(row, 2)->setText("0x400");
    // Hexadecimal input is accepted: 0x400 is 4 * 256 = 1024. The node then gives its text in
    // decimal, so the cell ends up with something other than the typed string.
    EXPECT_EQ(font->integer("/OTF/head/Struct/unitsPerEm"), 1024);
    EXPECT_EQ(cellText(table, row, 2), QStringLiteral("1024"));

    // Columns other than "Value" write nothing.
    const int flagsRow = table->rowOfName("flags");
    ASSERT_GE(flagsRow, 0);
    // The value is remembered rather than written out, since only its staying the same matters.
    const int flags = font->integer("/OTF/head/Struct/flags");
    // The two edits work together. The first puts the name of another real field into the "flags"
    // row. If a write took its field from the name cell, the 123 that follows would land in
    // unitsPerEm, which is why that field is checked against 1024 too.
    table->item(flagsRow, 1)->setText("unitsPerEm");
    table->item(flagsRow, 3)->setText("123");
    EXPECT_EQ(font->integer("/OTF/head/Struct/flags"), flags);
    EXPECT_EQ(font->integer("/OTF/head/Struct/unitsPerEm"), 1024);
}

TEST(StructTable, ChangesAtOrAboveTheNodeRefillDeeperOnesAreIgnored)
{
    auto font = openFont("DejaVuSans.ttf");
    auto editor = editorOn(font->file.get(), kHead, QZEBffEditor::EditTables);
    auto* table = qobject_cast<QZEBffEditorStructTable*>(editor->widget());
    ASSERT_NE(table, nullptr);
    const int row = table->rowOfName("unitsPerEm");
    // Mark the cell; a refill replaces it.
    table->blockSignals(true);
    // With the table's signals blocked the mark stays in the cell: nothing is written to the node
    // and no refusal is reported for a text that is not a number.
    table->item(row, 2)->setText("stale");
    table->blockSignals(false);
    // This path lies below one field of the shown node, deeper than the table's own cells.
    table->watchFormat("/OTF/head/Struct/unitsPerEm/deeper");
    EXPECT_EQ(cellText(table, row, 2), QStringLiteral("stale"));
    // The last name is that of a shown field, but the path runs through another table. A match on
    // the name alone would wrongly refresh the cell.
    table->watchFormat("/OTF/hhea/Struct/unitsPerEm");
    EXPECT_EQ(cellText(table, row, 2), QStringLiteral("stale"));
    // "/OTF/head" is an ancestor of the shown "/OTF/head/Struct", so the table is refilled. The
    // node was never touched by the mark and gives 2048 again.
    table->watchFormat("/OTF/head");
    EXPECT_EQ(cellText(table, row, 2), QStringLiteral("2048"));
}

TEST(StructTable, DoubleClickOpensTheNodeOrASubNodeButNoValue)
{
    auto font = openFont("DejaVuSans.ttf");
    // The editor is opened one level above kHead, so that the table has a row standing for a
    // sub-node and not just for plain values.
    auto editor = editorOn(font->file.get(), "/OTF/head", QZEBffEditor::EditTables);
    auto* table = qobject_cast<QZEBffEditorStructTable*>(editor->widget());
    ASSERT_NE(table, nullptr);
    // The recorder listens to the editor while tellNode is called on the table, so a request
    // counts only when the editor passes it on.
    NodeRecorder opened(editor.get(), &QZEBffEditorInterface::takeNode);
    const int structRow = table->rowOfName("Struct");
    ASSERT_GE(structRow, 0);
    // The column decides the target: column 2 of the row asks for the child, "/OTF/head/Struct",
    // and column 0 asks for the shown node itself, "/OTF/head".
    table->tellNode(structRow, 2);
    table->tellNode(structRow, 0);
    ASSERT_EQ(opened.count(), 2);
    EXPECT_EQ(opened.paths.at(0), QByteArray("/OTF/head/Struct"));
    EXPECT_EQ(opened.paths.at(1), QByteArray("/OTF/head"));
    EXPECT_EQ(opened.files.at(0), font->file.get());

    auto values = editorOn(font->file.get(), kHead, QZEBffEditor::EditTables);
    auto* valueTable = qobject_cast<QZEBffEditorStructTable*>(values->widget());
    NodeRecorder none(values.get(), &QZEBffEditorInterface::takeNode);
    // Same column as in the first call above, but this row holds a number, which has no node table
    // to open.
    valueTable->tellNode(valueTable->rowOfName("unitsPerEm"), 2);
    EXPECT_EQ(none.count(), 0);
}

TEST(StructTable, ValueNodeGivesAnEmptyStructTable)
{
    auto font = openFont("DejaVuSans.ttf");
    auto editor = editorOn(font->file.get(), "/OTF/head/Struct/unitsPerEm", QZEBffEditor::EditTables);
    auto* table = qobject_cast<QZEBffEditorStructTable*>(editor->widget());
    ASSERT_NE(table, nullptr);
    // The four headings are set up even though a value has no fields to list. A table without an
    // editor, in contrast, has no columns at all.
    EXPECT_EQ(table->columnCount(), 4);
    EXPECT_EQ(table->rowCount(), 0);
}

TEST(ListTable, ShowsGaspRangesAndFollowsEditsBothWays)
{
    auto font = openFont("DejaVuSans.ttf");
    auto editor = editorOn(font->file.get(), kGasp, QZEBffEditor::EditTables);
    auto* table = qobject_cast<QZEBffEditorListTable*>(editor->widget());
    ASSERT_NE(table, nullptr);
    auto* list = qobject_cast<QZEBffList*>(font->file->findNode(kGasp));
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->count(), 2u);
    // The header is "#", then the element's field names in the list's order, then "Description".
    // Field k, counted from 0, therefore sits in column k + 1, and the last column is never a
    // field.
    QStringList expectedHeader{"#"};
    for (const QByteArray& name : list->elementNames())
        expectedHeader << QString::fromLatin1(name);
    expectedHeader << "Description";
    EXPECT_EQ(headerLabels(table), expectedHeader);
    EXPECT_EQ(table->rowCount(), int(list->count()));
    const int ppem = table->columnOfName("rangeMaxPPEM");
    // Zero is ruled out as well as a negative result, because column 0 is always "#" and cannot be
    // a field.
    ASSERT_GT(ppem, 0);
    EXPECT_EQ(gaspColumn(table, ppem), gaspValues(*font, "rangeMaxPPEM"));
    // Rows are numbered from 0 like the elements, so the number in row 1 is the index used in
    // "List#1".
    EXPECT_EQ(cellText(table, 1, 0), QStringLiteral("1"));
    EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::ExtendedSelection);

    // The row gives the element index and the column header gives the field, which together form
    // "/OTF/gasp/List#1/rangeMaxPPEM".
    table->item(1, ppem)->setText("77");
    EXPECT_EQ(font->integer("/OTF/gasp/List#1/rangeMaxPPEM"), 77);

    font->value("/OTF/gasp/List#0/rangeMaxPPEM")->changeInteger(5);
    EXPECT_EQ(cellText(table, 0, ppem), QStringLiteral("5"));

    // "#" and "Description" neither edit nor write.
    for (int column : {0, table->columnCount() - 1})
        EXPECT_FALSE(table->item(0, column)->flags() & Qt::ItemIsEditable) << column;
    EXPECT_TRUE(table->item(0, ppem)->flags() & Qt::ItemIsEditable);
    // Taken after the two edits above, so it already holds 5 and 77 for the first two rows, and
    // any difference later comes from the next two lines.
    const QStringList before = gaspValues(*font, "rangeMaxPPEM");
    // "9" would be a valid size, so if nothing is written it is because of the column and not
    // because the text was refused.
    table->item(0, 0)->setText("9");
    table->item(0, table->columnCount() - 1)->setText("9");
    EXPECT_EQ(gaspValues(*font, "rangeMaxPPEM"), before);
}

TEST(ListTable, SingleRowLoadsItsElementAndRangesGiveTheWholeList)
{
    auto font = openFont("DejaVuSans.ttf");
    auto editor = editorOn(font->file.get(), kGasp, QZEBffEditor::EditTables);
    auto* table = qobject_cast<QZEBffEditorListTable*>(editor->widget());
    ASSERT_NE(table, nullptr);
    auto* list = qobject_cast<QZEBffList*>(font->file->findNode(kGasp));
    ASSERT_GE(table->rowCount(), 2);
    NodeRecorder selected(editor.get(), &QZEBffEditorInterface::selectNode);

    table->selectRow(1);
    // At least one announcement is required, not exactly one: how many signals a selection change
    // causes is left open, and only the last path counts.
    ASSERT_GE(selected.count(), 1);
    EXPECT_EQ(selected.paths.last(), QByteArray("/OTF/gasp/List#1"));
    // Selecting a single row also makes that element the list's current one, so the tree's state
    // changes along with the announced path.
    EXPECT_EQ(list->current(), 1);
    QZEBffSelection one = editor->selection();
    // The selection names the list, not the element. Which rows are meant is told only by first()
    // and last(), both inclusive.
    EXPECT_EQ(one.nodePathBytes(), QByteArray(kGasp));
    EXPECT_EQ(one.first(), 1u);
    EXPECT_EQ(one.last(), 1u);

    table->clearSelection();
    // The arguments are top, left, bottom, right, all inclusive, so this selects rows 0 and 1 over
    // their full width. setRangeSelected adds to what is selected, hence the clearing before it.
    table->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, table->columnCount() - 1), true);
    EXPECT_EQ(selected.paths.last(), QByteArray(kGasp));
    // No single element stands for two rows, so the one loaded for row 1 is let go and the
    // announced path falls back to the list.
    EXPECT_FALSE(list->isElementLoaded());
    QZEBffSelection both = editor->selection();
    EXPECT_EQ(both.first(), 0u);
    EXPECT_EQ(both.last(), 1u);

    // Only the first selected range counts.
    table->clearSelection();
    // Row 1 is selected before row 0, as two separate ranges. The result is 1 to 1: neither the
    // lowest row nor the span from 0 to 1 is taken.
    table->setRangeSelected(QTableWidgetSelectionRange(1, 0, 1, table->columnCount() - 1), true);
    table->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, table->columnCount() - 1), true);
    EXPECT_EQ(editor->selection().first(), 1u);
    EXPECT_EQ(editor->selection().last(), 1u);

    table->clearSelection();
    // Without selected rows there is no range, yet the list's path is still given, so a command
    // can still tell which list it is meant for.
    EXPECT_FALSE(editor->selection().hasRange());
    EXPECT_EQ(editor->selection().nodePathBytes(), QByteArray(kGasp));
}

TEST(ListTable, DoubleClickOnNumberOpensTheWholeList)
{
    auto font = openFont("DejaVuSans.ttf");
    auto editor = editorOn(font->file.get(), kGasp, QZEBffEditor::EditTables);
    auto* table = qobject_cast<QZEBffEditorListTable*>(editor->widget());
    ASSERT_NE(table, nullptr);
    NodeRecorder opened(editor.get(), &QZEBffEditorInterface::takeNode);
    table->tellNode(1, 0);
    // The last column, "Description", behaves like "#". Both give the list's path without an
    // index, although the row is 1.
    table->tellNode(1, table->columnCount() - 1);
    table->tellNode(1, table->columnOfName("rangeMaxPPEM"));  // a value: nothing
    ASSERT_EQ(opened.count(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(opened.paths.at(i), QByteArray(kGasp));
}

TEST(ListTable, CopyPasteCutGrowAndSortWorkOnTheSelectedRows)
{
    auto font = openFont("DejaVuSans.ttf");
    auto editor = editorOn(font->file.get(), kGasp, QZEBffEditor::EditTables);
    auto* table = qobject_cast<QZEBffEditorListTable*>(editor->widget());
    ASSERT_NE(table, nullptr);
    const int ppem = table->columnOfName("rangeMaxPPEM");
    // The row count is traced against n from here on: n + 1 after the first paste, unchanged by
    // the paste onto a row, n - 1 after cutting two rows, and n again after create.
    const QStringList start = gaspValues(*font, "rangeMaxPPEM");
    const int n = int(start.size());
    ASSERT_GE(n, 2);

    table->selectRow(0);
    editor->copy();
    EXPECT_GT(QZEBffWidget::clipboard()->count(), 0u);
    // Without selected rows the copied row is added.
    table->clearSelection();
    // Row 0 must no longer be selected at this point, or the paste would replace it, as the second
    // paste below does with the last row.
    editor->paste();
    const QStringList afterPaste = gaspValues(*font, "rangeMaxPPEM");
    ASSERT_EQ(afterPaste.size(), n + 1);
    // Counting equal values proves that the copy arrived without fixing the place where it was
    // inserted.
    EXPECT_EQ(afterPaste.count(start[0]), start.count(start[0]) + 1);
    // The table follows the list's new length.
    EXPECT_EQ(table->rowCount(), n + 1);
    EXPECT_EQ(gaspColumn(table, ppem), afterPaste);
    // The count stored in the table's header has to follow the list, or the two would contradict
    // each other in the file.
    EXPECT_EQ(font->integer("/OTF/gasp/Header/numRanges"), n + 1);
    // Onto a selected row it replaces that row.
    const int last = n;
    // After the paste the rows run from 0 to n, so index n is the last one. Its old value is kept
    // because the expected count below depends on it.
    const QString lastBefore = afterPaste[last];
    table->selectRow(last);
    editor->paste();
    const QStringList replaced = gaspValues(*font, "rangeMaxPPEM");
    ASSERT_EQ(replaced.size(), n + 1);
    // Replacing a row that already held the copied value changes no count; replacing a different
    // value raises it by one.
    EXPECT_EQ(replaced.count(start[0]), afterPaste.count(start[0]) + (lastBefore == start[0] ? 0 : 1));
    EXPECT_EQ(gaspColumn(table, ppem), replaced);

    table->clearSelection();
    // The last two of the n + 1 rows. As n is at least 2, one row or more is left for the steps
    // that follow.
    table->setRangeSelected(QTableWidgetSelectionRange(n - 1, 0, n, table->columnCount() - 1), true);
    editor->cut();
    EXPECT_EQ(gaspValues(*font, "rangeMaxPPEM").size(), n - 1);
    EXPECT_EQ(table->rowCount(), n - 1);

    table->clearSelection();
    editor->create();
    EXPECT_EQ(table->rowCount(), n);

    // Sort puts the ranges in order of their maximum size.
    font->value("/OTF/gasp/List#0/rangeMaxPPEM")->changeInteger(0xFFFE);
    table->clearSelection();
    editor->fixup(3);
    const QStringList sorted = gaspValues(*font, "rangeMaxPPEM");
    // Neighbours are compared as integers through the tree, since as texts "10" would come before
    // "8".
    for (int i = 1; i < sorted.size(); ++i)
        EXPECT_LE(font->integer(QZEBff::elementChildPath(kGasp, unsigned(i - 1), "rangeMaxPPEM").constData()),
                  font->integer(QZEBff::elementChildPath(kGasp, unsigned(i), "rangeMaxPPEM").constData()))
            << i;
    // The large value put in front must have moved, which shows that elements really changed
    // places.
    EXPECT_NE(font->integer("/OTF/gasp/List#0/rangeMaxPPEM"), 0xFFFE);
    EXPECT_EQ(gaspColumn(table, ppem), sorted);
}

TEST(ListTable, EditCommandsWithoutFileDoNothing)
{
    QZEBffDrawWindow editor(nullptr, kGasp);
    MessageCapture messages;
    editor.setEditType(QZEBffEditor::EditTables);
    // Without a file no widget is made, so the commands below have neither a table nor a node to
    // work on.
    EXPECT_EQ(editor.widget(), nullptr);
    // The clipboard is reached through a static call and shared with the other tests, so it is
    // emptied first. The one entry then set gives paste something to offer and lets a copy or cut
    // that did write be noticed by the count.
    QZEBffWidget::clipboard()->clear();
    QZEBffWidget::clipboard()->setData("x", 1, "fmt");
    editor.copy();
    editor.cut();
    editor.paste();
    editor.create();
    editor.fixup(5);
    EXPECT_EQ(QZEBffWidget::clipboard()->count(), 1u);
    EXPECT_EQ(messages.posts(), 0);
}

TEST(ListTable, LookupListShowsSubListsAsCaptionsThatOpen)
{
    auto font = openFont("DejaVuSans.ttf");
    const char* lookups = "/OTF/GSUB/LookupList";
    auto editor = editorOn(font->file.get(), lookups, QZEBffEditor::EditTables);
    auto* table = qobject_cast<QZEBffEditorListTable*>(editor->widget());
    ASSERT_NE(table, nullptr);
    auto* list = qobject_cast<QZEBffList*>(font->file->findNode(lookups));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->count(), 0u);
    EXPECT_EQ(table->rowCount(), int(list->count()));
    int captionColumn = -1;
    // Column 0 and the last column belong to no field and are skipped. The loop does not stop at
    // the first caption, so if there are several the last one is used.
    for (int column = 1; column < table->columnCount() - 1; ++column) {
        auto* cell = dynamic_cast<QZEBffTableEditorItem*>(table->item(0, column));
        ASSERT_NE(cell, nullptr) << column;
        if (cell->cellKind() == QZEBffTableEditorItem::KindCaption) {
            captionColumn = column;
            EXPECT_FALSE(cell->flags() & Qt::ItemIsEditable);
        }
    }
    // The start value -1 survives when no caption was found, and the test ends here instead of
    // asking for a header item that does not exist.
    ASSERT_GT(captionColumn, 0) << "a lookup holds its subtables as a list";
    NodeRecorder opened(editor.get(), &QZEBffEditorInterface::takeNode);
    table->tellNode(0, captionColumn);
    ASSERT_EQ(opened.count(), 1);
    const QByteArray name = table->horizontalHeaderItem(captionColumn)->text().toLatin1();
    // The header text of the column is the child's name, and the row gives the index, so the
    // expected path lies below element 0 of the lookup list.
    EXPECT_EQ(opened.paths.at(0), QZEBff::elementChildPath(lookups, 0, name.constData()));
}

TEST(ListTable, EditorPathWithElementIndexFormsElementPathsOfTheList)
{
    auto font = openFont("DejaVuSans.ttf");
    auto editor = editorOn(font->file.get(), "/OTF/gasp/List#1", QZEBffEditor::EditTables);
    auto* table = qobject_cast<QZEBffEditorListTable*>(editor->widget());
    ASSERT_NE(table, nullptr);
    const int ppem = table->columnOfName("rangeMaxPPEM");
    ASSERT_GT(ppem, 0);
    // The table shows the whole list even though the editor's path names element 1. Row 0 must
    // write to "List#0": the index in the path may neither be kept for every row nor have a second
    // one appended.
    table->item(0, ppem)->setText("33");
    EXPECT_EQ(font->integer("/OTF/gasp/List#0/rangeMaxPPEM"), 33);
    font->value("/OTF/gasp/List#0/rangeMaxPPEM")->changeInteger(44);
    EXPECT_EQ(cellText(table, 0, ppem), QStringLiteral("44"));
}

TEST(StructTable, FontOfACollectionEditsThroughItsOwnPath)
{
    auto font = openFont("NotoSansCJK-Regular.ttc");
    ASSERT_NE(font, nullptr);
    // The part "/hhea/Struct/lineGap" is the same for every font of the collection, so only the
    // start of the path tells them apart.
    const char* hhea = "/TTC/OTF2/hhea/Struct";
    auto editor = editorOn(font->file.get(), hhea, QZEBffEditor::EditTables);
    auto* table = qobject_cast<QZEBffEditorStructTable*>(editor->widget());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), font->names(hhea).size());
    const int row = table->rowOfName("lineGap");
    ASSERT_GE(row, 0);
    table->item(row, 2)->setText("12");
    EXPECT_EQ(font->integer("/TTC/OTF2/hhea/Struct/lineGap"), 12);
    // The same field of another font of the collection is another row of
    // another table: this one does not follow it.
    font->value("/TTC/OTF1/hhea/Struct/lineGap")->changeInteger(7);
    EXPECT_EQ(cellText(table, row, 2), QStringLiteral("12"));
    // The table still follows its own field, so the unchanged 12 above was not due to a table that
    // had stopped listening. The three numbers 12, 7 and 9 differ, so each result has one possible
    // source.
    font->value("/TTC/OTF2/hhea/Struct/lineGap")->changeInteger(9);
    EXPECT_EQ(cellText(table, row, 2), QStringLiteral("9"));
}

TEST(ListTable, EmptiedListKeepsItsColumnsWithoutRows)
{
    auto font = openFont("DejaVuSans.ttf");
    auto editor = editorOn(font->file.get(), kGasp, QZEBffEditor::EditTables);
    auto* table = qobject_cast<QZEBffEditorListTable*>(editor->widget());
    ASSERT_NE(table, nullptr);
    // Remembered before the cut, because afterwards there is no element left from which the
    // columns could be compared.
    const QStringList header = headerLabels(table);
    table->setRangeSelected(
        QTableWidgetSelectionRange(0, 0, table->rowCount() - 1, table->columnCount() - 1), true);
    editor->cut();
    // The list is looked up again after the cut instead of using a pointer from before it.
    auto* list = qobject_cast<QZEBffList*>(font->file->findNode(kGasp));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 0u);
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(headerLabels(table), header);
    EXPECT_FALSE(editor->selection().hasRange());
}

TEST(ListTable, ChangeTwoLevelsBelowAnElementRefreshesNoCell)
{
    auto font = openFont("DejaVuSans.ttf");
    const char* scripts = "/OTF/GPOS/ScriptList";
    auto editor = editorOn(font->file.get(), scripts, QZEBffEditor::EditTables);
    auto* table = qobject_cast<QZEBffEditorListTable*>(editor->widget());
    ASSERT_NE(table, nullptr);
    ASSERT_GT(table->rowCount(), 0);
    // DefaultLangSys is a direct child of element 0 and has a cell in the table. The changed value
    // lies one level below that and appears in no cell of this table.
    QZEBffValue* deep = font->value("/OTF/GPOS/ScriptList#0/DefaultLangSys#0/ReqFeatureIndex");
    ASSERT_NE(deep, nullptr);
    // Mark every cell of the first row; a refill or a refreshed cell would
    // replace a mark.
    table->blockSignals(true);
    // Cells without an item are passed over here and in the check below, so exactly the marked
    // ones are compared.
    for (int column = 0; column < table->columnCount(); ++column)
        if (QTableWidgetItem* cell = table->item(0, column))
            cell->setText("stale");
    table->blockSignals(false);
    // The new number always differs from the old one: 1 becomes 2, and anything else becomes 1.
    // The notification therefore stands for a real change.
    deep->changeInteger(deep->integer() == 1 ? 2 : 1);
    for (int column = 0; column < table->columnCount(); ++column)
        if (table->item(0, column)) {
            EXPECT_EQ(cellText(table, 0, column), QStringLiteral("stale")) << column;
        }
    // A change of the shown list itself refills it.
    font->file->notifyFormatChanged(scripts);
    // The mark in the "#" column gives way to the row number. That also shows the marks do
    // disappear on a refill, so the check above could have failed.
    EXPECT_EQ(cellText(table, 0, 0), QStringLiteral("0"));
}

TEST(Tables, WithoutEditorStayEmptyWriteNothingAndSendNothing)
{
    QZEBffEditorStructTable structTable(nullptr);
    QZEBffEditorListTable listTable(nullptr);
    // The casts give both entries the common base type, without which the braced list would have
    // no single element type for the loop.
    for (QZEBffEditorTable* table : {static_cast<QZEBffEditorTable*>(&structTable),
                                     static_cast<QZEBffEditorTable*>(&listTable)}) {
        EXPECT_EQ(table->rowCount(), 0);
        EXPECT_EQ(table->columnCount(), 0);
        QSignalSpy selected(table, &QZEBffEditorTable::selectNode);
        QSignalSpy taken(table, &QZEBffEditorTable::takeNode);
        MessageCapture messages;
        // The calls cover a cell that does not exist, a path below and a path above everything,
        // and row -1. Each has to return without reaching for the editor or for an item.
        table->changeFormat(0, 2);
        table->watchFormat("/OTF/head/Struct/unitsPerEm");
        table->watchFormat("/");
        table->tellNode(0, 0);
        table->tellNode(-1, 2);
        table->editSelChanged();
        table->fillTable();
        EXPECT_EQ(table->rowCount(), 0);
        EXPECT_EQ(selected.count(), 0);
        EXPECT_EQ(taken.count(), 0);
        EXPECT_EQ(messages.posts(), 0);
    }
}

TEST(StructTable, TypedEntryThatRenewsTheWholeTableIsWrittenAndShownOnce)
{
    auto font = openFont("DejaVuSans.ttf");
    auto editor = editorOn(font->file.get(), kHead, QZEBffEditor::EditTables);
    auto* table = qobject_cast<QZEBffEditorStructTable*>(editor->widget());
    ASSERT_NE(table, nullptr);
    table->show();
    const int row = table->rowOfName("unitsPerEm");
    ASSERT_GE(row, 0);
    // A change that also reaches the shown node (as when a table recounts
    // itself) refills the table while the cell editor is still committing.
    int writes = 0;
    QObject::connect(font->file.get(), qOverload<const char*>(&QZEBffFile::formatChanged), table,
                     [&](const char* path) {
                         // QByteArray compares the characters and not the pointers. The nested
                         // notification for "/OTF/head" comes back into this function but fails
                         // the path test, so it does not repeat itself; a second write of the
                         // value would only raise the counter to 2.
                         if (QByteArray(path) == "/OTF/head/Struct/unitsPerEm" && writes++ == 0)
                             font->file->notifyFormatChanged("/OTF/head");
                     });
    table->editItem(table->item(row, 2));
    // While a cell is being edited, its line edit is a child widget of the table and can be found
    // there.
    auto* line = table->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    // The editor opens with the old value in it. Selecting everything makes the typed text replace
    // "2048" instead of being added to it.
    line->selectAll();
    QTest::keyClicks(line, "0x400");
    QTest::keyClick(line, Qt::Key_Return);
    // Qt's item delegate handles Return by a queued call that commits and closes the editor, so
    // the write takes place only when events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(font->integer("/OTF/head/Struct/unitsPerEm"), 1024);
    // The row is looked up again, because the refill during the commit replaced the table's
    // contents.
    EXPECT_EQ(cellText(table, table->rowOfName("unitsPerEm"), 2), QStringLiteral("1024"));
}
