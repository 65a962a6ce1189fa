// Tree items of the browser's node tree, the id combo box and the fold
// entries on their own.
#include "grid_fixtures.h"

#include "widgets/QZEBIDComboBox.h"
#include "widgets/QZEBffSqueezeInTree.h"
#include "widgets/QZEBffTWItem.h"

#include <QSignalSpy>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

QStringList childTexts(QTreeWidgetItem* item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

TEST(TreeItem, BuildsTheHierarchyDownToListsAndStructures)
{
    GridFile file;
    QTreeWidget tree;
    auto* root = new QZEBffTWItem(&tree, &file);
    EXPECT_EQ(root->itemPath, "/");
    ASSERT_EQ(root->childCount(), 1);
    auto* otf = static_cast<QZEBffTWItem*>(root->child(0));
    EXPECT_EQ(otf->itemPath, "/OTF");
    // OTF is a structure: a leaf of the tree.
    EXPECT_EQ(otf->childCount(), 0);
    EXPECT_TRUE(root->isExpanded());
}

// A file whose top node is a plain node with lists and structures below.
class Tree : public QZEBffFile
{
public:
    Tree() : QZEBffFile(QString(), 3) {}
    void load() override
    {
        prepareUpdate();
        if (!top) {
            top = new Keeping<QZEBffNode>(this, "OTF", 0);
            a = new TestStruct(top, "a", {{"x", 1}});
            b = new TestList(top, "b", {{1, 2}, {3, 4}});
            c = new TestStruct(top, "c", {{"y", 2}});
        }
        updateChild(top);
        finishUpdate();
    }
    QPointer<QZEBffNode> top;
    QPointer<TestStruct> a;
    QPointer<TestList> b;
    QPointer<TestStruct> c;
};

TEST(TreeItem, RefreshKeepsItemsExpandedStatesAndSelection)
{
    Tree file;
    QTreeWidget tree;
    auto* root = new QZEBffTWItem(&tree, &file);
    QTreeWidgetItem* top = root->child(0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(childTexts(top).size(), 3);
    file.b->selectElement(1);
    QTreeWidgetItem* listItem = top->child(1);
    listItem->setSelected(true);
    top->child(0)->setExpanded(false);
    QSignalSpy selections(&tree, &QTreeWidget::itemSelectionChanged);
    root->setNode(&file);
    EXPECT_EQ(top, root->child(0));
    EXPECT_EQ(listItem, top->child(1));
    EXPECT_EQ(static_cast<QZEBffTWItem*>(listItem)->itemPath, "/OTF/b");
    EXPECT_FALSE(top->child(0)->isExpanded());
    EXPECT_TRUE(listItem->isSelected());
    EXPECT_EQ(selections.count(), 0);

    // The selected node goes: its parent item ends up selected, announced.
    delete file.b.data();
    root->setNode(&file);
    EXPECT_EQ(top->childCount(), 2);
    EXPECT_TRUE(top->isSelected());
    EXPECT_GE(selections.count(), 1);
}

TEST(TreeItem, NullNodeEmptiesTheItem)
{
    Tree file;
    QTreeWidget tree;
    auto* root = new QZEBffTWItem(&tree, &file);
    root->setNode(nullptr);
    EXPECT_EQ(root->itemPath, "");
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_EQ(root->text(0), QZEBff::nodeCaption(nullptr));
}

TEST(IdComboBox, ReemitsWithItsId)
{
    QZEBIDComboBox box;
    box.addItems({"a", "b", "c"});
    box.id = 7;
    QSignalSpy activated(&box, qOverload<int, int>(&QZEBIDComboBox::activated));
    QSignalSpy highlighted(&box, qOverload<int, int>(&QZEBIDComboBox::highlighted));
    emit box.QComboBox::activated(2);
    emit box.QComboBox::highlighted(0);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated[0][0].toInt(), 7);
    EXPECT_EQ(activated[0][1].toInt(), 2);
    ASSERT_EQ(highlighted.count(), 1);
    EXPECT_EQ(highlighted[0][1].toInt(), 0);
}

TEST(SqueezeIn, KeysOfPaths)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/OTF/GSUB/LookupList#3/SubTable", "#3/SubTable"},
        {"/OTF/GPOS/Header/Coverage", "Coverage"},
        {"/OTF/GSUB/LookupList#2/SubTable#0", "#2/SubTable#0"},
        {"name", "name"},
    };
    for (const auto& [path, key] : cases)
        EXPECT_STREQ(QZEBffSqueezeInTree::entryKey(path), key) << path;
}

TEST(SqueezeIn, ExpandFoldsSubStructuresUpToTheLimits)
{
    GridFile file(10, {2, 3, 4});
    QObject owner;
    QZEBffSqueezeInTree none(&owner, "/OTF/Nest");
    none.expand(file.findNode("/OTF/Nest", 3), 0, 5, 10);
    EXPECT_TRUE(none.entries().isEmpty());

    // listCount beyond the list stops at the last element; maxChildren counts
    // across elements.
    QZEBffSqueezeInTree all(&owner, "/OTF/Nest");
    all.expand(file.findNode("/OTF/Nest", 3), 1, 10, 2);
    QStringList keys;
    for (QZEBffSqueezeInTree* e : all.entries())
        keys << QString::fromLatin1(e->key());
    EXPECT_EQ(keys, QStringList({"#0/Coverage", "#1/Coverage"}));
    EXPECT_EQ(all.nextFoldedIndex(1), 1u);
    EXPECT_EQ(all.nextFoldedIndex(2), unsigned(-1));

    // Toggling twice gives the entries back; a copy keeps the keys.
    EXPECT_TRUE(all.toggleEntry("/OTF/Nest#2/Coverage"));
    EXPECT_EQ(all.nextFoldedIndex(2), 2u);
    EXPECT_FALSE(all.toggleEntry("/OTF/Nest#2/Coverage"));
    EXPECT_EQ(all.nextFoldedIndex(2), unsigned(-1));
    QZEBffSqueezeInTree copy(&owner, "copy", &all);
    EXPECT_EQ(copy.entries().size(), 2);
    EXPECT_EQ(QZEBffSqueezeInTree::entryNode(file.findNode("/OTF/Nest", 3), "#7/Coverage"), nullptr);
}

TEST(SqueezeIn, StaleFoldCountsOneRowAndGetsNoRows)
{
    GridFile file(5);
    QZEBffWidget grid;
    grid.resize(600, 600);
    grid.show();
    grid.setNode(file.findNode("/OTF/List", 3), 0, 0, 0, 0);
    new QZEBffSqueezeInTree(grid.squeezeEntry(), "#7/x");
    grid.setNode(file.findNode("/OTF/List", 3), 0, 0, 0, 0);
    EXPECT_EQ(grid.contentH(), grid.rowPixels() * 7);
    EXPECT_TRUE(grid.squeezeRowEntries().isEmpty());
    EXPECT_EQ(grid.rowEntries().size(), 6);
}

}  // namespace
