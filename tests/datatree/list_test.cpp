// List node: element selection, edit checks, growing and the helpers over a
// child array of a nested array.
#include "node_fixtures.h"

#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffSelection.h"
#include "sfnt/dynarray.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Row i holds i and 100 + i, so rows(3) yields {0, 100}, {1, 101}, {2, 102}; n of 0 yields an
// empty vector, which the tests use for empty lists.
std::vector<TestList::Row> rows(unsigned n)
{
    std::vector<TestList::Row> result;
    for (unsigned i = 0; i < n; ++i)
        result.push_back({int(i), int(100 + i)});
    return result;
}

// --- A list over child array 0 of an owner record ---

struct Entry {
    int32_t key;
    int32_t value;
};

// Both members describe one block and must change together. The block comes from the malloc
// family, since ArrayList releases it with std::free, and entries is null when the list starts out
// empty.
struct Owner {
    uint32_t count;
    Entry* entries;
};

// Orders by key alone, so entries that differ just in value count as duplicates when a fixup sorts
// or thins the array. Subtracting the two comparisons gives -1, 0 or 1 without the overflow that
// x->key - y->key could run into.
int compareEntries(const void* a, const void* b)
{
    const auto* x = static_cast<const Entry*>(a);
    const auto* y = static_cast<const Entry*>(b);
    return (x->key > y->key) - (x->key < y->key);
}

// Sets value and leaves key as the array code prepared it; GrowAndFixup relies on this when it
// expects key 0 and value -1 in a first item.
void initEntry(void* element)
{
    static_cast<Entry*>(element)->value = -1;
}

// Connects the generic array helpers with Owner. Mode 0 fills the descriptor from the record,
// another mode writes the descriptor back into it. A wrong index or a null argument gives nullptr,
// which tells the helper that there is no such child.
DynArray* ownerChild(void* element, int index, DynArray* descriptor, int mode)
{
    auto* owner = static_cast<Owner*>(element);
    if (index != 0 || !owner || !descriptor)
        return nullptr;
    if (mode == 0)
        return DynArrayInit(owner->count, owner->entries, sizeof(Entry), nullptr, compareEntries, initEntry,
                            descriptor);
    // The helper may have moved or resized the block, so the record takes over both count and
    // pointer; keeping the old pointer would leave it referring to released memory.
    owner->count = descriptor->count;
    owner->entries = static_cast<Entry*>(descriptor->data);
    return descriptor;
}

// A list whose elements live in a plain C array. Selecting an element copies it into the child
// fields and storing copies it back, while range edits go through the array helpers and
// ownerChild, which work on the array and not on the fields.
class ArrayList : public QZEBffList
{
public:
    ArrayList(QZEBffNode* parent, const char* name, std::initializer_list<Entry> initial)
        : QZEBffList(parent, name, 0)
    {
        setEditFlags(QZEBffNode::EditRemove | QZEBffNode::EditCopy | QZEBffNode::EditGrow);
        owner.count = uint32_t(initial.size());
        // Allocated with calloc because the destructor uses std::free. The size is at least one
        // element, as calloc may return either null or a unique pointer for a size of zero.
        owner.entries = static_cast<Entry*>(std::calloc(initial.size() ? initial.size() : 1, sizeof(Entry)));
        if (owner.count)
            std::memcpy(owner.entries, initial.begin(), initial.size() * sizeof(Entry));
        else {
            // An empty list keeps a null pointer with count 0, so creating the first item starts
            // without a block.
            std::free(owner.entries);
            owner.entries = nullptr;
        }
        elementNameList = {"key", "value"};
        setCount(owner.count);
    }
    ~ArrayList() override { std::free(owner.entries); }

