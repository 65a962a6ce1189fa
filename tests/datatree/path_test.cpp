// Node paths: text operations, building, resolution and value access by path.
#include "node_fixtures.h"

#include "datatree/QZEBffValidator.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTextStream>
#include <gtest/gtest.h>

#include <string>

TEST(PathText, SameNodeAndSamePattern)
{
    // sameNode ignores an index on the last component only, samePattern ignores all of them.
    // "/a#1/b" and "/a#2/b" both reduce to the pattern "/a/b", but they lie in different elements
    // and so are different nodes.
    struct Case {
        const char* a;
        const char* b;
        bool sameNode;
        bool samePattern;
    } cases[] = {
        {"/a/b#1", "/a/b#7", true, true},
        {"/a/b", "/a/b#7", true, true},
        {"/a#1/b", "/a#2/b", false, true},
        {"/a/b", "/a/c", false, false},
        {"/a/b#1", "/a/bc", false, false},
        {"a#3", "a", true, true},
        {"/a#1/b#2", "/a/b", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QZEBff::sameNode(c.a, c.b), c.sameNode) << c.a << " " << c.b;
        // Asked again with the arguments swapped, since the answer must not depend on their order.
        EXPECT_EQ(QZEBff::sameNode(c.b, c.a), c.sameNode) << c.b << " " << c.a;
        EXPECT_EQ(QZEBff::samePattern(c.a, c.b), c.samePattern) << c.a << " " << c.b;
    }
    // Two null paths count as equal, while a null and a real path differ.
    EXPECT_TRUE(QZEBff::sameNode(nullptr, nullptr));
    EXPECT_FALSE(QZEBff::sameNode("/a", nullptr));
    EXPECT_TRUE(QZEBff::samePattern(nullptr, nullptr));
    EXPECT_FALSE(QZEBff::samePattern(nullptr, "/a"));
}

TEST(PathText, PathIndex)
{
    // Level 0 is the last component and positive levels count back from it. Negative levels count
    // from the front, starting at -1. A leading "/" puts an empty component there, so in "/a#1/b"
    // level -2 is a, while in "x#5/b" level -1 is already x.
    struct Case {
        const char* path;
        int level;
        int expected;
    } cases[] = {
        {"/a#1/b#2", 0, 2},  {"/a#1/b#2", 1, 1},  {"/a#1/b", 0, -1},   {"/a#1/b", -2, 1},
        {"/a#/b", -2, -1},   {"/a#1/b", -1, -1},  {"x#5/b", -1, 5},    {"/a#1/b", 5, -1},
        {"/a#4294967295", 0, -1}, {"/a#4294967296", 0, -1}, {"/a#12x", 0, 12}, {"/a/b#3", -3, 3},
    };
    // The result is -1 for a level outside the path, an absent or empty index and a number that is
    // too large, such as 4294967295. Trailing text after digits is ignored, so "#12x" gives 12.
    for (const Case& c : cases)
        EXPECT_EQ(QZEBff::pathIndex(c.path, c.level), c.expected) << c.path << " " << c.level;
    EXPECT_EQ(QZEBff::pathIndex(nullptr, 0), -1);
}

