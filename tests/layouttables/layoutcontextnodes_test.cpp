// The context and chaining context nodes of both tables: class-based
// subtables (format 2) with their coverage, class lists and flat rule list,
// the rule nodes and their lookup records, the coverage-based chaining
// subtable (format 3), rebinding, and the builders' failure messages.
#include "substitution_fixtures.h"

#include "datatree/QZEBff.h"
#include "datatree/QZEBffStruct.h"
#include "datatree/QZEBffValue.h"
#include "layouttables/QZEBffGPOSLut7Fmt2Struct.h"
#include "layouttables/QZEBffGPOSLut8Fmt2Struct.h"
#include "layouttables/QZEBffGSUBLut5Fmt2Struct.h"
#include "layouttables/QZEBffGSUBLut6Fmt2Struct.h"
#include "layouttables/QZEBffGSUBLut6Fmt3Struct.h"
#include "layouttables/QZEBffLayoutChainContextRule.h"
#include "layouttables/QZEBffLayoutChainContextRuleList.h"
#include "layouttables/QZEBffLayoutContextLookupList.h"
#include "layouttables/QZEBffLayoutContextRule.h"
#include "layouttables/QZEBffLayoutContextRuleList.h"
#include "layouttables/QZEBffLayoutIndexList.h"
#include "layouttables/QZEBffLayoutIndexListList.h"
#include "layouttables/layoutBuild.h"
#include "support/MessageCapture.h"

using namespace layout_test;
using vorna::test::MessageCapture;

namespace {

// Warnings and errors among the lines posted.
QStringList problems(const MessageCapture& messages)
{
    // Tests compare this with an empty list, so lines that are neither warnings nor errors do not
    // disturb them.
    QStringList found;
    for (const QString& line : messages.lines())
        if (line.startsWith("[WARNING]") || line.startsWith("[ERROR]"))
            found << line;
    return found;
}

// A path that leads nowhere and a node of another class both fail the test here, but the test goes
// on with a null result. Callers that use the node still have to check it.
template <class Node>
Node* nodeAt(QZEBffNode* root, const std::string& path)
{
    auto* node = qobject_cast<Node*>(root->findNode(path.c_str()));
    EXPECT_NE(node, nullptr) << path;
    return node;
}

// The numbers of the one-column index list at path.
std::vector<int> indexAt(QZEBffNode* root, const std::string& path, const char* column)
{
    // An empty result can mean an empty list or a missing one. The missing one has already failed
    // the test in nodeAt, so a check for emptiness cannot hide it.
    std::vector<int> values;
    auto* list = nodeAt<QZEBffLayoutIndexList>(root, path);
    if (!list)
        return values;
    EXPECT_EQ(list->elementNames(), QList<QByteArray>{column}) << path;
    for (unsigned i = 0; i < list->count(); ++i) {
        // The list has one value child for all its rows, so each row is selected before its number
        // is read.
        EXPECT_TRUE(list->selectElement(i));
        values.push_back(list->valueChild(column)->integer());
    }
    return values;
}

// Each pair is the position in the matched input and the index of the lookup applied there, in row
// order. As with the index lists, a missing node gives no records and a failure from nodeAt.
std::vector<std::pair<int, int>> lookupsAt(QZEBffNode* root, const std::string& path)
{
    std::vector<std::pair<int, int>> records;
    auto* list = nodeAt<QZEBffLayoutContextLookupList>(root, path);
    if (!list)
        return records;
    EXPECT_EQ(list->elementNames(), (QList<QByteArray>{"SequenceIndex", "LookupListIndex"}));
    for (unsigned i = 0; i < list->count(); ++i) {
        EXPECT_TRUE(list->selectElement(i));
        records.emplace_back(list->valueChild("SequenceIndex")->integer(),
                             list->valueChild("LookupListIndex")->integer());
    }
    return records;
}

// The names come in child order, and the tests compare whole lists, so a child out of place fails
// as a missing one does. The node must not be null.
QList<QByteArray> childNames(QZEBffNode* node)
{
    QList<QByteArray> names;
    for (QZEBffNode* child : node->childNames(QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenIfLoaded))
        names << child->name();
    return names;
}

// Glyphs 10, 11 class 1, glyph 20 class 2; class set 0 without rules.
const std::vector<ClassRange> kClasses = {{10, 11, 1}, {20, 20, 2}};
// The place of a set is the class of the first input glyph, and a rule's input leaves that class
// out. In set 1 the input {2} means classes 1, 2; in set 2 the input {1, 1} means 2, 1, 1. The
// last braces of a rule hold its lookup records, and the backtrack and lookahead stay empty
// because plain context rules have none.
const std::vector<std::vector<ClassRule>> kContextSets = {
    {},
    {{{}, {2}, {}, {{0, 1}, {1, 0}}}, {{}, {}, {}, {{0, 2}}}},
    {{{}, {1, 1}, {}, {}}},
};

} // namespace

