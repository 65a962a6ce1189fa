// The 'GSUB' single, multiple, alternate and ligature substitution lists:
// rows from the lists built at each binding, the glyph lists below them, the
// coverage warning, and rebinding within one lookup.
#include "substitution_fixtures.h"

#include "datatree/QZEBff.h"
#include "datatree/QZEBffStruct.h"
#include "datatree/QZEBffValue.h"
#include "layouttables/QZEBffGSUBLut1GIDSUBList.h"
#include "layouttables/QZEBffGSUBLut2GIDMULList.h"
#include "layouttables/QZEBffGSUBLut3GIDALTList.h"
#include "layouttables/QZEBffGSUBLut4LigatureList.h"
#include "layouttables/QZEBffLayoutIndexList.h"
#include "layouttables/QZEBffLayoutSubtableList.h"
#include "sfnt/sfnt_layoutlists.h"
#include "support/MessageCapture.h"

using namespace layout_test;
using vorna::test::MessageCapture;

namespace {

// Warnings and errors among the lines posted.
QStringList problems(const MessageCapture& messages)
{
    // Lines of other kinds are left out, so a test can demand an empty result while plain notes
    // may still be posted. The order of posting is kept, which keeps the joined text of a failed
    // check readable.
    QStringList found;
    for (const QString& line : messages.lines())
        if (line.startsWith("[WARNING]") || line.startsWith("[ERROR]"))
            found << line;
    return found;
}

// A "#n" behind a list's name picks its row n, counted from 0, so cells are reached by adding to
// this path: kSub + "#1/GID" is the GID of the second row.
const std::string kSub = "/OTF/GSUB/LookupList#0/SubTable#0/Substitution";

// A path that gives no integer fails the test without ending it; the path in the message tells
// which cell was meant.
int intAt(QZEBffNode* root, const std::string& path)
{
    bool ok = false;
    const int v = QZEBff::integerAt(root, path.c_str(), &ok);
    EXPECT_TRUE(ok) << path;
    return v;
}

// The result is null both for a path that leads nowhere and for a node of another class, and
// neither is reported here. Callers have to check it before use.
template <class Node>
Node* nodeAt(QZEBffNode* root, const std::string& path)
{
    return qobject_cast<Node*>(root->findNode(path.c_str()));
}

// The glyphs of the glyph list named list under row row of the element.
std::vector<int> glyphsAt(QZEBffNode* root, int row, const char* list)
{
    std::vector<int> glyphs;
    // Row 1 and "Sequence" give ".../Substitution#1/Sequence". The row belongs in the path because
    // one glyph list node serves the rows in turn and shows the row picked last.
    auto* index = nodeAt<QZEBffLayoutIndexList>(root, kSub + "#" + std::to_string(row) + "/" + list);
    EXPECT_NE(index, nullptr) << list;
    if (!index)
        return glyphs;
    EXPECT_EQ(index->elementNames(), QList<QByteArray>{"GID"});
    for (unsigned i = 0; i < index->count(); ++i) {
        // The single GID child stands for the selected row, so the selection has to come before
        // the read below.
        EXPECT_TRUE(index->selectElement(i));
        glyphs.push_back(index->valueChild("GID")->integer());
    }
    return glyphs;
}

} // namespace

