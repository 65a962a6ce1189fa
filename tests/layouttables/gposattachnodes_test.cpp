// The cursive and mark attachment nodes: every anchor of the subtable as a
// row, device tables and anchor structs that come and go with the anchor
// format, and edited coordinates written back into the subtable's anchors.
#include "gpos_fixtures.h"
#include "layout_fixtures.h"

#include "datatree/QZEBff.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffValue.h"
#include "fontfile/QZEBffOTFTabList.h"
#include "layouttables/QZEBffGPOSAnchorStruct.h"
#include "layouttables/QZEBffGPOSLut3List.h"
#include "layouttables/QZEBffGPOSLut4Struct.h"
#include "layouttables/QZEBffGPOSLut5Struct.h"
#include "layouttables/QZEBffGPOSMarkArray.h"
#include "layouttables/QZEBffLayoutDeviceTable.h"
#include "layouttables/QZEBffLayoutSubtableList.h"
#include "layouttables/QZEBffLayoutTableNode.h"
#include "sfnt/sfnt_layout.h"
#include "support/MessageCapture.h"

#include <QPointer>

#include <functional>

using namespace layout_test;
using namespace gpos_test;
using vorna::test::MessageCapture;

namespace {

// The lookup numbers in these four paths follow the order in which attachmentGpos() lists its
// lookups, so reordering them there breaks the paths. The cursive path has no trailing slash
// because its Positioning node is itself the list of rows.
const std::string kCursive = "/OTF/GPOS/LookupList#0/SubTable#0/Positioning";
const std::string kMarkBase = "/OTF/GPOS/LookupList#1/SubTable#0/Positioning/";
const std::string kMarkLig = "/OTF/GPOS/LookupList#2/SubTable#0/Positioning/";
const std::string kMarkMark = "/OTF/GPOS/LookupList#3/SubTable#0/Positioning/";

// Reads the integer at a path relative to the node passed in, which may be the font's root or a
// list. A path that fails is reported with its text but does not stop the test.
int intAt(QZEBffNode* root, const std::string& path)
{
    bool ok = false;
    const int v = QZEBff::integerAt(root, path.c_str(), &ok);
    EXPECT_TRUE(ok) << path;
    return v;
}

// Children in their order; lists keep none, so theirs come sorted.
QStringList children(QZEBffNode* node)
{
    QStringList names;
    for (QZEBffNode* child : node->childNames(QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenIfLoaded))
        names << QString::fromLatin1(child->name());
    // Expected names for a list node must therefore be written alphabetically, while those for an
    // anchor struct are in node order, such as AnchorFormat before XCoord and AnchPnt last.
    if (qobject_cast<QZEBffList*>(node))
        names.sort();
    return names;
}

// Each mark is a glyph, its class and an anchor given as format, x, y and, for format 2, a contour
// point. The three marks have one anchor of each format, so walking the rows meets every change of
// format.
const std::vector<Mark> kMarks{{20, 0, {3, 1, 2}}, {21, 1, {1, 3, 4}}, {22, 2, {2, 5, 6, 9}}};

std::vector<uint8_t> attachmentGpos()
{
    // Glyph 10 has an entry anchor only, glyph 11 has both with formats 2 and 3, and glyph 12 has
    // neither. An empty pair of braces stands for an absent anchor.
    const Chunk cursive = cursivePos({{10, {1, 100, 200}, {}}, {11, {2, 5, 6, 7}, {3, 300, 400}}, {12, {}, {}}});
    // Base 30 lacks an anchor for class 1 and base 31 has all three. The gap lies between two
    // present anchors, so a shifted row would show the wrong coordinates.
    const Chunk markBase = markBasePos(3, kMarks, {{30, {{1, 10, 11}, {}, {2, 12, 13, 4}}},
                                                   {31, {{1, 14, 15}, {1, 16, 17}, {1, 18, 19}}}});
    // One ligature with two components: the first has anchors for classes 0 and 2, the second only
    // for class 1.
    const Chunk markLig = markLigPos(3, kMarks, {{40, {{{1, 1, 1}, {}, {1, 2, 2}}, {{}, {3, 3, 3}, {}}}}});
    // Mark-to-mark format 1 has the same binary layout as mark-to-base, so the same builder
    // serves; lookup type 6 below is what makes it mark-to-mark.
    const Chunk markMark = markBasePos(1, {{20, 0, {1, 0, 50}}}, {{21, {{1, 7, 8}}}});
    return layoutTable({{3, 0, {cursive}}, {4, 0, {markBase}}, {5, 0, {markLig}}, {6, 0, {markMark}}});
}

} // namespace

