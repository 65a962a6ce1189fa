// The read-only structure nodes of one 'glyf' glyph ("glyphData"): counts,
// contours, points as stored, components with their scales, instructions.
#include "tables_fixtures.h"

#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffList.h"
#include "sfnt/sfnt_glyf.h"
#include "tables/QZEBffGlyfCompositeStruct.h"
#include "tables/QZEBffGlyfSimpleStruct.h"

#include <QPointer>

#include <vector>

using namespace tables_test;

namespace {

struct GlyphRecord {
    SfntGlyph* glyph = nullptr;
    explicit GlyphRecord(const std::vector<uint8_t>& bytes)
    {
        EXPECT_EQ(SfntExtIntGlyph(bytes.data(), uint32_t(bytes.size()), &glyph), SFNT_OK);
    }
    ~GlyphRecord() { SfntFreeGlyph(&glyph); }
};

// Two contours (end points 3 and 7), two instruction bytes, and points in
// the flag forms that matter: x short positive and negative, x and y
// unchanged, one flag repeated twice, short x and y.
std::vector<uint8_t> simpleGlyph()
{
    vorna::test::Bytes b;
    b.s16(2).s16(0).s16(0).s16(100).s16(100);
    b.u16(3).u16(7);
    b.u16(2).u8(0xB0).u8(0x01);
    b.u8(0x13).u8(0x03).u8(0x31).u8(0x09).u8(2).u8(0x37).u8(0x37);
    b.u8(5).u8(5).s16(-300).s16(10).s16(20).u8(1).u8(2);  // x
    b.s16(7).s16(8).s16(1).s16(2).s16(3).u8(4).u8(5);     // y
    return b;
}

// Two components: word offsets without scale, then byte offsets with one
// scale of 0.5. withInstructions adds three instruction bytes.
std::vector<uint8_t> compositeGlyph(bool withInstructions)
{
    vorna::test::Bytes b;
    b.s16(-1).s16(0).s16(0).s16(100).s16(100);
    b.u16(0x0001 | 0x0002 | 0x0020).u16(3).s16(-100).s16(200);
    b.u16(0x0002 | 0x0008 | (withInstructions ? 0x0100 : 0)).u16(4).u8(5).u8(0xFD).u16(0x2000);
    if (withInstructions)
        b.u16(3).u8(1).u8(2).u8(3);
    return b;
}

// The number an F2DOT14 value shows.
double scale(QZEBffValue* value)
{
    return value ? value->text().toDouble() : -99;
}

// A "glyphData" structure under a file node, its values read by paths
// relative to it.
template <class Structure>
struct Tree {
    QZEBffFile file{QStringLiteral("/nonexistent/font.ttf"), 3};
    Structure* data = new Structure(&file);
    int integer(const QByteArray& path) { return QZEBff::integerAt(data, path.constData()); }
    QZEBffValue* value(const QByteArray& path) { return qobject_cast<QZEBffValue*>(data->findNode(path.constData())); }
    QZEBffList* list(const char* name) { return qobject_cast<QZEBffList*>(data->findNode(name)); }
};

} // namespace

TEST(GlyfStructure, SimpleGlyph)
{
    GlyphRecord record(simpleGlyph());
    ASSERT_NE(record.glyph, nullptr);
    ASSERT_NE(record.glyph->simple, nullptr);
    Tree<QZEBffGlyfSimpleStruct> tree;
    tree.data->setIntern(record.glyph->simple);
    EXPECT_EQ(tree.integer("numberOfContours"), 2);
    EXPECT_EQ(tree.integer("numberOfPoints"), 8);
    EXPECT_EQ(tree.integer("numberOfInstructions"), 2);
    ASSERT_NE(tree.list("Contours"), nullptr);
    EXPECT_EQ(tree.list("Contours")->count(), 2u);
    EXPECT_EQ(tree.integer("Contours#0/first"), 0);
    EXPECT_EQ(tree.integer("Contours#0/last"), 3);
    EXPECT_EQ(tree.integer("Contours#1/first"), 4);
    EXPECT_EQ(tree.integer("Contours#1/last"), 7);

    struct Point {
        int flags, xoff, yoff;
    };
    const Point points[] = {{0x13, 5, 7}, {0x03, -5, 8}, {0x31, 0, 0}, {0x09, -300, 1},
                            {0x09, 10, 2}, {0x09, 20, 3}, {0x37, 1, 4}, {0x37, 2, 5}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const QByteArray row = "Points#" + QByteArray::number(i) + "/";
        EXPECT_EQ(tree.integer(row + "flags"), points[i].flags);
        EXPECT_EQ(tree.integer(row + "xoff"), points[i].xoff);
        EXPECT_EQ(tree.integer(row + "yoff"), points[i].yoff);
    }
    EXPECT_TRUE(tree.value("Points#0/flags")->isHex());
    EXPECT_EQ(tree.integer("Instructions#0/opcode"), 0xB0);

    // Nothing here is edited, removed, copied, pasted or grown.
    for (const char* list : {"Contours", "Points", "Instructions"})
        EXPECT_EQ(tree.list(list)->editFlags() & 7, 0u) << list;
    for (const char* path : {"numberOfPoints", "Points#1/xoff", "Contours#1/last"})
        EXPECT_NE(tree.value(path)->access() & QZEBffNode::AccessWrite, QZEBffNode::AccessWrite) << path;
}

