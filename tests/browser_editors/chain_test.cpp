// The editor chain: one editor object shows its node as tables, nested
// tables, a dump or an application display as its edit type asks, keeping
// a widget of the right class and replacing one of another.
#include "editors_fixtures.h"

#include "browser/QZEBffDumper.h"
#include "browser/QZEBffEditorListTable.h"
#include "browser/QZEBffEditorStructTable.h"
#include "browser/QZEBffEditorTreeWidget.h"
#include "support/MessageCapture.h"
#include "support/NodeListings.h"
#include "widgets/QZEBffWidget.h"

#include <QPointer>
#include <QSignalSpy>

using namespace editors_test;
using vorna::test::MessageCapture;

// Several paths lead to the same table class: the head table, its Struct and the unitsPerEm field
// inside it all expect the struct table, while the root gets the tree and the gasp list its own
// list table.
TEST(EditorChain, TablesTypeChoosesTheWidgetByNodeClass)
{
    // The editors receive a raw pointer from font->file, so the font is declared first and
    // therefore destroyed after them.
    auto font = openFont("DejaVuSans.ttf");
    struct Case {
        const char* path;
        const char* widgetClass;
    };
    const Case cases[] = {
        {"/", "QZEBffEditorTreeWidget"},
        {"/OTF/gasp/List", "QZEBffEditorListTable"},
        {"/OTF/head/Struct", "QZEBffEditorStructTable"},
        {"/OTF/head", "QZEBffEditorStructTable"},
        {"/OTF/head/Struct/unitsPerEm", "QZEBffEditorStructTable"},
    };
    for (const Case& c : cases) {
        auto editor = editorOn(font->file.get(), c.path, QZEBffEditor::EditTables);
        // The assertion has to stop the test here, because the next line dereferences the widget.
        // That line compares the exact class name, so a subclass would fail it, unlike the
        // qobject_cast check after the loop.
        ASSERT_NE(editor->widget(), nullptr) << c.path;
        EXPECT_STREQ(editor->widget()->metaObject()->className(), c.widgetClass) << c.path;
    }
    // Types without a widget of their own build tables too.
    auto tool = editorOn(font->file.get(), "/OTF/head/Struct", QZEBffEditor::EditType(5));
    EXPECT_NE(qobject_cast<QZEBffEditorStructTable*>(tool->widget()), nullptr);
}

// The signal count is cumulative: nested tables give 1, the dump 2, nested tables again 3, tables
// 4. It then stays at 4, since neither the change to type 6 nor the explicit remake may replace
// the widget.
TEST(EditorChain, SwitchingTypesReplacesOrRefreshesTheWidget)
{
    auto font = openFont("DejaVuSans.ttf");
    // Declared before the editor so that it outlives it; the editor's widgets become children of
    // this pane.
    QWidget pane;
    QZEBffDrawWindow editor(font->file.get(), "/OTF/head/Struct", nullptr, "DockEditor");
    editor.setParentWidget(&pane);
    // Attached before the first edit type is set, so the first widget is counted too.
    QSignalSpy changes(&editor, &QZEBffEditor::widgetChanged);

    editor.setEditType(QZEBffEditor::EditNestedTables);
    auto* grid = qobject_cast<QZEBffWidget*>(editor.widget());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->parentWidget(), &pane);
    EXPECT_EQ(changes.count(), 1);

    editor.setEditType(QZEBffEditor::EditTextDump);
    auto* dumper = qobject_cast<QZEBffDumper*>(editor.widget());
    ASSERT_NE(dumper, nullptr);
    EXPECT_EQ(changes.count(), 2);

    editor.setEditType(QZEBffEditor::EditNestedTables);
    EXPECT_NE(qobject_cast<QZEBffWidget*>(editor.widget()), nullptr);
    EXPECT_EQ(changes.count(), 3);

    // Tables, then another type that gives the same class: refreshed in place.
    editor.setEditType(QZEBffEditor::EditTables);
    // A QPointer turns null when its widget is deleted. The comparisons below therefore fail on a
    // rebuilt widget even if it landed at the same address.
    QPointer<QWidget> table = editor.widget();
    ASSERT_NE(qobject_cast<QZEBffEditorStructTable*>(table), nullptr);
    EXPECT_EQ(changes.count(), 4);
    editor.setEditType(QZEBffEditor::EditType(6));
    EXPECT_EQ(editor.widget(), table.data());
    EXPECT_EQ(changes.count(), 4);
    editor.makeWidget();
    EXPECT_EQ(editor.widget(), table.data());
    EXPECT_EQ(changes.count(), 4);
    // The title is the file path directly followed by the node path, whose leading slash is the
    // only separator.
    EXPECT_EQ(editor.editTitle(), font->file->filePath + "/OTF/head/Struct");
}