TEST(GSUBSubstitutionLists, SingleSubstitutionPairsOfBothFormats)
{
    // The pairs are covered glyph and substitute, in the order of the coverage, which is also the
    // row order expected.
    struct Case {
        const char* name;
        std::vector<uint8_t> subtable;
        std::vector<std::pair<int, int>> pairs;
    };
    // Substitutes are 16-bit numbers, so adding the delta wraps around: 1 - 2 gives 65535, while
    // 300 - 2 gives 298 without wrapping. The array form names each substitute itself, as 40 for
    // glyph 20.
    const Case cases[] = {
        {"delta", singleSubstDelta({10, 11, 12}, 3), {{10, 13}, {11, 14}, {12, 15}}},
        {"negative delta wraps", singleSubstDelta({1, 300}, -2), {{1, 65535}, {300, 298}}},
        {"array", singleSubstArray({20, 21}, {40, 41}), {{20, 40}, {21, 41}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutFont font({{"GSUB", layoutTable({{1, 0, {c.subtable}}})}});
        QZEBffNode* root = font.file.get();
        auto* list = nodeAt<QZEBffGSUBLut1GIDSUBList>(root, kSub);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->elementNames(), (QList<QByteArray>{"GID", "SUB"}));
        EXPECT_EQ(list->editFlags(), 0u);
        // Bound to the subtable entry, whose format tells the layouts apart.
        auto* subtables = nodeAt<QZEBffLayoutSubtableList>(root, "/OTF/GSUB/LookupList#0/SubTable");
        ASSERT_NE(subtables, nullptr);
        EXPECT_EQ(list->intern(), subtables->row(0));
        // This ends the test on a mismatch, because the loop below indexes the decoded rows by the
        // expected count.
        ASSERT_EQ(list->count(), c.pairs.size());
        ASSERT_NE(list->pairList(), nullptr);
        EXPECT_EQ(list->pairList()->Count, c.pairs.size());
        for (size_t i = 0; i < c.pairs.size(); ++i) {
            const std::string row = kSub + "#" + std::to_string(i);
            EXPECT_EQ(intAt(root, row + "/GID"), c.pairs[i].first);
            EXPECT_EQ(intAt(root, row + "/SUB"), c.pairs[i].second);
            // The decoded pairs hold the finished substitute whatever the format: glyph 10 with a
            // delta of 3 is kept as 13, not as 3.
            EXPECT_EQ(list->pairList()->Rows[i].Substitute, c.pairs[i].second);
        }
        EXPECT_EQ(list->valueChild("SUB")->accessMask(), 1);
    }
}

TEST(GSUBSubstitutionLists, MultipleAndAlternateRowsPairCoveredGlyphsWithTheirLists)
{
    struct Case {
        uint16_t type;
        const char* column;
    };
    // Both lookup types read the same subtable bytes here; the type decides the node class and the
    // title of the second column.
    for (const Case c : {Case{2, "Sequence"}, Case{3, "Alternate"}}) {
        SCOPED_TRACE(c.column);
        LayoutFont font({{"GSUB", layoutTable({{c.type, 0, {glyphSets({30, 40}, {{31, 32, 33}, {41}})}}})}});
        QZEBffNode* root = font.file.get();
        // The capture starts after the font is opened and before the list is first looked up, so
        // it takes in what is posted while the rows are built.
        MessageCapture messages;
        auto* list = nodeAt<QZEBffOTFFieldList>(root, kSub);
        ASSERT_NE(list, nullptr);
        // Comparing two truth values checks both directions: type 2 must give this class and type
        // 3 must not.
        EXPECT_EQ(c.type == 2, qobject_cast<QZEBffGSUBLut2GIDMULList*>(list) != nullptr);
        EXPECT_EQ(c.type == 3, qobject_cast<QZEBffGSUBLut3GIDALTList*>(list) != nullptr);
        EXPECT_EQ(list->elementNames(), (QList<QByteArray>{"GID", c.column}));
        ASSERT_EQ(list->count(), 2u);
        EXPECT_EQ(intAt(root, kSub + "#0/GID"), 30);
        EXPECT_EQ(glyphsAt(root, 0, c.column), (std::vector<int>{31, 32, 33}));
        EXPECT_EQ(intAt(root, kSub + "#1/GID"), 40);
        EXPECT_EQ(glyphsAt(root, 1, c.column), (std::vector<int>{41}));
        EXPECT_TRUE(problems(messages).isEmpty()) << problems(messages).join("\n").toStdString();
    }
}

TEST(GSUBSubstitutionLists, ShortCoverageCutsTheRowsWithOneWarning)
{
    for (const uint16_t type : {uint16_t(2), uint16_t(3)}) {
        SCOPED_TRACE(type);
        // Three covered glyphs stand against five glyph sets. The sets {4} and {5} have no glyph
        // to pair with, so the rows end after the third.
        LayoutFont font({{"GSUB", layoutTable({{type, 0, {glyphSets({7, 8, 9}, {{1}, {2}, {3}, {4}, {5}})}}})}});
        QZEBffNode* root = font.file.get();
        MessageCapture messages;
        // The multiple and the alternate list both cast to this class, so one set of checks serves
        // both types.
        auto* list = nodeAt<QZEBffGSUBGlyphSetList>(root, kSub);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 3u);
        const QStringList warnings = messages.lines().filter("coverage table too short");
        // Two sets go without a glyph, yet one line is expected: the shortage is told once per
        // list, not once per set.
        ASSERT_EQ(warnings.size(), 1) << messages.lines().join("\n").toStdString();
        // Told while the subtable row is being loaded, before it is current.
        EXPECT_EQ(warnings[0], QStringLiteral("[WARNING] Node /OTF/GSUB/LookupList#0/SubTable/Substitution : coverage "
                                              "table too short (only 3 of 5 required GIDs)."));
        // The last row kept still has its own set: index 2 pairs glyph 9 with {3}.
        EXPECT_EQ(glyphsAt(root, 2, type == 2 ? "Sequence" : "Alternate"), std::vector<int>{3});
        // The cast gives null for type 3, which skips the block. For type 2 the decoded list must
        // be cut as well, so its count is 3 and not 5.
        if (auto* multiple = qobject_cast<QZEBffGSUBLut2GIDMULList*>(list)) {
            ASSERT_NE(multiple->sequenceList(), nullptr);
            EXPECT_EQ(multiple->sequenceList()->Count, 3);
            EXPECT_EQ(multiple->sequenceList()->Glyphs[2], 9);
        }
    }
}

