// The 'GDEF' node: its read-only tree over the decoded record, the table
// saved byte for byte as read, and the read form for the feature export.
#include "gpos_fixtures.h"
#include "layout_fixtures.h"

#include "datatree/QZEBff.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffSelection.h"
#include "layouttables/QZEBffGDEFNode.h"
#include "sfnt/sfnt_gdef.h"

using namespace layout_test;
using namespace gpos_test;

namespace {

// Builds a small GDEF table byte by byte, opens it inside a font and reads the decoded record back
// through node paths, where "#n" selects row n of a list. The first test walks the class,
// attachment and caret lists and checks that they refuse edits. The second unloads the node, lets
// readForm load it again, stores the font and compares the table in the reopened file with the
// bytes that went in. The path helpers report a failed lookup and carry on with a value, so one
// bad path does not end a test.
int intAt(QZEBffNode* root, const std::string& path)
{
    bool ok = false;
    const int v = QZEBff::integerAt(root, path.c_str(), &ok);
    EXPECT_TRUE(ok) << path;
    return v;
}

unsigned countAt(QZEBffNode* root, const std::string& path)
{
    auto* list = qobject_cast<QZEBffList*>(root->findNode(path.c_str()));
    EXPECT_NE(list, nullptr) << path;
    // The cast gives null both for a missing path and for a node that is not a list. EXPECT_NE
    // does not return, so the null has to be caught here.
    return list ? list->count() : 0;
}

QStringList children(QZEBffNode* node)
{
    QStringList names;
    for (QZEBffNode* child : node->childNames(QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenIfLoaded))
        names << QString::fromLatin1(child->name());
    return names;
}

// Glyph classes 3-5: 1, 8: 3; attachment points of glyphs 5 and 9; one
// ligature (glyph 12) with carets of formats 1, 2 and 3; no mark attachment
// classes.
std::vector<uint8_t> gdefTable()
{
    Bytes b;
    // Version, then four 16-bit offsets at bytes 4, 6, 8 and 10. The last one stays 0, which means
    // no table, and so MarkAttachClassDef has no rows below.
    b.u32(0x00010000).u16(0).u16(0).u16(0).u16(0);
    place(b, 4, 0, classDef({{3, 5, 1}, {8, 8, 3}}));

    Bytes attach;
    // Coverage offset at byte 0, glyph count at 2, then one offset per glyph at 4 and 6. These
    // count from the start of this list, so it is finished before it is placed into the table.
    attach.u16(0).u16(2).u16(0).u16(0);
    place(attach, 4, 0, Bytes().u16(2).u16(2).u16(7));
    place(attach, 6, 0, Bytes().u16(1).u16(1));
    // Coverage order pairs glyphs with the offsets above: glyph 5 takes the first (points 2 and
    // 7), glyph 9 the second (point 1).
    place(attach, 0, 0, coverage({5, 9}));
    place(b, 6, 0, attach);

    Bytes carets;
    carets.u16(0).u16(1).u16(0);
    Bytes ligGlyph;
    // Caret count, then three offsets at bytes 2, 4 and 6, measured from the start of this
    // ligature's own record.
    ligGlyph.u16(3).u16(0).u16(0).u16(0);
    place(ligGlyph, 2, 0, Bytes().u16(1).s16(100));
    place(ligGlyph, 4, 0, Bytes().u16(2).u16(4));
    Bytes format3;
    format3.u16(3).s16(300).u16(0);
    // 0x4C00 begins with 01 00 11, giving deltas 1, 0 and -1 for sizes 11, 12 and 13.
    place(format3, 4, 0, device(11, 13, 1, {0x4C00}));
    place(ligGlyph, 6, 0, format3);
    place(carets, 4, 0, ligGlyph);
    place(carets, 0, 0, coverage({12}));
    place(b, 8, 0, carets);
    return b;
}

} // namespace

