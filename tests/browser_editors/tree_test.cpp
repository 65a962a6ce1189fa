// The tree widget of a file node: items for the node tree of real fonts,
// selection and double click by path, renewal on changes, the header after
// Save As.
#include "editors_fixtures.h"

#include "browser/QZEBffEditorTreeWidget.h"
#include "support/MessageCapture.h"
#include "widgets/QZEBffTWItem.h"

#include <QFocusEvent>
#include <QSignalSpy>
#include <QTreeWidgetItemIterator>

#include <vector>

using namespace editors_test;
using vorna::test::MessageCapture;

namespace {

QZEBffEditorTreeWidget* treeOf(QZEBffEditor* editor)
{
    return qobject_cast<QZEBffEditorTreeWidget*>(editor->widget());
}

QList<QByteArray> itemPaths(QTreeWidget* tree)
{
    QList<QByteArray> paths;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        paths << static_cast<QZEBffTWItem*>(*it)->itemPath;
    return paths;
}

} // namespace

TEST(TreeWidget, ShowsTheNodeTreeOfAFontAndOfACollection)
{
    struct Case {
        const char* font;
        const char* header;
        std::vector<const char*> paths;
    };
    const Case cases[] = {
        {"DejaVuSans.ttf", "font.ttf", {"/", "/OTF", "/OTF/head", "/OTF/gasp", "/OTF/GSUB"}},
        {"NotoSansCJK-Regular.ttc", "font.ttc", {"/", "/TTC", "/TTC/OTF1", "/TTC/OTF1/head", "/TTC/OTF2/GSUB"}},
    };
    for (const Case& c : cases) {
        auto font = openFont(c.font);
        ASSERT_NE(font, nullptr);
        auto editor = editorOn(font->file.get(), "/", QZEBffEditor::EditTables);
        QZEBffEditorTreeWidget* tree = treeOf(editor.get());
        ASSERT_NE(tree, nullptr) << c.font;
        EXPECT_EQ(tree->headerItem()->text(0), QString::fromLatin1(c.header));
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        EXPECT_EQ(static_cast<QZEBffTWItem*>(tree->topLevelItem(0))->itemPath, QByteArray("/"));
        const QList<QByteArray> paths = itemPaths(tree);
        for (const char* path : c.paths) {
            EXPECT_TRUE(paths.contains(QByteArray(path))) << c.font << " " << path;
            EXPECT_NE(tree->findItem(path), nullptr) << path;
        }
        // Lists and structures get no items below them.
        for (const QByteArray& path : paths)
            EXPECT_FALSE(path.contains("/Struct/")) << path.constData();
        EXPECT_EQ(tree->findItem("/OTF/none"), nullptr);
    }
}

TEST(TreeWidget, SelectingByPathAnnouncesTheNodeOnce)
{
    auto font = openFont("DejaVuSans.ttf");
    auto editor = editorOn(font->file.get(), "/", QZEBffEditor::EditTables);
    QZEBffEditorTreeWidget* tree = treeOf(editor.get());
    ASSERT_NE(tree, nullptr);
    NodeRecorder selected(editor.get(), &QZEBffEditorInterface::selectNode);

    editor->setNodeSelected("/");
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.files.at(0), font->file.get());
    EXPECT_EQ(selected.paths.at(0), QByteArray("/"));
    EXPECT_EQ(editor->selection().nodePathBytes(), QByteArray("/"));

    editor->setNodeSelected("/OTF/head");
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.paths.at(1), QByteArray("/OTF/head"));
    EXPECT_EQ(tree->currentPath(), QByteArray("/OTF/head"));

    editor->setNodeSelected("/OTF/none");
    EXPECT_EQ(selected.count(), 2);
    EXPECT_TRUE(tree->selectedItems().isEmpty());
    const QZEBffSelection nothing = editor->selection();
    EXPECT_TRUE(nothing.nodePathBytes().isEmpty());

    editor->setNodeSelected("/OTF");
    editor->setNoSelection();
    EXPECT_TRUE(tree->selectedItems().isEmpty());
}

TEST(TreeWidget, DoubleClickAsksForTheItemsNode)
{
    auto font = openFont("DejaVuSans.ttf");
    auto editor = editorOn(font->file.get(), "/", QZEBffEditor::EditTables);
    QZEBffEditorTreeWidget* tree = treeOf(editor.get());
    ASSERT_NE(tree, nullptr);
    NodeRecorder opened(editor.get(), &QZEBffEditorInterface::takeNode);
    QTreeWidgetItem* head = tree->findItem("/OTF/head");
    ASSERT_NE(head, nullptr);
    emit tree->itemDoubleClicked(head, 0);
    tree->tellNode(nullptr);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.paths.at(0), QByteArray("/OTF/head"));
}

TEST(TreeWidget, SortAndFixupOnTheRootDoNothing)
{
    auto font = openFont("DejaVuSans.ttf");
    auto editor = editorOn(font->file.get(), "/", QZEBffEditor::EditTables);
    editor->setNodeSelected("/");
    MessageCapture messages;
    editor->fixup(3);
    editor->fixup(5);
    EXPECT_EQ(messages.posts(), 0);
    EXPECT_FALSE(font->file->changedFlag);
}

TEST(TreeWidget, OnlyTheItemOfTheChangedPathIsRenewed)
{
    auto font = openFont("DejaVuSans.ttf");
    auto editor = editorOn(font->file.get(), "/", QZEBffEditor::EditTables);
    QZEBffEditorTreeWidget* tree = treeOf(editor.get());
    ASSERT_NE(tree, nullptr);
    const QList<QByteArray> before = itemPaths(tree);
    QTreeWidgetItem* head = tree->findItem("/OTF/head");
    ASSERT_NE(head, nullptr);
    const int children = head->childCount();
    head->setText(0, "stale");
    font->value("/OTF/head/Struct/unitsPerEm")->changeInteger(1000);
    EXPECT_EQ(head->text(0), QStringLiteral("stale"));
    tree->watchFormat("/OTF/head");
    EXPECT_NE(head->text(0), QStringLiteral("stale"));
    EXPECT_EQ(head->childCount(), children);
    EXPECT_EQ(itemPaths(tree), before);
}

TEST(TreeWidget, SaveAsShowsTheNewFileName)
{
    auto font = openFont("DejaVuSans.ttf");
    auto editor = editorOn(font->file.get(), "/", QZEBffEditor::EditTables);
    ASSERT_NE(treeOf(editor.get()), nullptr);
    const QString target = font->dir.filePath("renamed.ttf");
    ASSERT_NE(font->file->setFilePath(target), 2);
    QZEBffEditorTreeWidget* tree = treeOf(editor.get());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->headerItem()->text(0), QStringLiteral("renamed.ttf"));
    EXPECT_EQ(editor->editTitle(), target + "/");
}

TEST(TreeWidget, FocusIntoTheTreeMakesItsEditorTheFocusEditor)
{
    auto font = openFont("DejaVuSans.ttf");
    auto editor = editorOn(font->file.get(), "/", QZEBffEditor::EditTables);
    QZEBffEditor::focusEditor = nullptr;
    QZEBffEditorTreeWidget* tree = treeOf(editor.get());
    ASSERT_NE(tree, nullptr);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(tree, &in);
    EXPECT_TRUE(editor->hasFocus());
}
