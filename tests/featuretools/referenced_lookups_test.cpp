// The lookups that the contextual rules of a lookup name, as the export
// finds them in the decoded records of every contextual format of both
// tables: in table order, through class sets and rules, and none from a
// record whose counts claim more than its arrays hold.
#include "featuretools/feaWriter.h"
#include "sfnt/sfnt_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Holds the records a case's subtable points at.
struct Records {
    // Each record pairs a sequence position with a lookup index, so this array names lookups 3 and
    // 4, and `second` names lookup 2.
    SubstLookupRecord first[2] = {{0, 3}, {1, 4}};
    SubstLookupRecord second[1] = {{0, 2}};
    // The pointers lead into the same object, so a copied Records would still point at the arrays
    // of the one it was copied from; build it in place and keep it alive while subtables refer to
    // it.
    ClassRuleTable rules[2] = {{1, 2, nullptr, first}, {1, 1, nullptr, second}};
    // The filled set comes first and the empty one last; `chainSets` has them the other way round,
    // so a walk that stops at an empty set would lose all the chaining references.
    ClassRuleSetTable sets[2] = {{2, nullptr, rules}, {0, nullptr, nullptr}};
    ChainClassRuleTable chainRules[2] = {{0, nullptr, 1, nullptr, 0, nullptr, 2, first},
                                         {0, nullptr, 1, nullptr, 0, nullptr, 1, second}};
    ChainClassRuleSetTable chainSets[2] = {{0, nullptr, nullptr}, {2, nullptr, chainRules}};
};

// Wraps one decoded record in a lookup with a single subtable. `data` carries no type, so the
// table, type and format passed must match the struct behind it.
std::vector<uint16_t> referenced(int tableKind, uint16_t lookupType, uint16_t format, void* data)
{
    // The lookup only points at this local, which is enough because the result is returned by
    // value before it goes out of scope.
    SubTableStruct sub{0, format, data};
    LookupTable lookup{lookupType, 0, 1, &sub, 0};
    return FeaReferencedLookups(tableKind, lookup);
}

} // namespace

TEST(ReferencedLookups, EveryContextualFormatOfBothTables)
{
    Records r;
    ClassContextFormat2Subtable byClass{};
    byClass.SubstFormat = 2;
    byClass.SubClassSetCnt = 2;
    byClass.pSubClassSetTable = r.sets;
    ChainClassContextFormat2Subtable chainByClass{};
    chainByClass.SubstFormat = 2;
    chainByClass.ChainSubClassSetCnt = 2;
    chainByClass.pChainSubClassSetTable = r.chainSets;
    // SubstFormat stays 0 here; the format 3 of this case is given only by the `format` column
    // below.
    ChainContextSubstFormat3Subtable chainSubst3{};
    chainSubst3.SubstCount = 2;
    chainSubst3.SubstLookupRecords = r.first;
    ContextPosFormat1Subtable byGlyph{};
    byGlyph.SubstFormat = 1;
    byGlyph.PosRuleSetCount = 2;
    byGlyph.PosRuleSets = r.sets;
    ContextPosFormat3Subtable byCoverage{};
    byCoverage.SubstFormat = 3;
    byCoverage.SubstCount = 1;
    byCoverage.SubstLookupRecords = r.second;
    ChainContextPosFormat1Subtable chainByGlyph{};
    chainByGlyph.SubstFormat = 1;
    chainByGlyph.ChainPosRuleSetCount = 2;
    chainByGlyph.ChainPosRuleSets = r.chainSets;
    ChainContextPosFormat3Subtable chainPos3{};
    chainPos3.SubstFormat = 3;
    chainPos3.SubstCount = 1;
    chainPos3.SubstLookupRecords = r.second;
    ContextSubstFormat3Subtable placeholder{};

    // Vector equality compares order too: walking `first` and then `second` gives 3, 4, 2, and a
    // sorted 2, 3, 4 would fail.
    const std::vector<uint16_t> all = {3, 4, 2};
    struct Case {
        const char* name;
        int table;
        uint16_t type;
        uint16_t format;
        void* data;
        std::vector<uint16_t> refs;
    } cases[] = {
        {"GSUB context by class", FEA_TABLE_GSUB, GSUB_LOOKUP_CONTEXT, 2, &byClass, all},
        {"GSUB chaining by class", FEA_TABLE_GSUB, GSUB_LOOKUP_CHAINING_CONTEXT, 2, &chainByClass, all},
        {"GSUB chaining by coverage", FEA_TABLE_GSUB, GSUB_LOOKUP_CHAINING_CONTEXT, 3, &chainSubst3, {3, 4}},
        {"GSUB context by coverage (kept empty)", FEA_TABLE_GSUB, GSUB_LOOKUP_CONTEXT, 3, &placeholder, {}},
        {"GPOS context by glyph", FEA_TABLE_GPOS, GPOS_LOOKUP_CONTEXT, 1, &byGlyph, all},
        {"GPOS context by class", FEA_TABLE_GPOS, GPOS_LOOKUP_CONTEXT, 2, &byClass, all},
        {"GPOS context by coverage", FEA_TABLE_GPOS, GPOS_LOOKUP_CONTEXT, 3, &byCoverage, {2}},
        {"GPOS chaining by glyph", FEA_TABLE_GPOS, GPOS_LOOKUP_CHAINED_CONTEXT, 1, &chainByGlyph, all},
        {"GPOS chaining by class", FEA_TABLE_GPOS, GPOS_LOOKUP_CHAINED_CONTEXT, 2, &chainByClass, all},
        {"GPOS chaining by coverage", FEA_TABLE_GPOS, GPOS_LOOKUP_CHAINED_CONTEXT, 3, &chainPos3, {2}},
        {"a subtable not read", FEA_TABLE_GPOS, GPOS_LOOKUP_CONTEXT, 2, nullptr, {}},
        {"a format without a record", FEA_TABLE_GSUB, GSUB_LOOKUP_CONTEXT, 4, &byClass, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(referenced(c.table, c.type, c.format, c.data), c.refs) << c.name;

    // Counts without their arrays name nothing.
    ClassRuleSetTable bare[1] = {{5, nullptr, nullptr}};
    // This changes records that `cases` points at, so it has to come after the loop.
    byClass.pSubClassSetTable = bare;
    // `bare` has one element; the former count of 2 would run past its end. Its only set claims 5
    // rules behind a null pointer.
    byClass.SubClassSetCnt = 1;
    // Nine lookup records are claimed with a null array, the same mismatch directly in a subtable
    // instead of in a rule set.
    chainPos3.SubstCount = 9;
    chainPos3.SubstLookupRecords = nullptr;
    EXPECT_TRUE(referenced(FEA_TABLE_GSUB, GSUB_LOOKUP_CONTEXT, 2, &byClass).empty());
    EXPECT_TRUE(referenced(FEA_TABLE_GPOS, GPOS_LOOKUP_CHAINED_CONTEXT, 3, &chainPos3).empty());
}