TEST(LayoutContextNodes, ClassContextShowsCoverageClassesAndFlatRules)
{
    struct Case {
        const char* table;
        uint16_t type;
        const char* element;
    };
    // Both tables get the same subtable bytes. The lookup type, 5 or 7, and the name of the
    // element are what differ.
    for (const Case c : {Case{"GSUB", 5, "Substitution"}, Case{"GPOS", 7, "Positioning"}}) {
        SCOPED_TRACE(c.table);
        LayoutFont font({{c.table, layoutTable({{c.type, 0, {classContext({10, 11}, kClasses, kContextSets)}}})}},
                        100);
        QZEBffNode* root = font.file.get();
        MessageCapture messages;
        const std::string at = std::string("/OTF/") + c.table + "/LookupList#0/SubTable#0/" + c.element;
        // The element is looked up as a plain node because its class depends on the table; the two
        // casts below then check that class in both directions.
        QZEBffNode* element = root->findNode(at.c_str());
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(c.type == 5, qobject_cast<QZEBffGSUBLut5Fmt2Struct*>(element) != nullptr);
        EXPECT_EQ(c.type == 7, qobject_cast<QZEBffGPOSLut7Fmt2Struct*>(element) != nullptr);
        // The class definition and the rules come as children of the element, and their order is
        // part of the check.
        EXPECT_EQ(childNames(element), (QList<QByteArray>{"Coverage", "InputClassDef", "ClassRules"}));
        EXPECT_EQ(indexAt(root, at + "/Coverage", "GID"), (std::vector<int>{10, 11}));

        // Class 0 holds every glyph of the font no range names.
        auto* classes = nodeAt<QZEBffLayoutIndexListList>(root, at + "/InputClassDef");
        ASSERT_NE(classes, nullptr);
        EXPECT_EQ(classes->elementNames(), QList<QByteArray>{"ClassGIDList"});
        // There is one row per class number, from 0 up to the highest one used, which is 2 in
        // kClasses.
        ASSERT_EQ(classes->count(), 3u);
        const std::vector<int> class0 = indexAt(root, at + "/InputClassDef#0/ClassGIDList", "GID");
        // The font has 100 glyphs, and the ranges take 10, 11 and 20, which leaves 97. The last
        // glyph, 99, is among them.
        EXPECT_EQ(class0.size(), 97u);
        EXPECT_EQ(class0.back(), 99);
        EXPECT_EQ(indexAt(root, at + "/InputClassDef#1/ClassGIDList", "GID"), (std::vector<int>{10, 11}));
        EXPECT_EQ(indexAt(root, at + "/InputClassDef#2/ClassGIDList", "GID"), std::vector<int>{20});

        // Set 0 adds no rule; a rule's input starts with its set's class.
        auto* rules = nodeAt<QZEBffLayoutContextRuleList>(root, at + "/ClassRules");
        ASSERT_NE(rules, nullptr);
        EXPECT_EQ(rules->elementNames(), QList<QByteArray>{"ContextRule"});
        EXPECT_EQ(rules->editFlags(), 0u);
        // The sets hold 0, 2 and 1 rules and are laid end to end, so rows 0 and 1 come from set 1
        // and row 2 comes from set 2.
        ASSERT_EQ(rules->count(), 3u);
        EXPECT_EQ(indexAt(root, at + "/ClassRules#0/ContextRule/Input", "Class"), (std::vector<int>{1, 2}));
        EXPECT_EQ(lookupsAt(root, at + "/ClassRules#0/ContextRule/Lookup"),
                  (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}}));
        // This rule stores no input of its own, so the class of its set is the whole input.
        EXPECT_EQ(indexAt(root, at + "/ClassRules#1/ContextRule/Input", "Class"), std::vector<int>{1});
        EXPECT_EQ(lookupsAt(root, at + "/ClassRules#1/ContextRule/Lookup"), (std::vector<std::pair<int, int>>{{0, 2}}));
        EXPECT_EQ(indexAt(root, at + "/ClassRules#2/ContextRule/Input", "Class"), (std::vector<int>{2, 1, 1}));
        // A rule without lookup records still has its Lookup list, with no rows; nodeAt would fail
        // the test if the node were missing.
        EXPECT_TRUE(lookupsAt(root, at + "/ClassRules#2/ContextRule/Lookup").empty());
        EXPECT_TRUE(problems(messages).isEmpty()) << problems(messages).join("\n").toStdString();
    }
}

