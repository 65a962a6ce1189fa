// Node base: counters, children, access, batched updates and edit dispatch.
#include "node_fixtures.h"

#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffMediator.h"
#include "datatree/QZEBffSelection.h"

#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Reduces a node list to names, so that one EXPECT_EQ checks both which children exist and their
// order. Each pointer is dereferenced, so the list must hold no null.
QList<QByteArray> namesOf(const QList<QZEBffNode*>& nodes)
{
    QList<QByteArray> result;
    for (QZEBffNode* node : nodes)
        result.append(node->name());
    return result;
}

// Records what the edit protocol asks of it.
class RecordingNode : public KeepNode
{
public:
    // With the default flags 7 the remove, copy and grow checks pass, given write access; with
    // flags 0 the remove and copy checks refuse.
    RecordingNode(QZEBffNode* parent, const char* name, unsigned char flags = 7)
        : KeepNode(parent, name, 0)
    {
        setEditFlags(flags);
    }
    // Accepts a paste for whatever selection as soon as there is a clipboard. The base version
    // refuses even then, so without this override the combined editState check would not report
    // paste as possible.
    bool canPaste(QZEBClipboard* clipboard, const QZEBffSelection&) override { return clipboard != nullptr; }
    // Called on the parent of the node to be removed, with the full path of the child. The child
    // is left alive, so a test can go on using it after the remove.
    void doRemoveChild(const char* childPath, int level, bool) override
    {
        calls.append("removeChild " + QByteArray(childPath) + " " + QByteArray::number(level));
    }
    bool doCopy(QZEBClipboard*) override
    {
        // The true returned below becomes the result of copy() on the dispatching node; nothing is
        // put on the clipboard.
        calls.append("copy");
        return true;
    }
    void doPaste(QZEBClipboard*, const QZEBffSelection& selection) override
    {
        // The path is logged as the selection holds it, so "/a#7/b" shows that the index is passed
        // on although resolving ignored it.
        calls.append("paste " + QByteArray(selection.nodepath()));
    }
    void doGrow(const QZEBffSelection&) override { calls.append("grow"); }
    // The level is part of the entry because grow runs a fixup too: grow at level 0 logs "grow"
    // and then "fixup 0".
    void doFixup(int level) override { calls.append("fixup " + QByteArray::number(level)); }
    void store() override
    {
        // Logged ahead of the base call, so the list shows that a node is stored before one of its
        // children is removed.
        calls.append("store");
        KeepNode::store();
    }

    // One log for all operations, in call order. Tests compare the whole list and clear it between
    // steps.
    QList<QByteArray> calls;
};

} // namespace

TEST(NodeBase, CountersFollowConstructionAndDeletion)
{
    // The counters are shared by all nodes in the process, so the checks work with differences
    // from the values at entry.
    const int newBefore = newNodes;
    const int liveBefore = liveNodes;
    auto* root = new KeepFile(QString(), 3);
    auto* a = new KeepNode(root, "a", 0);
    new KeepNode(a, "b", 0);
    new KeepNode(a, "c", 0);
    EXPECT_EQ(newNodes, newBefore + 4);
    EXPECT_EQ(liveNodes, liveBefore + 4);
    // Nodes of other tests may already have raised this number, so a lower bound is all that can
    // be checked here.
    EXPECT_GE(maxNodes, liveNodes);

    delete a;  // takes its subtree along
    // Of the four nodes a, b and c are gone and the file node is left, hence plus 1.
    EXPECT_EQ(liveNodes, liveBefore + 1);
    EXPECT_TRUE(root->childNames(QZEBffNode::ChildrenAlways).isEmpty());
    delete root;
    EXPECT_EQ(liveNodes, liveBefore);
    // Deletion lowers liveNodes but not newNodes, which still shows all four constructions.
    EXPECT_EQ(newNodes, newBefore + 4);
}