    // The index is used unchecked: selectElement turns away an index at or past the count before
    // it gets here. That makes setCount after each change of the array length a condition for
    // reading inside the block.
    bool loadElement(unsigned index) override
    {
        prepareUpdate();
        updateIntValue("key", 13, owner.entries[index].key, false, 0);
        updateIntValue("value", 13, owner.entries[index].value, false, 0);
        finishUpdate();
        return true;
    }
    // Needs the fields of the current element to be loaded still, so it has to run before they are
    // refilled for another index; otherwise the values of the new element would land in the old
    // entry.
    void storeElement() override
    {
        owner.entries[current()].key = valueChild("key")->integer();
        owner.entries[current()].value = valueChild("value")->integer();
    }
    // The helper shortens the array through ownerChild but the node has its own count, so that is
    // brought up to date afterwards. setCount also drops the selected element from the path, as
    // its index may no longer mean the same entry.
    void removeRange(int first, int last) override
    {
        removeArrayRange(this, unsigned(first), unsigned(last), &owner, 0, ownerChild);
        setCount(owner.count);
    }
    // Copying leaves the array as it is, so no setCount follows.
    void copyRange(QZEBClipboard* clipboard, int first, int last) override
    {
        copyArrayRange(this, clipboard, unsigned(first), unsigned(last), &owner, 0, ownerChild);
    }
    void doPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection) override
    {
        pasteArrayItems(this, clipboard, selection, &owner, 0, ownerChild);
        setCount(owner.count);
    }
    void createFirstItem() override
    {
        createArrayItem(this, &owner, 0, ownerChild);
        setCount(owner.count);
    }
    // No setCount here, unlike the other edits: GrowAndFixup changes owner.count and then expects
    // count() to follow from the fixup alone.
    void doFixup(int level) override { fixupArray(this, level, &owner, 0, ownerChild); }

    // Reads the array and not the child fields, so an edit that has not been stored yet does not
    // show up here.
    std::vector<int> keys() const
    {
        std::vector<int> result;
        for (uint32_t i = 0; i < owner.count; ++i)
            result.push_back(owner.entries[i].key);
        return result;
    }

    // Public because the tests pass it to the static helpers and change its count behind the
    // list's back.
    Owner owner{};
};

// Refuses to store its child array: creating a first item fails.
DynArray* refusingChild(void* element, int index, DynArray* descriptor, int mode)
{
    // Reading in mode 0 still works, so the helper can prepare the new item and fails at the point
    // where the result is stored.
    return mode == 1 ? nullptr : ownerChild(element, index, descriptor, mode);
}

} // namespace

