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

// Gives null if the editor's widget is not a tree, so callers assert on the result. It asks the
// editor each time and so also finds a widget that has been exchanged.
QZEBffEditorTreeWidget* treeOf(QZEBffEditor* editor)
{
    return qobject_cast<QZEBffEditorTreeWidget*>(editor->widget());
}

// Lists the items that exist, in tree order and whether or not their branch is open. It builds
// nothing itself, so two equal results mean that no item was added, removed or moved in between.
// Every item of the tree must be a QZEBffTWItem, as the cast is unchecked.
QList<QByteArray> itemPaths(QTreeWidget* tree)
{
    QList<QByteArray> paths;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        paths << static_cast<QZEBffTWItem*>(*it)->itemPath;
    return paths;
}

// The rows in view, top to bottom: indentation depth, caption, and whether
// the row shows an open or closed branch.
QStringList rowsInView(QTreeWidget* tree)
{
    QStringList rows;
    const int bottom = tree->viewport()->height();
    // itemBelow goes on past the lower edge of the viewport, so the loop needs the check against
    // the height. On an empty tree itemAt gives null and the result is empty.
    for (QTreeWidgetItem* item = tree->itemAt(QPoint(0, 0)); item; item = tree->itemBelow(item)) {
        if (tree->visualItemRect(item).top() >= bottom)
            break;
        int depth = 0;
        // A top-level item has depth 0, and each ancestor adds one.
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
            ++depth;
        // The flags print as 1 or 0: a closed item with children two levels down gives "2", its
        // caption, "1" and "0".
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(depth)
                    .arg(item->text(0))
                    .arg(item->childCount() > 0)
                    .arg(item->isExpanded());
    }
    return rows;
}

// An unchecked cast for trees built from QZEBffTWItem. Null stays null, so the result of a failed
// search can be passed through and tested afterwards.
QZEBffTWItem* twItem(QTreeWidgetItem* item)
{
    return static_cast<QZEBffTWItem*>(item);
}

} // namespace

TEST(TreeWidget, ShowsTheNodeTreeOfAFontAndOfACollection)
{
    struct Case {
        const char* font;
        const char* header;
        std::vector<const char*> paths;
    };
    // One plain font and one collection, since the fonts of a collection sit one level deeper:
    // "/OTF/head" against "/TTC/OTF1/head".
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
        // Looking a path up builds the items on the way to it.
        for (const char* path : c.paths)
            EXPECT_NE(tree->findItem(path), nullptr) << path;
        // Must come after the lookups above. Taken earlier, the list could lack items that had not
        // been built yet.
        const QList<QByteArray> paths = itemPaths(tree);
        for (const char* path : c.paths)
            EXPECT_TRUE(paths.contains(QByteArray(path))) << c.font << " " << path;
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
    // The total is 2, so the second selection was announced once, without an extra signal for the
    // root losing its selection.
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.paths.at(1), QByteArray("/OTF/head"));
    EXPECT_EQ(tree->currentPath(), QByteArray("/OTF/head"));

    editor->setNodeSelected("/OTF/none");
    // An unknown path is not announced, but it does clear the old selection, so the editor
    // afterwards names no node at all instead of still naming "/OTF/head".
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
    // Emitting the widget's own signal stands for the mouse and also tests that the tree is
    // connected to it.
    emit tree->itemDoubleClicked(head, 0);
    // A null item, as when no row is hit, must be ignored. The count of 1 below covers both calls.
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
    // The root is selected, so both commands do have a node to act on; they must neither report
    // anything nor mark the file as changed.
    EXPECT_EQ(messages.posts(), 0);
    EXPECT_FALSE(font->file->changedFlag);
}

TEST(TreeWidget, OnlyTheItemOfTheChangedPathIsRenewed)
{
    auto font = openFont("DejaVuSans.ttf");
    auto editor = editorOn(font->file.get(), "/", QZEBffEditor::EditTables);
    QZEBffEditorTreeWidget* tree = treeOf(editor.get());
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* head = tree->findItem("/OTF/head");
    ASSERT_NE(head, nullptr);
    const QList<QByteArray> before = itemPaths(tree);
    const int children = head->childCount();
    // Only the caption in the widget changes, as a mark that disappears once the item is renewed.
    head->setText(0, "stale");
    font->value("/OTF/head/Struct/unitsPerEm")->changeInteger(1000);
    // The change lies two levels below the item, and its caption stays as it was. The call that
    // follows names the item's own path and renews it.
    EXPECT_EQ(head->text(0), QStringLiteral("stale"));
    tree->watchFormat("/OTF/head");
    EXPECT_NE(head->text(0), QStringLiteral("stale"));
    // Renewing an item neither drops its children nor builds new ones, here or elsewhere in the
    // tree.
    EXPECT_EQ(head->childCount(), children);
    EXPECT_EQ(itemPaths(tree), before);
}

