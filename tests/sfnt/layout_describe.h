// Text descriptions of GPOS records without their offsets, for comparing a
// record with the one its written table decodes to.
#pragma once

#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_layoutlists.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace layouttest {


// Owns a GPOS record and frees it at scope end, also after a failed ASSERT. It must not be copied,
// because both copies would free the same record.
struct LayoutPtr {
    SfntLayout* p = nullptr;
    ~LayoutPtr() { SfntFreeGpos(&p); }
};

// Owns the bytes of a written table, which are released with free. The same rule against copying
// applies.
struct Block {
    uint8_t* data = nullptr;
    uint32_t length = 0;
    ~Block() { std::free(data); }
};

// Reads a GPOS table the way its table node does.
inline SfntLayout* readGpos(const std::vector<uint8_t>& bytes)
{
    // Stays null when the read produces no record. The failure is then already recorded and the
    // caller gets the null pointer.
    SfntLayout* l = nullptr;
    EXPECT_EQ(SfntExtIntGpos(bytes.data(), static_cast<uint32_t>(bytes.size()), &l), 0);
    // Replaces extension lookups by the lookups they wrap. describeSubtable relies on this, since
    // it has no case for the extension type and would print only the format.
    if (l)
        SfntResolveExtensionLookups(&l->LookupList, GPOS_LOOKUP_EXTENSION);
    return l;
}

// Writes like the table node: mode 0, then mode 1 on an offset overflow.
inline SfntResult writeGpos(SfntLayout* l, Block& out, int* modeUsed = nullptr)
{
    // The length is passed by address and may be changed by the first attempt, so it is set again
    // before the second.
    out.length = 1000000;
    SfntResult r = SfntIntExtGposExtended(0, l, &out.data, &out.length);
    if (modeUsed)
        *modeUsed = 0;
    // Only an offset overflow leads to a second attempt; any other error goes straight back to the
    // caller. modeUsed lets a test check which of the two modes produced the result.
    if (r == SFNT_ERR_OFFSET_OVERFLOW) {
        out.length = 1000000;
        r = SfntIntExtGposExtended(1, l, &out.data, &out.length);
        if (modeUsed)
            *modeUsed = 1;
    }
    return r;
}

inline void describeValue(std::ostream& o, const ValueRecord& v)
{
    // Value-record device offsets are not carried: only the metrics count.
    o << '(' << v.XPlacement << ',' << v.YPlacement << ',' << v.XAdvance << ',' << v.YAdvance << ')';
}

inline void describeAnchor(std::ostream& o, const GPOSAnchorValue& a)
{
    // Device rows follow as size:delta pairs, with x or y telling the axis. The delta is cast to
    // int so that a byte-sized value is printed as a number and not as a character.
    o << '[' << a.AnchorFormat << ' ' << a.XCoordinate << ' ' << a.YCoordinate << ' ' << a.AnchorPoint;
    for (int i = 0; i < a.XDevice.Count; ++i)
        o << " x" << a.XDevice.Rows[i].PpemSize << ':' << int(a.XDevice.Rows[i].Delta);
    for (int i = 0; i < a.YDevice.Count; ++i)
        o << " y" << a.YDevice.Rows[i].PpemSize << ':' << int(a.YDevice.Rows[i].Delta);
    o << ']';
}

inline void describeCoverage(std::ostream& o, const CoverageTable* c)
{
    // Expands the coverage into its glyphs, so a list and a set of ranges that cover the same
    // glyphs give the same text. The list starts zeroed and must be freed after use.
    CoverageIndexList l{};
    CoverageIndexListAlloc(c, &l);
    o << " cov";
    for (int i = 0; i < l.Count; ++i)
        o << ' ' << l.Glyphs[i];
    CoverageIndexListFree(&l);
}

