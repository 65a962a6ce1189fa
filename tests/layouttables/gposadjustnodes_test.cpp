// The single and pair adjustment nodes: their columns follow the
// ValueFormats, their rows the subtable, and edited placements and advances
// go back into the subtable's value records, through a save and reopen.
#include "gpos_fixtures.h"
#include "layout_fixtures.h"

#include "datatree/QZEBff.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffValue.h"
#include "layouttables/QZEBffGPOSLut1GIDValueList.h"
#include "layouttables/QZEBffGPOSLut1Struct.h"
#include "layouttables/QZEBffGPOSLut2Fmt1PairList.h"
#include "layouttables/QZEBffGPOSLut2Fmt2PairList.h"
#include "layouttables/QZEBffGPOSLut2Fmt2Struct.h"
#include "layouttables/QZEBffLayoutTableNode.h"
#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_layout.h"

#include "datatree/QZEBffFile.h"

#include <algorithm>

using namespace layout_test;
using namespace gpos_test;

namespace {

// Reads and edits GPOS adjustment subtables through node paths and checks where the values end up.
// A typical test builds a font from bytes, reads rows, sets some with setIntegerAt, saves and
// reads again from the reopened file. Most paths hang off this prefix, the first subtable of the
// first lookup; its closing slash lets a child name follow directly. Further tests call store()
// themselves and look at the decoded or hand-made record, rebind one list to a second subtable, or
// bind nodes to no record at all.
const std::string kSub = "/OTF/GPOS/LookupList#0/SubTable#0/Positioning/";

int intAt(QZEBffNode* root, const std::string& path)
{
    bool ok = false;
    const int v = QZEBff::integerAt(root, path.c_str(), &ok);
    EXPECT_TRUE(ok) << path;
    return v;
}

QZEBffValue* valueAt(QZEBffNode* root, const std::string& path)
{
    return qobject_cast<QZEBffValue*>(root->findNode(path.c_str()));
}

// The value children of a list node, sorted: a list keeps no child order,
// its element names give the column order.
QStringList columns(QZEBffNode* list)
{
    QStringList names;
    for (QZEBffNode* child : list->childNames(QZEBffNode::ChildrenAlways))
        names << QString::fromLatin1(child->name());
    names.sort();
    return names;
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// Saves the font and opens the saved file again.
std::unique_ptr<QZEBffOTF> saveAndReopen(LayoutFont& font)
{
    // The second file object decodes the saved bytes, so checks on it cannot be satisfied by
    // values still held in the first tree.
    font.file->store();
    return fontfile_test::open(font.path);
}

} // namespace

TEST(GposAdjustNodes, ColumnsFollowTheValueFormats)
{
    struct Case {
        // vf1 shapes the single subtable and the first glyph of the pair, vf2 the second glyph of
        // the pair. The name lists are in column order.
        uint16_t vf1, vf2;
        QStringList single, pair;
    };
    // Bit n of the format selects field n: 0x0011 has bits 0 and 4 and gives XPlc and XPlcDev. A
    // zero format leaves just the glyph column, as with GID2 in the second case.
    const Case cases[] = {
        {0, 0x0004, {"GID"}, {"GID1", "GID2", "XAdv2"}},
        {0x0011, 0, {"GID", "XPlc", "XPlcDev"}, {"GID1", "XPlc1", "XPlcDev1", "GID2"}},
        {0x00FF, 0x0001,
         {"GID", "XPlc", "YPlc", "XAdv", "YAdv", "XPlcDev", "YPlcDev", "XAdvDev", "YAdvDev"},
         {"GID1", "XPlc1", "YPlc1", "XAdv1", "YAdv1", "XPlcDev1", "YPlcDev1", "XAdvDev1", "YAdvDev1", "GID2", "XPlc2"}},
        // Bits above 0x0080 select nothing.
        {0x0F01, 0xF000, {"GID", "XPlc"}, {"GID1", "XPlc1", "GID2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vf1);
        // The last four fields are offsets to device tables, so they stay 0 for none even where
        // the format includes them.
        const Value v{1, 2, 3, 4, 0, 0, 0, 0};
        // Two lookups, type 1 and type 2, so the pair list further down is found under
        // LookupList#1.
        LayoutFont font({{"GPOS", layoutTable({{1, 0, {singlePos2({5}, c.vf1, {v})}},
                                               {2, 0, {pairPos1(c.vf1, c.vf2, {{5, {{6, v, v}}}})}}})}});
        QZEBffNode* root = font.file.get();
        auto* values = qobject_cast<QZEBffList*>(root->findNode((kSub + "GIDValues").c_str()));
        ASSERT_NE(values, nullptr);
        EXPECT_EQ(columns(values), sorted(c.single));
        QStringList elementNames;
        for (const QByteArray& name : values->elementNameList)
            elementNames << QString::fromLatin1(name);
        // Compared unsorted: this checks the column order, while the sorted comparison above
        // checks which children exist.
        EXPECT_EQ(elementNames, c.single);
        auto* pairs = qobject_cast<QZEBffList*>(
            root->findNode("/OTF/GPOS/LookupList#1/SubTable#0/Positioning/GIDPairValues"));
        ASSERT_NE(pairs, nullptr);
        EXPECT_EQ(columns(pairs), sorted(c.pair));
        QStringList pairNames;
        for (const QByteArray& name : qobject_cast<QZEBffList*>(pairs)->elementNameList)
            pairNames << QString::fromLatin1(name);
        EXPECT_EQ(pairNames, c.pair);
    }
}

TEST(GposAdjustNodes, SingleFormat1SharesOneValueRecordEditedInRowZero)
{
    const std::vector<uint16_t> glyphs{3, 4, 5, 6, 7};
    // Format 0x0005 picks fields 0 and 2, so the one value record holds XPlc -20 and XAdv 40 for
    // all five glyphs.
    LayoutFont font({{"GPOS", layoutTable({{1, 0, {singlePos1(glyphs, 0x0005, {-20, 0, 40, 0, 0, 0, 0, 0})}}})}});
    QZEBffNode* root = font.file.get();
    EXPECT_EQ(intAt(root, kSub + "CoverageFormat"), 1);
    EXPECT_EQ(intAt(root, kSub + "ValueFormat"), 5);
    EXPECT_EQ(intAt(root, kSub + "GIDValueCount"), 5);
    for (int i = 0; i < 5; ++i) {
        const std::string row = kSub + "GIDValues#" + std::to_string(i) + "/";
        EXPECT_EQ(intAt(root, row + "GID"), glyphs[i]);
        // A negative placement reads as negative, not as its 16-bit pattern.
        EXPECT_EQ(intAt(root, row + "XPlc"), -20);
        EXPECT_EQ(intAt(root, row + "XAdv"), 40);
        QZEBffValue* xAdv = valueAt(root, row + "XAdv");
        ASSERT_NE(xAdv, nullptr);
        // One record backs all the rows, so only row 0 takes edits (mask 2) and the others are
        // read-only (mask 1).
        EXPECT_EQ(xAdv->accessMask(), i == 0 ? 2 : 1) << i;
    }

    QList<QByteArray> notices;
    // Connected after the reads above, so the list gathers notices from here on. The path is
    // copied into a QByteArray and does not depend on the pointer once the slot returns.
    QObject::connect(font.file.get(), qOverload<const char*>(&QZEBffFile::formatChanged),
                     [&](const char* path) { notices << QByteArray(path); });
    ASSERT_TRUE(QZEBff::setIntegerAt(root, (kSub + "GIDValues#0/XAdv").c_str(), 55));
    // The change notice names the whole row list: every row shows the new
    // shared value at once.
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_TRUE(notices.last().endsWith("Positioning/GIDValues")) << notices.last().constData();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(intAt(root, kSub + "GIDValues#" + std::to_string(i) + "/XAdv"), 55) << i;

    auto reopened = saveAndReopen(font);
    ASSERT_NE(reopened, nullptr);
    // Row 4 was not the row edited; it shows 55 because the shared record was saved, and XPlc
    // shows that the neighbouring field was left alone.
    EXPECT_EQ(intAt(reopened.get(), kSub + "GIDValues#4/XAdv"), 55);
    EXPECT_EQ(intAt(reopened.get(), kSub + "GIDValues#4/XPlc"), -20);
}

TEST(GposAdjustNodes, SingleFormat2EditsEachRowAndShowsDeviceOffsetsReadOnly)
{
    // Under format 0x0011 each record is a placement and a device offset, here 0. The three
    // placements differ so that a value written to the wrong row would show.
    const std::vector<Value> values{{10, 0, 0, 0, 0, 0, 0, 0}, {-11, 0, 0, 0, 0, 0, 0, 0}, {12, 0, 0, 0, 0, 0, 0, 0}};
    LayoutFont font({{"GPOS", layoutTable({{1, 0, {singlePos2({8, 9, 10}, 0x0011, values)}}})}});
    QZEBffNode* root = font.file.get();
    EXPECT_EQ(intAt(root, kSub + "GIDValueCount"), 3);
    QZEBffValue* device = valueAt(root, kSub + "GIDValues#1/XPlcDev");
    ASSERT_NE(device, nullptr);
    // XPlcDev holds an offset, not a distance, so it is shown in hex and cannot be edited.
    EXPECT_TRUE(device->isHex());
    EXPECT_EQ(device->accessMask(), 1);
    // Unlike format 1, a row past the first is writable, since each glyph has its own record.
    EXPECT_EQ(valueAt(root, kSub + "GIDValues#2/XPlc")->accessMask(), 2);
    // -300 does not fit in one byte, so a store of the low byte alone would read back differently.
    ASSERT_TRUE(QZEBff::setIntegerAt(root, (kSub + "GIDValues#2/XPlc").c_str(), -300));

    auto reopened = saveAndReopen(font);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(intAt(reopened.get(), kSub + "GIDValues#0/XPlc"), 10);
    EXPECT_EQ(intAt(reopened.get(), kSub + "GIDValues#1/XPlc"), -11);
    EXPECT_EQ(intAt(reopened.get(), kSub + "GIDValues#2/XPlc"), -300);
}

TEST(GposAdjustNodes, GlyphPairsAreEditedPairByPair)
{
    const Value none{};
    // The rows run through the sets in order: glyph 4 gives rows 0 and 1, glyph 6 gives row 2.
    // Glyph 7 is second in both sets, so rows 0 and 2 differ by their first glyph.
    const std::vector<PairSet> sets{{4, {{7, {0, 0, -5, 0}, none}, {9, {0, 0, -6, 0}, none}}},
                                    {6, {{7, {0, 0, -7, 0}, none}}}};
    LayoutFont font({{"GPOS", layoutTable({{2, 0, {pairPos1(0x0004, 0, sets)}}})}});
    QZEBffNode* root = font.file.get();
    // Counts pairs, not sets: 2 + 1.
    EXPECT_EQ(intAt(root, kSub + "GIDPairCount"), 3);
    EXPECT_EQ(valueAt(root, kSub + "GIDPairCount")->valueType(), 17);
    EXPECT_EQ(intAt(root, kSub + "GIDPairValues#2/GID1"), 6);
    EXPECT_EQ(intAt(root, kSub + "GIDPairValues#2/GID2"), 7);
    EXPECT_EQ(intAt(root, kSub + "GIDPairValues#1/XAdv1"), -6);
    // Unloaded, the list makes its columns again for the next row.
    root->findNode((kSub + "GIDPairValues").c_str())->unload();
    EXPECT_EQ(intAt(root, kSub + "GIDPairValues#0/XAdv1"), -5);
    // One edit in each set, with row 0 left alone to show that a neighbour in the same set keeps
    // its value.
    ASSERT_TRUE(QZEBff::setIntegerAt(root, (kSub + "GIDPairValues#1/XAdv1").c_str(), -60));
    ASSERT_TRUE(QZEBff::setIntegerAt(root, (kSub + "GIDPairValues#2/XAdv1").c_str(), 70));

    auto reopened = saveAndReopen(font);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(intAt(reopened.get(), kSub + "GIDPairValues#0/XAdv1"), -5);
    EXPECT_EQ(intAt(reopened.get(), kSub + "GIDPairValues#1/XAdv1"), -60);
    EXPECT_EQ(intAt(reopened.get(), kSub + "GIDPairValues#2/XAdv1"), 70);
}

TEST(GposAdjustNodes, ClassPairsListEveryClassPairAndWriteBackToTheirRecord)
{
    // Class1Count 3, Class2Count 4: row r is class pair (r / 4, r % 4).
    std::vector<std::pair<Value, Value>> values;
    // Row i carries -i as its first advance and i as its second placement, so a value read back
    // tells which record it came from.
    for (int i = 0; i < 12; ++i)
        values.push_back({Value{0, 0, int16_t(-i), 0}, Value{int16_t(i), 0, 0, 0}});
    // Glyph 10 is class 1 and glyphs 11 and 12 are class 2. The class counts of 3 and 4 include
    // class 0, which no range names.
    const Chunk subtable = pairPos2(0x0004, 0x0001, {10, 11, 12}, {{10, 10, 1}, {11, 12, 2}},
                                    {{20, 21, 1}, {22, 22, 2}, {23, 25, 3}}, 3, 4, values);
    LayoutFont font({{"GPOS", layoutTable({{2, 0, {subtable}}})}});
    QZEBffNode* root = font.file.get();
    EXPECT_EQ(intAt(root, kSub + "ClassPairCount"), 12);
    EXPECT_EQ(intAt(root, kSub + "Class1Count"), 3);
    EXPECT_EQ(intAt(root, kSub + "Class2Count"), 4);
    EXPECT_EQ(intAt(root, kSub + "ClassFormat1"), 2);
    EXPECT_EQ(intAt(root, kSub + "Coverage#2/GID"), 12);
    // Class lists: class 2 of the second definition is glyph 22; class 0
    // holds the glyphs no class names.
    EXPECT_EQ(intAt(root, kSub + "ClassDef2#2/ClassGIDList#0/GID"), 22);
    // Class 2 holds glyphs 11 and 12, so its entry 1 is glyph 12.
    EXPECT_EQ(intAt(root, kSub + "ClassDef1#2/ClassGIDList#1/GID"), 12);
    // Row 5 is class pair (5 / 4, 5 % 4) = (1, 1).
    EXPECT_EQ(intAt(root, kSub + "ClassPairValues#5/Class1"), 1);
    EXPECT_EQ(intAt(root, kSub + "ClassPairValues#5/Class2"), 1);
    EXPECT_EQ(intAt(root, kSub + "ClassPairValues#5/XAdv1"), -5);
    EXPECT_EQ(intAt(root, kSub + "ClassPairValues#5/XPlc2"), 5);
    ASSERT_TRUE(QZEBff::setIntegerAt(root, (kSub + "ClassPairValues#5/XAdv1").c_str(), -500));
    // Row 11 is class pair (2, 3), the last record, and this edit goes to the second value where
    // the one above went to the first.
    ASSERT_TRUE(QZEBff::setIntegerAt(root, (kSub + "ClassPairValues#11/XPlc2").c_str(), 1100));

    auto* gpos = qobject_cast<QZEBffLayoutTableNode*>(root->findNode("/OTF/GPOS"));
    ASSERT_NE(gpos, nullptr);
    // Stored before the record is read, so the checks below see what the nodes write into the
    // decoded subtable, apart from how it is encoded in the file.
    gpos->store();
    // The cast holds because the font's only subtable was built as pair positioning format 2.
    auto* s = static_cast<PairPosFormat2Subtable*>(gpos->layout()->LookupList.Lookups[0].SubTables[0].Data);
    ASSERT_NE(s, nullptr);
    // Index 0 and not 2: the decoded value keeps just the fields its format selects, and XAdv is
    // the single field of 0x0004.
    EXPECT_EQ(s->Class1Records[1][1].Value1[0], -500);
    EXPECT_EQ(s->Class1Records[2][3].Value2[0], 1100);
    // Row 6, the record right after the edited one, must keep its -6.
    EXPECT_EQ(s->Class1Records[1][2].Value1[0], -6);

    auto reopened = saveAndReopen(font);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(intAt(reopened.get(), kSub + "ClassPairValues#5/XAdv1"), -500);
    EXPECT_EQ(intAt(reopened.get(), kSub + "ClassPairValues#11/XPlc2"), 1100);
    EXPECT_EQ(intAt(reopened.get(), kSub + "ClassPairValues#6/XAdv1"), -6);
}

TEST(GposAdjustNodes, ManyClassPairsEachReachTheirOwnRecord)
{
    // 300 x 300 class pairs, more rows than 16 bits count; no table could
    // hold them within its offsets, so the record is made here.
    const uint16_t n = 300;
    // One flat cell per class pair, so cells[r] is the advance of row r. The vectors get their
    // full size at once and are not resized later, because the records keep pointers into them.
    std::vector<int16_t> cells(size_t(n) * n, 0);
    std::vector<std::vector<Class2Record>> rows(n, std::vector<Class2Record>(n));
    std::vector<Class2Record*> class1(n);
    // Value1 points at a single cell, which is enough because format 0x0004 selects one field.
    for (uint32_t i = 0; i < n; ++i) {
        for (uint32_t j = 0; j < n; ++j)
            rows[i][j].Value1 = &cells[size_t(i) * n + j];
        class1[i] = rows[i].data();
    }
    // Zeroing leaves ValueFormat2 at 0, so there is no second value and Value2 stays null in the
    // records.
    PairPosFormat2Subtable subtable{};
    subtable.SubstFormat = 2;
    subtable.ValueFormat1 = 0x0004;
    subtable.Class1Count = n;
    subtable.Class2Count = n;
    subtable.Class1Records = class1.data();

    // Built without a parent, so the paths below start at the struct itself. Declared after the
    // vectors, it is destroyed before the memory it points to.
    QZEBffGPOSLut2Fmt2Struct positioning(&subtable, nullptr, 0);
    // 300 * 300 is 90000, beyond the 65535 that 16 bits can count.
    EXPECT_EQ(intAt(&positioning, "ClassPairCount"), n * n);
    const int last = n * n - 1;
    ASSERT_TRUE(QZEBff::setIntegerAt(&positioning, ("ClassPairValues#" + std::to_string(last) + "/XAdv1").c_str(), 9));
    // Row 65536 is class pair (218, 136), since 218 * 300 = 65400. An index cut to 16 bits would
    // become 0 and change the first cell instead, which is checked below.
    ASSERT_TRUE(QZEBff::setIntegerAt(&positioning, "ClassPairValues#65536/XAdv1", 7));
    positioning.store();
    EXPECT_EQ(cells[size_t(last)], 9);
    EXPECT_EQ(cells[65536], 7);
    EXPECT_EQ(cells[65536 - 65536], 0);
    // Exactly the two edited cells differ from 0, so neither write reached a further record.
    EXPECT_EQ(std::count(cells.begin(), cells.end(), 0), ptrdiff_t(cells.size()) - 2);
}

TEST(GposAdjustNodes, RebindingKeepsTheListAndChangesOnlyTheColumnsThatDiffer)
{
    const Value v{1, 2, 3, 4, 0, 0, 0, 0};
    // Two subtables in one lookup: 0x0005 selects XPlc and XAdv, 0x0006 selects YPlc and XAdv.
    // XAdv is the column they share.
    LayoutFont font({{"GPOS", layoutTable({{1, 0, {singlePos2({5}, 0x0005, {v}), singlePos2({6}, 0x0006, {v})}}})}});
    QZEBffNode* root = font.file.get();
    const std::string first = "/OTF/GPOS/LookupList#0/SubTable#0/Positioning/GIDValues";
    auto* list = root->findNode(first.c_str());
    ASSERT_NE(list, nullptr);
    // Kept to compare after the rebind: a column both formats have must remain the same object.
    QZEBffNode* xAdv = list->findNode("XAdv");
    ASSERT_NE(xAdv, nullptr);
    auto* second = root->findNode("/OTF/GPOS/LookupList#0/SubTable#1/Positioning/GIDValues");
    // Asking for the second subtable's path returns the same list object, now showing the other
    // subtable. A pointer kept from the first path therefore no longer shows the first subtable.
    EXPECT_EQ(second, list);
    EXPECT_EQ(list->findNode("XAdv"), xAdv);
    // XPlc is gone and YPlc has been added.
    EXPECT_EQ(columns(list), sorted({"GID", "XAdv", "YPlc"}));
    EXPECT_EQ(intAt(root, "/OTF/GPOS/LookupList#0/SubTable#1/Positioning/GIDValues#0/YPlc"), 2);
}

TEST(GposAdjustNodes, UnboundStructsHaveNoChildrenAndStoreNothing)
{
    QZEBffGPOSLut1Struct single(nullptr, nullptr, 0);
    EXPECT_TRUE(single.childNames(QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenIfLoaded).isEmpty());
    // Nothing to compare: with no record behind the node, store() has to return without reaching
    // through the null pointer.
    single.store();
    QZEBffGPOSLut2Fmt2Struct pairs(nullptr, nullptr, 0);
    EXPECT_TRUE(pairs.childNames(QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenIfLoaded).isEmpty());
    pairs.store();
    QZEBffGPOSLut2Fmt2PairList list(nullptr, nullptr, 0);
    EXPECT_EQ(list.count(), 0u);
    // Without a subtable there are no value formats to follow, so the two class columns are what
    // remains.
    EXPECT_EQ(columns(&list), sorted({"Class1", "Class2"}));
}

// Three hundred first glyphs share one pair set of sixty pairs: written out
// once per glyph the sets would lie beyond the reach of 16-bit offsets. An
// edit reaches its own glyph's pair only, and the sets nobody edited are
// still written once.
TEST(GposAdjustNodes, SharedPairSetStaysSharedAndAnEditReachesOneGlyph)
{
    // One set takes 2 + 4 * 60 = 242 bytes, so 300 separate copies would need 72600 bytes, more
    // than a 16-bit offset can span.
    const uint16_t firsts = 300, seconds = 60;
    const std::vector<uint8_t> gpos = layoutTable({{2, 0, {sharedPairPos(firsts, seconds)}}});
    LayoutFont font({{"GPOS", gpos}});
    QZEBffNode* root = font.file.get();
    ASSERT_EQ(intAt(root, kSub + "GIDPairCount"), firsts * seconds);
    // Row 61: first glyph 2, second glyph 2.
    EXPECT_EQ(intAt(root, kSub + "GIDPairValues#61/GID1"), 2);
    EXPECT_EQ(intAt(root, kSub + "GIDPairValues#61/GID2"), 2);
    ASSERT_TRUE(QZEBff::setIntegerAt(root, (kSub + "GIDPairValues#61/XAdv1").c_str(), -25));

    auto reopened = saveAndReopen(font);
    ASSERT_NE(reopened, nullptr);
    QZEBffNode* again = reopened.get();
    EXPECT_EQ(intAt(again, kSub + "GIDPairValues#61/XAdv1"), -25);
    // Rows 60 and 62 are the edited pair's neighbours under the same first glyph. Row 121 is the
    // same second glyph under the next first glyph (2 * 60 + 1), and rows 0, 1 and 17999 cover
    // both ends. They must all keep -10.
    for (int row : {0, 1, 60, 62, 121, firsts * seconds - 1})
        EXPECT_EQ(intAt(again, kSub + "GIDPairValues#" + std::to_string(row) + "/XAdv1"), -10) << row;
    // One lookup, no extension: the unedited sets are one block the 299
    // offsets share, beside the edited one.
    EXPECT_EQ(intAt(again, "/OTF/GPOS/LookupList#0/LookupType"), 2);
    SfntTableEntry* entry = nullptr;
    ASSERT_TRUE(SfntFindTable(QZEBffOTF::sfntOf(again, 0), SfntStringToTag("GPOS"), &entry));
    // The allowance is less than two sets, 2 * 242 = 484 bytes. Splitting off the edited set costs
    // one, so writing further copies of the shared set would break the limit.
    EXPECT_LT(entry->length, gpos.size() + 2u * (2 + 4u * seconds));
}
