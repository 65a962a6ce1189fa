// The 'BASE' node: axes, baseline values and extents shown and edited over
// the codec's nested arrays, rows grown, copied and removed with everything
// under them, the fixups that sort, clean and align, and the tree read
// again from the bytes a store writes.
#include "gpos_fixtures.h"
#include "layout_fixtures.h"

#include "datatree/QZEBff.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffSelection.h"
#include "layouttables/QZEBffBASEAxisList.h"
#include "layouttables/QZEBffBASENode.h"
#include "sfnt/sfnt_basetab.h"
#include "support/MessageCapture.h"

using namespace layout_test;
using namespace gpos_test;
using vorna::test::MessageCapture;

namespace {

const std::string kHoriz = "/OTF/BASE/HorizAxis";

int intAt(QZEBffNode* root, const std::string& path)
{
    bool ok = false;
    const int v = QZEBff::integerAt(root, path.c_str(), &ok);
    EXPECT_TRUE(ok) << path;
    return v;
}

QString textAt(QZEBffNode* root, const std::string& path)
{
    bool ok = false;
    const QString t = QZEBff::textAt(root, path.c_str(), &ok);
    EXPECT_TRUE(ok) << path;
    return t;
}

QZEBffList* listAt(QZEBffNode* root, const std::string& path)
{
    auto* list = qobject_cast<QZEBffList*>(root->findNode(path.c_str()));
    EXPECT_NE(list, nullptr) << path;
    return list;
}

// The baseline tags of a script's values, in row order.
QStringList valueTags(QZEBffNode* root, const std::string& script)
{
    QStringList tags;
    QZEBffList* values = listAt(root, script + "/BaseValues");
    for (unsigned i = 0; values && i < values->count(); ++i)
        tags << textAt(root, script + "/BaseValues#" + std::to_string(i) + "/BaselineTag");
    return tags;
}

Chunk baseCoord1(int16_t coordinate)
{
    return Bytes().u16(1).s16(coordinate);
}

// One horizontal axis with the baselines 'ideo' and 'romn': 'hani'
// (default 'ideo', a value for 'ideo' only) and 'latn' (default 'romn',
// both values, default extents -200 / 800 and extents for 'TRK ' with only a
// maximum of format 2).
std::vector<uint8_t> baseTable()
{
    Bytes b;
    b.u32(0x00010000).u16(0).u16(0);
    Bytes axis;
    axis.u16(0).u16(0);
    place(axis, 0, 0, Bytes().u16(2).tag("ideo").tag("romn"));

    Bytes scripts;
    scripts.u16(2).tag("hani").u16(0).tag("latn").u16(0);
    Bytes hani;
    hani.u16(0).u16(0).u16(0);
    Bytes haniValues;
    haniValues.u16(0).u16(1).u16(0);
    place(haniValues, 4, 0, baseCoord1(-120));
    place(hani, 0, 0, haniValues);
    place(scripts, 6, 0, hani);

    Bytes latn;
    latn.u16(0).u16(0).u16(1).tag("TRK ").u16(0);
    Bytes latnValues;
    latnValues.u16(1).u16(2).u16(0).u16(0);
    place(latnValues, 4, 0, baseCoord1(-110));
    place(latnValues, 6, 0, baseCoord1(0));
    place(latn, 0, 0, latnValues);
    Bytes minMax;
    minMax.u16(0).u16(0).u16(0);
    place(minMax, 0, 0, baseCoord1(-200));
    place(minMax, 2, 0, baseCoord1(800));
    place(latn, 2, 0, minMax);
    Bytes trk;
    trk.u16(0).u16(0).u16(0);
    place(trk, 2, 0, Bytes().u16(2).s16(900).u16(5).u16(2));
    place(latn, 10, 0, trk);
    place(scripts, 12, 0, latn);

    place(axis, 2, 0, scripts);
    place(b, 4, 0, axis);
    return b;
}

} // namespace