inline void describeClassDef(std::ostream& o, const ClassDefTable* cd, uint16_t format)
{
    // Prints glyph=class pairs. Unlike for coverage, the format is printed as well, so a class
    // definition written in another format counts as a difference.
    ClassPairList l{};
    ClassDefPairListAlloc(cd, format, &l);
    o << " cd" << format;
    for (uint32_t i = 0; i < l.Count; ++i)
        o << ' ' << l.Rows[i].Glyph << '=' << l.Rows[i].Class;
    ClassDefPairListFree(&l);
}

// Each record reads as @position>lookup, for example @1>4 to apply lookup 4 at position 1 of the
// matched sequence.
inline void describeRecords(std::ostream& o, uint16_t n, const SubstLookupRecord* r)
{
    for (int i = 0; i < n; ++i)
        o << " @" << r[i].SequenceIndex << '>' << r[i].LookupListIndex;
}

inline void describeSubtable(std::ostream& o, uint16_t type, const SubTableStruct& st)
{
    // A subtable without data gets the word nodata and nothing else, because each case below reads
    // through Data.
    o << " fmt" << st.SubstFormat << (st.Data ? "" : " nodata");
    if (!st.Data)
        return;
    // The numbers are the GPOS lookup types, and each case casts Data to the struct that belongs
    // to its type and format. An unlisted type prints its format only.
    switch (type) {
    case 1: {
        GPOSLut1GIDValueList* l = nullptr;
        GPOSLut1GIDValueListAlloc(&st, &l);
        for (uint32_t i = 0; i < l->Count; ++i) {
            o << ' ' << l->Rows[i].Glyph;
            describeValue(o, l->Rows[i].Value);
        }
        GPOSLut1GIDValueListFree(&l);
        break;
    }
    case 2: {
        GPOSLut2PairList* l = nullptr;
        GPOSLut2PairListAlloc(st.Data, st.SubstFormat, &l);
        o << " vf" << l->ValueFormat1 << '/' << l->ValueFormat2;
        for (uint32_t i = 0; i < l->Count; ++i) {
            o << ' ' << l->Rows[i].First << '-' << l->Rows[i].Second;
            describeValue(o, l->Rows[i].Value1);
            describeValue(o, l->Rows[i].Value2);
        }
        GPOSLut2PairListFree(&l);
        // The expanded pairs do not show how the glyphs were grouped, so class-based subtables
        // also print their coverage and both class definitions.
        if (st.SubstFormat == 2) {
            auto* s = static_cast<const PairPosFormat2Subtable*>(st.Data);
            describeCoverage(o, s->Coverage);
            describeClassDef(o, s->ClassDef1, s->ClassDef1Format);
            describeClassDef(o, s->ClassDef2, s->ClassDef2Format);
        }
        break;
    }
    case 3: {
        GPOSLut3List* l = nullptr;
        GPOSLut3ListAlloc(static_cast<const CursivePosFormat1Subtable*>(st.Data), &l);
        for (uint32_t i = 0; i < l->Count; ++i) {
            o << ' ' << l->Rows[i].Glyph;
            describeAnchor(o, l->Rows[i].Entry);
            describeAnchor(o, l->Rows[i].Exit);
        }
        GPOSLut3ListFree(&l);
        break;
    }
    case 4:
    case 6:
    case 5: {
        const CoverageTable* markCov;
        const MarkArrayTable* mat;
        uint16_t classCount;
        // Types 4 and 6 share the other branch: a mark-to-mark subtable is read through the
        // mark-to-base struct, so the two layouts must stay alike. Both branches set the mark
        // coverage, mark array and class count used after them.
        if (type == 5) {
            auto* s = static_cast<const MarkLigPosFormat1Subtable*>(st.Data);
            markCov = s->MarkCoverage;
            mat = &s->MAT;
            classCount = s->ClassCount;
            GPOSLigArrayList* l = nullptr;
            GPOSLigArrayListAlloc(s->LigatureCoverage, classCount, &s->LArrT, &l);
            for (uint32_t i = 0; i < l->Count; ++i) {
                o << " L" << l->Rows[i].Glyph;
                for (uint32_t j = 0; j < l->Rows[i].ComponentCount; ++j) {
                    o << " c";
                    for (uint32_t k = 0; k < l->Rows[i].Components[j].AnchorCount; ++k) {
                        // The class is printed in front of each anchor, since a component's list
                        // is grouped by anchors and the class tells them apart.
                        o << l->Rows[i].Components[j].Anchors[k].Class;
                        describeAnchor(o, l->Rows[i].Components[j].Anchors[k].Anchor);
                    }
                }
            }
            GPOSLigArrayListFree(&l);
        } else {
            auto* s = static_cast<const MarkBasePosFormat1Subtable*>(st.Data);
            markCov = s->MarkCoverage;
            mat = &s->MAT;
            classCount = s->ClassCount;
            GPOSBaseArrayList* l = nullptr;
            GPOSBaseArrayListAlloc(s->BaseCoverage, classCount, &s->BAT, &l);
            for (uint32_t i = 0; i < l->Count; ++i) {
                o << " B" << l->Rows[i].Glyph;
                for (uint32_t k = 0; k < l->Rows[i].AnchorCount; ++k)
                    describeAnchor(o, l->Rows[i].Anchors[k].Anchor);
            }
            GPOSBaseArrayListFree(&l);
        }
        // All three mark types end with the same part, the marks with their class and anchor, so
        // it is written once after the branches.
        GPOSMarkArrayList* m = nullptr;
        GPOSMarkArrayListAlloc(markCov, mat, &m);
        o << " classes" << classCount;
        for (uint32_t i = 0; i < m->Count; ++i) {
            o << " M" << m->Rows[i].Glyph << '/' << m->Rows[i].Class;
            describeAnchor(o, m->Rows[i].Anchor);
        }
        GPOSMarkArrayListFree(&m);
        break;
    }
    case 7:
        if (st.SubstFormat == 1) {
            auto* s = static_cast<const ContextPosFormat1Subtable*>(st.Data);
            describeCoverage(o, s->Coverage);
            for (int i = 0; i < s->PosRuleSetCount; ++i) {
                o << " set" << i;
                // A zero offset means that the covered glyph has no rules. The index is still
                // printed to keep the positions visible, and the set itself is not read.
                if (!s->PosRuleSetOffsets[i])
                    continue;
                const PosClassSetTable& set = s->PosRuleSets[i];
                for (int r = 0; r < set.SubClassRuleCnt; ++r) {
                    const PosClassRuleTable& rule = set.SubClassRules[r];
                    o << " r";
                    // GlyphCount includes the first glyph, which comes from the coverage and is
                    // not stored in the rule. A count of 3 therefore prints Class[0] and Class[1].
                    for (int k = 0; k + 1 < rule.GlyphCount; ++k)
                        o << ' ' << rule.Class[k];
                    describeRecords(o, rule.SubstCount, rule.SubstLookupRecords);
                }
            }
            break;
        }
        if (st.SubstFormat == 3) {
            auto* s = static_cast<const ContextPosFormat3Subtable*>(st.Data);
            // Format 3 has one coverage per position of the sequence instead of rule sets, so the
            // order of the printed coverages matters.
            for (int i = 0; i < s->GlyphCount; ++i)
                describeCoverage(o, &s->Coverages[i]);
            describeRecords(o, s->SubstCount, s->SubstLookupRecords);
            break;
        }
        {
        // Formats 1 and 3 have left the case by now, so what remains is treated as format 2, with
        // rules made of classes.
        auto* s = static_cast<const ContextPosFormat2Subtable*>(st.Data);
        describeCoverage(o, s->Coverage);
        describeClassDef(o, s->ClassDef, s->ClassDefFormat);
        Fmt2ContextRuleList l{};
        GPOSLut7Fmt2ContextRuleListAlloc(s, &l);
        for (uint32_t i = 0; i < l.Count; ++i) {
            o << " r";
            for (int k = 0; k < l.Rows[i].ClassCount; ++k)
                o << ' ' << l.Rows[i].Classes[k];
            describeRecords(o, l.Rows[i].LookupRecordCount, l.Rows[i].LookupRecords);
        }
        Fmt2ContextRuleListFree(&l);
        break;
    }
    case 8:
        if (st.SubstFormat == 1) {
            auto* s = static_cast<const ChainContextPosFormat1Subtable*>(st.Data);
            describeCoverage(o, s->Coverage);
            for (int i = 0; i < s->ChainPosRuleSetCount; ++i) {
                o << " set" << i;
                // As in the plain context lookup, a zero offset marks a set without rules.
                if (!s->ChainPosRuleSetOffsets[i])
                    continue;
                const ChainPosClassSetTable& set = s->ChainPosRuleSets[i];
                for (int r = 0; r < set.ChainSubClassRuleCnt; ++r) {
                    const ChainPosClassRuleTable& rule = set.ChainSubClassRules[r];
                    o << " r";
                    for (int k = 0; k < rule.BacktrackGlyphCount; ++k)
                        o << " b" << rule.Backtrack[k];
                    // Only the input sequence leaves out its first glyph, which the coverage
                    // supplies. The backtrack and lookahead arrays are complete, so their loops
                    // run over the full count.
                    for (int k = 0; k + 1 < rule.InputGlyphCount; ++k)
                        o << " i" << rule.Input[k];
                    for (int k = 0; k < rule.LookaheadGlyphCount; ++k)
                        o << " l" << rule.LookAhead[k];
                    describeRecords(o, rule.SubstCount, rule.SubstLookupRecords);
                }
            }
        } else if (st.SubstFormat == 2) {
            auto* s = static_cast<const ChainContextPosFormat2Subtable*>(st.Data);
            describeCoverage(o, s->Coverage);
            describeClassDef(o, s->BacktrackClassDef, s->BacktrackClassDefFormat);
            describeClassDef(o, s->InputClassDef, s->InputClassDefFormat);
            describeClassDef(o, s->LookaheadClassDef, s->LookaheadClassDefFormat);
            Fmt2ChainContextRuleList l{};
            GPOSLut8Fmt2ChainContextRuleListAlloc(s, &l);
            for (uint32_t i = 0; i < l.Count; ++i) {
                const Fmt2ChainContextRule& r = l.Rows[i];
                o << " r";
                for (int k = 0; k < r.BacktrackCount; ++k)
                    o << " b" << r.Backtrack[k];
                // Here InputCount is the number of entries in the expanded list, so nothing is
                // taken off, unlike for the stored rules of format 1.
                for (int k = 0; k < r.InputCount; ++k)
                    o << " i" << r.Input[k];
                for (int k = 0; k < r.LookaheadCount; ++k)
                    o << " l" << r.Lookahead[k];
                describeRecords(o, r.LookupRecordCount, r.LookupRecords);
            }
            Fmt2ChainContextRuleListFree(&l);
        } else {
            Fmt3ChainContext l{};
            GPOSLut8Fmt3ChainContextAlloc(static_cast<const ChainContextPosFormat3Subtable*>(st.Data), &l);
            // Prints the three sequences in a fixed order with one pair of braces per position.
            // The braces keep { 1 2} { 3} apart from { 1} { 2 3}, which would otherwise give the
            // same numbers.
            for (auto* seq : {&l.Backtrack, &l.Input, &l.Lookahead}) {
                o << " seq";
                for (int k = 0; k < seq->Count; ++k) {
                    o << " {";
                    for (int g = 0; g < seq->Rows[k].Count; ++g)
                        o << ' ' << seq->Rows[k].Glyphs[g];
                    o << '}';
                }
            }
            describeRecords(o, l.LookupRecordCount, l.LookupRecords);
            Fmt3ChainContextFree(&l);
        }
        break;
    default:
        break;
    }
}