TEST(PathText, ParentBaseAndIndices)
{
    // The flag decides whether the parent keeps its own index. The last component is cut off in
    // both cases.
    EXPECT_EQ(QZEBff::parentPath("/a/b#2/c", false), "/a/b");
    EXPECT_EQ(QZEBff::parentPath("/a/b#2/c", true), "/a/b#2");
    // The parent of a top-level path is the empty string and not "/".
    EXPECT_EQ(QZEBff::parentPath("/a", false), "");
    EXPECT_EQ(QZEBff::parentPath("a", false), "");
    EXPECT_EQ(QZEBff::parentPath(nullptr, true), "");

    // The index belongs to the base name and is not cut off.
    EXPECT_STREQ(QZEBff::baseName("/a/b#1"), "b#1");
    EXPECT_STREQ(QZEBff::baseName("/a/"), "");
    EXPECT_STREQ(QZEBff::baseName("abc"), "abc");
    EXPECT_EQ(QZEBff::baseName(nullptr), nullptr);

    // With true all indices go, with false just the one on the last component. If that component
    // has none, as in "/a#1/b", the path stays as it is.
    EXPECT_EQ(QZEBff::removeIndices("/a#1/b#22", true), "/a/b");
    EXPECT_EQ(QZEBff::removeIndices("/a#1/b#22", false), "/a#1/b");
    EXPECT_EQ(QZEBff::removeIndices("/a#1/b", false), "/a#1/b");
    // Only the "#" and the digits after it are removed. The x is no digit and stays, which turns
    // "a#x" into "ax".
    EXPECT_EQ(QZEBff::removeIndices("/a#x/b#", true), "/ax/b");

    EXPECT_EQ(QZEBff::elementChildPath("/OTF/cmap/List", 3, "platformID"), "/OTF/cmap/List#3/platformID");
    // A null list path counts as an empty one, so the result starts directly with the index.
    EXPECT_EQ(QZEBff::elementChildPath(nullptr, 0, "x"), "#0/x");

    // This is a plain text comparison that does not respect component borders: "/OTF/ma" counts as
    // a start of "/OTF/maxp". The possible prefix is the first argument, and an empty or null one
    // does not match.
    EXPECT_TRUE(QZEBff::pathStartsWith("/OTF/ma", "/OTF/maxp"));
    EXPECT_FALSE(QZEBff::pathStartsWith("", "/OTF"));
    EXPECT_FALSE(QZEBff::pathStartsWith(nullptr, "/OTF"));
    // Here the second path is the start of the first one, so the paths overlap. Siblings such as
    // head and maxp do not.
    EXPECT_TRUE(QZEBff::pathsOverlap("/OTF/maxp/Struct", "/OTF/maxp"));
    EXPECT_FALSE(QZEBff::pathsOverlap("/OTF/head", "/OTF/maxp"));
}

TEST(PathText, MatchAndSplitHeads)
{
    int index = 0;
    // The name is compared with the first component without its index. The result points to the
    // rest behind the slash, and the index is returned through the last argument.
    EXPECT_STREQ(QZEBff::matchPathHead("List", "List#3/tag", &index), "tag");
    EXPECT_EQ(index, 3);
    EXPECT_STREQ(QZEBff::matchPathHead("List", "List/tag", &index), "tag");
    EXPECT_EQ(index, -1);
    // A match that uses up the whole path returns an empty string, which differs from the null
    // pointer for no match. An empty index counts as none and gives -1.
    EXPECT_STREQ(QZEBff::matchPathHead("List", "List#", &index), "");
    EXPECT_EQ(index, -1);
    EXPECT_STREQ(QZEBff::matchPathHead("List", "List", &index), "");
    EXPECT_EQ(QZEBff::matchPathHead(nullptr, "List", &index), nullptr);

    std::string name;
    unsigned element = 0;
    // A leading slash is skipped here, so the first component is "List" and not an empty name.
    EXPECT_STREQ(QZEBff::splitPathHead("/List#3/tag", name, &element), "tag");
    EXPECT_EQ(name, "List");
    EXPECT_EQ(element, 3u);
    // Without a slash behind the component there is no rest and the result is null, but name and
    // element are filled in all the same. matchPathHead returns an empty string in the same
    // situation.
    EXPECT_EQ(QZEBff::splitPathHead("List", name, &element), nullptr);
    EXPECT_EQ(name, "List");
    EXPECT_EQ(element, unsigned(-1));
    // An unreadable index counts as none and gives unsigned(-1); the name ends before the "#" and
    // the rest is still found.
    EXPECT_STREQ(QZEBff::splitPathHead("List#x/tag", name, &element), "tag");
    EXPECT_EQ(element, unsigned(-1));
    EXPECT_EQ(QZEBff::splitPathHead("List#2", name, &element), nullptr);
    EXPECT_EQ(element, 2u);
    EXPECT_EQ(QZEBff::splitPathHead(nullptr, name, &element), nullptr);
    // A null path also clears the name, so the "List" of the calls before does not linger.
    EXPECT_TRUE(name.empty());

    // Only an index at the very end is stripped. In "a/List#3/tag" it sits on an inner component
    // and stays, and a bare "#" at the end goes as well.
    struct Case {
        const char* in;
        const char* out;
    } strip[] = {{"a/List#3", "a/List"}, {"a/List#3/tag", "a/List#3/tag"}, {"a/List", "a/List"},
                 {"List#", "List"}, {"a#1/b", "a#1/b"}};
    for (const Case& c : strip) {
        std::string text = c.in;
        EXPECT_EQ(QZEBff::stripIndex(text), c.out);
    }
    // stripAllIndices prints its input and result to stdout, so the trace is captured and checked
    // too.
    StreamCapture out(stdout);
    std::string all = "a#1/b#22";
    EXPECT_EQ(QZEBff::stripAllIndices(all), "a/b");
    EXPECT_EQ(out.text(), "stripAllIndices(a#1/b#22) -> a/b\n");
}

