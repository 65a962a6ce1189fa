#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffStruct.h"
#include "datatree/QZEBffValidator.h"
#include "datatree/QZEBffValue.h"
#include "datatree/QZEBffXNode.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>
#include <utility>
#include <vector>

namespace {

// A list of (x, y) rows whose element fields are rebuilt in place.
class RowList : public QZEBffList {
public:
    RowList(QZEBffNode* parent, const char* name, std::vector<std::pair<int, int>> data)
        : QZEBffList(parent, name, 0), rows(std::move(data))
    {
        elementNameList = {"x", "y"};
        setCount(static_cast<unsigned>(rows.size()));
    }
    bool loadElement(unsigned index) override
    {
        ++loads;
        prepareUpdate();
        updateIntValue("x", QZEBffValidator::UShort, rows[index].first, false, 0);
        updateIntValue("y", QZEBffValidator::UShort, rows[index].second, false, 0);
        finishUpdate();
        return true;
    }
    void storeElement() override
    {
        rows[currentElement].first = valueChild("x")->integer();
        rows[currentElement].second = valueChild("y")->integer();
    }
    std::vector<std::pair<int, int>> rows;
    int loads = 0;
};

// A structure whose two fields are rebuilt from scratch on every load.
class Rebuilt : public QZEBffStruct {
public:
    using QZEBffStruct::QZEBffStruct;
    void load() override
    {
        prepareUpdate();
        updateIntValue("a", QZEBffValidator::Short, generation, false, 0);
        updateTextValue("b", QStringLiteral("text"), 0);
        finishUpdate();
    }
    int generation = 1;
};

class HandleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = std::make_unique<QZEBffFile>(QStringLiteral("/nonexistent/dir/a.otf"), 3);
        table = new Rebuilt(file.get(), "Tab", 0);
        list = new RowList(file.get(), "List", std::vector<std::pair<int, int>>{{0, 10}, {1, 11}, {2, 12}, {3, 13},
                                                                              {4, 14}, {5, 15}});
        // The children are built: resolving must not run the empty base load.
        file->setLoaded(true);
    }
    std::unique_ptr<QZEBffFile> file;
    Rebuilt* table = nullptr;
    RowList* list = nullptr;
};

TEST_F(HandleTest, ResolvesOnceAndFollowsARebuiltNode)
{
    QZEBffXNode h(file.get(), "/Tab/a");
    const unsigned before = QZEBffXNode::validateCalls;
    QZEBffNode* a = h.validate();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(QZEBffXNode::validateCalls, before + 1);
    EXPECT_EQ(h.validate(), a);
    EXPECT_EQ(h.valueNode(), a);
    EXPECT_EQ(QZEBffXNode::validateCalls, before + 1);
    EXPECT_EQ(h.text(), "1");

    // Unloading deletes the field: the handle forgets it and finds the new
    // node of the same path on its next access.
    table->unload();
    table->generation = 2;
    QZEBffNode* again = h.validate();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again, table->valueChild("a"));
    EXPECT_EQ(h.text(), "2");
    EXPECT_EQ(QZEBffXNode::validateCalls, before + 2);

    // A node that is gone for good resolves to nothing, and keeps trying.
    QZEBffXNode gone(file.get(), "/Tab/b");
    ASSERT_NE(gone.validate(), nullptr);
    delete table;
    EXPECT_EQ(gone.validate(), nullptr);
    EXPECT_EQ(h.validate(), nullptr);
    bool ok = true;
    EXPECT_EQ(h.text(&ok), "null");
    EXPECT_FALSE(ok);
}

TEST_F(HandleTest, ClosingTheFileEmptiesTheHandle)
{
    QZEBffXNode h(table);
    ASSERT_NE(h.validate(), nullptr);
    QZEBffXNode field = h.child("a");
    ASSERT_NE(field.validate(), nullptr);
    QSignalSpy dropped(&field, &QZEBffXNode::droppedOwner);
    QSignalSpy relayed(&field, qOverload<const char*>(&QZEBffXNode::formatChanged));
    field.valueNode()->changeText("7");
    EXPECT_EQ(relayed.count(), 1);

    file.reset();
    EXPECT_EQ(dropped.count(), 1);
    EXPECT_TRUE(field.isEmpty());
    EXPECT_TRUE(field.path().isEmpty());
    EXPECT_EQ(field.validate(), nullptr);
    EXPECT_EQ(h.validate(), nullptr);
    EXPECT_EQ(field.text(), "null");
}