TEST(GdefNode, ShowsClassesPointsAndCaretsReadOnly)
{
    LayoutFont font({{"GDEF", gdefTable()}});
    QZEBffNode* root = font.file.get();
    auto* gdef = qobject_cast<QZEBffGDEFNode*>(root->findNode("/OTF/GDEF"));
    ASSERT_NE(gdef, nullptr);
    // MarkAttachClassDef is listed although its offset is 0: an absent part shows as an empty
    // list, not as a missing child.
    EXPECT_EQ(children(gdef), (QStringList{"Header", "GlyphClassDef", "AttachList", "LigCaretList",
                                           "MarkAttachClassDef"}));
    EXPECT_EQ(intAt(root, "/OTF/GDEF/Header/version"), 0x00010000);
    // One row per glyph, not per range: 3 to 5 gives rows 0 to 2 and glyph 8 is row 3.
    EXPECT_EQ(countAt(root, "/OTF/GDEF/GlyphClassDef"), 4u);
    EXPECT_EQ(intAt(root, "/OTF/GDEF/GlyphClassDef#3/GID"), 8);
    EXPECT_EQ(intAt(root, "/OTF/GDEF/GlyphClassDef#3/ClassValue"), 3);
    EXPECT_EQ(countAt(root, "/OTF/GDEF/MarkAttachClassDef"), 0u);

    EXPECT_EQ(countAt(root, "/OTF/GDEF/AttachList"), 2u);
    EXPECT_EQ(intAt(root, "/OTF/GDEF/AttachList#0/AttachPoint#1/PointIndex"), 7);
    EXPECT_EQ(countAt(root, "/OTF/GDEF/AttachList#1/AttachPoint"), 1u);
    EXPECT_EQ(intAt(root, "/OTF/GDEF/AttachList#1/GID"), 9);

    const std::string ligature = "/OTF/GDEF/LigCaretList#0/LigGlyph";
    EXPECT_EQ(intAt(root, "/OTF/GDEF/LigCaretList#0/GID"), 12);
    EXPECT_EQ(countAt(root, ligature), 3u);
    struct Caret {
        int format, coordinate, point;
        unsigned deviceRows;
    };
    // A field that a caret's format lacks reads as a fixed value: the coordinate as 0, the point
    // as 65535. Only format 3 carries a device table, with a row for each of the sizes 11 to 13.
    const Caret carets[] = {{1, 100, 65535, 0}, {2, 0, 4, 0}, {3, 300, 65535, 3}};
    for (int i = 0; i < 3; ++i) {
        const std::string row = ligature + "#" + std::to_string(i) + "/";
        EXPECT_EQ(intAt(root, row + "CaretValueFormat"), carets[i].format) << i;
        EXPECT_EQ(intAt(root, row + "CaretCoordinate"), carets[i].coordinate) << i;
        EXPECT_EQ(intAt(root, row + "CaretValuePoint"), carets[i].point) << i;
        EXPECT_EQ(countAt(root, row + "DeviceTable"), carets[i].deviceRows) << i;
    }
    EXPECT_EQ(intAt(root, ligature + "#2/DeviceTable#2/DeltaValue"), -1);
    auto* caretList = qobject_cast<QZEBffList*>(root->findNode(ligature.c_str()));
    ASSERT_NE(caretList, nullptr);
    EXPECT_EQ(caretList->elementNameList,
              (QList<QByteArray>{"CaretValueFormat", "CaretCoordinate", "DeviceTable", "CaretValuePoint"}));

    // Nothing is editable and no row can be removed, copied or grown.
    QZEBffNode* value = root->findNode("/OTF/GDEF/GlyphClassDef#0/ClassValue");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->access() & QZEBffNode::AccessWrite, 0);
    for (const char* list : {"/OTF/GDEF/GlyphClassDef", "/OTF/GDEF/AttachList", "/OTF/GDEF/LigCaretList"}) {
        QZEBffNode* node = root->findNode(list);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->editFlags(), 0u) << list;
        EXPECT_FALSE(node->canGrow(QZEBffSelection(node->nodePath().constData(), 0, 0))) << list;
    }
}

TEST(GdefNode, IsSavedAsReadAndGivesAFreshReadFormEachCall)
{
    const std::vector<uint8_t> table = gdefTable();
    LayoutFont font({{"GDEF", table}});
    QZEBffNode* root = font.file.get();
    auto* gdef = qobject_cast<QZEBffGDEFNode*>(root->findNode("/OTF/GDEF"));
    ASSERT_NE(gdef, nullptr);
    // An unloaded node loads itself first.
    gdef->unload();
    EXPECT_FALSE(gdef->isLoaded());
    GdefTable* form = gdef->readForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(gdef->isLoaded());
    EXPECT_EQ(form->Version, 0x00010000u);
    ASSERT_NE(form->LigCaretList, nullptr);
    EXPECT_EQ(form->LigCaretList->LigGlyphCount, 1);
    // The first form is not touched after this call, so nothing here relies on it outliving the
    // second.
    GdefTable* again = gdef->readForm();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->AttachList.GlyphCount, 2);

    // Loaded and visited down to a device table, then stored: the bytes as
    // read, padded to 4.
    EXPECT_EQ(intAt(root, "/OTF/GDEF/LigCaretList#0/LigGlyph#2/DeviceTable#0/Size"), 11);
    font.file->store();
    auto reopened = fontfile_test::open(font.path);
    ASSERT_NE(reopened, nullptr);
    SfntTableEntry* entry = nullptr;
    SfntFont* sfnt = QZEBffOTF::sfntOf(reopened.get(), 0);
    // The && keeps SfntFindTable from running on a null font.
    ASSERT_TRUE(sfnt && SfntFindTable(sfnt, SfntStringToTag("GDEF"), &entry));
    // The length has to match first: std::equal reads table.size() bytes from entry->data and
    // would run past a shorter entry.
    ASSERT_EQ(entry->length, table.size());
    EXPECT_TRUE(std::equal(table.begin(), table.end(), entry->data));
}