TEST(GposAttachNodes, CursiveRowsShowTheAnchorsTheGlyphHas)
{
    LayoutFont font({{"GPOS", attachmentGpos()}});
    QZEBffNode* root = font.file.get();
    auto* list = qobject_cast<QZEBffList*>(root->findNode(kCursive.c_str()));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 3u);

    // The children of a list belong to its selected row, so a row has to be selected before its
    // children are compared.
    ASSERT_TRUE(list->selectElement(0));
    EXPECT_EQ(children(list), (QStringList{"EntryAnchor", "GID"}));
    // Kept to check below that moving to row 1 reuses this node rather than making another.
    QZEBffNode* entry = list->findNode("EntryAnchor");
    EXPECT_EQ(intAt(list, "EntryAnchor/XCoord"), 100);
    // Glyph 10's entry anchor is format 1, which has no contour point; the node shows 65535 for
    // that.
    EXPECT_EQ(intAt(list, "EntryAnchor/AnchPnt"), 65535);

    ASSERT_TRUE(list->selectElement(1));
    EXPECT_EQ(children(list), (QStringList{"EntryAnchor", "ExitAnchor", "GID"}));
    EXPECT_EQ(list->findNode("EntryAnchor"), entry);
    EXPECT_EQ(children(entry), (QStringList{"AnchorFormat", "XCoord", "YCoord", "AnchPnt"}));
    EXPECT_EQ(intAt(list, "EntryAnchor/AnchorFormat"), 2);
    EXPECT_EQ(intAt(list, "EntryAnchor/AnchPnt"), 7);
    QZEBffNode* exit = list->findNode("ExitAnchor");
    ASSERT_NE(exit, nullptr);
    // The exit anchor is format 3, so the two device tables appear between YCoord and AnchPnt. The
    // format 2 entry anchor of the same row has neither.
    EXPECT_EQ(children(exit), (QStringList{"AnchorFormat", "XCoord", "YCoord", "XDevTab", "YDevTab", "AnchPnt"}));
    // Device table: sizes 11 to 13, deltas sign-extended.
    auto* device = qobject_cast<QZEBffList*>(exit->findNode("XDevTab"));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->count(), 3u);
    const int deltas[] = {1, 0, -1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(intAt(exit, "XDevTab#" + std::to_string(i) + "/Size"), 11 + i);
        EXPECT_EQ(intAt(exit, "XDevTab#" + std::to_string(i) + "/DeltaValue"), deltas[i]);
    }
    EXPECT_EQ(intAt(exit, "YDevTab#0/DeltaValue"), -2);

    // Coming from a row with both anchors, the nodes of both must go again, which leaves only the
    // glyph.
    ASSERT_TRUE(list->selectElement(2));
    EXPECT_EQ(children(list), (QStringList{"GID"}));
}

TEST(GposAttachNodes, MarkRowsCarryDeviceTablesOnlyForFormat3Anchors)
{
    LayoutFont font({{"GPOS", attachmentGpos()}});
    QZEBffNode* root = font.file.get();
    auto* marks = qobject_cast<QZEBffList*>(root->findNode((kMarkBase + "MarkArray").c_str()));
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->count(), 3u);
    struct Row {
        int gid, cls, x, y, point;
        bool devices;
    };
    // The expected values follow kMarks, with 65535 where the anchor has no contour point. The
    // fourth entry repeats the first, because the device tables must come back after two rows
    // without them.
    const Row rows[] = {{20, 0, 1, 2, 65535, true}, {21, 1, 3, 4, 65535, false}, {22, 2, 5, 6, 9, false},
                        {20, 0, 1, 2, 65535, true}};
    for (int i = 0; i < 4; ++i) {
        const Row& r = rows[i];
        // The remainder turns i = 3 into row 0, so the list is walked 0, 1, 2, 0.
        ASSERT_TRUE(marks->selectElement(unsigned(i % 3)));
        EXPECT_EQ(intAt(marks, "GID"), r.gid);
        EXPECT_EQ(intAt(marks, "Class"), r.cls);
        EXPECT_EQ(intAt(marks, "XCoord"), r.x);
        EXPECT_EQ(intAt(marks, "YCoord"), r.y);
        EXPECT_EQ(intAt(marks, "AnchPnt"), r.point);
        // The cast gives null both for a missing node and for a node of another class, so one
        // comparison covers presence and type.
        EXPECT_EQ(qobject_cast<QZEBffLayoutDeviceTable*>(marks->findNode("XDevTab")) != nullptr, r.devices) << i;
        EXPECT_EQ(qobject_cast<QZEBffLayoutDeviceTable*>(marks->findNode("YDevTab")) != nullptr, r.devices) << i;
    }
}