TEST(BaseNode, ShowsScriptsValuesAndExtents)
{
    LayoutFont font({{"BASE", baseTable()}});
    QZEBffNode* root = font.file.get();
    EXPECT_EQ(intAt(root, "/OTF/BASE/Header/Version"), 0x00010000);
    QZEBffList* horiz = listAt(root, kHoriz);
    ASSERT_NE(horiz, nullptr);
    EXPECT_EQ(horiz->count(), 2u);
    EXPECT_EQ(horiz->editFlags(), unsigned(QZEBffNode::EditRemove | QZEBffNode::EditCopy | QZEBffNode::EditGrow));
    EXPECT_EQ(textAt(root, kHoriz + "#0/BaseScriptTag"), "'hani'");
    EXPECT_EQ(textAt(root, kHoriz + "#0/DefaultBaselineTag"), "'ideo'");
    EXPECT_EQ(valueTags(root, kHoriz + "#0"), QStringList{"'ideo'"});
    EXPECT_EQ(intAt(root, kHoriz + "#0/BaseValues#0/Coordinate"), -120);
    EXPECT_EQ(textAt(root, kHoriz + "#1/DefaultBaselineTag"), "'romn'");
    EXPECT_EQ(valueTags(root, kHoriz + "#1"), (QStringList{"'ideo'", "'romn'"}));
    EXPECT_EQ(intAt(root, kHoriz + "#1/BaseValues#0/BaseCoordFormat"), 1);

    QZEBffList* extents = listAt(root, kHoriz + "#1/MinMax");
    ASSERT_NE(extents, nullptr);
    EXPECT_EQ(extents->count(), 2u);
    EXPECT_EQ(intAt(root, kHoriz + "#1/MinMax#0/BaseLangSysTag"), 0);
    EXPECT_EQ(intAt(root, kHoriz + "#1/MinMax#0/MinCoord"), -200);
    EXPECT_EQ(intAt(root, kHoriz + "#1/MinMax#0/MaxCoord"), 800);
    EXPECT_EQ(textAt(root, kHoriz + "#1/MinMax#1/BaseLangSysTag"), "'TRK '");
    EXPECT_EQ(intAt(root, kHoriz + "#1/MinMax#1/MinFormat"), 0);
    EXPECT_EQ(intAt(root, kHoriz + "#1/MinMax#1/MaxFormat"), 2);
    EXPECT_EQ(intAt(root, kHoriz + "#1/MinMax#1/MaxGlyph"), 5);
    EXPECT_EQ(intAt(root, kHoriz + "#1/MinMax#1/MaxPoint"), 2);

    EXPECT_EQ(listAt(root, "/OTF/BASE/VertAxis")->count(), 0u);
}