TEST(LayoutContextNodes, ChainClassContextShowsThreeClassDefinitionsAndChainRules)
{
    // Each rule gives backtrack, input, lookahead and lookup records. Unlike in the plain context
    // sets above, set 0 has a rule here, so class 0 has to appear as the first input class.
    const std::vector<std::vector<ClassRule>> sets = {
        {{{3}, {1}, {2, 2}, {{1, 4}}}},
        {{{}, {}, {}, {{0, 5}}}},
    };
    // The three class definitions number their glyphs independently: 30 and 31 are class 3 in the
    // backtrack, 40 is class 2 in the lookahead, and the input uses kClasses. Mixing them up would
    // show in the rows checked below.
    const auto subtable = chainClassContext({10}, {{30, 31, 3}}, kClasses, {{40, 40, 2}}, sets);
    struct Case {
        const char* table;
        uint16_t type;
        const char* element;
    };
    for (const Case c : {Case{"GSUB", 6, "Substitution"}, Case{"GPOS", 8, "Positioning"}}) {
        SCOPED_TRACE(c.table);
        // The 50 glyphs are enough to include glyph 40, the highest one the class ranges name.
        LayoutFont font({{c.table, layoutTable({{c.type, 0, {subtable}}})}}, 50);
        QZEBffNode* root = font.file.get();
        const std::string at = std::string("/OTF/") + c.table + "/LookupList#0/SubTable#0/" + c.element;
        QZEBffNode* element = root->findNode(at.c_str());
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(c.type == 6, qobject_cast<QZEBffGSUBLut6Fmt2Struct*>(element) != nullptr);
        EXPECT_EQ(c.type == 8, qobject_cast<QZEBffGPOSLut8Fmt2Struct*>(element) != nullptr);
        EXPECT_EQ(childNames(element), (QList<QByteArray>{"Coverage", "BacktrackClassDef", "InputClassDef",
                                                          "LookaheadClassDef", "ClassRules"}));
        auto* backtrack = nodeAt<QZEBffLayoutIndexListList>(root, at + "/BacktrackClassDef");
        ASSERT_NE(backtrack, nullptr);
        // The highest class is 3, so there are four rows although no range names class 1 or 2.
        // Classes without glyphs keep their rows, which keeps the row number equal to the class
        // number.
        EXPECT_EQ(backtrack->count(), 4u);
        EXPECT_EQ(indexAt(root, at + "/BacktrackClassDef#3/ClassGIDList", "GID"), (std::vector<int>{30, 31}));
        EXPECT_EQ(indexAt(root, at + "/LookaheadClassDef#2/ClassGIDList", "GID"), std::vector<int>{40});

        auto* rules = nodeAt<QZEBffLayoutChainContextRuleList>(root, at + "/ClassRules");
        ASSERT_NE(rules, nullptr);
        EXPECT_EQ(rules->elementNames(), QList<QByteArray>{"ChainContextRule"});
        ASSERT_EQ(rules->count(), 2u);
        const std::string rule0 = at + "/ClassRules#0/ChainContextRule";
        EXPECT_EQ(childNames(root->findNode(rule0.c_str())),
                  (QList<QByteArray>{"Backtrack", "Input", "Lookahead", "Lookup"}));
        EXPECT_EQ(indexAt(root, rule0 + "/Backtrack", "Class"), std::vector<int>{3});
        // The stored input {1} follows class 0 of the set, which makes 0, 1. The backtrack and
        // lookahead get no such addition and are shown as stored.
        EXPECT_EQ(indexAt(root, rule0 + "/Input", "Class"), (std::vector<int>{0, 1}));
        EXPECT_EQ(indexAt(root, rule0 + "/Lookahead", "Class"), (std::vector<int>{2, 2}));
        EXPECT_EQ(lookupsAt(root, rule0 + "/Lookup"), (std::vector<std::pair<int, int>>{{1, 4}}));
        // No backtrack and no lookahead: both lists are there, empty.
        const std::string rule1 = at + "/ClassRules#1/ChainContextRule";
        EXPECT_TRUE(indexAt(root, rule1 + "/Backtrack", "Class").empty());
        EXPECT_EQ(indexAt(root, rule1 + "/Input", "Class"), std::vector<int>{1});
        EXPECT_TRUE(indexAt(root, rule1 + "/Lookahead", "Class").empty());
    }
}