TEST(EditorChain, NestedTablesSelectionIsTheGridChainsSelection)
{
    auto font = openFont("DejaVuSans.ttf");
    auto editor = editorOn(font->file.get(), "/OTF/gasp/List", QZEBffEditor::EditNestedTables);
    auto* grid = qobject_cast<QZEBffWidget*>(editor->widget());
    ASSERT_NE(grid, nullptr);
    // The range is set on the grid, not on the editor, so reading 0 and 1 back through the editor
    // shows that it asks its widget.
    grid->setSelection("/OTF/gasp/List", 0, 1);
    const QZEBffSelection chosen = editor->selection();
    EXPECT_EQ(chosen.nodePathBytes(), QByteArray("/OTF/gasp/List"));
    EXPECT_EQ(chosen.first(), 0u);
    EXPECT_EQ(chosen.last(), 1u);
    // A dump has the editor's path without range.
    editor->setEditType(QZEBffEditor::EditTextDump);
    EXPECT_FALSE(editor->selection().hasRange());
    EXPECT_EQ(editor->selection().nodePathBytes(), QByteArray("/OTF/gasp/List"));
}

TEST(EditorChain, DumpShowsTheNode)
{
    auto font = openFont("DejaVuSans.ttf");
    auto editor = editorOn(font->file.get(), "/OTF/head/Struct", QZEBffEditor::EditTextDump);
    auto* dumper = qobject_cast<QZEBffDumper*>(editor->widget());
    ASSERT_NE(dumper, nullptr);
    // XML or text listing, as the dump display's own setting says.
    EXPECT_FALSE(dumper->text().trimmed().isEmpty());
    // The shorter path also matches a title that names /OTF/head/Struct.
    EXPECT_TRUE(dumper->windowTitle().contains("/OTF/head")) << dumper->windowTitle().toStdString();
}

TEST(EditorChain, PathWithoutNodeGivesNoWidgetAndNoMessage)
{
    auto font = openFont("DejaVuSans.ttf");
    QZEBffDrawWindow missing(font->file.get(), "/OTF/none");
    MessageCapture messages;
    // Nested tables sit between the two table steps so that the last one is a real change of type;
    // only the table steps state what the widget must be.
    for (auto type : {QZEBffEditor::EditTables, QZEBffEditor::EditNestedTables, QZEBffEditor::EditTables}) {
        missing.setEditType(type);
        if (type == QZEBffEditor::EditTables) {
            EXPECT_EQ(missing.widget(), nullptr);
        }
    }
    EXPECT_EQ(messages.posts(), 0);
}

TEST(EditorChain, DisplayTypeWithoutBrowserApplicationEndsWithoutWidget)
{
    auto font = openFont("DejaVuSans.ttf");
    QZEBffDrawWindow editor(font->file.get(), "/OTF/head/Struct");
    // Starts with a real widget, so that the display type has something to remove.
    editor.setEditType(QZEBffEditor::EditTables);
    ASSERT_NE(editor.widget(), nullptr);
    // Created after the table exists, so the single expected signal is the removal, and its
    // argument is the null widget.
    QSignalSpy changes(&editor, &QZEBffEditor::widgetChanged);
    editor.setEditType(QZEBffEditor::EditDisplay);
    EXPECT_EQ(editor.widget(), nullptr);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<QWidget*>(), nullptr);
    EXPECT_EQ(editor.nodePath(), QByteArray("/OTF/head/Struct"));
    MessageCapture messages;
    editor.print();
    EXPECT_EQ(messages.lines(), QStringList{"[ERROR] Don't know how to print node \"/OTF/head/Struct\"."});
}

TEST(EditorChain, TableFocusMakesItsEditorTheFocusEditor)
{
    auto font = openFont("DejaVuSans.ttf");
    auto editor = editorOn(font->file.get(), "/OTF/gasp/List", QZEBffEditor::EditTables);
    auto other = editorOn(font->file.get(), "/OTF/head/Struct", QZEBffEditor::EditTables);
    // Focus goes to the other editor first; otherwise the check after the signal could pass
    // without the signal having done anything.
    other->setFocus();
    ASSERT_TRUE(other->hasFocus());
    auto* table = qobject_cast<QZEBffEditorListTable*>(editor->widget());
    ASSERT_NE(table, nullptr);
    emit table->focusChanged(true);
    EXPECT_TRUE(editor->hasFocus());
    // Losing the table's focus does not take the role away: the editor stays the focus editor.
    emit table->focusChanged(false);
    EXPECT_TRUE(editor->hasFocus());
}
