// Tree items of the browser's node tree, the id combo box and the fold
// entries on their own.
#include "grid_fixtures.h"

#include "widgets/QZEBIDComboBox.h"
#include "widgets/QZEBffSqueezeInTree.h"
#include "widgets/QZEBffTWItem.h"

#include <QSignalSpy>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Takes the captions of the direct children, not of deeper items.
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
    // The tree widget owns the item and deletes it; the file is declared first so that it outlives
    // both.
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
        // The nodes are made just once. A child that a test deletes therefore stays away on later
        // loads, which the tests with a deleted b rely on.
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
    // The list now has a current element, yet the item's path checked below must stay "/OTF/b",
    // without an element number.
    file.b->selectElement(1);
    QTreeWidgetItem* listItem = top->child(1);
    listItem->setSelected(true);
    top->child(0)->setExpanded(false);
    // Set up after the selection was made, so it counts just what the refresh sends.
    QSignalSpy selections(&tree, &QTreeWidget::itemSelectionChanged);
    root->setNode(&file);
    // Comparing pointers shows that the refresh reuses the items. Items built anew would lose
    // their expanded and selected states.
    EXPECT_EQ(top, root->child(0));
    EXPECT_EQ(listItem, top->child(1));
    EXPECT_EQ(static_cast<QZEBffTWItem*>(listItem)->itemPath, "/OTF/b");
    EXPECT_FALSE(top->child(0)->isExpanded());
    EXPECT_TRUE(listItem->isSelected());
    EXPECT_EQ(selections.count(), 0);

    // The selected node goes: its parent item ends up selected, announced.
    delete file.b.data();
    // The load does not make b again, so the refresh has to remove its item, and three children
    // become two.
    root->setNode(&file);
    EXPECT_EQ(top->childCount(), 2);
    EXPECT_TRUE(top->isSelected());
    // At least one signal is asked for, since how many the move of the selection takes is no part
    // of the rule.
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
    // An item without a node still has a caption, the one nodeCaption gives for null.
    EXPECT_EQ(root->text(0), QZEBff::nodeCaption(nullptr));
}

// Every item below item, depth first: its path and whether it is expanded.
QStringList shape(QTreeWidgetItem* item, int depth = 0)
{
    auto* node = static_cast<QZEBffTWItem*>(item);
    // One line per item, the given item first: a space for each level, then path, caption and 1 or
    // 0 for expanded. Two trees are alike when their lists are equal.
    QStringList lines{QStringLiteral("%1%2 %3 %4")
                          .arg(QString(depth, QLatin1Char(' ')), QString::fromLatin1(node->itemPath), item->text(0))
                          .arg(item->isExpanded())};
    for (int i = 0; i < item->childCount(); ++i)
        lines += shape(item->child(i), depth + 1);
    return lines;
}

void fillAll(QTreeWidgetItem* item)
{
    // Must run before childCount() is read, since a waiting item has no children until it is
    // filled.
    static_cast<QZEBffTWItem*>(item)->fillChildren();
    for (int i = 0; i < item->childCount(); ++i)
        fillAll(item->child(i));
}

