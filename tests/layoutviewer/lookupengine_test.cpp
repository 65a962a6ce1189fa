// The lookup engine on small fixture tables: what one lookup does at one
// position, how lookup records of a rule address the run as earlier records
// left it, and the messages of what cannot be applied.
#include "../layouttables/gpos_fixtures.h"
#include "../layouttables/substitution_fixtures.h"

#include "datatree/QZEBffList.h"
#include "datatree/QZEBffXNode.h"
#include "layoutviewer/lookupEngine.h"
#include "sfnt/sfnt_glyphrun.h"
#include "support/MessageCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace layout_test;

namespace {

// GSUB lookups: 0 single 10->20, 1 ligature 10 11 -> 50, 2 multiple 12 ->
// nothing and 13 -> 13 14, 3 chaining context on 10 11 12 applying the
// ligature at 0 and the multiple substitution at 1, 4 chaining context with
// no records, 5 chaining context naming lookup 3 (contextual) at 0.
std::vector<uint8_t> gsubTable()
{
    // A lookup's index is its place in this list, and the records, the test cases and the expected
    // messages refer to it by number. Inserting a lookup shifts them; even appending one breaks
    // the case that uses index 6 as the first index past the end.
    return layoutTable({
        {1, 0, {singleSubstArray({10}, {20})}},
        {4, 0, {ligatureSubst({10}, {{{50, {11}}}})}},
        {2, 0, {glyphSets({12, 13}, {{}, {13, 14}})}},
        {6, 0, {chainCoverageContext({}, {{10}, {11}, {12}}, {}, {{0, 1}, {1, 2}})}},
        {6, 0, {chainCoverageContext({{5}}, {{10}}, {}, {})}},
        {6, 0, {chainCoverageContext({}, {{10}}, {}, {{0, 0}, {0, 3}, {0, 0}})}},
    });
}

// GPOS lookups: 0 pair 10 11 (advance -50 on the first), 1 single on 10
// (advance +7), 2 mark-to-base, 3 chaining context on 10 11 applying 1 at 0
// then 2 at 1.
std::vector<uint8_t> gposTable()
{
    using gpos_test::Value;
    // The third value is the x advance, the one that format 0x0004 selects in the pair below.
    const Value adv{0, 0, -50, 0, 0, 0, 0, 0};
    // The pair's second value format is 0, so glyph 11 gets no adjustment of its own. The order
    // matters as in the GSUB list, with index 4 as the first one past the end.
    return layoutTable({
        {2, 0, {gpos_test::pairPos1(0x0004, 0, {{10, {{11, adv, {}}}}})}},
        {1, 0, {singlePos(10, 7)}},
        {4, 0, {gpos_test::markBasePos(1, {{30, 0, {1, 0, 0}}}, {{10, {{1, 100, 200}}}})}},
        {8, 0, {chainCoverageContext({}, {{10}, {11}}, {}, {{0, 1}, {1, 2}})}},
    });
}

// The members are initialized in the order of declaration, and both nodes are looked up in
// font.file, so font has to stay first. On destruction the nodes go before the font they point
// into.
struct Fixture {
    LayoutFont font{{{"GSUB", gsubTable()}, {"GPOS", gposTable()}}};
    QZEBffXNode gsub{font.file->findNode("/OTF/GSUB/LookupList")};
    QZEBffXNode gpos{font.file->findNode("/OTF/GPOS/LookupList")};
};

// Owns one engine run for the length of a scope. It must not be copied: a copy would hold the same
// pointer and free the run a second time.
struct TestRun {
    GlyphRun* run = GlyphRunNew();
    explicit TestRun(const std::vector<int>& glyphs)
    {
        GlyphRunSetLength(run, uint32_t(glyphs.size()));
        for (size_t i = 0; i < glyphs.size(); ++i)
            GlyphRunSetGlyph(run, uint32_t(i), glyphs[i]);
    }
    ~TestRun() { GlyphRunFree(&run); }
    std::vector<int> glyphs() const
    {
        std::vector<int> out;
        for (uint32_t i = 0; i < GlyphRunLength(run); ++i)
            out.push_back(GlyphRunGlyph(run, i));
        return out;
    }
    // Gives the adjustment gathered so far, not the glyph's advance in the font; it is 0 for a
    // glyph nothing has touched. The outputs not wanted are passed as null.
    int xAdvance(uint32_t i) const
    {
        int16_t adv = 0;
        GlyphRunPosition(run, i, nullptr, nullptr, &adv, nullptr);
        return adv;
    }
};

// The lookup record list of the only rule of a format 3 chaining subtable.
QZEBffXNode recordsOf(QZEBffXNode& lookupList, unsigned lookup)
{
    // Goes down by selection: first the lookup in the list, then its subtable 0, and findNode() is
    // asked for the records below the selected element. The checks are EXPECTs because an ASSERT
    // cannot be used in a function that returns a value.
    auto* list = qobject_cast<QZEBffList*>(lookupList.validate());
    EXPECT_TRUE(list && list->selectElement(lookup));
    auto* subtables = qobject_cast<QZEBffList*>(list->findNode("SubTable"));
    EXPECT_TRUE(subtables && subtables->selectElement(0));
    // The two tables name their record list differently, and the path of the lookup list tells
    // which table it belongs to.
    const char* element = lookupList.path().contains("GPOS") ? "Positioning/Lookup" : "Substitution/Lookup";
    return QZEBffXNode(subtables->findNode(element));
}

TEST(LookupEngineFixture, OneLookupAtOnePosition)
{
    // The tables are shared by the cases, while each case gets a run of its own, so no case sees
    // glyphs changed by an earlier one.
    Fixture f;
    ASSERT_NE(f.gsub.validate(), nullptr);
    ASSERT_NE(f.gpos.validate(), nullptr);
    struct Case {
        const char* what;
        bool gpos;
        unsigned lookup;
        std::vector<int> run;
        int position;
        bool result;
        std::vector<int> after;
        const char* message; // the first line posted, "" for none
    };
    // A true result does not mean the run changed. A substitution or context that does not match
    // returns true in silence, but a pair adjustment without a matching pair returns false and
    // warns. False also stands for a position past the end, a lookup index out of range and a
    // lookup type that cannot be applied.
    const Case cases[] = {
        {"single substitution", false, 0, {9, 10}, 1, true, {9, 20}, ""},
        {"single substitution, glyph not covered", false, 0, {9, 11}, 1, true, {9, 11}, ""},
        {"ligature", false, 1, {10, 11, 12}, 0, true, {50, 12}, ""},
        {"ligature cut off by the run's end", false, 1, {9, 10}, 1, true, {9, 10}, ""},
        {"multiple substitution by nothing", false, 2, {12, 9}, 0, true, {9}, ""},
        {"multiple substitution by two", false, 2, {13, 9}, 0, true, {13, 14, 9}, ""},
        {"position beyond the run", false, 0, {10}, 1, false, {10},
         "[WARNING] Failed to apply single substitution lookup #0."},
        {"lookup index equal to the lookup count", false, 6, {10}, 0, false, {10},
         "[ERROR] Access to GSUB lookup list failed at index 6."},
        {"chaining context: ligature, then the glyph after it", false, 3, {10, 11, 12, 9}, 0, true, {50, 9}, ""},
        {"chaining context, backtrack missing", false, 4, {10}, 0, true, {10}, ""},
        {"pair adjustment, no such pair", true, 0, {10, 12}, 0, false, {10, 12},
         "[WARNING] Failed to apply pair adjustment lookup #0."},
        {"pair adjustment at the last glyph", true, 0, {11, 10}, 1, false, {11, 10},
         "[WARNING] Failed to apply pair adjustment lookup #0."},
        {"mark-to-base is not applied", true, 2, {10, 30}, 0, false, {10, 30},
         "[WARNING] Don't know how to apply a positioning lookup of type 4."},
        {"lookup index equal to the lookup count", true, 4, {10}, 0, false, {10},
         "[ERROR] Access to GPOS lookup list index failed at index 4."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestRun run(c.run);
        vorna::test::MessageCapture messages;
        EXPECT_EQ(ApplyLookup(c.gpos ? f.gpos : f.gsub, c.lookup, run.run, c.position), c.result);
        EXPECT_EQ(run.glyphs(), c.after);
        // value(0) of an empty list is an empty string, so "" stands for no message at all. Lines
        // after the first are not compared.
        EXPECT_EQ(messages.lines().value(0).toStdString(), c.message);
    }
}

TEST(LookupEngineFixture, PairAdjustmentAddsToBothGlyphsValues)
{
    Fixture f;
    TestRun run({10, 11});
    EXPECT_TRUE(ApplyLookup(f.gpos, 0, run.run, 0));
    EXPECT_TRUE(ApplyLookup(f.gpos, 1, run.run, 0));
    // Adjustments add up: -50 from the pair and +7 from the single lookup give -43. The second
    // glyph stays at 0 because the pair holds no values for it.
    EXPECT_EQ(run.xAdvance(0), -43);
    EXPECT_EQ(run.xAdvance(1), 0);
}

TEST(LookupEngineFixture, RecordArraysApplyInOrderOnTheChangedRun)
{
    Fixture f;
    {
        // The ligature shortens the run; the record at sequence index 1
        // then reaches the glyph behind the ligature.
        QZEBffXNode records = recordsOf(f.gsub, 3);
        TestRun run({10, 11, 12, 9});
        EXPECT_TRUE(ApplyLookupRecordArray(f.gsub, records, run.run, 0));
        // The ligature turns 10 11 12 9 into 50 12 9; index 1 is now glyph 12, which the multiple
        // substitution replaces by nothing, leaving 50 9. Counted on the original run, index 1
        // would have been glyph 11.
        EXPECT_EQ(run.glyphs(), (std::vector<int>{50, 9}));
    }
    {
        QZEBffXNode records = recordsOf(f.gsub, 4);
        TestRun run({10});
        vorna::test::MessageCapture messages;
        // A rule without records is a success: the run stays as it is and nothing is posted.
        EXPECT_TRUE(ApplyLookupRecordArray(f.gsub, records, run.run, 0));
        EXPECT_EQ(run.glyphs(), std::vector<int>{10});
        EXPECT_TRUE(messages.lines().isEmpty());
    }
    {
        // A contextual lookup named by a record is not applied: the first
        // record stays applied, the third is not reached.
        QZEBffXNode records = recordsOf(f.gsub, 5);
        TestRun run({10});
        vorna::test::MessageCapture messages;
        EXPECT_FALSE(ApplyLookupRecordArray(f.gsub, records, run.run, 0));
        EXPECT_EQ(run.glyphs(), std::vector<int>{20});
        // The failure is told twice, first by the lookup that cannot be applied, then by the
        // record that named it. Records are counted from 0, so rule #1 is the second one.
        EXPECT_EQ(messages.lines(),
                  (QStringList{"[WARNING] Don't know how to apply a substitution lookup of type 6.",
                               "[WARNING] Failed to apply rule #1 in (chaining) contextual substitution lookup #5, "
                               "subtable #0."}));
    }
    {
        QZEBffXNode records = recordsOf(f.gpos, 3);
        TestRun run({10, 11});
        vorna::test::MessageCapture messages;
        EXPECT_FALSE(ApplyLookupRecordArray(f.gpos, records, run.run, 0));
        // The first record's +7 is still there after the second has failed: a failure stops the
        // array but takes nothing back.
        EXPECT_EQ(run.xAdvance(0), 7);
        EXPECT_EQ(messages.lines(),
                  (QStringList{"[WARNING] Don't know how to apply a positioning lookup of type 4.",
                               "[WARNING] Failed to apply rule #1 in (chaining) contextual positioning lookup #3, "
                               "subtable #0."}));
    }
}

TEST(LookupEngineFixture, AlongTheRunEveryMatchAppliesOnce)
{
    Fixture f;
    TestRun run({10, 11, 10, 9, 10, 11});
    // The ligature is found at the first pair and at the last; the 10 in the middle is followed by
    // 9 and stays. The count is of places where the lookup applied, not of glyphs used up.
    EXPECT_EQ(ApplyLookupAlongRun(f.gsub, 1, run.run), 2);
    EXPECT_EQ(run.glyphs(), (std::vector<int>{50, 10, 9, 50}));
    EXPECT_EQ(ApplyLookupAlongRun(f.gsub, 0, run.run), 1);
    EXPECT_EQ(run.glyphs(), (std::vector<int>{50, 20, 9, 50}));
    TestRun pairs({10, 11, 10, 11});
    vorna::test::MessageCapture messages;
    // Pairs match at positions 0 and 2. The positions between and after them have no pair, yet
    // nothing is posted, unlike ApplyLookup(), which warns about a missing pair at its one
    // position.
    EXPECT_EQ(ApplyLookupAlongRun(f.gpos, 0, pairs.run), 2);
    EXPECT_TRUE(messages.lines().isEmpty()) << messages.lines().join('\n').toStdString();
    // -1 is kept apart from 0: the lookup type cannot be applied at all, as against a lookup that
    // matched nowhere.
    EXPECT_EQ(ApplyLookupAlongRun(f.gpos, 2, pairs.run), -1);
}

// Glyph-based context (GSUB 5, format 1): one rule set per covered glyph,
// each rule the glyphs after the first and its lookup records.
std::vector<uint8_t> glyphContext(const std::vector<uint16_t>& covered,
                                  const std::vector<std::vector<uint16_t>>& ruleInputs,
                                  const std::vector<LookupRecord>& lookups)
{
    Block b;
    // The number of rule sets is taken from covered while their offsets come from ruleInputs, so
    // both have to be of the same length and in the same order.
    b.u16(1).offset(coverage(covered)).u16(uint16_t(covered.size()));
    for (const std::vector<uint16_t>& input : ruleInputs) {
        Block rule;
        // The count includes the first glyph, which stands in the coverage and not in the rule:
        // input {11} with the record {0, 0} is written as 2, 1, 11, 0, 0.
        rule.u16(uint16_t(input.size() + 1)).u16(uint16_t(lookups.size())).u16s(input);
        // Each rule set holds a single rule, hence the count of 1, and the rules share the same
        // lookup records.
        b.offset(Block().u16(1).offset(lookupRecords(std::move(rule), lookups)));
    }
    return b.bytes();
}

TEST(LookupEngineFixture, AlongTheRunALookupWithASubtableItCannotApplyIsRefused)
{
    // 0 single 10->20; 1 a glyph context on 10 11 applying 0 (a format the
    // engine has no routine for); 2 the same context behind a coverage
    // context it can apply.
    LayoutFont font{{{"GSUB", layoutTable({
                                  {1, 0, {singleSubstArray({10}, {20})}},
                                  {5, 0, {glyphContext({10}, {{11}}, {{0, 0}})}},
                                  {6, 0,
                                   {chainCoverageContext({}, {{10}, {11}}, {}, {{0, 0}}),
                                    glyphContext({10}, {{11}}, {{0, 0}})}},
                              })}}};
    QZEBffXNode gsub(font.file->findNode("/OTF/GSUB/LookupList"));
    ASSERT_NE(gsub.validate(), nullptr);
    const struct {
        unsigned lookup;
        int result;
        const char* message;
    } cases[] = {
        {0, 1, ""},
        {1, -1, "[WARNING] Don't know how to apply subtable #0 (format 1) of lookup #1."},
        {2, -1, "[WARNING] Don't know how to apply subtable #1 (format 1) of lookup #2."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lookup);
        TestRun run({10, 11});
        vorna::test::MessageCapture messages;
        EXPECT_EQ(ApplyLookupAlongRun(gsub, c.lookup, run.run), c.result);
        // An expected message may be one among several lines, but has to match a whole line; an
        // empty one demands that nothing was posted.
        if (*c.message) {
            EXPECT_TRUE(messages.lines().contains(c.message)) << messages.lines().join('\n').toStdString();
        } else {
            EXPECT_TRUE(messages.lines().isEmpty()) << messages.lines().join('\n').toStdString();
        }
        if (c.result < 0) {
            // The first subtable of lookup 2 matches this run and would give 20 11. That the run
            // is unchanged shows that the whole lookup is refused before any of its subtables is
            // applied.
            EXPECT_EQ(run.glyphs(), (std::vector<int>{10, 11}));
        }
    }
}

} // namespace