TEST(LayoutContextNodes, CoverageChainContextInBothTables)
{
    // The arguments are the backtrack, input and lookahead coverages and then the lookup records.
    // Each inner list is the coverage of one position, so the input matches two glyphs: 5 or 6,
    // then 7.
    const auto subtable = chainCoverageContext({}, {{5, 6}, {7}}, {{8}}, {{0, 3}, {1, 2}});
    struct Case {
        const char* table;
        uint16_t type;
        const char* element;
        bool substitution;
    };
    for (const Case c : {Case{"GSUB", 6, "Substitution", true}, Case{"GPOS", 8, "Positioning", false}}) {
        SCOPED_TRACE(c.table);
        LayoutFont font({{c.table, layoutTable({{c.type, 0, {subtable}}})}});
        QZEBffNode* root = font.file.get();
        MessageCapture messages;
        const std::string at = std::string("/OTF/") + c.table + "/LookupList#0/SubTable#0/" + c.element;
        // Both tables use this class for format 3, in contrast to format 2, where each table has a
        // class of its own.
        auto* element = nodeAt<QZEBffLayoutChainContextFmt3Struct>(root, at);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->isSubstitution(), c.substitution);
        // The narrower class is expected for 'GSUB' alone; the 'GPOS' element must not cast to it.
        EXPECT_EQ(qobject_cast<QZEBffGSUBLut6Fmt3Struct*>(element) != nullptr, c.substitution);
        EXPECT_EQ(childNames(element), (QList<QByteArray>{"Backtrack", "Input", "Lookahead", "Lookup"}));
        auto* backtrack = nodeAt<QZEBffLayoutIndexListList>(root, at + "/Backtrack");
        ASSERT_NE(backtrack, nullptr);
        // With no backtrack position the list node is still there and simply has no rows.
        EXPECT_EQ(backtrack->count(), 0u);
        auto* input = nodeAt<QZEBffLayoutIndexListList>(root, at + "/Input");
        ASSERT_NE(input, nullptr);
        // A row stands for a position here and not for a class, so its column is a coverage
        // instead of a class's glyph list.
        EXPECT_EQ(input->elementNames(), QList<QByteArray>{"Coverage"});
        ASSERT_EQ(input->count(), 2u);
        EXPECT_EQ(indexAt(root, at + "/Input#0/Coverage", "GID"), (std::vector<int>{5, 6}));
        EXPECT_EQ(indexAt(root, at + "/Input#1/Coverage", "GID"), std::vector<int>{7});
        EXPECT_EQ(indexAt(root, at + "/Lookahead#0/Coverage", "GID"), std::vector<int>{8});
        EXPECT_EQ(lookupsAt(root, at + "/Lookup"), (std::vector<std::pair<int, int>>{{0, 3}, {1, 2}}));
        EXPECT_TRUE(problems(messages).isEmpty()) << problems(messages).join("\n").toStdString();
    }
    // The 'GSUB'-only class is the substitution form.
    LayoutFont font({{"GSUB", layoutTable({{6, 0, {subtable}}})}});
    // The constructor is given no name, so the check below shows that the class names itself. The
    // null subtable leaves it without children.
    auto* gsubOnly = new QZEBffGSUBLut6Fmt3Struct(nullptr, new QZEBffStruct(font.file->findNode("/OTF/GSUB"), "Holder", 0), 0);
    EXPECT_EQ(gsubOnly->name(), QByteArray("Substitution"));
    EXPECT_TRUE(gsubOnly->isSubstitution());
    EXPECT_TRUE(childNames(gsubOnly).isEmpty());
}