TEST(BaseNode, GrowingCreatesDefaultRowsAndCopiesScriptsWithTheirArrays)
{
    LayoutFont font({{"BASE", baseTable()}});
    QZEBffNode* root = font.file.get();
    // An empty axis grows one 'latn' script on 'romn' without values or extents.
    QZEBffList* vert = listAt(root, "/OTF/BASE/VertAxis");
    ASSERT_NE(vert, nullptr);
    vert->grow(QZEBffSelection("/OTF/BASE/VertAxis"), 1, true);
    EXPECT_EQ(vert->count(), 1u);
    EXPECT_EQ(textAt(root, "/OTF/BASE/VertAxis#0/BaseScriptTag"), "'latn'");
    EXPECT_EQ(textAt(root, "/OTF/BASE/VertAxis#0/DefaultBaselineTag"), "'romn'");
    EXPECT_EQ(listAt(root, "/OTF/BASE/VertAxis#0/BaseValues")->count(), 0u);
    // Its empty lists grow their own first rows.
    QZEBffList* values = listAt(root, "/OTF/BASE/VertAxis#0/BaseValues");
    values->grow(QZEBffSelection("/OTF/BASE/VertAxis#0/BaseValues"), 1, true);
    EXPECT_EQ(textAt(root, "/OTF/BASE/VertAxis#0/BaseValues#0/BaselineTag"), "'romn'");
    EXPECT_EQ(intAt(root, "/OTF/BASE/VertAxis#0/BaseValues#0/BaseCoordFormat"), 1);
    QZEBffList* extents = listAt(root, "/OTF/BASE/VertAxis#0/MinMax");
    extents->grow(QZEBffSelection("/OTF/BASE/VertAxis#0/MinMax"), 1, true);
    EXPECT_EQ(intAt(root, "/OTF/BASE/VertAxis#0/MinMax#0/MinFormat"), 1);
    EXPECT_EQ(intAt(root, "/OTF/BASE/VertAxis#0/MinMax#0/MaxFormat"), 1);

    // Growing both scripts of the horizontal axis copies them whole; the
    // copies own their arrays (an edit of a copy leaves the original).
    QZEBffList* horiz = listAt(root, kHoriz);
    horiz->grow(QZEBffSelection(kHoriz.c_str(), 0, 1), 1, true);
    EXPECT_EQ(horiz->count(), 4u);
    EXPECT_EQ(textAt(root, kHoriz + "#3/BaseScriptTag"), "'latn'");
    EXPECT_EQ(valueTags(root, kHoriz + "#3"), (QStringList{"'ideo'", "'romn'"}));
    EXPECT_EQ(listAt(root, kHoriz + "#3/MinMax")->count(), 2u);
    ASSERT_TRUE(QZEBff::setIntegerAt(root, (kHoriz + "#3/BaseValues#0/Coordinate").c_str(), -99));
    EXPECT_EQ(intAt(root, kHoriz + "#1/BaseValues#0/Coordinate"), -110);

    // Removing the copies frees them; the originals stay.
    horiz->remove(QZEBffSelection(kHoriz.c_str(), 2, 3), 1, true);
    EXPECT_EQ(horiz->count(), 2u);
    EXPECT_EQ(textAt(root, kHoriz + "#1/BaseScriptTag"), "'latn'");
}

TEST(BaseNode, FixupSortsDropsDuplicatesAndAlignsValues)
{
    LayoutFont font({{"BASE", baseTable()}});
    QZEBffNode* root = font.file.get();
    QZEBffList* horiz = listAt(root, kHoriz);
    ASSERT_NE(horiz, nullptr);
    const char* path = kHoriz.c_str();
    // Duplicate both scripts, then rename the first 'hani' to 'zzzz'.
    horiz->grow(QZEBffSelection(path, 0, 1), 0, false);
    EXPECT_EQ(horiz->count(), 4u);
    QZEBff::setTextAt(root, (kHoriz + "#0/BaseScriptTag").c_str(), "'zzzz'");
    // Level 1 only takes the count; level 3 sorts by script tag.
    horiz->fixup(QZEBffSelection(path), 3, true);
    QStringList order;
    for (unsigned i = 0; i < horiz->count(); ++i)
        order << textAt(root, kHoriz + "#" + std::to_string(i) + "/BaseScriptTag");
    EXPECT_EQ(order, (QStringList{"'hani'", "'latn'", "'latn'", "'zzzz'"}));
    // Level 4 also drops a script equal to the one before it.
    horiz->fixup(QZEBffSelection(path), 4, true);
    EXPECT_EQ(horiz->count(), 3u);

    // Level 2 on a value list aligns only that script, to the axis' tags.
    QZEBffList* haniValues = listAt(root, kHoriz + "#0/BaseValues");
    haniValues->fixup(QZEBffSelection((kHoriz + "#0/BaseValues").c_str()), 2, true);
    EXPECT_EQ(valueTags(root, kHoriz + "#0"), (QStringList{"'ideo'", "'romn'"}));
    EXPECT_EQ(intAt(root, kHoriz + "#0/BaseValues#0/Coordinate"), -120);
    EXPECT_EQ(intAt(root, kHoriz + "#0/BaseValues#1/Coordinate"), 0);
    EXPECT_EQ(intAt(root, kHoriz + "#0/BaseValues#1/BaseCoordFormat"), 1);
}