TEST(ListNode, SelectionStates)
{
    KeepFile root(QString(), 3);
    root.childNames(QZEBffNode::ChildrenLoad);
    auto* list = new TestList(&root, "List", rows(10));
    EXPECT_FALSE(list->isElementLoaded());
    EXPECT_EQ(list->nodePath(), "/List");

    QSignalSpy listPath(list, &QZEBffNode::nodePathChanged);
    EXPECT_TRUE(list->selectElement(2));
    QZEBffNode* a = list->valueChild("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->nodePath(), "/List#2/a");
    QSignalSpy childPath(a, &QZEBffNode::nodePathChanged);
    // The spy has already seen the selection of element 2; clearing it lets the counts below start
    // from zero.
    listPath.clear();

    list->log.clear();
    EXPECT_TRUE(list->selectElement(2));  // already loaded: nothing happens
    EXPECT_TRUE(list->log.empty());
    EXPECT_EQ(listPath.count(), 0);

    // Storing 2 has to come before loading 5, because both elements share the same child nodes and
    // loading would overwrite an edit made to element 2. List and child each announce the new path
    // once.
    EXPECT_TRUE(list->selectElement(5));
    EXPECT_EQ(list->log, (std::vector<std::string>{"store 2", "load 5"}));
    EXPECT_EQ(listPath.count(), 1);
    EXPECT_EQ(childPath.count(), 1);
    EXPECT_EQ(list->valueChild("a"), a);  // the child is reused
    EXPECT_EQ(a->nodePath(), "/List#5/a");

    // setCount drops the element from the path but keeps the children.
    list->setCount(10);
    EXPECT_EQ(list->nodePath(), "/List");
    EXPECT_EQ(list->valueChild("a"), a);
    EXPECT_TRUE(list->isLoaded());

    EXPECT_TRUE(list->selectElement(3));
    list->log.clear();
    // Ten rows allow 0 to 9. The refused call still stores element 3 and then leaves no element
    // selected, so current() becomes -1.
    EXPECT_FALSE(list->selectElement(10));  // index equal to the count
    EXPECT_EQ(list->log, (std::vector<std::string>{"store 3"}));
    EXPECT_EQ(list->nodePath(), "/List");
    EXPECT_EQ(list->current(), -1);
    EXPECT_FALSE(list->selectElement(unsigned(-1)));
    EXPECT_EQ(list->nodePath(), "/List");

    // load() reselects the current element after the children were dropped.
    EXPECT_TRUE(list->selectElement(7));
    // Dropping the children keeps the current index at 7. The reload therefore logs no store, as
    // there are no fields left to store from.
    list->invalidateChildren();
    list->log.clear();
    list->load();
    EXPECT_EQ(list->log, (std::vector<std::string>{"load 7"}));
    EXPECT_TRUE(list->isElementLoaded());
}

TEST(ListNode, FailedLoadDoesNotStoreTwice)
{
    KeepFile root(QString(), 3);
    root.childNames(QZEBffNode::ChildrenLoad);
    auto* list = new TestList(&root, "List", rows(6));
    ASSERT_TRUE(list->selectElement(1));
    list->failIndex = 4;
    list->log.clear();
    EXPECT_FALSE(list->selectElement(4));
    // Element 1 is stored once, before the attempt, and never from the
    // children of a half-loaded element.
    EXPECT_EQ(list->log, (std::vector<std::string>{"store 1", "load 4"}));
    EXPECT_FALSE(list->isElementLoaded());
    EXPECT_EQ(list->nodePath(), "/List");
}

TEST(ListNode, EditChecks)
{
    KeepFile root(QString(), 3);
    root.childNames(QZEBffNode::ChildrenLoad);
    auto* list = new TestList(&root, "List", rows(4));
    list->setEditFlags(QZEBffNode::EditRemove | QZEBffNode::EditCopy | QZEBffNode::EditGrow);
    QZEBClipboard clipboard;

    // Both ends of a range are inclusive, so four rows allow 0 to 3. The largest unsigned value
    // stands for a selection without a range, and the empty path shows that a valid range alone is
    // not enough.
    struct Case {
        const char* path;
        unsigned first;
        unsigned last;
        bool allowed;
    } cases[] = {
        {"/List", 0, 3, true},  {"/List", 3, 3, true},      {"/List", 4, 4, false},
        {"/List", unsigned(-1), unsigned(-1), false},       {"", 0, 0, false},
        {"/Other", 1, 1, true},  // the path is not compared here
    };
    for (const Case& c : cases) {
        const QZEBffSelection selection(c.path, c.first, c.last);
        EXPECT_EQ(list->canRemove(nullptr, selection), c.allowed) << c.path << " " << c.first;
        EXPECT_EQ(list->canCopy(&clipboard, selection), c.allowed) << c.path << " " << c.first;
    }
    EXPECT_FALSE(list->canCopy(nullptr, QZEBffSelection("/List", 0, 0)));

    // Paste: a clipboard entry from the same list, whatever the indices.
    ASSERT_TRUE(list->selectElement(2));
    EXPECT_FALSE(list->canPaste(&clipboard, QZEBffSelection()));
    // Matches although element 2 is selected and the entry names element 0: the index is left out
    // of the comparison.
    clipboard.setData("x", 1, "/List#0", unsigned(-1));
    EXPECT_TRUE(list->canPaste(&clipboard, QZEBffSelection()));
    // "/Lists" begins with "/List" but names another node, so comparing a mere prefix would
    // wrongly accept it.
    clipboard.setData("x", 1, "/Lists", unsigned(-1));
    EXPECT_FALSE(list->canPaste(&clipboard, QZEBffSelection()));

    // The same list in a file opened with 1 instead of 3 refuses paste and remove, which would
    // change it, and still allows copy, which just reads.
    KeepFile readOnly(QString(), 1);
    readOnly.childNames(QZEBffNode::ChildrenLoad);
    auto* locked = new TestList(&readOnly, "List", rows(4));
    locked->setEditFlags(QZEBffNode::EditRemove | QZEBffNode::EditCopy | QZEBffNode::EditGrow);
    clipboard.setData("x", 1, "/List", unsigned(-1));
    EXPECT_FALSE(locked->canPaste(&clipboard, QZEBffSelection()));
    EXPECT_FALSE(locked->canRemove(nullptr, QZEBffSelection("/List", 0, 0)));
    EXPECT_TRUE(locked->canCopy(&clipboard, QZEBffSelection("/List", 0, 0)));
}

TEST(ListNode, DefaultRangeOperationsReport)
{
    KeepFile root(QString(), 3);
    root.childNames(QZEBffNode::ChildrenLoad);
    auto* list = new TestList(&root, "List", {});
    list->setEditFlags(QZEBffNode::EditRemove | QZEBffNode::EditCopy | QZEBffNode::EditGrow);
    MessageLog log;
    QZEBClipboard clipboard;
    list->removeRange(1, 2);
    // The last index passes through an int parameter as -1 and is printed as unsigned again, hence
    // 4294967295 in the message. The defaults do not check the range against the empty list.
    list->copyRange(&clipboard, 0, unsigned(-1));
    root.grow(QZEBffSelection("/List"), 1, false);  // empty list: first item
    EXPECT_EQ(log.lines,
              (QStringList{"[ERROR] Don't know how to remove range 1 - 2 from node \"/List\".",
                           "[ERROR] Don't know how to copy range 0 - 4294967295 of node \"/List\".",
                           "[ERROR] Don't know how to create \"/List\" list item from scratch."}));
}

TEST(ListNode, ElementNamesExcept)
{
    KeepFile root(QString(), 3);
    root.childNames(QZEBffNode::ChildrenLoad);
    auto* list = new TestList(&root, "List", {});
    list->elementNameList = {"tag", "offset", "tag", "length"};
    const QList<QByteArray> once = {"tag"};
    // Each listed name takes out one occurrence: a single "tag" leaves the second one in place,
    // two remove both, and "none" matches nothing and is ignored.
    const QList<QByteArray> twice = {"tag", "tag", "none"};
    EXPECT_EQ(QZEBffList::elementNamesExcept(list, &once), (QList<QByteArray>{"offset", "tag", "length"}));
    EXPECT_EQ(list->elementNamesExcept(&twice), (QList<QByteArray>{"offset", "length"}));
    EXPECT_EQ(QZEBffList::elementNamesExcept(list, nullptr), list->elementNameList);
    EXPECT_TRUE(QZEBffList::elementNamesExcept(nullptr, &once).isEmpty());
}

TEST(ArrayList, RemoveCopyPasteThroughTheProtocol)
{
    KeepFile root(QString(), 3);
    root.childNames(QZEBffNode::ChildrenLoad);
    auto* list = new ArrayList(&root, "List", {{0, 0}, {1, 10}, {2, 20}, {3, 30}, {4, 40}});
    QZEBClipboard clipboard;
    // The copy below must not add to this count, since it changes nothing in the tree.
    QSignalSpy changes(&root, qOverload<const char*>(&QZEBffFile::formatChanged));

    // An edited element is stored before the range operations.
    QZEBff::setIntegerAt(&root, "/List#1/value", 11);
    EXPECT_TRUE(root.copy(&clipboard, QZEBffSelection("/List", 1, 2)));
    ASSERT_EQ(clipboard.count(), 1u);
    // Resolving "/List" stored element 1 and left the whole list.
    EXPECT_STREQ(clipboard.lastFormat(), "/List");
    EXPECT_EQ(list->owner.entries[1].value, 11);

    root.remove(QZEBffSelection("/List", 0, 1), 1, true);
    EXPECT_EQ(list->keys(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(list->count(), 3u);

    // Pasting without a range appends; with a range it replaces the range.
    root.paste(&clipboard, QZEBffSelection("/List"), 1, true);
    EXPECT_EQ(list->keys(), (std::vector<int>{2, 3, 4, 1, 2}));
    // Replacing element 0 (key 2) by the two copied entries gives 5 - 1 + 2 = 6 elements. The
    // value 11 in front shows that the clipboard took the edited value and not the original 10.
    root.paste(&clipboard, QZEBffSelection("/List", 0, 0), 1, true);
    EXPECT_EQ(list->keys(), (std::vector<int>{1, 2, 3, 4, 1, 2}));
    EXPECT_EQ(list->owner.entries[0].value, 11);
    EXPECT_EQ(list->count(), 6u);
    EXPECT_EQ(changes.count(), 4);  // the value, then remove and two pastes
    EXPECT_EQ(QByteArray(root.lastChange()->nodepath()), "/List");
}

TEST(ArrayList, GrowAndFixup)
{
    KeepFile root(QString(), 3);
    root.childNames(QZEBffNode::ChildrenLoad);
    auto* list = new ArrayList(&root, "List", {{5, 0}, {1, 0}, {4, 0}, {1, 0}, {9, 0}, {2, 0}});

    // A selected range is duplicated right behind itself.
    root.grow(QZEBffSelection("/List", 2, 4), 0, false);
    EXPECT_EQ(list->keys(), (std::vector<int>{5, 1, 4, 1, 9, 4, 1, 9, 2}));
    EXPECT_EQ(list->count(), 9u);
    // Without a range element 0 is duplicated as element 1.
    root.grow(QZEBffSelection("/List"), 0, false);
    EXPECT_EQ(list->keys(), (std::vector<int>{5, 5, 1, 4, 1, 9, 4, 1, 9, 2}));

    list->owner.count = 3;  // the count is taken from the array by a fixup
    root.fixup(QZEBffSelection("/List"), 2, false);
    EXPECT_EQ(list->count(), 3u);
    EXPECT_EQ(list->keys(), (std::vector<int>{5, 5, 1}));
    // Raising the count again relies on the seven entries behind index 2 still being in the block
    // after the level 2 fixup. Level 2 left the order alone, level 3 sorts, and level 4 also
    // removes equal keys, which takes ten entries down to five.
    list->owner.count = 10;
    root.fixup(QZEBffSelection("/List"), 3, false);
    EXPECT_EQ(list->keys(), (std::vector<int>{1, 1, 1, 2, 4, 4, 5, 5, 9, 9}));
    root.fixup(QZEBffSelection("/List"), 4, false);
    EXPECT_EQ(list->keys(), (std::vector<int>{1, 2, 4, 5, 9}));
    EXPECT_EQ(list->count(), 5u);

    // A selection without a path, as a caller may hand to doGrow directly,
    // repeats element 0 of the list itself.
    list->doGrow(QZEBffSelection(""));
    EXPECT_EQ(list->keys(), (std::vector<int>{1, 1, 2, 4, 5, 9}));

    // An empty list gets its first item from scratch.
    auto* empty = new ArrayList(&root, "Empty", {});
    root.grow(QZEBffSelection("/Empty"), 1, false);
    ASSERT_EQ(empty->count(), 1u);
    EXPECT_EQ(empty->owner.entries[0].key, 0);
    EXPECT_EQ(empty->owner.entries[0].value, -1);  // set up by the initialiser
}

TEST(ArrayList, HelperEdgesAndFailures)
{
    KeepFile root(QString(), 3);
    root.childNames(QZEBffNode::ChildrenLoad);
    auto* list = new ArrayList(&root, "List", {{0, 0}, {1, 1}, {2, 2}});
    QZEBClipboard clipboard;
    // An entry put in beforehand makes an unwanted change visible: the count must stay at 1 after
    // the empty range.
    clipboard.setData("old", 3, "/Old", unsigned(-1));
    MessageLog log;

    // last below first does nothing and reports nothing.
    EXPECT_EQ(QZEBffList::copyArrayRange(list, &clipboard, 2, 1, &list->owner, 0, ownerChild), 0);
    EXPECT_EQ(QZEBffList::removeArrayRange(list, 2, 1, &list->owner, 0, ownerChild), 0);
    EXPECT_EQ(clipboard.count(), 1u);
    EXPECT_EQ(list->keys(), (std::vector<int>{0, 1, 2}));

    // A range running past the end is cut to the array.
    EXPECT_EQ(QZEBffList::copyArrayRange(list, &clipboard, 1, 99, &list->owner, 0, ownerChild), 0);
    ASSERT_EQ(clipboard.count(), 2u);
    const char* bytes = nullptr;
    unsigned length = 0;
    clipboard.lastData(&bytes, &length);
    // The clipboard data is a 4-byte element count followed by the elements: 4 + 2 * 8 = 20 bytes.
    ASSERT_EQ(length, 4 + 2 * sizeof(Entry));
    uint32_t copied = 0;
    // Copied out bytewise, as a char buffer need not be aligned for a uint32_t.
    std::memcpy(&copied, bytes, 4);
    EXPECT_EQ(copied, 2u);
    EXPECT_TRUE(log.lines.isEmpty());

    // Failures are reported with the list path without its index.
    ASSERT_TRUE(list->selectElement(1));
    EXPECT_NE(QZEBffList::createArrayItem(list, &list->owner, 0, refusingChild), 0);
    QZEBClipboard garbage;
    garbage.setData("\x05\0\0\0", 4, "/List", unsigned(-1));  // announces 5 elements, holds none
    EXPECT_NE(QZEBffList::pasteArrayItems(list, &garbage, QZEBffSelection("/List"), &list->owner, 0, ownerChild),
              0);
    ASSERT_EQ(log.lines.size(), 2);
    EXPECT_EQ(log.lines[0], "[ERROR] Create initial item for list node \"/List\" failed with error code 8.");
    EXPECT_EQ(log.lines[1], "[ERROR] Paste clipboard to node \"/List\" failed with error code 7.");
    EXPECT_EQ(list->keys(), (std::vector<int>{0, 1, 2}));  // the old child stays
    EXPECT_EQ(QZEBffList::fixupArray(list, 0, &list->owner, 0, ownerChild), 0);
}