TEST(TreeItem, OnDemandItemsLoadOnlyWhenFilledAndThenMatchTheWholeTree)
{
    // This tree is built in full at once and serves as the pattern the tree filled step by step is
    // compared with.
    Tree eagerFile;
    QTreeWidget eagerTree;
    auto* eager = new QZEBffTWItem(&eagerTree, &eagerFile);
    EXPECT_FALSE(eager->isPending());

    Tree file;
    QTreeWidget tree;
    auto* root = new QZEBffTWItem(&tree, &file, QZEBffTWItem::LoadOnDemand);
    EXPECT_TRUE(root->isPending());
    // Making the item takes its caption and path from the node without loading the file. Loading
    // is what the on-demand mode puts off.
    EXPECT_FALSE(file.isLoaded());
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_EQ(root->itemPath, "/");
    EXPECT_EQ(root->text(0), eager->text(0));
    // A waiting item shows that it may be opened.
    EXPECT_EQ(root->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_TRUE(root->isExpanded());

    // A refresh renews caption and path, and still loads nothing.
    root->setNode(&file);
    EXPECT_TRUE(root->isPending());
    EXPECT_FALSE(file.isLoaded());

    // Filling loads the node, ends the waiting and makes the child items. The arrow then goes back
    // to being shown just for items that have children.
    root->fillChildren();
    EXPECT_FALSE(root->isPending());
    EXPECT_TRUE(file.isLoaded());
    EXPECT_EQ(root->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
    ASSERT_EQ(root->childCount(), 1);
    // The new children may be waiting themselves, so the whole tree is filled before it is
    // compared.
    fillAll(root);
    EXPECT_EQ(shape(root), shape(eager));

    // A refresh of the filled tree is the plain refresh again.
    delete file.b.data();
    root->setNode(&file);
    EXPECT_EQ(root->child(0)->childCount(), 2);
}

TEST(TreeItem, OnDemandItemWithoutNodeWaitsForNothing)
{
    Tree file;
    QTreeWidget tree;
    auto* root = new QZEBffTWItem(&tree, &file, QZEBffTWItem::LoadOnDemand);
    ASSERT_TRUE(root->isPending());
    // Without a node there is nothing to wait for, so the pending state ends at once and the later
    // fill must not load the file bound before.
    root->setNode(nullptr);
    EXPECT_FALSE(root->isPending());
    root->fillChildren();
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_FALSE(file.isLoaded());
    // The node of a waiting item may go before it is filled.
    auto file2 = std::make_unique<Tree>();
    // The item went through a null node and still waits again here, so the on-demand mode belongs
    // to the item and not to the node it was made with.
    root->setNode(file2.get());
    ASSERT_TRUE(root->isPending());
    // The file is destroyed while the item waits for it. The fill must notice that the node is
    // gone, end the waiting and add no children.
    file2.reset();
    root->fillChildren();
    EXPECT_FALSE(root->isPending());
    EXPECT_EQ(root->childCount(), 0);
}

// A plain node whose load keeps the children of `order`, in that order.
class Ordered : public QZEBffNode
{
public:
    Ordered(QZEBffNode* parent, const char* name) : QZEBffNode(parent, name, 0) {}
    void load() override
    {
        prepareUpdate();
        // An entry whose node was deleted is null and gets skipped, so a test can delete a node
        // without tidying up order.
        for (const QPointer<QZEBffNode>& child : order)
            if (child)
                updateChild(child);
        finishUpdate();
    }
    std::vector<QPointer<QZEBffNode>> order;
};

// A file "/OTF" whose children the test makes and orders.
class OrderedFile : public QZEBffFile
{
public:
    OrderedFile() : QZEBffFile(QString(), 3)
    {
        // Loads the file during construction, because the tests pass top to add straight away. In
        // the constructor body the virtual call reaches the load of this class.
        childNames(QZEBffNode::ChildrenLoad);
    }
    void load() override
    {
        prepareUpdate();
        if (!top)
            top = new Ordered(this, "OTF");
        updateChild(top);
        finishUpdate();
    }
    Ordered* add(Ordered* parent, const char* name)
    {
        auto* node = new Ordered(parent, name);
        // The parent is not loaded again here. A test that changes order after the tree was built
        // must call load itself before it refreshes the items.
        parent->order.push_back(node);
        return node;
    }
    QPointer<Ordered> top;
};

QList<QByteArray> childPaths(QTreeWidgetItem* item)
{
    QList<QByteArray> paths;
    for (int i = 0; i < item->childCount(); ++i)
        paths << static_cast<QZEBffTWItem*>(item->child(i))->itemPath;
    return paths;
}

TEST(TreeItem, ReorderedChildrenMoveWithTheirSubtreesAndExpandedStates)
{
    OrderedFile file;
    Ordered* x = file.add(file.top, "x");
    file.add(x, "xx");
    Ordered* y = file.add(file.top, "y");
    Ordered* z = file.add(file.top, "z");
    file.add(z, "zz");
    QTreeWidget tree;
    auto* root = new QZEBffTWItem(&tree, &file);
    QTreeWidgetItem* top = root->child(0);
    ASSERT_EQ(childPaths(top), (QList<QByteArray>{"/OTF/x", "/OTF/y", "/OTF/z"}));
    QTreeWidgetItem* xItem = top->child(0);
    QTreeWidgetItem* xxItem = xItem->child(0);
    QTreeWidgetItem* zItem = top->child(2);
    // x is collapsed with its selected child inside, while z stays expanded. Both states and the
    // selection have to survive the move.
    xItem->setExpanded(false);
    xxItem->setSelected(true);
    QSignalSpy selections(&tree, &QTreeWidget::itemSelectionChanged);

    file.top->order = {z, x, y};
    // Brings the new order into the node's children; the refresh after it reads them from there.
    file.top->load();
    root->setNode(&file);
    EXPECT_EQ(childPaths(top), (QList<QByteArray>{"/OTF/z", "/OTF/x", "/OTF/y"}));
    // The same item pointers at new places mean that items were moved and not made again. Taking
    // an item out of a QTreeWidget loses its expanded state, so a move has to restore it.
    EXPECT_EQ(top->child(0), zItem);
    EXPECT_EQ(top->child(1), xItem);
    EXPECT_EQ(xItem->child(0), xxItem);
    EXPECT_FALSE(xItem->isExpanded());
    EXPECT_TRUE(zItem->isExpanded());
    EXPECT_TRUE(xxItem->isSelected());
    // The selected item is the same as before, so the view must not hear of a change, though its
    // parent has changed places.
    EXPECT_EQ(selections.count(), 0);
}

TEST(TreeItem, ChildWithoutNameGetsNoItem)
{
    OrderedFile file;
    file.add(file.top, "a");
    // The nameless child sits between two named ones, so the check also shows that the items after
    // it are still made and keep their order.
    file.add(file.top, "");
    file.add(file.top, "b");
    QTreeWidget tree;
    auto* root = new QZEBffTWItem(&tree, &file);
    EXPECT_EQ(childPaths(root->child(0)), (QList<QByteArray>{"/OTF/a", "/OTF/b"}));
}

TEST(TreeItem, NodeTurnedIntoAListKeepsItsItemWithoutChildren)
{
    OrderedFile file;
    Ordered* x = file.add(file.top, "x");
    file.add(x, "inner");
    QTreeWidget tree;
    auto* root = new QZEBffTWItem(&tree, &file);
    QTreeWidgetItem* xItem = root->child(0)->child(0);
    ASSERT_EQ(xItem->childCount(), 1);

    delete x;
    // Takes the name and so the path of the deleted node. The item is matched by that path and
    // kept, although the node behind it is another object of another type.
    auto* list = new TestList(file.top, "x", {{1, 2}, {3, 4}});
    // The old entry became null with the deletion, so the list has to be put in for load to find
    // it.
    file.top->order = {list};
    file.top->load();
    root->setNode(&file);
    ASSERT_EQ(root->child(0)->childCount(), 1);
    EXPECT_EQ(root->child(0)->child(0), xItem);
    EXPECT_EQ(static_cast<QZEBffTWItem*>(xItem)->itemPath, "/OTF/x");
    // The item of inner goes, and the two elements of the list get no items, since a list is a
    // leaf of the tree.
    EXPECT_EQ(xItem->childCount(), 0);
}

// The selected item lies inside a subtree that goes, either with a child of
// the refreshed item or deeper, inside the refresh of a kept child: the
// nearest item left is selected, and the view hears of it.
TEST(TreeItem, SelectionInADeletedSubtreeMovesToTheNearestItemLeft)
{
    // Deleting x removes a direct child of /OTF, so /OTF is selected. Deleting y removes something
    // one level deeper, inside the refresh of x, which stays and is selected itself.
    struct Case {
        const char* gone;     // the node deleted
        const char* selected; // the item selected afterwards
    } cases[] = {{"/OTF/x", "/OTF"}, {"/OTF/x/y", "/OTF/x"}};
    for (const Case& c : cases) {
        OrderedFile file;
        Ordered* x = file.add(file.top, "x");
        Ordered* y = file.add(x, "y");
        file.add(y, "deep");
        // A sibling that stays, so the test can tell a selection that moves up to the parent from
        // one that moves across.
        file.add(file.top, "other");
        QTreeWidget tree;
        auto* root = new QZEBffTWItem(&tree, &file);
        // Goes down from the root by way of /OTF, x and y to deep; the check of the path guards
        // this chain of indices.
        QTreeWidgetItem* deep = root->child(0)->child(0)->child(0)->child(0);
        ASSERT_EQ(static_cast<QZEBffTWItem*>(deep)->itemPath, "/OTF/x/y/deep");
        deep->setSelected(true);
        QSignalSpy selections(&tree, &QTreeWidget::itemSelectionChanged);

        delete file.findNode(c.gone);
        root->setNode(&file);
        const QList<QTreeWidgetItem*> now = tree.selectedItems();
        ASSERT_EQ(now.size(), 1) << c.gone;
        EXPECT_EQ(static_cast<QZEBffTWItem*>(now.first())->itemPath, QByteArray(c.selected)) << c.gone;
        EXPECT_GE(selections.count(), 1) << c.gone;
        // A signal block left on by the refresh would keep the tree from announcing later
        // selections.
        EXPECT_FALSE(tree.signalsBlocked());
    }
}

TEST(IdComboBox, ReemitsWithItsId)
{
    QZEBIDComboBox box;
    box.addItems({"a", "b", "c"});
    box.id = 7;
    // The class has a two-argument signal of the same name beside the one it inherits, so the
    // overload must be named.
    QSignalSpy activated(&box, qOverload<int, int>(&QZEBIDComboBox::activated));
    QSignalSpy highlighted(&box, qOverload<int, int>(&QZEBIDComboBox::highlighted));
    // Emitting the signal of the base class takes the place of a user's choice, so no popup has to
    // be opened. It must come out again as the id 7 followed by the index 2.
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
    // A key starts at the first '#', so "LookupList#2/SubTable#0" keeps both element numbers.
    // Without a '#' it is the part after the last '/', and a text with neither is its own key.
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
    // A depth of 0 folds nothing in, whatever the other limits allow.
    none.expand(file.findNode("/OTF/Nest", 3), 0, 5, 10);
    EXPECT_TRUE(none.entries().isEmpty());

    // listCount beyond the list stops at the last element; maxChildren counts
    // across elements.
    QZEBffSqueezeInTree all(&owner, "/OTF/Nest");
    // The three elements offer three Coverage lists, but the limit of 2 is used up by elements 0
    // and 1. Counted per element, it would have let in the third as well.
    all.expand(file.findNode("/OTF/Nest", 3), 1, 10, 2);
    QStringList keys;
    for (QZEBffSqueezeInTree* e : all.entries())
        keys << QString::fromLatin1(e->key());
    EXPECT_EQ(keys, QStringList({"#0/Coverage", "#1/Coverage"}));
    // The search includes the index it starts from, so 1 finds element 1. unsigned(-1) means that
    // no folded element follows.
    EXPECT_EQ(all.nextFoldedIndex(1), 1u);
    EXPECT_EQ(all.nextFoldedIndex(2), unsigned(-1));

    // Toggling twice gives the entries back; a copy keeps the keys.
    EXPECT_TRUE(all.toggleEntry("/OTF/Nest#2/Coverage"));
    EXPECT_EQ(all.nextFoldedIndex(2), 2u);
    // The result tells the new state: true after folding in, false after folding out.
    EXPECT_FALSE(all.toggleEntry("/OTF/Nest#2/Coverage"));
    EXPECT_EQ(all.nextFoldedIndex(2), unsigned(-1));
    QZEBffSqueezeInTree copy(&owner, "copy", &all);
    EXPECT_EQ(copy.entries().size(), 2);
    // The list has three elements, so a key for element 7 leads to no node, and the answer is
    // null.
    EXPECT_EQ(QZEBffSqueezeInTree::entryNode(file.findNode("/OTF/Nest", 3), "#7/Coverage"), nullptr);
}

TEST(SqueezeIn, StaleFoldCountsOneRowAndGetsNoRows)
{
    GridFile file(5);
    QZEBffWidget grid;
    grid.resize(600, 600);
    grid.show();
    grid.setNode(file.findNode("/OTF/List", 3), 0, 0, 0, 0);
    // A fold for element 7 of a list that ends at 4. The parent passed in makes it an entry of the
    // grid's own folds.
    new QZEBffSqueezeInTree(grid.squeezeEntry(), "#7/x");
    // Binding the same node again makes the grid lay out its rows with the added fold.
    grid.setNode(file.findNode("/OTF/List", 3), 0, 0, 0, 0);
    // The header, five elements and one row for the stale fold make 7. The height still counts
    // that fold, while the entries below hold just the 6 rows that exist.
    EXPECT_EQ(grid.contentH(), grid.rowPixels() * 7);
    EXPECT_TRUE(grid.squeezeRowEntries().isEmpty());
    EXPECT_EQ(grid.rowEntries().size(), 6);
}

}  // namespace