TEST(TreeWidget, SaveAsShowsTheNewFileName)
{
    auto font = openFont("DejaVuSans.ttf");
    auto editor = editorOn(font->file.get(), "/", QZEBffEditor::EditTables);
    ASSERT_NE(treeOf(editor.get()), nullptr);
    const QString target = font->dir.filePath("renamed.ttf");
    // Of the possible results only 2 is treated as a failure here.
    ASSERT_NE(font->file->setFilePath(target), 2);
    // The tree is fetched again, because the pointer from before the renaming might no longer be
    // the editor's widget.
    QZEBffEditorTreeWidget* tree = treeOf(editor.get());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->headerItem()->text(0), QStringLiteral("renamed.ttf"));
    // The title is the full file path followed directly by the node path, which is "/" for the
    // root.
    EXPECT_EQ(editor->editTitle(), target + "/");
}

TEST(TreeWidget, FocusIntoTheTreeMakesItsEditorTheFocusEditor)
{
    auto font = openFont("DejaVuSans.ttf");
    auto editor = editorOn(font->file.get(), "/", QZEBffEditor::EditTables);
    // This is static and could still be set from an earlier editor, so it is cleared to make sure
    // that the event below is what sets it.
    QZEBffEditor::focusEditor = nullptr;
    QZEBffEditorTreeWidget* tree = treeOf(editor.get());
    ASSERT_NE(tree, nullptr);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    // The event is sent directly and handled before the call returns, so the test depends neither
    // on an active window nor on the event loop.
    QCoreApplication::sendEvent(tree, &in);
    EXPECT_TRUE(editor->hasFocus());
}

TEST(TreeWidget, ShownTreeLooksAsIfWhollyBuiltAndLoadsOnlyWhatIsInView)
{
    auto font = openFont("DejaVuSans.ttf");
    auto editor = editorOn(font->file.get(), "/", QZEBffEditor::EditTables);
    QZEBffEditorTreeWidget* tree = treeOf(editor.get());
    ASSERT_NE(tree, nullptr);
    // The number of rows in view depends on the size, so the comparison tree further down gets
    // exactly the same one.
    tree->resize(300, 500);
    tree->show();
    QCoreApplication::processEvents();
    // Read before any scrolling, as the rows compared later must be those at the top of the tree.
    const QStringList lazyRows = rowsInView(tree);
    ASSERT_GT(lazyRows.size(), 10);
    for (QTreeWidgetItem* item = tree->itemAt(QPoint(0, 0)); item; item = tree->itemBelow(item)) {
        if (tree->visualItemRect(item).top() < tree->viewport()->height()) {
            EXPECT_FALSE(twItem(item)->isPending()) << twItem(item)->itemPath.constData();
        }
    }
    // Tables far below the view are not read.
    QTreeWidgetItem* otf = tree->topLevelItem(0)->child(0);
    ASSERT_NE(otf, nullptr);
    int waiting = 0;
    // Each item still waiting to be built adds one. Children of closed or scrolled-out branches
    // count too, since the loop goes over the items and not over the rows in view.
    for (int i = 0; i < otf->childCount(); ++i)
        waiting += twItem(otf->child(i))->isPending();
    EXPECT_GT(waiting, 0);

    // The same file with every item built at once, in a tree of the same size.
    auto other = openFont("DejaVuSans.ttf");
    QTreeWidget whole;
    whole.setColumnCount(1);
    whole.setHeaderLabel(tree->headerItem()->text(0));
    whole.resize(300, 500);
    // The item enters the tree through its constructor, and the tree then owns it, so the pointer
    // is not kept.
    new QZEBffTWItem(&whole, other->file.get());
    whole.resizeColumnToContents(0);
    whole.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(lazyRows, rowsInView(&whole));

    // Scrolling brings more items into view, built as they come.
    tree->scrollToBottom();
    QCoreApplication::processEvents();
    int inView = 0;
    for (QTreeWidgetItem* item = tree->itemAt(QPoint(0, 0)); item; item = tree->itemBelow(item)) {
        if (tree->visualItemRect(item).top() >= tree->viewport()->height())
            break;
        // Counting the rows makes sure that the loop ran; with no row in view the check inside
        // would pass without testing anything.
        ++inView;
        EXPECT_FALSE(twItem(item)->isPending()) << twItem(item)->itemPath.constData();
    }
    EXPECT_GT(inView, 0);
}