TEST(LayoutContextNodes, AnotherSubtableOfTheLookupRebindsTheSameNodes)
{
    // The single rule sits in set 0 and stores no input. Its lookup index 7 appears nowhere in the
    // first subtable, so finding it shows that the records were bound anew.
    const std::vector<std::vector<ClassRule>> other = {{{{}, {}, {}, {{0, 7}}}}};
    LayoutFont font({{"GSUB", layoutTable({{5, 0, {classContext({10, 11}, kClasses, kContextSets),
                                                   classContext({12}, {{12, 12, 0}}, other)}}})}});
    QZEBffNode* root = font.file.get();
    auto* subtables = nodeAt<QZEBffList>(root, "/OTF/GSUB/LookupList#0/SubTable");
    ASSERT_NE(subtables, nullptr);
    // The pointers below have to be taken while subtable 0 is current, to be compared after the
    // switch to subtable 1.
    ASSERT_TRUE(subtables->selectElement(0));
    const std::string at = "/OTF/GSUB/LookupList#0/SubTable#0/Substitution";
    QZEBffNode* element = root->findNode(at.c_str());
    QZEBffNode* rules = root->findNode((at + "/ClassRules").c_str());
    QZEBffNode* rule = root->findNode((at + "/ClassRules#0/ContextRule").c_str());
    QZEBffNode* coverage = root->findNode((at + "/Coverage").c_str());
    // Without these checks, a node missing under both subtables would pass the comparisons below
    // as two equal null pointers.
    ASSERT_NE(rule, nullptr);
    ASSERT_NE(coverage, nullptr);

    ASSERT_TRUE(subtables->selectElement(1));
    const std::string next = "/OTF/GSUB/LookupList#0/SubTable#1/Substitution";
    // The path names another subtable but must lead to the same node object, and the same holds
    // for the children down to the single rule.
    EXPECT_EQ(root->findNode(next.c_str()), element);
    EXPECT_EQ(root->findNode((next + "/ClassRules").c_str()), rules);
    EXPECT_EQ(root->findNode((next + "/Coverage").c_str()), coverage);
    EXPECT_EQ(indexAt(root, next + "/Coverage", "GID"), std::vector<int>{12});
    // The row count drops from 3 to 1, so the kept list node must take its count from the new
    // subtable.
    ASSERT_EQ(qobject_cast<QZEBffList*>(rules)->count(), 1u);
    EXPECT_EQ(root->findNode((next + "/ClassRules#0/ContextRule").c_str()), rule);
    EXPECT_EQ(lookupsAt(root, next + "/ClassRules#0/ContextRule/Lookup"), (std::vector<std::pair<int, int>>{{0, 7}}));
}