TEST(GposAttachNodes, AnchorListsHaveOneRowPerMarkClassOrPerAnchorOfAComponent)
{
    LayoutFont font({{"GPOS", attachmentGpos()}});
    QZEBffNode* root = font.file.get();
    // Mark-to-base: three rows per base, a missing anchor as zeros.
    EXPECT_NE(root->findNode((kMarkBase + "BaseArray#0/BaseAnchor").c_str()), nullptr);
    auto* anchors = qobject_cast<QZEBffList*>(root->findNode((kMarkBase + "BaseArray#0/BaseAnchor").c_str()));
    ASSERT_NE(anchors, nullptr);
    // The count is the number of mark classes, 3, and not the number of anchors present, which is
    // 2 for base 30.
    EXPECT_EQ(anchors->count(), 3u);
    EXPECT_EQ(intAt(root, kMarkBase + "BaseArray#0/BaseAnchor#1/Class"), 1);
    EXPECT_EQ(intAt(root, kMarkBase + "BaseArray#0/BaseAnchor#1/XCoord"), 0);
    EXPECT_EQ(intAt(root, kMarkBase + "BaseArray#0/BaseAnchor#2/AnchPnt"), 4);
    EXPECT_EQ(intAt(root, kMarkBase + "BaseArray#1/BaseAnchor#2/YCoord"), 19);

    // Mark-to-ligature: a component lists only the classes it has anchors for.
    EXPECT_EQ(intAt(root, kMarkLig + "LigatureArray#0/GID"), 40);
    auto* components = qobject_cast<QZEBffList*>(root->findNode((kMarkLig + "LigatureArray#0/Component").c_str()));
    ASSERT_NE(components, nullptr);
    EXPECT_EQ(components->count(), 2u);
    auto* ligAnchors =
        qobject_cast<QZEBffList*>(root->findNode((kMarkLig + "LigatureArray#0/Component#0/LigatureAnchor").c_str()));
    ASSERT_NE(ligAnchors, nullptr);
    // Of the three class slots in component 0 the middle one is empty, so two rows remain and the
    // row number is no longer the class: row 1 is class 2, as checked next.
    EXPECT_EQ(ligAnchors->count(), 2u);
    EXPECT_EQ(intAt(root, kMarkLig + "LigatureArray#0/Component#0/LigatureAnchor#1/Class"), 2);
    // Component 1 has its only anchor in the second slot, so its row 0 shows class 1.
    EXPECT_EQ(intAt(root, kMarkLig + "LigatureArray#0/Component#1/LigatureAnchor#0/Class"), 1);
    EXPECT_EQ(intAt(root, kMarkLig + "MarkArray#2/AnchPnt"), 9);

    // Mark-to-mark: the lists and anchors under their own names.
    EXPECT_EQ(intAt(root, kMarkMark + "Mark1Array#0/YCoord"), 50);
    EXPECT_EQ(intAt(root, kMarkMark + "Mark2Array#0/Mark2Anchor#0/XCoord"), 7);
    // The names used by mark-to-base must not be found here, although both kinds of subtable come
    // from the same builder.
    EXPECT_EQ(root->findNode((kMarkMark + "Mark2Array#0/BaseAnchor").c_str()), nullptr);
    EXPECT_EQ(root->findNode((kMarkMark + "MarkArray").c_str()), nullptr);
}