TEST(NodeBase, ChildNamesFlags)
{
    KeepFile root(QString(), 3);
    // A child on the stack works because it is declared after its parent and therefore destroyed
    // first. If root went first, it would try to delete s along with its other children.
    TestStruct s(&root, "s", {{"x", 1}, {"y", 2}});
    EXPECT_TRUE(s.childNames(QZEBffNode::ChildrenIfLoaded).isEmpty());  // not loaded: nothing
    EXPECT_TRUE(s.childNames(QZEBffNode::ChildrenLoad).isEmpty());  // loads, lists nothing
    EXPECT_TRUE(s.isLoaded());
    EXPECT_EQ(s.loads, 1);
    // ChildrenLoad alone loads but returns an empty list; both flags together load when needed and
    // then list the children.
    EXPECT_EQ(namesOf(s.childNames(QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenIfLoaded)), (QList<QByteArray>{"x", "y"}));
    // The node was loaded already, so asking with ChildrenLoad again does not run load() a second
    // time.
    EXPECT_EQ(s.loads, 1);
    EXPECT_EQ(s.childCount(), 2);
}

TEST(NodeBase, AccessCombinesMasks)
{
    // An own mask of 0 takes over the parent's access. Otherwise the result holds the bits that
    // both masks share: 2 under the parent and 3 on the node give 2.
    struct Case {
        int parentAccess;
        int own;
        int expected;
    } cases[] = {{1, 0, 1}, {1, 3, 1}, {3, 1, 1}, {3, 0, 3}, {2, 3, 2}};
    for (const Case& c : cases) {
        KeepFile root(QString(), c.parentAccess);
        KeepNode child(&root, "c", c.own);
        EXPECT_EQ(child.access(), c.expected) << c.parentAccess << " " << c.own;
    }
    // Without a parent there is nothing to inherit, so access and file kind fall back to 0. The
    // path is "/" as for a file node, so that path alone does not prove that a node is one.
    KeepNode orphan(nullptr, nullptr, 0);
    EXPECT_EQ(orphan.access(), 0);
    EXPECT_EQ(orphan.fileKind(), 0);
    EXPECT_EQ(orphan.nodePath(), "/");
}

TEST(NodeBase, CanChecksUseFlagsAccessAndClipboard)
{
    KeepFile writable(QString(), 3);
    KeepFile readOnly(QString(), 1);
    QZEBClipboard clipboard;
    const QZEBffSelection selection("/n");

    RecordingNode n(&writable, "n", 7);
    EXPECT_TRUE(n.canRemove(nullptr, selection));
    EXPECT_TRUE(n.canCopy(&clipboard, selection));
    // Copying depends on a clipboard to write to, while canRemove above accepts a null one.
    EXPECT_FALSE(n.canCopy(nullptr, selection));
    EXPECT_TRUE(n.canGrow(selection));
    // The qualified name bypasses the override in RecordingNode and runs the base check, which
    // refuses despite flags 7, write access and a clipboard.
    EXPECT_FALSE(n.QZEBffNode::canPaste(&clipboard, selection));

    RecordingNode locked(&readOnly, "n", 7);
    // The flags are the same as for n; the parent's access of 1 is what blocks removing and
    // growing.
    EXPECT_FALSE(locked.canRemove(nullptr, selection));
    EXPECT_FALSE(locked.canGrow(selection));
    EXPECT_TRUE(locked.canCopy(&clipboard, selection));  // copying needs no write access

    RecordingNode none(&writable, "m", 0);
    EXPECT_FALSE(none.canRemove(nullptr, selection));
    EXPECT_FALSE(none.canCopy(&clipboard, selection));

    // Each variable starts with the opposite of the expected result, so an editState that left one
    // of them unwritten would fail the test.
    bool changed = true, r = false, c = false, p = false, g = false;
    n.editState(&clipboard, selection, &changed, &r, &c, &p, &g);
    EXPECT_FALSE(changed);
    EXPECT_TRUE(r && c && p && g);
    n.editState(nullptr, selection, nullptr, nullptr, nullptr, nullptr, nullptr);  // null outs are skipped
}