TEST_F(HandleTest, KeepsItsListElementWhenTheListMovesOn)
{
    QZEBffXNode y(file.get(), "/List#2/y");
    ASSERT_NE(y.validate(), nullptr);
    EXPECT_EQ(y.text(), "12");
    EXPECT_EQ(list->current(), 2);

    const unsigned checks = QZEBffXNode::checkpathCalls;
    ASSERT_TRUE(list->selectElement(5));
    EXPECT_GT(QZEBffXNode::checkpathCalls, checks);
    EXPECT_EQ(list->valueChild("y")->text(), "15");
    // The reused field now shows element 5; the handle goes back to element 2.
    EXPECT_EQ(y.text(), "12");
    EXPECT_EQ(list->current(), 2);
    EXPECT_EQ(y.valueNode(), list->valueChild("y"));

    // A handle on the list with a loaded element stands for the whole list.
    QZEBffXNode whole(list);
    EXPECT_EQ(whole.path(), "/List");
    EXPECT_EQ(whole.validate(), list);
    EXPECT_EQ(whole.listNode(), list);
    EXPECT_FALSE(list->isElementLoaded());
    EXPECT_EQ(whole.childIndex("y"), 1);
    EXPECT_EQ(whole.childIndex("z"), -1);
    EXPECT_EQ(whole.childNameList(), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(whole.text(), "void");
}

TEST_F(HandleTest, MoveToChildBuildsPaths)
{
    struct Case {
        const char* start;
        int index;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"/OTF/a", 4, "x", "/OTF/a#4/x"},
        {"/OTF/a", -1, "x", "/OTF/a/x"},
        {"/OTF/a", -1, "/OTF/b", "/OTF/b"},
        {"/OTF/a", 4, "/OTF/b", ""},
        {"/OTF/a", -1, "", ""},
        {"/OTF/a", 3, nullptr, ""},
        {"/OTF/a", -1, "/OTF/List#3", "/OTF/List"}, // trailing index removed
        {"/", -1, "Tab", "/Tab"},
    };
    for (const Case& c : cases) {
        QZEBffXNode h(file.get(), c.start);
        h.moveToChild(c.index, c.name);
        EXPECT_EQ(h.path(), QByteArray(c.expected)) << c.start << " " << (c.name ? c.name : "null");
    }
    QZEBffXNode root(file.get(), "/");
    EXPECT_EQ(root.validate(), file.get());
    QZEBffXNode tab = root.child("Tab");
    EXPECT_EQ(tab.validate(), table);
    EXPECT_EQ(tab.text(), "void");
    EXPECT_EQ(tab.childNameList(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(tab.child(-1, "b").text(), "text");
    EXPECT_EQ(root.path(), "/"); // child() leaves the source alone
    EXPECT_EQ(QZEBffXNode::null.owner(), nullptr);
    EXPECT_EQ(QZEBffXNode().text(), "null");
}

TEST_F(HandleTest, RetargetingKeepsOrDropsTheCache)
{
    QZEBffNode* a = file->findNode("/Tab/a");
    ASSERT_NE(a, nullptr);
    QZEBffXNode h(a);
    ASSERT_EQ(h.validate(), a);
    const unsigned before = QZEBffXNode::validateCalls;
    h.setNode(a);
    h = QZEBffXNode(file.get(), "/Tab/a");
    EXPECT_EQ(h.validate(), a);
    EXPECT_EQ(QZEBffXNode::validateCalls, before); // same owner, same path: kept

    QZEBffFile other(QStringLiteral("/nonexistent/dir/b.otf"), 3);
    QZEBffStruct* s = new QZEBffStruct(&other, "S", 0);
    other.setLoaded(true);
    QSignalSpy relayed(&h, qOverload<const char*>(&QZEBffXNode::formatChanged));
    h.setNode(s);
    EXPECT_EQ(h.owner(), &other);
    EXPECT_EQ(h.validate(), s);
    file->notifyFormatChanged("/Tab/a");
    EXPECT_EQ(relayed.count(), 0); // the first file is no longer followed
    other.notifyFormatChanged("/S");
    EXPECT_EQ(relayed.count(), 1);

    h.clear();
    EXPECT_EQ(h.owner(), &other);
    EXPECT_EQ(h.validate(), nullptr);
    h.setNode(nullptr);
    EXPECT_TRUE(h.isEmpty());
    // A handle on a node that is not in a file never resolves.
    QZEBffStruct loose(nullptr, nullptr, 0);
    QZEBffXNode none(&loose);
    EXPECT_EQ(none.validate(), nullptr);
}

TEST_F(HandleTest, HandlesOutliveTheirTree)
{
    // Cached nodes, parents and owners die in every order before the
    // handles; nothing they hold may be touched afterwards.
    auto y = std::make_unique<QZEBffXNode>(file.get(), "/List#1/y");
    auto a = std::make_unique<QZEBffXNode>(file.get(), "/Tab/a");
    ASSERT_NE(y->validate(), nullptr);
    ASSERT_NE(a->validate(), nullptr);
    list->selectElement(3); // path check pending on y
    QZEBffXNode copy(*y);
    delete list;
    EXPECT_EQ(y->validate(), nullptr);
    EXPECT_EQ(copy.validate(), nullptr);
    file.reset();
    EXPECT_EQ(a->validate(), nullptr);
    a.reset();
    y.reset();
}

} // namespace