TEST(GlyfStructure, CompositeGlyphs)
{
    for (bool withInstructions : {false, true}) {
        SCOPED_TRACE(withInstructions);
        GlyphRecord record(compositeGlyph(withInstructions));
        ASSERT_NE(record.glyph, nullptr);
        ASSERT_NE(record.glyph->composite, nullptr);
        Tree<QZEBffGlyfCompositeStruct> tree;
        tree.data->setIntern(record.glyph->composite);
        EXPECT_EQ(tree.integer("numberOfParts"), 2);
        EXPECT_EQ(tree.integer("Components#0/glyphindex"), 3);
        EXPECT_EQ(tree.integer("Components#0/argument1"), -100);
        EXPECT_EQ(tree.integer("Components#0/argument2"), 200);
        EXPECT_DOUBLE_EQ(scale(tree.value("Components#0/xscale")), 1.0);
        EXPECT_DOUBLE_EQ(scale(tree.value("Components#0/scale01")), 0.0);
        EXPECT_DOUBLE_EQ(scale(tree.value("Components#0/scale10")), 0.0);
        EXPECT_DOUBLE_EQ(scale(tree.value("Components#0/yscale")), 1.0);
        EXPECT_EQ(tree.integer("Components#1/argument2"), -3);
        EXPECT_DOUBLE_EQ(scale(tree.value("Components#1/xscale")), 0.5);
        EXPECT_DOUBLE_EQ(scale(tree.value("Components#1/yscale")), 0.5);
        EXPECT_TRUE(tree.value("Components#1/flags")->isHex());
        // The instructions proper, without their length word.
        EXPECT_EQ(tree.integer("numberOfInstructions"), withInstructions ? 3 : 0);
        ASSERT_NE(tree.list("Instructions"), nullptr);
        EXPECT_EQ(tree.list("Instructions")->count(), withInstructions ? 3u : 0u);
        if (withInstructions) {
            EXPECT_EQ(tree.integer("Instructions#2/opcode"), 3);
        }
        EXPECT_EQ(tree.list("Components")->editFlags() & 7, 0u);
    }
}

TEST(GlyfStructure, RebindingToAnotherGlyph)
{
    GlyphRecord first(simpleGlyph());
    Tree<QZEBffGlyfSimpleStruct> tree;
    QZEBffGlyfSimpleStruct* data = tree.data;
    data->setIntern(first.glyph->simple);
    EXPECT_EQ(tree.integer("Points#7/yoff"), 5);
    const char* const lists[] = {"Contours", "Points", "Instructions"};
    std::vector<QPointer<QZEBffNode>> before;
    for (const char* name : lists)
        before.emplace_back(tree.list(name));
    {
        // A glyph of one contour and one point replaces the first.
        vorna::test::Bytes b;
        b.s16(1).s16(0).s16(0).s16(10).s16(10).u16(0).u16(0).u8(0x37).u8(9).u8(4);
        GlyphRecord second(b);
        data->setIntern(second.glyph->simple);
        EXPECT_EQ(tree.integer("numberOfPoints"), 1);
        // The lists are rebound to the new glyph, not deleted and rebuilt
        // under a view that shows them.
        for (size_t i = 0; i < before.size(); ++i) {
            ASSERT_NE(before[i], nullptr) << lists[i] << " deleted";
            EXPECT_EQ(static_cast<QZEBffNode*>(tree.list(lists[i])), before[i].data()) << lists[i];
        }
        EXPECT_EQ(tree.list("Points")->count(), 1u);
        EXPECT_EQ(tree.integer("Points#0/xoff"), 9);
        EXPECT_EQ(tree.integer("numberOfInstructions"), 0);
        data->setIntern(nullptr);
    }
    EXPECT_TRUE(data->childNames(QZEBffNode::ChildrenLoad).isEmpty());
}