TEST(NodePath, BuiltFromNamesAndListIndex)
{
    TestFile file;
    // This lookup also loads the file node. The pointers otf, head and list are set in
    // TestFile::load and are null before it.
    ASSERT_NE(file.findNode("/OTF/head/version"), nullptr);
    EXPECT_EQ(file.nodePath(), "/");
    EXPECT_EQ(file.otf->nodePath(), "/OTF");
    EXPECT_EQ(file.findNode("OTF/head/version")->nodePath(), "/OTF/head/version");
    QZEBffNode* a = file.findNode("/OTF/List#4/a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->nodePath(), "/OTF/List#4/a");
    // The list owns one pair of value children, which loadElement refills for each row. Looking up
    // element 6 therefore changes the value and the path of the node that was found for element 4.
    EXPECT_EQ(file.findNode("/OTF/List#6/a"), a);  // the same child shows another element
    EXPECT_EQ(a->nodePath(), "/OTF/List#6/a");
    // The path of the list itself also carries the index while an element is loaded.
    EXPECT_EQ(file.list->nodePath(), "/OTF/List#6");
}

TEST(FindNode, Resolution)
{
    TestFile file;
    // Null, empty and "/" all lead to the start node here, because the start is the file node.
    EXPECT_EQ(file.findNode(nullptr), &file);
    EXPECT_EQ(file.findNode(""), &file);
    EXPECT_EQ(file.findNode("/"), &file);
    EXPECT_EQ(file.findNode("//OTF"), file.otf);
    QZEBffNode* otf = file.findNode("OTF/");
    ASSERT_NE(otf, nullptr);
    EXPECT_EQ(otf, file.otf);
    // A leading slash restarts at the file node, wherever the search begins.
    EXPECT_EQ(otf->findNode("/"), &file);
    // Goes from OTF into head, back up, into List, back up and into head again, where "." stays in
    // place. List needs no index here because ".." follows it.
    EXPECT_EQ(otf->findNode("head/../List/../head/./version"), file.findNode("/OTF/head/version"));
    EXPECT_EQ(otf->findNode("head//version"), file.findNode("/OTF/head/version"));
    EXPECT_EQ(otf->findNode(".x"), nullptr);  // a name, not "." and "x"

    MessageLog log;
    // There is nothing above the file node, so the search fails. Like an unknown name, this gives
    // no message.
    EXPECT_EQ(file.findNode(".."), nullptr);
    EXPECT_EQ(file.findNode("missing/x"), nullptr);
    EXPECT_TRUE(log.lines.isEmpty());

    KeepNode orphan(nullptr, nullptr, 0);
    // An absolute path is resolved from the file node at the top of the tree, and an orphan has
    // none.
    EXPECT_EQ(orphan.findNode("/x"), nullptr);  // no file node
}

TEST(FindNode, ListComponents)
{
    TestFile file;
    MessageLog log;
    QZEBffNode* a2 = file.findNode("/OTF/List#2/a");
    ASSERT_NE(a2, nullptr);
    // TestFile fills row i with the values i and 100 + i, so the a of element 2 is 2.
    EXPECT_EQ(static_cast<QZEBffValue*>(a2)->integer(), 2);

    // Unreadable or negative indices fail quietly.
    EXPECT_EQ(file.findNode("/OTF/List#-1"), nullptr);
    EXPECT_EQ(file.findNode("/OTF/List#x"), nullptr);
    EXPECT_EQ(file.findNode("/OTF/List#"), nullptr);
    EXPECT_EQ(file.findNode("/OTF/List#99999999999"), nullptr);
    EXPECT_TRUE(log.lines.isEmpty());

    // An index past the end leaves the whole list.
    EXPECT_EQ(file.findNode("/OTF/List#99"), nullptr);
    // Element 2 was loaded before. The failed lookup of element 99 in a list of ten rows does not
    // leave it selected, so the path of the list has no index any more.
    EXPECT_FALSE(file.list->isElementLoaded());
    EXPECT_EQ(file.list->nodePath(), "/OTF/List");

    // Without index in the middle: only with an element loaded.
    EXPECT_EQ(file.findNode("/OTF/List/a"), nullptr);
    // Below a list without a loaded element there are no children to search, so this failure is
    // reported, unlike the unreadable indices above.
    EXPECT_EQ(log.lines, QStringList{"[WARNING] No index given for unloaded intermediate list node \"List\"."});
    log.lines.clear();
    // With an element loaded, the same path without index succeeds and refers to that element.
    ASSERT_TRUE(file.list->selectElement(4));
    auto* a4 = qobject_cast<QZEBffValue*>(file.findNode("/OTF/List/a"));
    ASSERT_NE(a4, nullptr);
    EXPECT_EQ(a4->integer(), 4);
    EXPECT_EQ(file.findNode("/OTF/List/../head"), file.head);
    // Passing through the list with ".." leaves element 4 loaded.
    EXPECT_TRUE(file.list->isElementLoaded());

    // A list at the end of the path is switched to the whole list.
    EXPECT_EQ(file.findNode("/OTF/List"), file.list);
    // Naming the list as the target without an index means the list as a whole, so its element is
    // left. A lookup can thus change what the list shows.
    EXPECT_FALSE(file.list->isElementLoaded());
    EXPECT_EQ(file.findNode("/OTF/List/../head"), file.head);  // ".." needs no element

    // An index on a node that is not a list.
    EXPECT_EQ(file.findNode("/OTF/head/version#1"), nullptr);
    EXPECT_EQ(log.lines, QStringList{"[WARNING] Element index given for none list node \"version\"."});
}

TEST(FindNode, LengthLimit)
{
    KeepFile root(QString(), 3);
    root.childNames(QZEBffNode::ChildrenLoad);
    // With "abc/" in front these 1019 characters make a path of exactly 1023, the longest one that
    // is accepted.
    const QByteArray longName(1019, 'n');
    auto* deep = new KeepNode(&root, "abc", 0);
    new KeepNode(deep, longName.constData(), 0);
    MessageLog log;

    const QByteArray exact = "abc/" + longName;  // 1023 characters
    ASSERT_EQ(exact.size(), 1023);
    EXPECT_NE(root.findNode(exact.constData()), nullptr);
    // The text has 1024 characters, but the leading slash is not counted against the limit.
    EXPECT_NE(root.findNode(("/" + exact).constData()), nullptr);
    EXPECT_TRUE(log.lines.isEmpty());

    // The extra slash would not change the node that is meant, as trailing slashes are ignored, so
    // the failure comes from the length alone.
    const QByteArray over = exact + "/";  // 1024 characters
    EXPECT_EQ(root.findNode(over.constData()), nullptr);
    EXPECT_EQ(root.findNode(("/" + over).constData()), nullptr);
    // Checked with ASSERT because the lines below index into the list.
    ASSERT_EQ(log.lines.size(), 2);
    EXPECT_EQ(log.lines[0], "[ERROR] Node path overflow with \"" + QString::fromLatin1(over) + "\".");
    EXPECT_EQ(log.lines[1], log.lines[0]);  // reported without the leading "/"

    // Long runs of slashes are no recursion hazard.
    EXPECT_EQ(root.findNode(QByteArray(100000, '/').constData()), &root);
}

TEST(FindNode, CountsCalls)
{
    TestFile file;
    // Only growth of the counter is checked, so the test does not depend on how many calls one
    // lookup makes.
    const unsigned before = findNodeCalls;
    file.findNode("OTF");
    EXPECT_GT(findNodeCalls, before);
}

TEST(ValueAccess, ReadAndWriteByPath)
{
    TestFile file;
    bool ok = false;
    EXPECT_EQ(QZEBff::integerAt(&file, "/OTF/head/flags", &ok, 3), 11);
    EXPECT_TRUE(ok);
    // Reading by path selects element 3 of the list first, whose b is 100 + 3.
    EXPECT_EQ(QZEBff::textAt(&file, "/OTF/List#3/b", &ok, 3), "103");
    EXPECT_TRUE(ok);
    // "void" stands for a node that has no value of its own, "null" for a path that leads to no
    // node. Both clear ok.
    EXPECT_EQ(QZEBff::textAt(&file, "/OTF/head", &ok, 3), "void");
    EXPECT_FALSE(ok);
    EXPECT_EQ(QZEBff::textAt(&file, "/OTF/nothing", &ok, 3), "null");
    EXPECT_FALSE(ok);
    EXPECT_EQ(QZEBff::textAt(&file, "/OTF/List", nullptr, 3), "void");
    EXPECT_EQ(QZEBff::integerAt(&file, "/OTF/nothing", &ok, 3), 0);
    EXPECT_FALSE(ok);
    // Reading does not convert: an integer value asked for as a real gives 0.0 and clears ok.
    EXPECT_EQ(QZEBff::realAt(&file, "/OTF/head/flags", &ok, 3), 0.0);  // not a real
    EXPECT_FALSE(ok);
    EXPECT_EQ(QZEBff::integerAt(nullptr, "/x", &ok, 3), 0);

    QSignalSpy spy(&file, qOverload<const char*>(&QZEBffFile::formatChanged));
    QList<QByteArray> paths;
    // The signal passes a plain char pointer. Appending it to the list makes a QByteArray copy,
    // which outlives the signal.
    QObject::connect(&file, qOverload<const char*>(&QZEBffFile::formatChanged),
                     [&](const char* p) { paths.append(p); });
    StreamCapture out(stdout);
    // The path is relative to otf, yet the signal reports the full path from the file node.
    EXPECT_TRUE(QZEBff::setIntegerAt(file.otf, "head/flags", 12));
    EXPECT_EQ(QZEBff::integerAt(&file, "/OTF/head/flags"), 12);
    // Selects element 1 and changes its value child; the row itself is written later by
    // storeElement.
    QZEBff::setTextAt(&file, "/OTF/List#1/a", "77");
    EXPECT_FALSE(QZEBff::setIntegerAt(&file, "/OTF/head", 5));
    QZEBff::setRealAt(&file, "/OTF/head/flags", 2.5);  // not a real: nothing
    const std::string trace = out.text();
    // Two entries for four writes: the structure has no value to set, and a real is not written to
    // an integer value, so neither of them signals.
    EXPECT_EQ(paths, (QList<QByteArray>{"/OTF/head/flags", "/OTF/List#1/a"}));
    EXPECT_EQ(file.list->elementTextAt(1, "a"), "77");
    // An element past the end gives an empty text, and so does an unknown child name.
    EXPECT_EQ(file.list->elementTextAt(50, "a"), "");
    EXPECT_EQ(file.list->rows[1].a, 77);  // stored when the element was left
    EXPECT_EQ(file.list->elementTextAt(2, "zz"), "");
}

namespace {

// Values shown in hexadecimal, and one whose record refuses every change,
// putting the old value back as an absent anchor does with coordinates.
class ShownRecord : public QZEBffStruct
{
public:
    explicit ShownRecord(QZEBffNode* parent) : QZEBffStruct(parent, "Shown", 0) {}
    void load() override
    {
        prepareUpdate();
        updateIntValue("code", QZEBffValidator::UShort, 0x41, true, 0);
        updateIntValue("byte", QZEBffValidator::Byte, 0x41, true, 0);
        updateIntValue("locked", QZEBffValidator::Short, 5, false, 0);
        finishUpdate();
    }
    // Runs when a value of this record has changed and gets the path of that value. The record can
    // thus undo a change before the writer reads the value again.
    void notifyFormatChanged(const char* path) override
    {
        QZEBffValue* locked = valueChild("locked");
        if (locked && locked->nodePath() == path) {
            // Puts the old value back and returns without the base call, so the refused change is
            // not passed on from here.
            locked->setInteger(5);
            return;
        }
        QZEBffStruct::notifyFormatChanged(path);
    }
};

} // namespace

TEST(ValueAccess, WritesByPathSayWhetherTheValueTookThem)
{
    TestFile file;
    // Builds otf, which has to exist before the record can become its child.
    file.load();
    // The record must also be listed in subnodes, since TestStruct::load would delete a child it
    // does not announce.
    file.otf->subnodes.push_back(new ShownRecord(file.otf));
    struct Case {
        const char* path;
        const char* text;  // written with setTextAt, or null for setIntegerAt
        int integer;
        bool taken;
        const char* after;
    } cases[] = {
        // Digits typed into a field shown in hexadecimal are hexadecimal.
        {"/OTF/Shown/code", "0628", 0, true, "0x0628"},
        {"/OTF/Shown/code", "0x0629", 0, true, "0x0629"},
        {"/OTF/Shown/code", "zz", 0, false, "0x0629"},
        {"/OTF/Shown/code", nullptr, 0x62a, true, "0x062a"},
        {"/OTF/Shown/byte", "0628", 0, false, "0x41"},      // out of range
        {"/OTF/Shown/byte", nullptr, 300, false, "0x41"},
        {"/OTF/Shown/locked", nullptr, 9, false, "5"},       // the record put it back
        {"/OTF/Shown/locked", "9", 0, false, "5"},
        {"/OTF/Shown/locked", nullptr, 5, true, "5"},        // no change to refuse
        {"/OTF/Shown/missing", "1", 1, false, "null"},
    };
    MessageLog log;
    // The cases build on each other. After the refused "zz" the field still shows 0x0629 from the
    // case before, so their order matters.
    for (const Case& c : cases) {
        // In the hex field "0628" is read as 0x0628, which fits the USHORT field but not the byte
        // field.
        const bool taken = c.text ? QZEBff::setTextAt(&file, c.path, QString::fromLatin1(c.text))
                                  : QZEBff::setIntegerAt(&file, c.path, c.integer);
        EXPECT_EQ(taken, c.taken) << c.path << " " << (c.text ? c.text : "integer");
        // Reads the value back as well, because a refused write must leave the old text in place.
        EXPECT_EQ(QZEBff::textAt(&file, c.path), QString::fromLatin1(c.after)) << c.path;
    }
}

namespace {

// A list whose elements hold a value and a nested list of their own.
class NestedList : public TestList
{
public:
    // The base constructor gets no rows and sets the count to 0, so the rows, the child names and
    // the count are all set here once more.
    NestedList(QZEBffNode* parent, const char* name, unsigned n) : TestList(parent, name, {})
    {
        // The b of a row is the last index of its nested list: element 5 has b = 1 and so two
        // inner rows, element 3 has b = 3 and so four. A path like Nested#5/Sub#3 therefore points
        // past the end.
        for (unsigned i = 0; i < n; ++i)
            rows.push_back({int(i), int(i % 4)});
        elementNameList = {"a", "Sub"};
        setCount(n);
    }

    bool loadElement(unsigned index) override
    {
        prepareUpdate();
        updateIntValue("a", 10, rows[index].a, false, 0);
        std::vector<Row> inner;
        // For index 3 this gives the inner rows (30, 0) to (33, 3), so each value tells which
        // outer element it belongs to.
        for (int j = 0; j <= rows[index].b; ++j)
            inner.push_back({int(index * 10 + j), j});
        // The nested list is made during the first load and joins that update by itself. Later
        // loads must announce it with updateChild, or finishUpdate would delete it.
        if (!sub) {
            sub = new TestList(this, "Sub", inner);
        } else {
            updateChild(sub);
            sub->rows = inner;
            sub->setCount(unsigned(inner.size()));
            // Rows and count now belong to another outer element. Without this call the nested
            // list could go on showing an element of the previous one.
            sub->invalidateChildren();
        }
        finishUpdate();
        return true;
    }
    // Edits are dropped on purpose of the override: a and b in rows stay as built, and the size
    // and content of the nested list are derived from them.
    void storeElement() override {}

    // Turns null when an unload deletes the nested list, so that the next loadElement builds a new
    // one.
    QPointer<TestList> sub;
};

// The path of a node computed from the tree as it is now, without caches.
QByteArray freshPath(QZEBffNode* node)
{
    QZEBffNode* up = node->parentNode();
    if (!up)
        return "/";
    QByteArray result = freshPath(up);
    // The path of the top node is "/" and already ends in a slash; adding another one would give
    // "//OTF".
    if (result != "/")
        result += '/';
    result += node->name();
    // Each list on the way up adds the index of its loaded element, as the recursion passes
    // through all parents. This gives paths such as "/OTF/Nested#3/Sub#1/b".
    auto* list = qobject_cast<QZEBffList*>(node);
    if (list && list->isElementLoaded())
        result += '#' + QByteArray::number(list->current());
    return result;
}

class NestedFile : public KeepFile
{
public:
    NestedFile() : KeepFile(QString(), 3) {}
    void load() override
    {
        prepareUpdate();
        // Built once and announced again on later loads, so the nodes remain the same objects
        // across a reload.
        if (!otf) {
            otf = new KeepNode(this, "OTF", 0);
            new TestStruct(otf, "head", {{"version", 1}});
            new NestedList(otf, "Nested", 6);
        } else {
            updateChild(otf);
        }
        finishUpdate();
    }
    QPointer<KeepNode> otf;
};

} // namespace

TEST(FindNode, PathsRoundTripThroughRandomEdits)
{
    NestedFile file;
    // A mix of full paths, lists without index, "..", indices past the end and an unknown name.
    // Lookups that fail are part of the test, as they can also change which element is loaded.
    const char* paths[] = {
        "/OTF/head/version", "/OTF/Nested#2/a",      "/OTF/Nested#3/Sub#1/b", "/OTF/Nested#5/Sub#3/a",
        "/OTF/Nested#1/Sub",  "/OTF/Nested",          "/OTF/Nested#0/Sub#0",   "/OTF/Nested#4/Sub#9/a",
        "/OTF/Nested/Sub",    "/OTF/Nested#2/Sub/..", "/OTF/head/../Nested#3", "/OTF/nothing",
    };
    MessageLog log;
    // Unloading deletes nodes that were found earlier. Their QPointers turn null and the path
    // check skips them.
    QList<QPointer<QZEBffNode>> seen;
    // A fixed seed and wrapping 32-bit arithmetic give the same steps in each run, so a failure at
    // some step can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        // Takes the upper bits because the low bits of such a generator repeat after short
        // periods.
        return (seed >> 16) % n;
    };
    for (int step = 0; step < 3000; ++step) {
        const char* path = paths[next(std::size(paths))];
        QZEBffNode* node = file.findNode(path);
        if (node) {
            seen.append(node);
            // Whatever state the lists are in, a node's own path finds it.
            const QByteArray own = node->nodePath();
            // The path is copied before this second lookup, which may itself switch list elements.
            ASSERT_EQ(file.findNode(own.constData()), node) << own.constData() << " from " << path;
        }
        // Cached paths follow every change of a list's element.
        for (const QPointer<QZEBffNode>& earlier : seen)
            if (earlier) {
                // Nodes from earlier steps are checked too, since selecting an element changes the
                // paths of all nodes below that list.
                ASSERT_EQ(earlier->nodePath(), freshPath(earlier)) << "step " << step;
            }
        // At most one node is added per step, so dropping one here keeps the list at 50 entries or
        // fewer.
        if (seen.size() > 50)
            seen.removeFirst();
        // The values 6 and 7 fall through to the default and change nothing, so some lookups
        // follow each other directly.
        switch (next(8)) {
        case 0: file.reload(); break;
        case 1:
            if (node)
                node->unload();
            break;
        case 2:
            if (node)
                node->invalidateChildren();
            break;
        // The result is ignored: the path may name a structure, a list or nothing, and such a
        // write just fails.
        case 3: QZEBff::setIntegerAt(&file, path, int(next(100))); break;
        case 4: {
            QString text;
            QTextStream stream(&text);
            // The text is thrown away. The dump is here for its effect on the lists, whose paths
            // are checked again in the next step.
            file.dumpXml(stream, 8, nullptr, nullptr);
            break;
        }
        case 5:
            // The cast gives null for a null node as well as for one that is no list, so no
            // separate check is needed.
            if (auto* list = qobject_cast<QZEBffList*>(node))
                list->selectElement(next(8));
            break;
        default: break;
        }
    }
}