TEST(BatchedUpdate, OrderReuseAndDeletion)
{
    KeepFile root(QString(), 3);
    KeepNode parent(&root, "p", 0);
    parent.prepareUpdate();
    QZEBffValue* version = parent.updateIntValue("version", 10, 1, true, 1);
    // A node constructed under its parent between prepareUpdate and finishUpdate joins the running
    // update by itself. It needs no updateChild and takes its place in the order, here between the
    // two values.
    auto* table = new KeepNode(&parent, "table", 0);
    new KeepNode(table, "deep", 0);
    QZEBffValue* numTables = parent.updateIntValue("NumTables", 10, 2, false, 1);
    parent.finishUpdate();
    EXPECT_TRUE(parent.isLoaded());
    EXPECT_EQ(namesOf(parent.childNames(QZEBffNode::ChildrenIfLoaded)), (QList<QByteArray>{"version", "table", "NumTables"}));

    // Counted before the second update, which names just NumTables again. Children that an update
    // does not mention are deleted by finishUpdate together with their subtrees.
    const int live = liveNodes;
    parent.prepareUpdate();
    QZEBffValue* again = parent.updateIntValue("NumTables", 17, 5, true, 2);
    parent.finishUpdate();
    EXPECT_EQ(again, numTables);  // the same object, changed in place
    EXPECT_EQ(again->valueType(), 17);
    EXPECT_EQ(again->integer(), 5);
    EXPECT_TRUE(again->isHex());
    EXPECT_EQ(again->accessMask(), 2);
    EXPECT_EQ(liveNodes, live - 3);  // version, table and deep are gone
    EXPECT_EQ(namesOf(parent.childNames(QZEBffNode::ChildrenIfLoaded)), (QList<QByteArray>{"NumTables"}));
    EXPECT_EQ(parent.valueChild("version"), nullptr);
    // The value behind this pointer was deleted by the second update, so it must not be
    // dereferenced from here on.
    Q_UNUSED(version);

    // A text update of an existing value changes only its text.
    parent.prepareUpdate();
    parent.updateChild(numTables);
    QZEBffValue* label = parent.updateTextValue("label", "one", 1);
    parent.finishUpdate();
    parent.prepareUpdate();
    // NumTables has to be announced in this update as well, or finishUpdate would delete it.
    parent.updateChild(numTables);
    EXPECT_EQ(parent.updateTextValue("label", "two", 2), label);
    parent.finishUpdate();
    EXPECT_EQ(label->text(), "two");
    // The second call passed mask 2, yet the value keeps 1 from its creation. updateIntValue
    // differs here: it took over type, hex display and mask for an existing value.
    EXPECT_EQ(label->accessMask(), 1);
    EXPECT_EQ(label->valueType(), 1);
}

TEST(BatchedUpdate, ChildrenOutsideAnUpdate)
{
    KeepFile root(QString(), 3);
    KeepNode parent(&root, "p", 0);
    parent.prepareUpdate();
    parent.updateIntValue("z", 10, 1, false, 0);
    parent.updateIntValue("m", 10, 2, false, 0);
    parent.finishUpdate();
    // A child made outside any update drops the update order: by name.
    auto* a = new KeepNode(&parent, "a", 0);
    EXPECT_EQ(namesOf(parent.childNames(QZEBffNode::ChildrenIfLoaded)), (QList<QByteArray>{"a", "m", "z"}));
    delete a;

    parent.prepareUpdate();
    parent.updateIntValue("z", 10, 1, false, 0);
    // Placed between z and m, so that deleting it later takes a child out of the middle of the
    // order.
    auto* y = new KeepNode(&parent, "y", 0);
    parent.updateIntValue("m", 10, 2, false, 0);
    parent.finishUpdate();
    // Deleting one child outside an update keeps the others' order.
    delete y;
    // The names come as z, m, which is the update order; sorting by name would give m, z.
    EXPECT_EQ(namesOf(parent.childNames(QZEBffNode::ChildrenIfLoaded)), (QList<QByteArray>{"z", "m"}));
    EXPECT_EQ(parent.childCount(), 2);
}

