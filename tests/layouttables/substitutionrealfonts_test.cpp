// The substitution and context subtables of the test fonts open down to
// their glyph lists, class lists and rules: every subtable of every lookup is
// walked through the first and last row of each list below it. Cut short,
// the same kinds open as far as they were read.
#include "substitution_fixtures.h"

#include "datatree/QZEBffValue.h"
#include "layouttables/QZEBffLayoutSubtableList.h"
#include "layouttables/QZEBffLayoutTableNode.h"
#include "support/MessageCapture.h"

#include <QFile>
#include <QFileInfo>

#include <map>
#include <set>
#include <string>

using namespace layout_test;
using vorna::test::MessageCapture;

namespace {

// Class names met below the subtable elements.
using Seen = std::set<std::string>;

// Notes the node's class, then descends: through the children of a plain node, or through those of
// the first and last row of a list. The name goes in before the depth check, so a node at depth 9
// is still recorded but its children are not visited; this bounds the recursion.
void walkNode(QZEBffNode* node, Seen& seen, int depth)
{
    seen.insert(node->metaObject()->className());
    if (depth > 8)
        return;
    // Asked anew on each call, because a list's children belong to the row selected at that
    // moment. Value nodes are left out, so their classes do not appear in the set.
    auto children = [&] {
        QList<QZEBffNode*> nodes;
        for (QZEBffNode* child : node->childNames(QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenIfLoaded))
            if (!qobject_cast<QZEBffValue*>(child))
                nodes << child;
        return nodes;
    };
    auto* list = qobject_cast<QZEBffList*>(node);
    if (!list) {
        for (QZEBffNode* child : children())
            walkNode(child, seen, depth + 1);
        return;
    }
    // Without this return, count() - 1 would wrap around to the largest unsigned number for an
    // empty list.
    if (list->count() == 0)
        return;
    // A list with one row visits row 0 twice, which adds nothing to the set.
    for (unsigned i : {0u, list->count() - 1}) {
        EXPECT_TRUE(list->selectElement(i)) << node->nodePath().constData();
        for (QZEBffNode* child : children())
            walkNode(child, seen, depth + 1);
    }
}

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this function, and
// the calling test goes on with what was gathered so far.
void walkTable(QZEBffLayoutTableNode* table, Seen& seen)
{
    auto* lookups = qobject_cast<QZEBffList*>(table->findNode("LookupList"));
    ASSERT_NE(lookups, nullptr);
    const char* element = table->isGpos() ? "Positioning" : "Substitution";
    for (unsigned i = 0; i < lookups->count(); ++i) {
        ASSERT_TRUE(lookups->selectElement(i));
        auto* subtables = qobject_cast<QZEBffLayoutSubtableList*>(lookups->findNode("SubTable"));
        ASSERT_NE(subtables, nullptr);
        for (unsigned j = 0; j < subtables->count(); ++j) {
            ASSERT_TRUE(subtables->selectElement(j));
            // A subtable without the element is passed over without a failure; the tests judge by
            // the collected set instead.
            if (QZEBffNode* e = subtables->findNode(element))
                walkNode(e, seen, 0);
        }
    }
}

// Gives an empty array when the font lacks the table, so a table missing both before and after the
// save compares as equal.
QByteArray storedBytes(QZEBffOTF* file, const std::string& font, const char* tag)
{
    SfntTableEntry* entry = nullptr;
    SfntFont* sfnt = QZEBffOTF::sfntOf(file->findNode(font.c_str()), 0);
    if (!sfnt || !SfntFindTable(sfnt, SfntStringToTag(tag), &entry) || !entry->data)
        return {};
    return QByteArray(reinterpret_cast<const char*>(entry->data), qsizetype(entry->length));
}

} // namespace