TEST(LayoutContextNodes, UnboundNodesHaveNoChildrenOrRows)
{
    LayoutFont font({{"GPOS", layoutTable({{1, 0, {singlePos(3, 5)}}})}});
    QZEBffNode* gpos = font.file->findNode("/OTF/GPOS");
    ASSERT_NE(gpos, nullptr);
    MessageCapture messages;
    // Each under a parent of its own: names are unique among siblings.
    int holders = 0;
    // The counter is captured by reference, so successive calls give Holder1, Holder2 and so on,
    // all below the 'GPOS' node.
    auto holder = [&] { return new QZEBffStruct(gpos, ("Holder" + std::to_string(++holders)).c_str(), 0); };
    auto* chain = new QZEBffGPOSLut8Fmt2Struct(nullptr, holder(), 0);
    EXPECT_TRUE(childNames(chain).isEmpty());
    // The name decides the form here: with "Positioning" the node must not report itself as a
    // substitution.
    auto* format3 = new QZEBffLayoutChainContextFmt3Struct(nullptr, holder(), "Positioning", 0);
    EXPECT_FALSE(format3->isSubstitution());
    EXPECT_TRUE(childNames(format3).isEmpty());
    auto* rule = new QZEBffLayoutContextRule(nullptr, holder(), 0);
    EXPECT_EQ(rule->name(), QByteArray("ContextRule"));
    EXPECT_TRUE(childNames(rule).isEmpty());
    auto* rules = new QZEBffLayoutContextRuleList(nullptr, holder(), "ClassRules", 0);
    EXPECT_EQ(rules->count(), 0u);
    // The column node exists before there is a rule to show, so a later binding has something to
    // bind.
    EXPECT_NE(qobject_cast<QZEBffLayoutContextRule*>(rules->findNode("ContextRule")), nullptr);
    // The count claims three rules but there is no array. The list has to show no rows instead of
    // following the null pointer, and the same goes for the lookup records below.
    Fmt2ChainContextRuleList noArray{3, nullptr};
    auto* chainRules = new QZEBffLayoutChainContextRuleList(&noArray, holder(), "ClassRules", 0);
    EXPECT_EQ(chainRules->count(), 0u);
    LayoutLookupRecords noRecords{2, nullptr};
    auto* lookups = new QZEBffLayoutContextLookupList(&noRecords, holder(), "Lookup", 0);
    EXPECT_EQ(lookups->count(), 0u);
    EXPECT_NE(lookups->valueChild("LookupListIndex"), nullptr);
    EXPECT_TRUE(problems(messages).isEmpty());
}

TEST(LayoutBuildMessages, FailuresAreToldInTheBuildersWords)
{
    using layoutbuild::MemoryNote;
    struct Case {
        SfntResult rc;
        MemoryNote note;
        bool ok;
        const char* line;
    };
    // %1 takes the error code and %2 the note on memory, which is empty for other errors. The
    // prefix is part of the text, and the posted line must carry it just once.
    const char* message = "[ERROR] CoverageIndexListAlloc() failed with error code %1 %2.";
    // The note's form matters for the memory error alone: Parenthesized gives "(out of memory)"
    // and Plain gives the bare words. A null line marks a case where nothing is posted or where
    // the expected text is built from the code below.
    const Case cases[] = {
        {SFNT_OK, MemoryNote::Parenthesized, true, nullptr},
        {SFNT_ERR_MEMORY, MemoryNote::Parenthesized, false,
         "[ERROR] CoverageIndexListAlloc() failed with error code 7002 (out of memory)."},
        {SFNT_ERR_MEMORY, MemoryNote::Plain, false,
         "[ERROR] CoverageIndexListAlloc() failed with error code 7002 out of memory."},
        {SFNT_ERR_BAD_DATA, MemoryNote::Plain, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rc);
        MessageCapture messages;
        // The result tells the builder whether to go on, and the message is posted as a side
        // effect of a failure.
        EXPECT_EQ(layoutbuild::succeeded(c.rc, "QZEBffLayoutClassContextStruct", message, c.note), c.ok);
        if (c.ok) {
            EXPECT_TRUE(problems(messages).isEmpty());
        } else {
            // A failure must post exactly one line; the check also guards the access to the first
            // line below.
            ASSERT_EQ(messages.lines().size(), 1);
            // When the note is empty, the blank before it in the template stays, so the expected
            // text ends in a space and a full stop after the code.
            const QString expected =
                c.line ? QString::fromLatin1(c.line)
                       : QStringLiteral("[ERROR] CoverageIndexListAlloc() failed with error code %1 .").arg(c.rc);
            EXPECT_EQ(messages.lines()[0], expected);
        }
    }
}