TEST(BaseNode, AxisFixupGivesEveryScriptTheAxisTags)
{
    LayoutFont font({{"BASE", baseTable()}});
    QZEBffNode* root = font.file.get();
    // 'latn' loses its 'ideo' value; 'hani' has only 'ideo'.
    QZEBffList* latnValues = listAt(root, kHoriz + "#1/BaseValues");
    ASSERT_NE(latnValues, nullptr);
    latnValues->remove(QZEBffSelection((kHoriz + "#1/BaseValues").c_str(), 0, 0), 1, true);
    EXPECT_EQ(valueTags(root, kHoriz + "#1"), QStringList{"'romn'"});
    QZEBffList* horiz = listAt(root, kHoriz);
    MessageCapture messages;
    horiz->fixup(QZEBffSelection(kHoriz.c_str()), 2, true);
    EXPECT_TRUE(messages.lines().filter("[ERROR]").isEmpty());
    EXPECT_EQ(valueTags(root, kHoriz + "#0"), (QStringList{"'ideo'", "'romn'"}));
    EXPECT_EQ(valueTags(root, kHoriz + "#1"), (QStringList{"'ideo'", "'romn'"}));
    EXPECT_EQ(intAt(root, kHoriz + "#0/BaseValues#0/Coordinate"), -120);
    EXPECT_EQ(intAt(root, kHoriz + "#1/BaseValues#0/Coordinate"), 0);
    EXPECT_EQ(intAt(root, kHoriz + "#1/BaseValues#0/BaseCoordFormat"), 1);
}

TEST(BaseNode, EditsAreSavedAndTheTreeIsReadBackFromTheWrittenBytes)
{
    LayoutFont font({{"BASE", baseTable()}});
    QZEBffNode* root = font.file.get();
    auto* base = qobject_cast<QZEBffBASENode*>(root->findNode("/OTF/BASE"));
    ASSERT_NE(base, nullptr);
    ASSERT_TRUE(QZEBff::setIntegerAt(root, (kHoriz + "#1/BaseValues#0/Coordinate").c_str(), -140));
    ASSERT_TRUE(QZEBff::setIntegerAt(root, (kHoriz + "#1/MinMax#1/MaxCoord").c_str(), 950));
    EXPECT_TRUE(base->isChanged());
    EXPECT_EQ(base->loadLevel(), 1);

    // The read form shows the unsaved edits.
    BaseTable* form = base->readForm();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->HorizAxis.BaseScriptCount, 2);
    const BaseScriptTable& latn = form->HorizAxis.BaseScriptRecords[1].Script;
    ASSERT_GE(latn.BaseCoordCount, 1);
    EXPECT_EQ(latn.BaseCoords[0].Coordinate, -140);
    EXPECT_NE(base->readForm(), nullptr);

    base->store();
    EXPECT_FALSE(base->isChanged());
    // The record was let go and is read again from the table just written.
    EXPECT_EQ(intAt(root, kHoriz + "#1/BaseValues#0/Coordinate"), -140);
    EXPECT_NE(base->intern(), nullptr);
    // 'hani' comes back aligned to both tags of the axis.
    EXPECT_EQ(valueTags(root, kHoriz + "#0"), (QStringList{"'ideo'", "'romn'"}));

    font.file->store();
    auto reopened = fontfile_test::open(font.path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(intAt(reopened.get(), kHoriz + "#1/BaseValues#0/Coordinate"), -140);
    EXPECT_EQ(intAt(reopened.get(), kHoriz + "#1/MinMax#1/MaxCoord"), 950);
    EXPECT_EQ(intAt(reopened.get(), kHoriz + "#1/MinMax#1/MaxGlyph"), 5);
    EXPECT_EQ(intAt(reopened.get(), kHoriz + "#1/MinMax#0/MinCoord"), -200);
}