// The set of classes is gathered across all four fonts and judged once at the end, so no single
// font has to hold every kind. Messages and stored bytes are checked font by font.
TEST(SubstitutionRealFonts, EverySubstitutionAndContextKindOpensToItsRules)
{
    registerLayoutTableNodes();
    Seen seen;
    for (const char* name : {"DejaVuSans.ttf", "LiberationSans-Regular.ttf", "NotoSans-Regular.ttf",
                             "NotoSansCJK-Regular.ttc"}) {
        SCOPED_TRACE(name);
        const QString path = fontfile_test::fontOrFail(name);
        ASSERT_FALSE(path.isEmpty());
        QTemporaryDir dir;
        const QString copy = dir.filePath(QFileInfo(path).fileName());
        ASSERT_TRUE(QFile::copy(path, copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        auto file = fontfile_test::open(copy);
        ASSERT_NE(file, nullptr);
        const std::string font = path.endsWith(".ttc") ? "/TTC/OTF1/" : "/OTF/";
        std::map<std::string, QByteArray> before;
        // Taken before the walk, so that a change made by loading or by selecting rows would show
        // up in the comparison after store().
        for (const char* tag : {"GSUB", "GPOS"})
            before[tag] = storedBytes(file.get(), font, tag);
        MessageCapture messages;
        for (const char* tag : {"GSUB", "GPOS"})
            if (auto* table = qobject_cast<QZEBffLayoutTableNode*>(file->findNode((font + tag).c_str())))
                walkTable(table, seen);
        // Looking is not editing: the rows stored on the way change nothing,
        // and saving keeps both tables as read.
        EXPECT_FALSE(file->changedFlag);
        file->store();
        for (const auto& [tag, bytes] : before)
            EXPECT_EQ(storedBytes(file.get(), font, tag.c_str()), bytes) << tag;
        for (const QString& line : messages.lines())
            EXPECT_FALSE(line.startsWith("[ERROR]") || line.contains("coverage table too short"))
                << line.toStdString();
    }
    // Joined only for the failure text, to show which classes were met when an expected one is
    // missing.
    std::string all;
    for (const std::string& s : seen)
        all += s + " ";
    // What these fonts hold: no multiple substitution and no class-based
    // context positioning among them.
    for (const char* kind : {"QZEBffGSUBLut1GIDSUBList", "QZEBffGSUBLut3GIDALTList", "QZEBffGSUBLut4LigatureList",
                             "QZEBffGSUBLut6Fmt2Struct", "QZEBffGSUBLut6Fmt3Struct",
                             "QZEBffLayoutChainContextFmt3Struct", "QZEBffLayoutChainContextRuleList",
                             "QZEBffLayoutChainContextRule", "QZEBffLayoutContextLookupList", "QZEBffLayoutIndexList",
                             "QZEBffLayoutIndexListList"})
        EXPECT_TRUE(seen.count(kind)) << kind << " not met; met: " << all;
}

// Each subtable is cut at growing lengths, and the set of classes reached must never lose a member
// from one cut to the next.
TEST(SubstitutionRealFonts, SubtablesCutShortOpenAsFarAsTheyWereRead)
{
    struct Case {
        const char* table;
        uint16_t type;
        std::vector<uint8_t> subtable;
    };
    const std::vector<ClassRange> classes = {{10, 11, 1}, {20, 20, 2}};
    // Set 0 has one rule: an input of class 0 then class 2, with class 1 before and after it,
    // applies lookup 1 at position 0. Set 1 has one rule without context: classes 1, 1, 2 apply
    // lookup 0 at position 1. The covered glyph 10 is in class 1, so it selects set 1.
    const std::vector<std::vector<ClassRule>> sets = {{{{1}, {2}, {1}, {{0, 1}}}}, {{{}, {1, 2}, {}, {{1, 0}}}}};
    const Case cases[] = {
        {"GSUB", 1, singleSubstArray({20, 21, 22}, {40, 41, 42})},
        {"GSUB", 2, glyphSets({30, 40}, {{31, 32, 33}, {41}})},
        {"GSUB", 3, glyphSets({30, 40}, {{31, 32, 33}, {41}})},
        {"GSUB", 4, ligatureSubst({5, 7}, {{{100, {5, 7}}, {101, {7}}}, {{102, {7}}}})},
        {"GSUB", 5, classContext({10, 11}, classes, {{}, {{{}, {2}, {}, {{0, 1}}}}})},
        {"GSUB", 6, chainClassContext({10}, classes, classes, classes, sets)},
        {"GSUB", 6, chainCoverageContext({{1, 2}}, {{5, 6}, {7}}, {{8}}, {{0, 3}, {1, 2}})},
        {"GPOS", 7, classContext({10, 11}, classes, {{}, {{{}, {2}, {}, {{0, 1}}}}})},
        {"GPOS", 8, chainClassContext({10}, classes, classes, classes, sets)},
        {"GPOS", 8, chainCoverageContext({{1, 2}}, {{5, 6}, {7}}, {{8}}, {{0, 3}, {1, 2}})},
    };
    registerLayoutTableNodes();
    for (const Case& c : cases) {
        const std::vector<uint8_t> whole = layoutTable({{c.type, 0, {c.subtable}}});
        // Holds only while layoutTable() puts the subtable's bytes at the very end of the table;
        // everything before this position stays whole in each cut.
        const size_t start = whole.size() - c.subtable.size();
        // A longer cut reads at least what a shorter one read: the subtable's
        // own node at every length, and each part it reaches stays reached.
        Seen shorter;
        // Starting at 2 keeps the format field in every cut, and the odd step makes some cuts fall
        // inside a 16-bit value. The 22 bytes of the GSUB type 1 case are cut at 2, 5, 8 and so on
        // up to 20; its coverage starts at byte 12, so the first four cuts have none of it.
        for (size_t keep = 2; keep < c.subtable.size(); keep += 3) {
            SCOPED_TRACE(std::string(c.table) + " type " + std::to_string(c.type) + " cut at " + std::to_string(keep));
            const std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(start + keep));
            // A new font for each cut, so no node loaded from a shorter cut can be found again
            // here.
            LayoutFont font({{c.table, cut}});
            Seen seen;
            auto* table =
                qobject_cast<QZEBffLayoutTableNode*>(font.file->findNode((std::string("/OTF/") + c.table).c_str()));
            ASSERT_NE(table, nullptr);
            // Loads the table's children before walkTable() looks for the lookup list.
            ASSERT_GT(table->childNames(QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenIfLoaded).size(), 0);
            walkTable(table, seen);
            EXPECT_FALSE(seen.empty());
            // Does nothing on the first cut, where the earlier set is still empty.
            for (const std::string& kind : shorter)
                EXPECT_TRUE(seen.count(kind)) << kind << " was read from a shorter cut";
            // Replaced only after the comparison. As each set must contain the one before it,
            // checking against the last cut covers all the shorter ones.
            shorter = seen;
        }
    }
}