namespace {

// The rules of a context lookup's first subtable as plain numbers, the same
// whichever way the table was written.
std::vector<std::vector<int>> contextRules(const LookupTable& lookup)
{
    // The lookup must have at least one subtable, and its type and format must be among those
    // handled below, since they decide what the data pointer is cast to. The result holds copies
    // of the numbers, so it stays valid after the decoded lists are freed.
    std::vector<std::vector<int>> rows;
    const SubTableStruct& sub = lookup.SubTables[0];
    // The records are added without a count. They come last in their row, so where they begin is
    // already settled by the counted lists before them.
    auto lookups = [](std::vector<int>& row, uint16_t n, const SubstLookupRecord* records) {
        for (uint16_t i = 0; i < n; ++i)
            row.insert(row.end(), {records[i].SequenceIndex, records[i].LookupListIndex});
    };
    // The count goes first so that different splits cannot look alike: backtrack {3} with input
    // {0, 1} gives 1, 3, 2, 0, 1, while {3, 0} with {1} gives 2, 3, 0, 1, 1.
    auto numbers = [](std::vector<int>& row, uint16_t n, const uint16_t* values) {
        row.push_back(n);
        row.insert(row.end(), values, values + n);
    };
    // The type has to be tested before the format, because the plain context subtables are of
    // format 2 as well and would otherwise be read as chaining ones.
    if (lookup.LookupType == 7) {
        Fmt2ContextRuleList rules{};
        EXPECT_EQ(GPOSLut7Fmt2ContextRuleListAlloc(static_cast<ContextPosFormat2Subtable*>(sub.Data), &rules), SFNT_OK);
        for (uint32_t i = 0; i < rules.Count; ++i) {
            std::vector<int> row;
            numbers(row, rules.Rows[i].ClassCount, rules.Rows[i].Classes);
            lookups(row, rules.Rows[i].LookupRecordCount, rules.Rows[i].LookupRecords);
            rows.push_back(row);
        }
        // The rows were copied above, so the decoded list can be given back here; the other
        // branches free theirs at the same point.
        Fmt2ContextRuleListFree(&rules);
    } else if (sub.SubstFormat == 2) {
        Fmt2ChainContextRuleList rules{};
        EXPECT_EQ(
            GPOSLut8Fmt2ChainContextRuleListAlloc(static_cast<ChainContextPosFormat2Subtable*>(sub.Data), &rules),
            SFNT_OK);
        for (uint32_t i = 0; i < rules.Count; ++i) {
            const Fmt2ChainContextRule& r = rules.Rows[i];
            std::vector<int> row;
            // A rule of set 0 with backtrack {3}, input {1}, lookahead {2, 2} and record (1, 4)
            // becomes 1, 3, 2, 0, 1, 2, 2, 2, 1, 4.
            numbers(row, r.BacktrackCount, r.Backtrack);
            numbers(row, r.InputCount, r.Input);
            numbers(row, r.LookaheadCount, r.Lookahead);
            lookups(row, r.LookupRecordCount, r.LookupRecords);
            rows.push_back(row);
        }
        Fmt2ChainContextRuleListFree(&rules);
    } else {
        Fmt3ChainContext context{};
        EXPECT_EQ(GPOSLut8Fmt3ChainContextAlloc(static_cast<ChainContextPosFormat3Subtable*>(sub.Data), &context),
                  SFNT_OK);
        // Each coverage becomes a row of its own, in the order backtrack, input, lookahead. The
        // third lookup of the test below gives {1, 1}, {2, 5, 6}, {1, 7}, {1, 8} and then the
        // records {0, 3, 1, 2}.
        for (const auto* lists : {&context.Backtrack, &context.Input, &context.Lookahead})
            for (uint16_t i = 0; i < lists->Count; ++i) {
                std::vector<int> row;
                numbers(row, lists->Rows[i].Count, lists->Rows[i].Glyphs);
                rows.push_back(row);
            }
        // This row is added even when there are no records, so a format 3 subtable never gives an
        // empty result.
        std::vector<int> row;
        lookups(row, context.LookupRecordCount, context.LookupRecords);
        rows.push_back(row);
        Fmt3ChainContextFree(&context);
    }
    return rows;
}

} // namespace