TEST(GposAttachNodes, EditedCoordinatesAreSavedAndTheRestStaysAsRead)
{
    LayoutFont font({{"GPOS", attachmentGpos()}});
    QZEBffNode* root = font.file.get();
    struct Edit {
        std::string path;
        int value;
    };
    // The edits reach every kind of attachment list, and the negative values check that signed
    // coordinates survive saving. None of the paths is the absent class 1 anchor of base 30, which
    // refuses coordinates.
    const Edit edits[] = {
        {kCursive + "#1/EntryAnchor/XCoord", -15},
        {kCursive + "#1/ExitAnchor/YCoord", 444},
        {kMarkBase + "MarkArray#1/XCoord", 33},
        {kMarkBase + "BaseArray#0/BaseAnchor#2/YCoord", -130},
        {kMarkLig + "LigatureArray#0/Component#0/LigatureAnchor#1/XCoord", 222},
        {kMarkLig + "MarkArray#0/YCoord", -2000},
        {kMarkMark + "Mark2Array#0/Mark2Anchor#0/XCoord", 70},
    };
    // All edits are made before the single store, so an edit must already be in the subtable by
    // the time its list moves on or another lookup is shown.
    for (const Edit& e : edits)
        ASSERT_TRUE(QZEBff::setIntegerAt(root, e.path.c_str(), e.value)) << e.path;
    font.file->store();

    // The values are read from a newly opened file, so they can only come from what was saved and
    // not from nodes still in memory.
    auto reopened = fontfile_test::open(font.path);
    ASSERT_NE(reopened, nullptr);
    QZEBffNode* again = reopened.get();
    for (const Edit& e : edits)
        EXPECT_EQ(intAt(again, e.path), e.value) << e.path;
    // Formats, contour points, device tables and untouched anchors as read.
    EXPECT_EQ(intAt(again, kCursive + "#1/EntryAnchor/AnchorFormat"), 2);
    EXPECT_EQ(intAt(again, kCursive + "#1/EntryAnchor/AnchPnt"), 7);
    EXPECT_EQ(intAt(again, kCursive + "#1/ExitAnchor/XDevTab#2/DeltaValue"), -1);
    EXPECT_EQ(intAt(again, kMarkBase + "BaseArray#0/BaseAnchor#2/AnchPnt"), 4);
    // Only YCoord of this anchor was edited; its x of 12 must not be lost when the row is written
    // back.
    EXPECT_EQ(intAt(again, kMarkBase + "BaseArray#0/BaseAnchor#2/XCoord"), 12);
    // An absent anchor still reads as zeros after saving, even though the row after it was edited.
    EXPECT_EQ(intAt(again, kMarkBase + "BaseArray#0/BaseAnchor#1/XCoord"), 0);
    EXPECT_EQ(intAt(again, kMarkLig + "LigatureArray#0/Component#0/LigatureAnchor#0/XCoord"), 1);
    EXPECT_EQ(intAt(again, kMarkLig + "LigatureArray#0/Component#1/LigatureAnchor#0/XCoord"), 3);
    EXPECT_EQ(intAt(again, kMarkBase + "MarkArray#0/XDevTab#0/DeltaValue"), 1);
    // The mark list of the mark-to-base lookup is its own: the ligature
    // lookup's mark edit did not reach it.
    EXPECT_EQ(intAt(again, kMarkBase + "MarkArray#0/YCoord"), 2);
}