TEST(BatchedUpdate, DuplicateNameReplacesTheOldChild)
{
    KeepFile root(QString(), 3);
    KeepNode parent(&root, "p", 0);
    // Root and parent are counted already, so the later difference covers the children of parent
    // alone.
    const int live = liveNodes;
    parent.prepareUpdate();
    auto* first = new KeepNode(&parent, "x", 0);
    new KeepNode(first, "inner", 0);
    parent.updateIntValue("y", 10, 1, false, 0);
    // A value of the same name takes the place of the structure.
    QZEBffValue* x = parent.updateIntValue("x", 10, 2, false, 0);
    parent.finishUpdate();
    // The two are the values y and x. The structure x was deleted along with inner, so first is a
    // dangling pointer by now.
    EXPECT_EQ(liveNodes, live + 2);
    // The replacement stands where it was made, after y, and not in the slot of the old x.
    EXPECT_EQ(namesOf(parent.childNames(QZEBffNode::ChildrenIfLoaded)), (QList<QByteArray>{"y", "x"}));
    EXPECT_EQ(parent.valueChild("x"), x);
}

TEST(BatchedUpdate, MisuseIsReportedAndHarmless)
{
    KeepFile root(QString(), 3);
    KeepNode parent(&root, "p", 0);
    {
        // The messages go to stderr rather than to the message sink. Since text() restores the
        // stream, each part needs a capture of its own.
        StreamCapture err(stderr);
        parent.prepareUpdate();
        QZEBffValue* kept = parent.updateIntValue("kept", 10, 1, false, 0);
        // A second prepareUpdate within an update is reported, but what was gathered so far stays:
        // kept survives the single finishUpdate below without being announced again.
        parent.prepareUpdate();
        parent.finishUpdate();
        EXPECT_EQ(err.text(), "[zebnode error] p : update not finished.\n"
                              "[zebnode error] p : prepare update request within update.\n");
        EXPECT_EQ(parent.valueChild("kept"), kept);
    }
    {
        // Clears the loaded mark so that the check below can show finishUpdate setting it again,
        // even though no update was prepared.
        parent.setLoaded(false);
        StreamCapture err(stderr);
        parent.finishUpdate();
        // One stray finishUpdate gives these four messages. The children stay, whereas a regular
        // update that announced none of them would delete them.
        EXPECT_EQ(err.text(), "[zebnode error] p : update not prepared.\n"
                              "[zebnode error] p : obsolete value list request out of update.\n"
                              "[zebnode error] p : update not prepared.\n"
                              "[zebnode error] p : finish update request out of update.\n");
        EXPECT_TRUE(parent.isLoaded());
        EXPECT_NE(parent.valueChild("kept"), nullptr);
    }
    // updateChild outside an update does nothing.
    parent.updateChild(parent.valueChild("kept"));
    // Still one child: the ignored call neither adds a second entry nor drops the existing one.
    EXPECT_EQ(parent.childCount(), 1);
}

TEST(BatchedUpdate, DeletingNodesWhileAnUpdateRuns)
{
    KeepFile root(QString(), 3);
    // Made on the heap because the test deletes it itself, in the middle of an update.
    auto* parent = new KeepNode(&root, "p", 0);
    parent->prepareUpdate();
    QZEBffValue* gone = parent->updateIntValue("gone", 10, 1, false, 0);
    parent->updateIntValue("stays", 10, 2, false, 0);
    delete gone;  // must not leave a dead record behind in the update
    parent->finishUpdate();
    EXPECT_EQ(namesOf(parent->childNames(QZEBffNode::ChildrenIfLoaded)), (QList<QByteArray>{"stays"}));

    // A node deleted in the middle of its own update takes its children.
    StreamCapture err(stderr);
    // This update does not announce "stays", but obsolete children are deleted in finishUpdate,
    // which is not reached. The value is therefore still alive when live is counted.
    parent->prepareUpdate();
    parent->updateIntValue("more", 10, 3, false, 0);
    const int live = liveNodes;
    delete parent;
    EXPECT_EQ(liveNodes, live - 3);  // p, stays and more
    EXPECT_EQ(err.text(), "[zebnode error] p : update not finished.\n"
                          "[zebnode error] p : update not finished.\n"
                          "[zebnode error] p : destructor called within update.\n");
}