TEST(LayoutContextNodes, ShownContextLookupsAreWrittenBackUnchangedWhenGposIsEncodedAgain)
{
    // The three lookups cover the three forms contextRules can read: class context, class chaining
    // and coverage chaining. The original bytes are kept to be decoded again for the comparison.
    const std::vector<uint8_t> gposBytes = layoutTable({
        {7, 0, {classContext({10, 11}, kClasses, kContextSets)}},
        {8, 0, {chainClassContext({10}, {{30, 31, 3}}, kClasses, {{40, 40, 2}}, {{{{3}, {1}, {2, 2}, {{1, 4}}}}})}},
        {8, 0, {chainCoverageContext({{1}}, {{5, 6}, {7}}, {{8}}, {{0, 3}, {1, 2}})}},
    });
    LayoutFont font({{"GPOS", gposBytes}}, 100);
    QZEBffNode* root = font.file.get();
    // Show the rules, rows stored on the way, then edit one lookup's flag.
    EXPECT_EQ(indexAt(root, "/OTF/GPOS/LookupList#0/SubTable#0/Positioning/ClassRules#2/ContextRule/Input", "Class"),
              (std::vector<int>{2, 1, 1}));
    EXPECT_EQ(indexAt(root, "/OTF/GPOS/LookupList#1/SubTable#0/Positioning/ClassRules#0/ChainContextRule/Lookahead",
                      "Class"),
              (std::vector<int>{2, 2}));
    EXPECT_EQ(indexAt(root, "/OTF/GPOS/LookupList#2/SubTable#0/Positioning/Input#1/Coverage", "GID"),
              std::vector<int>{7});
    // The edit touches a flag and no rule, so any difference in the rules afterwards comes from
    // showing or encoding them.
    ASSERT_TRUE(QZEBff::setIntegerAt(root, "/OTF/GPOS/LookupList#2/LookupFlag", 0x0008));
    auto* gpos = font.file->findNode("/OTF/GPOS");
    ASSERT_NE(gpos, nullptr);
    // The store has to come before the table entry is read below, so that the entry holds the
    // newly encoded bytes; afterwards the node must no longer count as changed.
    gpos->store();
    EXPECT_FALSE(gpos->isChanged());

    SfntTableEntry* entry = nullptr;
    ASSERT_TRUE(SfntFindTable(font.file->sfnt(), SfntStringToTag("GPOS"), &entry));
    SfntLayout* before = nullptr;
    SfntLayout* after = nullptr;
    // This decodes the bytes the test built, apart from the open font, so nothing done through the
    // nodes can reach it.
    ASSERT_EQ(SfntExtIntGpos(gposBytes.data(), uint32_t(gposBytes.size()), &before), SFNT_OK);
    ASSERT_EQ(SfntExtIntGpos(entry->data, entry->length, &after), SFNT_OK);
    // The loop below indexes three lookups, so a different count ends the test here.
    ASSERT_EQ(after->LookupList.LookupCount, 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const LookupTable& was = before->LookupList.Lookups[i];
        const LookupTable& is = after->LookupList.Lookups[i];
        EXPECT_EQ(is.LookupType, was.LookupType);
        // The edited lookup has the new flag, and the other two keep the flag they had.
        EXPECT_EQ(is.LookupFlag, i == 2 ? 0x0008 : was.LookupFlag);
        ASSERT_EQ(is.SubTableCount, 1);
        EXPECT_EQ(is.SubTables[0].SubstFormat, was.SubTables[0].SubstFormat);
        // The decoded rules are compared instead of the bytes, since encoding may place the parts
        // at other offsets without changing what they mean.
        EXPECT_EQ(contextRules(is), contextRules(was));
        // Two empty results would be equal too, so this makes sure that there were rules to
        // compare.
        EXPECT_FALSE(contextRules(is).empty());
    }
    // Both layouts were decoded by this test, apart from the font's own nodes, so it has to free
    // both.
    SfntFreeGpos(&before);
    SfntFreeGpos(&after);
}