TEST(GposAttachNodes, AnAbsentAnchorRefusesCoordinatesAndLeavesTheFileUnchanged)
{
    LayoutFont font({{"GPOS", attachmentGpos()}});
    QZEBffNode* root = font.file.get();
    // Class 1 of base 30 has no anchor (a null offset, shown as format 0).
    const std::string absent = kMarkBase + "BaseArray#0/BaseAnchor#1/";
    // The capture has to exist before the refused edits, since it is searched for their warnings.
    MessageCapture messages;
    for (const char* column : {"XCoord", "YCoord"}) {
        SCOPED_TRACE(column);
        EXPECT_FALSE(QZEBff::setIntegerAt(root, (absent + column).c_str(), 77));
        // The refused 77 must not linger in the node either, so the value is read again at once.
        EXPECT_EQ(intAt(root, absent + column), 0);
        EXPECT_TRUE(messages.contains(QStringLiteral("[WARNING] Node \"%1\" refused: the anchor is absent, so it has "
                                                     "no coordinates to set.")
                                          .arg(QString::fromStdString(absent + column))))
            << messages.lines().join('\n').toStdString();
    }
    EXPECT_FALSE(font.file->changedFlag) << "a refused edit is no change";
    // The present anchor beside it still takes an edit, which is saved.
    ASSERT_TRUE(QZEBff::setIntegerAt(root, (kMarkBase + "BaseArray#0/BaseAnchor#2/XCoord").c_str(), -40));
    // Checked before the store, so that the flag is seen as the accepted edit leaves it.
    EXPECT_TRUE(font.file->changedFlag);
    // Going back from the edited row 2 to row 1 must show zeros, not the -40 just set through the
    // same list.
    EXPECT_EQ(intAt(root, absent + "XCoord"), 0);
    font.file->store();
    EXPECT_EQ(font.file->lastWriteStatus(), 0);
    auto reopened = fontfile_test::open(font.path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(intAt(reopened.get(), kMarkBase + "BaseArray#0/BaseAnchor#2/XCoord"), -40);
    EXPECT_EQ(intAt(reopened.get(), absent + "XCoord"), 0);
}

TEST(GposAttachNodes, UnboundNodesHaveNoChildrenOrRows)
{
    // The null first argument means no subtable is bound. Asking for children and storing must
    // both cope with that, since there is nothing to read from or write to.
    QZEBffGPOSLut4Struct markBase(nullptr, nullptr, 0);
    EXPECT_TRUE(children(&markBase).isEmpty());
    markBase.store();
    QZEBffGPOSLut5Struct markLig(nullptr, nullptr, 0);
    EXPECT_TRUE(children(&markLig).isEmpty());
    QZEBffGPOSAnchorStruct anchor(nullptr, nullptr, "EntryAnchor", 0);
    EXPECT_TRUE(children(&anchor).isEmpty());
    anchor.store();
    QZEBffGPOSMarkArray marks(nullptr, nullptr, "MarkArray", 0);
    // An unbound list reports no rows, and the store that follows has no current row to write
    // back.
    EXPECT_EQ(marks.count(), 0u);
    marks.store();
}

namespace {

QZEBffValue* valueNode(QZEBffNode* root, const std::string& path)
{
    // The cast is null when the path leads nowhere or to a node that holds no value; either way
    // the failure is recorded here with the path.
    auto* value = qobject_cast<QZEBffValue*>(root->findNode(path.c_str()));
    EXPECT_NE(value, nullptr) << path;
    return value;
}

bool writable(QZEBffNode* root, const std::string& path)
{
    QZEBffValue* value = valueNode(root, path);
    // The null check matters because valueNode() reports a failure but still returns. A missing
    // node then counts as not writable, and the recorded failure keeps an expected false from
    // hiding it.
    return value && (value->access() & QZEBffNode::AccessWrite);
}

} // namespace

TEST(GposAttachNodes, CoordinatesOfAbsentAnchorsAreReadOnly)
{
    LayoutFont font({{"GPOS", attachmentGpos()}});
    QZEBffNode* root = font.file.get();
    // Base 30 has anchors for mark classes 0 and 2 and none for class 1;
    // the same list node shows all three rows in turn.
    for (int row : {0, 1, 2, 1, 0}) {
        SCOPED_TRACE(row);
        const std::string anchor = kMarkBase + "BaseArray#0/BaseAnchor#" + std::to_string(row);
        EXPECT_EQ(writable(root, anchor + "/XCoord"), row != 1);
        EXPECT_EQ(writable(root, anchor + "/YCoord"), row != 1);
        // The class follows from the row's position, so it stays read-only even where the anchor
        // is present.
        EXPECT_FALSE(writable(root, anchor + "/Class"));
    }
    EXPECT_TRUE(writable(root, kMarkBase + "MarkArray#2/XCoord"));
}

TEST(GposAttachNodes, DeviceTablesLetGoOfTheRowsTheirOwnerFrees)
{
    // Two mark-to-base subtables of one lookup, the first with anchors of
    // format 3; the second rebinds the same nodes and frees the first's rows.
    const Chunk first = markBasePos(1, {{20, 0, {3, 1, 2}}}, {{30, {{3, 5, 6}}}});
    // Both anchors here are format 1, so no device table of this subtable can take the place of
    // those from the first.
    const Chunk second = markBasePos(1, {{21, 0, {1, 7, 8}}}, {{31, {{1, 9, 9}}}});
    LayoutFont font({{"GPOS", layoutTable({{4, 0, {first, second}}})}});
    QZEBffNode* root = font.file.get();
    const std::string a = "/OTF/GPOS/LookupList#0/SubTable#0/Positioning/";
    const std::string b = "/OTF/GPOS/LookupList#0/SubTable#1/Positioning/";
    // Reading these values loads the rows of the first subtable and creates the device table nodes
    // that the pointers below take hold of.
    EXPECT_EQ(intAt(root, a + "MarkArray#0/XDevTab#0/DeltaValue"), 1);
    EXPECT_EQ(intAt(root, a + "BaseArray#0/BaseAnchor#0/YDevTab#0/DeltaValue"), -2);
    // QPointer turns null when its object is deleted, so the test can tell whether rebinding
    // removed the node without touching freed memory.
    QPointer<QZEBffLayoutDeviceTable> markDevice =
        qobject_cast<QZEBffLayoutDeviceTable*>(root->findNode((a + "MarkArray#0/XDevTab").c_str()));
    QPointer<QZEBffLayoutDeviceTable> baseDevice =
        qobject_cast<QZEBffLayoutDeviceTable*>(root->findNode((a + "BaseArray#0/BaseAnchor#0/YDevTab").c_str()));
    ASSERT_FALSE(markDevice.isNull());
    ASSERT_FALSE(baseDevice.isNull());

    // The lists rebound to the second subtable, before any of its rows is
    // loaded: the device tables still exist and show nothing.
    ASSERT_NE(root->findNode((b + "MarkArray").c_str()), nullptr);
    ASSERT_NE(root->findNode((b + "BaseArray").c_str()), nullptr);
    for (QZEBffLayoutDeviceTable* device : {markDevice.data(), baseDevice.data()}) {
        // A node already deleted has nothing left to check, so both outcomes are accepted; one
        // that survives must be empty.
        if (!device)
            continue;
        EXPECT_EQ(device->count(), 0u) << device->nodePath().constData();
        EXPECT_FALSE(device->selectElement(0));
        // With its rows gone, a store must write nothing back through the old row.
        device->store();
    }
    EXPECT_EQ(intAt(root, b + "MarkArray#0/XCoord"), 7);
    EXPECT_EQ(root->findNode((b + "MarkArray#0/XDevTab").c_str()), nullptr);
}

namespace {

// Three rows in each attachment list, every anchor of format 1.
std::vector<uint8_t> threeRowsGpos()
{
    // The x coordinate differs from row to row, 100, 101 and 102 here, so a row written to the
    // wrong place would change a value.
    const Chunk cursive = cursivePos({{10, {1, 100, 0}, {}}, {11, {1, 101, 0}, {}}, {12, {1, 102, 0}, {}}});
    const Chunk markBase = markBasePos(1, {{20, 0, {1, 1, 0}}, {21, 0, {1, 2, 0}}, {22, 0, {1, 3, 0}}},
                                       {{30, {{1, 10, 0}}}, {31, {{1, 11, 0}}}, {32, {{1, 12, 0}}}});
    const Chunk markLig =
        markLigPos(1, {{20, 0, {1, 1, 0}}}, {{40, {{{1, 20, 0}}}}, {41, {{{1, 21, 0}}}}, {42, {{{1, 22, 0}}}}});
    return layoutTable({{3, 0, {cursive}}, {4, 0, {markBase}}, {5, 0, {markLig}}});
}

} // namespace

// Moving from row to row writes back the row left, not the whole subtable:
// an anchor of a row not visited that changes in the subtable meanwhile
// stays as it is.
TEST(GposAttachNodes, MovingBetweenRowsWritesBackOnlyTheRowLeft)
{
    LayoutFont font({{"GPOS", threeRowsGpos()}});
    QZEBffNode* root = font.file.get();
    // Pairs a list with a function that digs the anchor of its third row out of the decoded
    // subtable. The cast in each function must match the lookup type at its path, since the
    // subtable arrives as an untyped pointer.
    struct Case {
        std::string list;
        // The functions below name a reference as their return type; without it a lambda would
        // return a copy, and the 999 would never reach the subtable.
        std::function<AnchorTable&(void* subtable)> anchorOfRow2;
    };
    const Case cases[] = {
        {"/OTF/GPOS/LookupList#0/SubTable#0/Positioning",
         [](void* s) -> AnchorTable& { return static_cast<CursivePosFormat1Subtable*>(s)->EntryExitRecords[2].EntryAnchor; }},
        {"/OTF/GPOS/LookupList#1/SubTable#0/Positioning/MarkArray",
         [](void* s) -> AnchorTable& { return static_cast<MarkBasePosFormat1Subtable*>(s)->MAT.MarkRecords[2].MarkAnchor; }},
        {"/OTF/GPOS/LookupList#1/SubTable#0/Positioning/BaseArray",
         [](void* s) -> AnchorTable& { return static_cast<MarkBasePosFormat1Subtable*>(s)->BAT.BaseRecords[2][0].BaseAnchor; }},
        {"/OTF/GPOS/LookupList#2/SubTable#0/Positioning/LigatureArray",
         [](void* s) -> AnchorTable& {
             return static_cast<MarkLigPosFormat1Subtable*>(s)->LArrT.LigatureAttaches[2].ComponentRecords[0].LigatureAnchors[0];
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        auto* list = qobject_cast<QZEBffOTFTabList*>(root->findNode(c.list.c_str()));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 3u);
        // Row 0 is selected first so that the next move has a row to leave and write back.
        ASSERT_TRUE(list->selectElement(0));
        AnchorTable& untouched = c.anchorOfRow2(list->intern());
        // Set directly in the subtable, behind the nodes' back. If every row were written back,
        // the value read earlier, 102 in the cursive list, would replace the 999.
        untouched.XCoordinate = 999;
        ASSERT_TRUE(list->selectElement(1));
        // Row 1 is now current, so the explicit store has to keep to one row just as the move did.
        list->store();
        EXPECT_EQ(untouched.XCoordinate, 999);
    }
}

namespace {

// A cursive list that counts how often its owner binds it; its own
// constructor's binding is not counted.
class CountingCursiveList : public QZEBffGPOSLut3List
{
public:
    using QZEBffGPOSLut3List::QZEBffGPOSLut3List;
    // Static because the node is created inside the registered function, where the test has no
    // hold on the object.
    static inline int binds = 0;
    // While the base class constructor runs, a virtual call reaches the base version and not this
    // override, so only later bindings are counted.
    void setIntern(void* subtable) override
    {
        ++binds;
        QZEBffGPOSLut3List::setIntern(subtable);
    }
};

} // namespace

// A subtable's element node is built bound to its subtable; it is bound again
// only when another subtable of its kind is shown, so its rows are built once
// each time.
TEST(GposAttachNodes, ElementNodeIsBoundOncePerSubtable)
{
    // The first subtable has only an entry anchor and the second only an exit anchor, so a list
    // still showing the other subtable would lack the path read below.
    const Chunk a = cursivePos({{10, {1, 100, 200}, {}}});
    const Chunk b = cursivePos({{11, {}, {1, 300, 400}}});
    LayoutFont font({{"GPOS", layoutTable({{3, 0, {a, b}}})}});
    // Replaces the node class for cursive subtables, lookup type 3 and format 1. This has to
    // happen before the first path below is looked up, as that is when the element node is made.
    QZEBffLayoutSubtableList::registerElementClass(true, 3, 1, [](void* record, QZEBffNode* parent, const char*) {
        return static_cast<QZEBffNode*>(
            new CountingCursiveList(static_cast<CursivePosFormat1Subtable*>(record), parent, 0));
    });
    CountingCursiveList::binds = 0;
    QZEBffNode* root = font.file.get();
    const std::string lookup = "/OTF/GPOS/LookupList#0/SubTable#";
    EXPECT_EQ(intAt(root, lookup + "0/Positioning#0/EntryAnchor/XCoord"), 100);
    // Zero, because the first subtable was passed to the constructor and needs no second binding.
    EXPECT_EQ(CountingCursiveList::binds, 0);
    EXPECT_EQ(intAt(root, lookup + "1/Positioning#0/ExitAnchor/XCoord"), 300);
    // The same node moves to the second subtable with exactly one binding, however many steps the
    // path takes.
    EXPECT_EQ(CountingCursiveList::binds, 1);
    EXPECT_EQ(intAt(root, lookup + "0/Positioning#0/GID"), 10);
    // Returning to the first subtable is a change again, so the count rises by one more.
    EXPECT_EQ(CountingCursiveList::binds, 2);
    // Registers the usual node classes again, so that tests run later do not get the counting
    // list.
    registerLayoutTableNodes();
}