TEST(TreeWidget, CollectionLoadsATableOnlyWhenItsItemIsLookedUpOrShown)
{
    auto font = openFont("NotoSansCJK-Regular.ttc");
    ASSERT_NE(font, nullptr);
    auto editor = editorOn(font->file.get(), "/", QZEBffEditor::EditTables);
    QZEBffEditorTreeWidget* tree = treeOf(editor.get());
    ASSERT_NE(tree, nullptr);
    NodeRecorder selected(editor.get(), &QZEBffEditorInterface::selectNode);

    // The item of the tenth font's GSUB exists once looked up; the table
    // itself is not read for it.
    auto* gsub = twItem(tree->findItem("/TTC/OTF10/GSUB"));
    ASSERT_NE(gsub, nullptr);
    // The item is there so that it can be found by path, but it is still pending and has no
    // children.
    EXPECT_TRUE(gsub->isPending());
    EXPECT_EQ(gsub->childCount(), 0);

    // Selecting a path inside a table builds its items and announces it.
    editor->setNodeSelected("/TTC/OTF3/head/Struct");
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.paths.at(0), QByteArray("/TTC/OTF3/head/Struct"));
    EXPECT_EQ(tree->currentPath(), QByteArray("/TTC/OTF3/head/Struct"));
    // To reach "Struct", the item of the table above it had to be built, unlike the looked-up
    // GSUB, which was itself the end of its path.
    EXPECT_FALSE(twItem(tree->findItem("/TTC/OTF3/head"))->isPending());

    // A change notified below an item not yet built builds nothing.
    const QList<QByteArray> before = itemPaths(tree);
    // Both the pending item's own path and one below it are tried, as neither may cause the table
    // to be read.
    tree->watchFormat("/TTC/OTF10/GSUB/Header");
    tree->watchFormat("/TTC/OTF10/GSUB");
    EXPECT_EQ(itemPaths(tree), before);
    EXPECT_TRUE(gsub->isPending());

    // In view, it is built.
    tree->resize(300, 400);
    tree->show();
    // Selected, it is scrolled into view and stays there while the items
    // above it in view are built.
    editor->setNodeSelected("/TTC/OTF10/GSUB");
    QCoreApplication::processEvents();
    // The rectangle is in viewport coordinates, so a row wholly in view has its top at 0 or more
    // and its bottom above the viewport's height. The pointer from the first lookup is still used:
    // the item is filled in place and not replaced.
    const QRect shown = tree->visualItemRect(gsub);
    EXPECT_GE(shown.top(), 0);
    EXPECT_LT(shown.bottom(), tree->viewport()->height());
    EXPECT_FALSE(gsub->isPending());
    EXPECT_GT(gsub->childCount(), 0);
}

TEST(TreeWidget, TableShownAsBytesIsDrawnWithoutReadingIt)
{
    auto font = openFont("NotoSansCJK-Regular.ttc");
    ASSERT_NE(font, nullptr);
    auto editor = editorOn(font->file.get(), "/", QZEBffEditor::EditTables);
    QZEBffEditorTreeWidget* tree = treeOf(editor.get());
    ASSERT_NE(tree, nullptr);
    tree->resize(300, 400);
    tree->show();
    // The first font's 'CFF ' (15 MB, no node class of its own in this
    // program) is brought into view with the items around it built.
    editor->setNodeSelected("/TTC/OTF1/CFF ");
    QCoreApplication::processEvents();
    // The space belongs to the name. OpenType table tags have four characters, and shorter ones
    // are padded with spaces.
    auto* cffItem = twItem(tree->findItem("/TTC/OTF1/CFF "));
    ASSERT_NE(cffItem, nullptr);
    const QRect shown = tree->visualItemRect(cffItem);
    EXPECT_GE(shown.top(), 0);
    EXPECT_LT(shown.bottom(), tree->viewport()->height());
    EXPECT_FALSE(cffItem->isPending());
    EXPECT_EQ(cffItem->childCount(), 0);
    // With no children and this policy, no branch arrow is drawn, so the row does not suggest
    // something that could be opened.
    EXPECT_EQ(cffItem->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);

    QZEBffNode* main = font->file->findNode("/TTC/OTF1");
    ASSERT_NE(main, nullptr);
    QZEBffNode* cff = main->findNode("CFF ");
    ASSERT_NE(cff, nullptr);
    // The item counts as built, yet the node was not loaded, so the tree must know without reading
    // the table that it has no children.
    EXPECT_FALSE(cff->isLoaded());

    // A table that says it has nothing below it indeed has nothing once read,
    // and the tables with children say they may have some.
    int childless = 0;
    for (QZEBffNode* table : main->childNames(QZEBffNode::ChildrenAlways)) {
        // Only the answer "no" is a promise. A table that may have children can still turn out to
        // have none, so it is not checked here.
        if (table->mayHaveChildren())
            continue;
        ++childless;
        // Loaded explicitly, because the promise has to hold for the contents once they are read,
        // not just for a node that is still empty.
        table->load();
        EXPECT_TRUE(table->childNames(QZEBffNode::ChildrenAlways).isEmpty()) << table->nodePath().constData();
    }
    // Guards against a loop that skipped every table and so checked nothing.
    EXPECT_GT(childless, 0);
    for (const char* decoded : {"head", "GSUB", "cmap"}) {
        QZEBffNode* table = main->findNode(decoded);
        ASSERT_NE(table, nullptr) << decoded;
        EXPECT_TRUE(table->mayHaveChildren()) << decoded;
    }
}