// Everything a GPOS record says, without its offsets: one line per part.
inline std::vector<std::string> describe(const SfntLayout* l)
{
    // Lines come in a fixed order: version, scripts, features, then lookup subtables. Two equal
    // records therefore give equal lists, and a line number in a failure leads to the part that
    // differs.
    std::vector<std::string> lines;
    std::ostringstream h;
    h << "version " << l->Version;
    lines.push_back(h.str());
    for (int i = 0; i < l->ScriptList.ScriptCount; ++i) {
        const ScriptRecord& sr = l->ScriptList.ScriptRecords[i];
        // Used for the default language system and for the tagged ones, so both are printed in the
        // same form.
        auto langSys = [](std::ostream& o, const LangSysTable& ls) {
            o << " order" << ls.LookupOrder << " req" << ls.ReqFeatureIndex << " f";
            for (int k = 0; k < ls.FeatureCount; ++k)
                o << ' ' << ls.FeatureIndex[k];
        };
        std::ostringstream o;
        // Only whether the offset is zero is printed, not its value, because offsets may change
        // when a table is written again.
        o << "script " << sr.ScriptTag << " default " << (sr.Script.DefaultLangSysOffset != 0);
        if (sr.Script.DefaultLangSysOffset)
            langSys(o, sr.Script.DefaultLangSys);
        for (int j = 0; j < sr.Script.LangSysCount; ++j) {
            o << " | " << sr.Script.LangSysRecords[j].LangSysTag;
            langSys(o, sr.Script.LangSysRecords[j].LangSys);
        }
        lines.push_back(o.str());
    }
    for (int i = 0; i < l->FeatureList.FeatureCount; ++i) {
        const FeatureRecord& fr = l->FeatureList.FeatureRecords[i];
        std::ostringstream o;
        o << "feature " << fr.FeatureTag;
        // Features without parameters add nothing. Otherwise all fields are printed whatever the
        // kind, so a stray value in a field that the kind does not use is noticed too.
        if (const FeatureParamsTable* p = fr.Feature.Params) {
            o << " params" << p->Kind << ' ' << p->DesignSize << ' ' << p->SubfamilyIdentifier << ' '
              << p->SubfamilyNameID << ' ' << p->RangeStart << ' ' << p->RangeEnd << ' ' << p->Version << ' '
              << p->UINameID << ' ' << p->TooltipTextNameID << ' ' << p->SampleTextNameID << ' '
              << p->NumNamedParameters << ' ' << p->FirstParamUILabelNameID << " chars";
            for (int k = 0; k < p->CharCount; ++k)
                o << ' ' << p->Characters[k];
        }
        for (int k = 0; k < fr.Feature.LookupCount; ++k)
            o << ' ' << fr.Feature.LookupListIndex[k];
        lines.push_back(o.str());
    }
    for (int i = 0; i < l->LookupList.LookupCount; ++i) {
        const LookupTable& lk = l->LookupList.Lookups[i];
        // Each subtable gets a line that repeats its lookup's type, flag and filtering set, so a
        // difference can be read without its neighbours. A lookup without subtables adds no line.
        for (int j = 0; j < lk.SubTableCount; ++j) {
            std::ostringstream o;
            o << "lookup " << i << " type " << lk.LookupType << " flag " << lk.LookupFlag << " set "
              << lk.MarkFilteringSet << " sub " << j << '/' << lk.SubTableCount;
            describeSubtable(o, lk.LookupType, lk.SubTables[j]);
            lines.push_back(o.str());
        }
    }
    return lines;
}

inline void expectSameContent(const std::vector<std::string>& a, const std::vector<std::string>& b, const std::string& what)
{
    // Has to come first, because the loop indexes b with positions taken from a. ASSERT returns
    // from this helper only, so the calling test continues after a mismatch.
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i], b[i]) << what << " line " << i; // first difference only
}

} // namespace layouttest
