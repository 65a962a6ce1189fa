// The generic index lists: their column titles follow from their names and
// their parents, and a list of lists rebinds its one child per row.
#include "layout_fixtures.h"

#include "datatree/QZEBffStruct.h"
#include "datatree/QZEBffValue.h"
#include "layouttables/QZEBffLayoutIndexList.h"
#include "layouttables/QZEBffLayoutIndexListList.h"
#include "sfnt/sfnt_layoutlists.h"

using namespace layout_test;

namespace {
// A parent inside a real font tree, so that node paths are those of a table.
struct Tree {
    // What the subtable substitutes plays no part in the tests; it makes the 'GSUB' table one that
    // opens.
    LayoutFont font{{{"GSUB", layoutTable({{1, 0, {singleSubst(1, 5, 2)}}})}}};
    // The node belongs to the open file, so it can be used as long as this Tree lives.
    QZEBffNode* gsub() { return font.file->findNode("/OTF/GSUB"); }
};
} // namespace

TEST(LayoutIndexList, ColumnFollowsTheName)
{
    Tree tree;
    ASSERT_NE(tree.gsub(), nullptr);
    // Two parents are needed because the same name can get different columns: "Input" holds
    // classes below "ClassRules" and glyphs below "Rules".
    auto* classRules = new QZEBffStruct(tree.gsub(), "ClassRules", 0);
    auto* rules = new QZEBffStruct(tree.gsub(), "Rules", 0);
    struct Case {
        QZEBffNode* parent;
        const char* name;
        const char* column;
    };
    // Names are matched with regard to case: "Coverage" gives GID, while "coverage" is not
    // recognized and falls back to Index.
    const Case cases[] = {
        {rules, "Coverage", "GID"},       {rules, "ClassGIDList", "GID"}, {rules, "Sequence", "GID"},
        {rules, "Alternate", "GID"},      {rules, "Component", "GID"},    {classRules, "Input", "Class"},
        {classRules, "Backtrack", "Class"}, {rules, "Input", "GID"},    {rules, "Lookahead", "GID"},
        {rules, "AttachPoint", "PointIndex"}, {rules, "FeatureIndex", "Index"}, {rules, "coverage", "Index"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* list = new QZEBffLayoutIndexList(nullptr, c.parent, c.name, 0);
        EXPECT_EQ(list->elementNames(), QList<QByteArray>{c.column});
        EXPECT_NE(list->valueChild(c.column), nullptr);
        delete list;
    }
}

TEST(LayoutIndexList, RowsComeFromThePairAndWriteBack)
{
    Tree tree;
    uint16_t values[] = {7, 9, 11};
    // The pair points at the local array instead of holding numbers, so an edit stored through the
    // list shows up in values.
    CoverageIndexList pair{3, values};
    auto* list = new QZEBffLayoutIndexList(&pair, tree.gsub(), "Coverage", 0);
    EXPECT_EQ(list->count(), 3u);
    ASSERT_TRUE(list->selectElement(2));
    EXPECT_EQ(list->valueChild("GID")->integer(), 11);
    list->valueChild("GID")->setInteger(12);
    // This writes the child's number into the selected row, here row 2, where 11 becomes 12. The
    // row must therefore be selected before the child is set.
    list->storeElement();
    EXPECT_EQ(values[2], 12);
    // A missing array shows no rows whatever the count says.
    CoverageIndexList missing{5, nullptr};
    list->setIntern(&missing);
    EXPECT_EQ(list->count(), 0u);
    list->setIntern(nullptr);
    EXPECT_EQ(list->count(), 0u);
    delete list;
}

TEST(LayoutIndexListList, RowsAreIndexListsNamedByTheColumn)
{
    Tree tree;
    uint16_t none[] = {1};
    uint16_t first[] = {2, 3};
    // The rows differ in length, one glyph and then two, so a count is enough to tell which row
    // the child list is bound to.
    CoverageIndexList classes[] = {{1, none}, {2, first}};
    GlyphClassDefinitionLayoutIndexListList def{2, classes};
    struct Case {
        const char* name;
        const char* column;
    };
    // Having "ClassDef" somewhere in the name is not enough for the class column: "inputClassDef"
    // with a small first letter gets Coverage like an ordinary name.
    for (const Case& c : {Case{"InputClassDef", "ClassGIDList"}, Case{"ClassDef1", "ClassGIDList"},
                          Case{"Backtrack", "Coverage"}, Case{"inputClassDef", "Coverage"}}) {
        SCOPED_TRACE(c.name);
        auto* list = new QZEBffLayoutIndexListList(&def, tree.gsub(), c.name, 0);
        EXPECT_EQ(list->elementNames(), QList<QByteArray>{c.column});
        EXPECT_EQ(list->count(), 2u);
        ASSERT_TRUE(list->selectElement(1));
        auto* row = qobject_cast<QZEBffLayoutIndexList*>(list->findNode(c.column));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->count(), 2u);
        EXPECT_EQ(row->elementNames(), QList<QByteArray>{"GID"});
        // Going back to row 0 changes what the pointer found under row 1 shows, from two glyphs to
        // one; the child is bound anew and not replaced.
        ASSERT_TRUE(list->selectElement(0));
        EXPECT_EQ(row->count(), 1u);
        delete list;
    }
}