TEST(BatchedUpdate, UnloadAndInvalidateChildren)
{
    KeepFile root(QString(), 3);
    TestStruct s(&root, "s", {{"x", 1}});
    auto* inner = new TestStruct(&s, "inner", {{"v", 7}});
    // TestStruct::load keeps just the nodes listed here besides its own fields, so without this
    // entry the next load would delete inner.
    s.subnodes = {inner};
    s.childNames(QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenIfLoaded);
    QZEBffNode* x = s.valueChild("x");
    // Loading inner creates its value v, which counts as the third node when s is unloaded at the
    // end.
    inner->childNames(QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenIfLoaded);
    EXPECT_EQ(x->nodePath(), "/s/x");

    // Invalidating keeps the children for reuse by the next load, and drops
    // their cached paths.
    int pathChanges = 0;
    // The lambda refers to a local variable. That is fine as long as x dies first, and s.unload()
    // below deletes x while the counter still exists.
    QObject::connect(x, &QZEBffNode::nodePathChanged, [&pathChanges] { ++pathChanges; });
    s.invalidateChildren();
    EXPECT_FALSE(s.isLoaded());
    EXPECT_FALSE(inner->isLoaded());
    EXPECT_EQ(pathChanges, 1);
    s.childNames(QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenIfLoaded);
    // The same object as before: the load found the value x by name and updated it instead of
    // making a new one.
    EXPECT_EQ(s.valueChild("x"), x);

    const int live = liveNodes;
    // The vector holds plain pointers. unload() deletes inner, and a later load would pass the
    // dead pointer to updateChild if it were still listed.
    s.subnodes.clear();
    s.unload();
    EXPECT_EQ(liveNodes, live - 3);  // x, inner, inner/v
    EXPECT_FALSE(s.isLoaded());
    EXPECT_TRUE(s.childNames(QZEBffNode::ChildrenIfLoaded).isEmpty());
}

TEST(EditDispatch, SelectionsAddressNodesByPath)
{
    KeepFile root(QString(), 3);
    root.childNames(QZEBffNode::ChildrenLoad);
    auto* a = new RecordingNode(&root, "a");
    auto* b = new RecordingNode(a, "b");
    QZEBClipboard clipboard;

    // Removing is the parent's business: a stores itself and then receives doRemoveChild with the
    // full path of b and the level. The node b is not asked.
    root.remove(QZEBffSelection("/a/b"), 2, true);
    EXPECT_EQ(a->calls, (QList<QByteArray>{"store", "removeChild /a/b 2"}));
    a->calls.clear();

    // A trailing index is ignored by every operation.
    EXPECT_TRUE(b->copy(&clipboard, QZEBffSelection("/a/b#4")));
    // The path is absolute, so it does not matter that the call starts at b and not at the file
    // node.
    b->grow(QZEBffSelection("/a/b#1"), 0, true);
    b->fixup(QZEBffSelection("/a/b#1"), 3, false);
    EXPECT_EQ(b->calls, (QList<QByteArray>{"copy", "grow", "fixup 0", "fixup 3"}));
    b->calls.clear();

    // Paste ignores every index; the other operations resolve the path.
    MessageLog log;
    root.childNames(QZEBffNode::ChildrenLoad);
    // The node a is no list, but paste drops the indices before it looks up the node. The
    // selection reaches doPaste unchanged, and a fixup with the same level follows.
    b->paste(&clipboard, QZEBffSelection("/a#7/b"), 1, false);
    EXPECT_EQ(b->calls, (QList<QByteArray>{"paste /a#7/b", "fixup 1"}));
    b->calls.clear();
    // Grow drops a trailing index only. The one on a remains, the lookup fails with the warning
    // below and b is not called.
    b->grow(QZEBffSelection("/a#7/b"), 1, false);
    EXPECT_TRUE(b->calls.isEmpty());
    EXPECT_EQ(log.lines, QStringList{"[WARNING] Element index given for none list node \"a\"."});

    // Empty paths and missing clipboards do nothing.
    EXPECT_FALSE(root.copy(&clipboard, QZEBffSelection()));
    EXPECT_FALSE(root.copy(nullptr, QZEBffSelection("/a/b")));
    root.remove(QZEBffSelection("/"), 1, true);  // the file node has no parent
    EXPECT_TRUE(a->calls.isEmpty());
}