TEST(GSUBSubstitutionLists, LigatureComponentsStartWithTheCoveredGlyph)
{
    // f = 5, i = 7: "ffi" 100 and "fi" 101 in the set of f, "ii" 102 in that of i.
    LayoutFont font({{"GSUB", layoutTable({{4, 0, {ligatureSubst({5, 7}, {{{100, {5, 7}}, {101, {7}}},
                                                                            {{102, {7}}}})}}})}});
    QZEBffNode* root = font.file.get();
    auto* list = nodeAt<QZEBffGSUBLut4LigatureList>(root, kSub);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->elementNames(), (QList<QByteArray>{"LigGlyph", "Component"}));
    ASSERT_EQ(list->count(), 3u);
    // A subtable stores a ligature's components without the first one, which is the covered glyph
    // of its set. Ligature 100 is stored as {5, 7} in the set of 5 and shown as {5, 5, 7}; 102 is
    // stored as {7} in the set of 7 and shown as {7, 7}. The sets are laid end to end, 2 + 1 rows.
    const std::vector<std::pair<int, std::vector<int>>> expected = {{100, {5, 5, 7}}, {101, {5, 7}}, {102, {7, 7}}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(intAt(root, kSub + "#" + std::to_string(i) + "/LigGlyph"), expected[i].first);
        EXPECT_EQ(glyphsAt(root, int(i), "Component"), expected[i].second);
    }
    ASSERT_NE(list->ligatureList(), nullptr);
    EXPECT_EQ(list->ligatureList()->Count, 3u);
    EXPECT_EQ(list->valueChild("LigGlyph")->accessMask(), 1);
}

TEST(GSUBSubstitutionLists, EmptySubtablesShowNoRowsButBothColumns)
{
    struct Case {
        uint16_t type;
        std::vector<uint8_t> subtable;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {2, glyphSets({}, {}), "GID", "Sequence"},
        {3, glyphSets({}, {}), "GID", "Alternate"},
        {4, ligatureSubst({}, {}), "LigGlyph", "Component"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        LayoutFont font({{"GSUB", layoutTable({{c.type, 0, {c.subtable}}})}});
        QZEBffNode* root = font.file.get();
        MessageCapture messages;
        // The three types have different list classes, so the check goes through their common list
        // class.
        auto* list = nodeAt<QZEBffList>(root, kSub);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 0u);
        // The column nodes have to exist without a row to select, since there is none to create
        // them from.
        EXPECT_NE(list->valueChild(c.first), nullptr);
        EXPECT_NE(qobject_cast<QZEBffLayoutIndexList*>(list->findNode(c.second)), nullptr);
        EXPECT_TRUE(problems(messages).isEmpty()) << problems(messages).join("\n").toStdString();
    }
    // Unbound: no rows, no messages, and the columns are there to bind.
    LayoutFont font({{"GSUB", layoutTable({{4, 0, {ligatureSubst({}, {})}}})}});
    MessageCapture messages;
    // The null first argument leaves the list without a subtable; the holder gives it a place
    // below the 'GSUB' node.
    auto* unbound = new QZEBffGSUBLut4LigatureList(nullptr, new QZEBffStruct(font.file->findNode("/OTF/GSUB"), "Holder", 0), 0);
    EXPECT_EQ(unbound->count(), 0u);
    EXPECT_EQ(unbound->ligatureList(), nullptr);
    EXPECT_NE(unbound->findNode("Component"), nullptr);
    EXPECT_TRUE(problems(messages).isEmpty());
}

TEST(GSUBSubstitutionLists, AnotherSubtableOfTheLookupRebindsTheSameNodes)
{
    LayoutFont font({{"GSUB", layoutTable({{3, 0, {glyphSets({30}, {{31, 32}}), glyphSets({50, 60}, {{51}, {61, 62}})}}})}});
    QZEBffNode* root = font.file.get();
    auto* subtables = nodeAt<QZEBffList>(root, "/OTF/GSUB/LookupList#0/SubTable");
    ASSERT_NE(subtables, nullptr);
    // The first subtable is made current before the node pointers are taken, so that the later
    // selection is a real change of binding.
    ASSERT_TRUE(subtables->selectElement(0));
    auto* list = nodeAt<QZEBffGSUBLut3GIDALTList>(root, "/OTF/GSUB/LookupList#0/SubTable#0/Substitution");
    ASSERT_NE(list, nullptr);
    QZEBffNode* alternate = list->findNode("Alternate");
    ASSERT_NE(alternate, nullptr);
    ASSERT_TRUE(subtables->selectElement(1));
    // Selecting the other subtable must keep the node object and change what it shows: one row for
    // glyph 30 before, two rows for 50 and 60 now.
    EXPECT_EQ(nodeAt<QZEBffGSUBLut3GIDALTList>(root, "/OTF/GSUB/LookupList#0/SubTable#1/Substitution"), list);
    EXPECT_EQ(list->count(), 2u);
    ASSERT_TRUE(list->selectElement(1));
    EXPECT_EQ(list->valueChild("GID")->integer(), 60);
    EXPECT_EQ(list->findNode("Alternate"), alternate);
    auto* glyphs = qobject_cast<QZEBffList*>(alternate);
    ASSERT_NE(glyphs, nullptr);
    // The pointer taken under the first subtable now shows the set of glyph 60, {61, 62}, without
    // being looked up again.
    EXPECT_EQ(glyphs->count(), 2u);
}