TEST(EditDispatch, NotifiesOnlyWithLevelAndFlag)
{
    KeepFile root(QString(), 3);
    root.childNames(QZEBffNode::ChildrenLoad);
    auto* a = new RecordingNode(&root, "a");
    // formatChanged is overloaded, so qOverload has to pick the variant with the path.
    QSignalSpy spy(&root, qOverload<const char*>(&QZEBffFile::formatChanged));
    StreamCapture out(stdout);
    root.grow(QZEBffSelection("/a"), 0, true);
    root.fixup(QZEBffSelection("/a"), 0, true);
    root.fixup(QZEBffSelection("/a"), 2, false);
    // A level of 0 with the flag set stays silent, and so does level 2 without the flag. Both a
    // level above 0 and the flag are needed.
    EXPECT_EQ(spy.count(), 0);
    root.grow(QZEBffSelection("/a"), 1, true);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(a->isChanged());
    // The changed mark is set on the grown node and on the file node above it.
    EXPECT_TRUE(root.isChanged());
    // The text holds a single line, which shows that the three silent calls printed nothing
    // either.
    EXPECT_EQ(out.text(), "*** format has been changed at \"/a\".\n");
}

TEST(EditDispatch, DefaultOperationsReport)
{
    KeepFile root(QString(), 3);
    root.childNames(QZEBffNode::ChildrenLoad);
    // KeepNode overrides none of the do methods, so the operations below end in the base versions,
    // which report an error and change nothing.
    auto* a = new KeepNode(&root, "a", 0);
    a->setEditFlags(QZEBffNode::EditRemove | QZEBffNode::EditCopy | QZEBffNode::EditGrow);
    auto* b = new KeepNode(a, "b", 0);
    b->setEditFlags(QZEBffNode::EditRemove | QZEBffNode::EditCopy | QZEBffNode::EditGrow);
    QZEBClipboard clipboard;
    // The paste message quotes "/else", the source path given here, next to the path of the
    // target.
    clipboard.setData("x", 1, "/else", unsigned(-1));
    MessageLog log;
    root.remove(QZEBffSelection("/a/b"), 1, true);
    EXPECT_FALSE(root.copy(&clipboard, QZEBffSelection("/a/b")));
    root.grow(QZEBffSelection("/a/b"), 1, false);
    // Called directly and not through paste(), because the base canPaste refuses and b has no
    // override for it.
    b->doPaste(&clipboard, QZEBffSelection("/a/b"));
    EXPECT_EQ(log.lines, (QStringList{"[ERROR] Don't know how to remove child node \"/a/b\".",
                                      "[ERROR] Don't know how to copy node \"/a/b\".",
                                      "[ERROR] Don't know how to grow node \"/a/b\".",
                                      "[ERROR] Don't know how to paste \"/else\" to node \"/a/b\"."}));
    EXPECT_FALSE(b->importFrom("x", "fea"));
    EXPECT_FALSE(b->exportTo("x", "fea"));
}

namespace {

// A mediator with empty overrides, so it can be created with just a QObject parent and reacts to
// nothing.
class StubMediator : public QZEBffMediator
{
public:
    using QZEBffMediator::QZEBffMediator;
    void watchFormat(const char*) override {}
    void changeFormat() override {}
};

} // namespace

TEST(NodeBase, DeleteMediatorsAtAnyDepth)
{
    QObject window;
    // A plain object between the window and a mediator: the search has to descend through children
    // that are not mediators themselves.
    auto* panel = new QObject(&window);
    // A QPointer turns null when its object is destroyed, so the checks below can ask about
    // deleted objects without touching them.
    QPointer<QObject> direct = new StubMediator(&window);
    QPointer<QObject> deep = new StubMediator(panel);
    // Being a child of deep, this mediator is destroyed with it. Code that collects mediators
    // first and deletes them afterwards must not delete it twice.
    QPointer<QObject> nested = new StubMediator(deep.data());
    auto* nestedPlain = new QObject(deep.data());
    QPointer<QObject> plainBelowMediator = nestedPlain;
    QZEBff::deleteMediators(&window);
    EXPECT_TRUE(direct.isNull());
    EXPECT_TRUE(deep.isNull());
    EXPECT_TRUE(nested.isNull());
    EXPECT_TRUE(plainBelowMediator.isNull());  // went with its mediator parent
    // The panel is no mediator and stays, although the mediator below it was deleted.
    EXPECT_EQ(window.children(), QObjectList{panel});
    QZEBff::deleteMediators(nullptr);
}
