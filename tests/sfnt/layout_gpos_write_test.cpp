// The GPOS writer against real fonts and hand-built records: what it writes
// must decode back to the same content, position glyphs the same way, keep
// what the record holds (mark filtering sets, feature parameters, the device
// tables of value records), write shared blocks once, reshape tables whose
// offsets overflow, and drop explicitly what it cannot carry (parameters of
// features that have none, value-record device offsets that lead past the
// table).
#include "sfnt/sfnt_glyphrun.h"
#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_layoutlists.h"

#include "layout_testutil.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "layout_describe.h"

using namespace layouttest;
using vorna::test::Bytes;

namespace {

struct PosList {
    GPOSLut2PairList* pairs = nullptr;
    CoverageIndexList coverage{};
    GlyphClassDefinitionLayoutIndexListList c1{}, c2{};
    ~PosList()
    {
        GPOSLut2PairListFree(&pairs);
        CoverageIndexListFree(&coverage);
        GlyphClassDefinitionLayoutIndexListListFree(&c1);
        GlyphClassDefinitionLayoutIndexListListFree(&c2);
    }
};

// Positions of a run of glyph pairs after every pair adjustment subtable of
// the record is tried at every position (first match per position).
std::vector<int16_t> positionPairs(const SfntLayout* l, const std::vector<uint16_t>& glyphs, uint16_t glyphCount)
{
    GlyphRun* run = GlyphRunNew();
    GlyphRunSetLength(run, static_cast<uint32_t>(glyphs.size()));
    for (size_t i = 0; i < glyphs.size(); ++i)
        GlyphRunSetGlyph(run, static_cast<uint32_t>(i), glyphs[i]);
    for (int i = 0; i < l->LookupList.LookupCount; ++i) {
        const LookupTable& lk = l->LookupList.Lookups[i];
        if (lk.LookupType != 2)
            continue;
        for (int j = 0; j < lk.SubTableCount; ++j) {
            const SubTableStruct& st = lk.SubTables[j];
            if (!st.Data)
                continue;
            PosList p;
            GPOSLut2PairListAlloc(st.Data, st.SubstFormat, &p.pairs);
            if (st.SubstFormat == 2) {
                auto* s = static_cast<const PairPosFormat2Subtable*>(st.Data);
                CoverageIndexListAlloc(s->Coverage, &p.coverage);
                GlyphClassDefinitionLayoutIndexListListAlloc(s->ClassDef1, s->ClassDef1Format, glyphCount, &p.c1);
                GlyphClassDefinitionLayoutIndexListListAlloc(s->ClassDef2, s->ClassDef2Format, glyphCount, &p.c2);
                for (uint32_t k = 0; k + 1 < glyphs.size(); k += 2)
                    GlyphRunApplyPairPos(&p.coverage, &p.c1, &p.c2, p.pairs, run, k);
            } else {
                for (uint32_t k = 0; k + 1 < glyphs.size(); k += 2)
                    GlyphRunApplyPairPos(nullptr, nullptr, nullptr, p.pairs, run, k);
            }
        }
    }
    std::vector<int16_t> out;
    for (uint32_t k = 0; k < glyphs.size(); ++k) {
        int16_t v[4];
        GlyphRunPosition(run, k, &v[0], &v[1], &v[2], &v[3]);
        out.insert(out.end(), v, v + 4);
    }
    GlyphRunFree(&run);
    return out;
}

// Glyph pairs that the record's pair adjustment lookups name: pairs of the
// format-1 subtables, and for format 2 covered glyphs against one glyph of
// every second class.
std::vector<uint16_t> samplePairs(const SfntLayout* l, uint16_t glyphCount)
{
    std::vector<uint16_t> glyphs;
    const size_t limit = 6000;
    for (int i = 0; i < l->LookupList.LookupCount && glyphs.size() < limit; ++i) {
        const LookupTable& lk = l->LookupList.Lookups[i];
        for (int j = 0; lk.LookupType == 2 && j < lk.SubTableCount; ++j) {
            const SubTableStruct& st = lk.SubTables[j];
            if (!st.Data)
                continue;
            if (st.SubstFormat == 1) {
                GPOSLut2PairList* pl = nullptr;
                GPOSLut2PairListAlloc(st.Data, 1, &pl);
                for (uint32_t k = 0; k < pl->Count && glyphs.size() < limit; k += 7) {
                    glyphs.push_back(pl->Rows[k].First);
                    glyphs.push_back(pl->Rows[k].Second);
                }
                GPOSLut2PairListFree(&pl);
                continue;
            }
            auto* s = static_cast<const PairPosFormat2Subtable*>(st.Data);
            CoverageIndexList cov{};
            GlyphClassDefinitionLayoutIndexListList c2{};
            CoverageIndexListAlloc(s->Coverage, &cov);
            GlyphClassDefinitionLayoutIndexListListAlloc(s->ClassDef2, s->ClassDef2Format, glyphCount, &c2);
            for (int a = 0; a < cov.Count && glyphs.size() < limit; a += 3)
                for (int b = 0; b < c2.Count && glyphs.size() < limit; ++b)
                    if (c2.Rows[b].Count) {
                        glyphs.push_back(cov.Glyphs[a]);
                        glyphs.push_back(c2.Rows[b].Glyphs[0]);
                    }
            CoverageIndexListFree(&cov);
            GlyphClassDefinitionLayoutIndexListListFree(&c2);
        }
    }
    return glyphs;
}

} // namespace

TEST(LayoutGposWrite, RealFontsDecodeBackToTheSameRecords)
{
    std::vector<FontTables> fonts = layoutFonts({"DejaVuSans.ttf", "NotoSans-Regular.ttf", "NotoSansCJK-Regular.ttc"});
    ASSERT_GE(fonts.size(), 12u) << "the test fonts are not installed";
    int written = 0;
    for (const FontTables& f : fonts) {
        if (f.gpos.empty())
            continue;
        SCOPED_TRACE(f.name);
        LayoutPtr original;
        original.p = readGpos(f.gpos);
        ASSERT_NE(original.p, nullptr);
        std::vector<std::string> before = describe(original.p);

        Block out;
        int mode = -1;
        ASSERT_EQ(writeGpos(original.p, out, &mode), 0);
        ASSERT_EQ(out.length % 4, 0u);
        // The writer stored its offsets back, but nothing else changed.
        expectSameContent(before, describe(original.p), f.name + " after writing");

        LayoutPtr again;
        again.p = readGpos(std::vector<uint8_t>(out.data, out.data + out.length));
        ASSERT_NE(again.p, nullptr);
        expectSameContent(before, describe(again.p), f.name + " decoded back");

        // Writing the decoded record gives the same bytes.
        Block second;
        out.length = 0;
        ASSERT_EQ(writeGpos(again.p, second), 0);
        Block first;
        ASSERT_EQ(writeGpos(original.p, first), 0);
        ASSERT_EQ(first.length, second.length);
        EXPECT_EQ(0, memcmp(first.data, second.data, first.length));

        std::vector<uint16_t> glyphs = samplePairs(original.p, f.glyphs);
        EXPECT_EQ(positionPairs(original.p, glyphs, f.glyphs), positionPairs(again.p, glyphs, f.glyphs));
        ++written;
    }
    EXPECT_GE(written, 12);
}

TEST(LayoutGposWrite, PairRunsAreActuallyAdjusted)
{
    // The comparison above means something only if kerning moves glyphs.
    std::vector<FontTables> fonts = layoutFonts({"DejaVuSans.ttf"});
    ASSERT_EQ(fonts.size(), 1u);
    LayoutPtr l;
    l.p = readGpos(fonts[0].gpos);
    std::vector<uint16_t> glyphs = samplePairs(l.p, fonts[0].glyphs);
    std::vector<int16_t> pos = positionPairs(l.p, glyphs, fonts[0].glyphs);
    int moved = 0;
    for (int16_t v : pos)
        moved += v != 0;
    EXPECT_GT(moved, 100);
}

// ---------------------------------------------------------------------------
// Hand-built tables

namespace {

// A single adjustment of format 2 for glyphs first..first+n-1 with four
// values each (8 bytes a record), coverage of format 2 behind the values.
Bytes singlePos2(uint16_t first, uint16_t n, uint16_t valueFormat = 0x000F)
{
    Bytes b;
    int size = SfntValueFormatSize(valueFormat);
    b.u16(2).u16(8 + 2 * size * n).u16(valueFormat).u16(n);
    for (uint16_t i = 0; i < n; ++i)
        for (int k = 0; k < size; ++k)
            b.s16(static_cast<int16_t>(i % 50 + k));
    b.u16(2).u16(1).u16(first).u16(first + n - 1).u16(0);
    return b;
}

// GPOS with no scripts, one feature and one lookup of the given header
// whose subtables follow in order. With 'extension' the lookup is of type 9
// and wraps each subtable.
std::vector<uint8_t> gposTable(uint16_t type, uint16_t flag, const std::vector<Bytes>& subtables, bool extension,
                               uint16_t markFilteringSet = 0, uint16_t featureParams = 0)
{
    Bytes t;
    t.u32(0x00010000).u16(10).u16(12).u16(0);
    t.u16(0);                                           // script list at 10
    t.u16(1).tag("kern").u16(8);                         // feature list at 12
    t.u16(featureParams).u16(1).u16(0);                  // feature at 20
    size_t lookupList = t.size();
    t.putU16(8, static_cast<uint32_t>(lookupList));
    t.u16(1).u16(4);                                     // lookup at list + 4
    size_t lookup = t.size();
    uint16_t n = static_cast<uint16_t>(subtables.size());
    t.u16(extension ? 9 : type).u16(flag).u16(n);
    size_t offsets = t.size();
    t.zeros(2 * n);
    if (flag & 0x10)
        t.u16(markFilteringSet);
    std::vector<size_t> ext;
    if (extension)
        for (uint16_t i = 0; i < n; ++i) {
            ext.push_back(t.size());
            t.putU16(offsets + 2 * i, static_cast<uint32_t>(t.size() - lookup));
            t.u16(1).u16(type).u32(0);
        }
    for (uint16_t i = 0; i < n; ++i) {
        if (extension)
            t.putU32(ext[i] + 4, static_cast<uint32_t>(t.size() - ext[i]));
        else
            t.putU16(offsets + 2 * i, static_cast<uint32_t>(t.size() - lookup));
        t.raw(subtables[i].data());
    }
    return t.data();
}

} // namespace

TEST(LayoutGposWrite, OffsetOverflowFallsBackToExtensionLookups)
{
    // Three 40000-byte subtables in one lookup: the third cannot be reached
    // with a 16-bit offset from its lookup.
    std::vector<uint8_t> table =
        gposTable(1, 0, {singlePos2(1, 5000), singlePos2(10000, 5000), singlePos2(20000, 5000)}, true);
    LayoutPtr l;
    l.p = readGpos(table);
    ASSERT_EQ(l.p->LookupList.Lookups[0].LookupType, 1);
    std::vector<std::string> before = describe(l.p);

    Block direct;
    direct.length = 1000000;
    EXPECT_EQ(SfntIntExtGposExtended(0, l.p, &direct.data, &direct.length), SFNT_ERR_OFFSET_OVERFLOW);
    EXPECT_EQ(direct.data, nullptr);

    Block out;
    int mode = -1;
    ASSERT_EQ(writeGpos(l.p, out, &mode), 0);
    EXPECT_EQ(mode, 1);
    std::vector<uint8_t> bytes(out.data, out.data + out.length);
    // Every lookup is written as an extension lookup wrapping type 1.
    size_t lookup = be16(bytes, 8) + be16(bytes, be16(bytes, 8) + 2);
    EXPECT_EQ(be16(bytes, lookup), 9);
    EXPECT_EQ(be16(bytes, lookup + 6 + 2 * 3 + 2), 1);

    LayoutPtr again;
    again.p = readGpos(bytes);
    expectSameContent(before, describe(again.p), "extension write decoded back");
}

TEST(LayoutGposWrite, UnresolvedExtensionLookupNeedsModeOne)
{
    // Read without resolving: the lookup is still of type 9.
    std::vector<uint8_t> table = gposTable(1, 0, {singlePos2(1, 3)}, true);
    LayoutPtr l;
    ASSERT_EQ(SfntExtIntGpos(table.data(), static_cast<uint32_t>(table.size()), &l.p), 0);
    ASSERT_EQ(l.p->LookupList.Lookups[0].LookupType, 9);
    Block out;
    out.length = 100000;
    EXPECT_EQ(SfntIntExtGposExtended(0, l.p, &out.data, &out.length), SFNT_ERR_OFFSET_OVERFLOW);
    out.length = 100000;
    ASSERT_EQ(SfntIntExtGposExtended(1, l.p, &out.data, &out.length), 0);
    std::vector<uint8_t> bytes(out.data, out.data + out.length);
    LayoutPtr again;
    again.p = readGpos(bytes);
    ASSERT_EQ(again.p->LookupList.LookupCount, 1);
    EXPECT_EQ(again.p->LookupList.Lookups[0].LookupType, 1);
    EXPECT_EQ(again.p->LookupList.Lookups[0].SubTables[0].SubTableOffset, 0);
}

TEST(LayoutGposWrite, EmptyRecordIsSixteenBytes)
{
    SfntLayout empty{};
    empty.Version = 0x00010000;
    Block out;
    out.length = 1000;
    ASSERT_EQ(SfntIntExtGposExtended(0, &empty, &out.data, &out.length), 0);
    ASSERT_EQ(out.length, 16u);
    const uint8_t expect[16] = {0, 1, 0, 0, 0, 10, 0, 12, 0, 14, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, memcmp(out.data, expect, 16));
    EXPECT_EQ(empty.ScriptListOffset, 10);
    EXPECT_EQ(empty.LookupListOffset, 14);
}

TEST(LayoutGposWrite, KeepsMarkFilteringSetAndDropsWhatItCannotCarry)
{
    // Lookup flag 0x0010 with set 3; a feature with a parameter offset; a
    // value format with an x placement device offset (40).
    Bytes sub;
    sub.u16(1).u16(10).u16(0x0011).s16(5).u16(40);
    sub.u16(1).u16(1).u16(7); // coverage: glyph 7
    std::vector<uint8_t> table = gposTable(1, 0x0018, {sub}, false, 3, 6);
    LayoutPtr l;
    l.p = readGpos(table);
    const LookupTable& lk = l.p->LookupList.Lookups[0];
    EXPECT_EQ(lk.LookupFlag, 0x0018);
    EXPECT_EQ(lk.MarkFilteringSet, 3);
    EXPECT_EQ(l.p->FeatureList.FeatureRecords[0].Feature.FeatureParams, 6);

    Block out;
    ASSERT_EQ(writeGpos(l.p, out), 0);
    std::vector<uint8_t> bytes(out.data, out.data + out.length);
    LayoutPtr again;
    again.p = readGpos(bytes);
    const LookupTable& lk2 = again.p->LookupList.Lookups[0];
    EXPECT_EQ(lk2.LookupFlag, 0x0018);
    EXPECT_EQ(lk2.MarkFilteringSet, 3);
    EXPECT_EQ(again.p->FeatureList.FeatureRecords[0].Feature.FeatureParams, 0);
    auto* s = static_cast<SinglePosSubtable*>(lk2.SubTables[0].Data);
    ASSERT_NE(s, nullptr);
    ValueRecord v;
    SfntUnpackValueRecord(&v, s->ValueFormat, &s->Values[0]);
    EXPECT_EQ(v.XPlacement, 5);
    EXPECT_EQ(v.XPlaDevice, 0);
}

TEST(LayoutGposWrite, PairClassRecordsAndClassDefinitionMismatch)
{
    // Pair adjustment format 2 with ValueFormat2 0: only Value1 words.
    Bytes sub;
    sub.u16(2).u16(0).u16(0x0004).u16(0).u16(0).u16(0).u16(2).u16(2);
    for (int i = 0; i < 4; ++i)
        sub.s16(-10 * i);
    size_t cov = sub.size();
    sub.putU16(2, static_cast<uint32_t>(cov));
    sub.u16(1).u16(2).u16(4).u16(5);
    sub.putU16(8, static_cast<uint32_t>(sub.size()));
    sub.u16(1).u16(4).u16(2).u16(0).u16(1); // class def 1: glyph 5 in class 1
    sub.putU16(10, static_cast<uint32_t>(sub.size()));
    sub.u16(2).u16(1).u16(9).u16(9).u16(1); // class def 2: glyph 9 in class 1
    std::vector<uint8_t> table = gposTable(2, 0, {sub}, false);
    LayoutPtr l;
    l.p = readGpos(table);
    Block out;
    ASSERT_EQ(writeGpos(l.p, out), 0);
    std::vector<uint8_t> bytes(out.data, out.data + out.length);
    LayoutPtr again;
    again.p = readGpos(bytes);
    auto* s = static_cast<PairPosFormat2Subtable*>(again.p->LookupList.Lookups[0].SubTables[0].Data);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->CoverageOffset, 16 + 4 * 2); // four 2-byte records
    EXPECT_EQ(s->ClassDef1Offset, 24 + 8);     // behind the 8-byte coverage
    EXPECT_EQ(s->Class1Records[1][1].Value1[0], -30);
    EXPECT_EQ(s->Class1Records[1][1].Value2, nullptr);

    // A format copy that disagrees with the class definition: status 1.
    ASSERT_EQ(s->ClassDef1Format, 1);
    s->ClassDef1Format = 2;
    Block bad;
    bad.length = 100000;
    testing::internal::CaptureStdout();
    EXPECT_EQ(SfntIntExtGposExtended(0, again.p, &bad.data, &bad.length), 1);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Bad status from IntExtGposLookupTypePairAdjustment 1"), std::string::npos) << printed;
    EXPECT_EQ(bad.data, nullptr);
}

TEST(LayoutGposWrite, CapacityIsAHardLimit)
{
    std::vector<FontTables> fonts = layoutFonts({"DejaVuSans.ttf"});
    ASSERT_EQ(fonts.size(), 1u);
    LayoutPtr l;
    l.p = readGpos(fonts[0].gpos);
    Block whole;
    ASSERT_EQ(writeGpos(l.p, whole), 0);
    for (uint32_t capacity : {0u, 15u, 1000u, whole.length - 4}) {
        Block out;
        out.length = capacity;
        SfntResult r = SfntIntExtGposExtended(0, l.p, &out.data, &out.length);
        EXPECT_TRUE(SfntFailed(r)) << capacity;
        EXPECT_EQ(out.data, nullptr);
    }
}

// ---------------------------------------------------------------------------
// Feature parameters

namespace {

Bytes coverageOf(uint16_t first, uint16_t n)
{
    Bytes b;
    b.u16(1).u16(n);
    for (uint16_t i = 0; i < n; ++i)
        b.u16(first + i);
    return b;
}

// GPOS without scripts and lookups whose features carry the given
// parameter blocks; with sizeFromList the 'size' block's offset counts from
// the feature list, as early fonts had it.
std::vector<uint8_t> featureParamsTable(const std::vector<std::pair<const char*, Bytes>>& features,
                                        bool sizeFromList = false)
{
    Bytes t;
    t.u32(0x00010000).u16(10).u16(12).u16(0);
    t.u16(0); // script list
    const size_t list = t.size();
    t.u16(static_cast<uint32_t>(features.size()));
    for (auto& f : features)
        t.tag(f.first).u16(0);
    std::vector<size_t> at;
    for (size_t i = 0; i < features.size(); ++i) {
        at.push_back(t.size());
        t.putU16(list + 2 + 6 * i + 4, static_cast<uint32_t>(t.size() - list));
        t.u16(0).u16(0);
    }
    for (size_t i = 0; i < features.size(); ++i) {
        bool fromList = sizeFromList && std::string(features[i].first) == "size";
        t.putU16(at[i], static_cast<uint32_t>(t.size() - (fromList ? list : at[i])));
        t.raw(features[i].second.data());
    }
    t.putU16(8, static_cast<uint32_t>(t.size()));
    t.u16(0); // lookup list
    return t.data();
}

const Bytes kSize = Bytes().u16(100).u16(1).u16(256).u16(80).u16(120);
const Bytes kSs01 = Bytes().u16(0).u16(257);
const Bytes kCv01 = Bytes().u16(0).u16(258).u16(259).u16(260).u16(2).u16(261).u16(2).u24(0x41).u24(0x1F600);

} // namespace

TEST(LayoutGposWrite, FeatureParametersAreReadAndWritten)
{
    for (bool fromList : {false, true}) {
        SCOPED_TRACE(fromList ? "size offset from the feature list" : "size offset from the feature");
        std::vector<uint8_t> table = featureParamsTable({{"size", kSize}, {"ss01", kSs01}, {"cv01", kCv01}}, fromList);
        LayoutPtr l;
        l.p = readGpos(table);
        ASSERT_EQ(l.p->FeatureList.FeatureCount, 3);
        const FeatureParamsTable* size = l.p->FeatureList.FeatureRecords[0].Feature.Params;
        ASSERT_NE(size, nullptr);
        EXPECT_EQ(size->Kind, FEATURE_PARAMS_SIZE);
        EXPECT_EQ(size->DesignSize, 100);
        EXPECT_EQ(size->SubfamilyNameID, 256);
        EXPECT_EQ(size->RangeEnd, 120);
        const FeatureParamsTable* ss = l.p->FeatureList.FeatureRecords[1].Feature.Params;
        ASSERT_NE(ss, nullptr);
        EXPECT_EQ(ss->UINameID, 257);
        const FeatureParamsTable* cv = l.p->FeatureList.FeatureRecords[2].Feature.Params;
        ASSERT_NE(cv, nullptr);
        EXPECT_EQ(cv->TooltipTextNameID, 259);
        EXPECT_EQ(cv->FirstParamUILabelNameID, 261);
        ASSERT_EQ(cv->CharCount, 2);
        EXPECT_EQ(cv->Characters[1], 0x1F600u);
        std::vector<std::string> before = describe(l.p);

        Block out;
        testing::internal::CaptureStdout();
        ASSERT_EQ(writeGpos(l.p, out), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), ""); // nothing dropped
        std::vector<uint8_t> bytes(out.data, out.data + out.length);
        // The 'size' block is written at its offset from the feature table.
        size_t list = be16(bytes, 6);
        size_t feature = list + be16(bytes, list + 6);
        size_t params = feature + be16(bytes, feature);
        ASSERT_GT(params, feature);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(be16(bytes, params + 2 * k), be16(kSize.data(), 2 * k)) << k;
        LayoutPtr again;
        again.p = readGpos(bytes);
        expectSameContent(before, describe(again.p), "decoded back");
    }
}

TEST(LayoutGposWrite, FeatureParametersServeGsubAndRefuseNonsense)
{
    std::vector<uint8_t> table = featureParamsTable({{"ss02", kSs01}, {"size", Bytes().u16(0).zeros(8)},
                                                     {"kern", kSs01}});
    SfntLayout* gsub = nullptr;
    ASSERT_EQ(SfntExtIntGsub(table.data(), static_cast<uint32_t>(table.size()), &gsub), 0);
    ASSERT_NE(gsub->FeatureList.FeatureRecords[0].Feature.Params, nullptr);
    EXPECT_EQ(gsub->FeatureList.FeatureRecords[0].Feature.Params->UINameID, 257);
    // A 'size' block without a design size, and a block of a feature that
    // has none in the OpenType specification, are not taken.
    EXPECT_EQ(gsub->FeatureList.FeatureRecords[1].Feature.Params, nullptr);
    EXPECT_EQ(gsub->FeatureList.FeatureRecords[2].Feature.Params, nullptr);
    SfntFreeGsub(&gsub);
    // A cv block whose character list runs past the table keeps what fits.
    std::vector<uint8_t> cut = featureParamsTable({{"cv02", kCv01}});
    cut.resize(cut.size() - 2 - 3); // the lookup list and the last character
    LayoutPtr l;
    ASSERT_EQ(SfntExtIntGpos(cut.data(), static_cast<uint32_t>(cut.size()), &l.p), 0);
    const FeatureParamsTable* cv = l.p->FeatureList.FeatureRecords[0].Feature.Params;
    ASSERT_NE(cv, nullptr);
    EXPECT_EQ(cv->CharCount, 1);
}

// A block the table's end cuts short is dropped (its offset kept). A 'size'
// block that makes sense from neither start but has a design size is kept as
// read from the feature table.
TEST(LayoutGposWrite, FeatureParametersCutShortOrOdd)
{
    std::vector<uint8_t> cut = featureParamsTable({{"ss01", Bytes().u16(0)}});
    cut.resize(cut.size() - 2); // the lookup list, into which the block runs
    LayoutPtr c;
    ASSERT_EQ(SfntExtIntGpos(cut.data(), static_cast<uint32_t>(cut.size()), &c.p), 0);
    EXPECT_NE(c.p->FeatureList.FeatureRecords[0].Feature.FeatureParams, 0);
    EXPECT_EQ(c.p->FeatureList.FeatureRecords[0].Feature.Params, nullptr);

    // Subfamily name 5 is not one of the font's own names.
    std::vector<uint8_t> odd = featureParamsTable({{"size", Bytes().u16(100).u16(1).u16(5).u16(80).u16(120)}});
    LayoutPtr o;
    o.p = readGpos(odd);
    const FeatureParamsTable* size = o.p->FeatureList.FeatureRecords[0].Feature.Params;
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->DesignSize, 100);
    EXPECT_EQ(size->SubfamilyNameID, 5);
    EXPECT_EQ(size->RangeStart, 80);
}

// ---------------------------------------------------------------------------
// Shared blocks, extension lookups as needed, split subtables

namespace {

// Pair adjustment format 1 over glyphs first..first+n-1 whose pair sets are
// setOf(i): records of (second glyph, x advance) each; identical sets are
// written once, as font compilers share them.
Bytes pairPos1(uint16_t first, uint16_t n, const std::function<std::vector<std::pair<uint16_t, int16_t>>(int)>& setOf)
{
    Bytes b;
    b.u16(1).u16(0).u16(0x0004).u16(0).u16(n);
    b.zeros(2 * n);
    std::map<std::vector<std::pair<uint16_t, int16_t>>, size_t> written;
    for (uint16_t i = 0; i < n; ++i) {
        auto set = setOf(i);
        auto it = written.find(set);
        if (it == written.end()) {
            it = written.emplace(set, b.size()).first;
            b.u16(static_cast<uint32_t>(set.size()));
            for (auto& r : set)
                b.u16(r.first).s16(r.second);
        }
        b.putU16(10 + 2 * i, static_cast<uint32_t>(it->second));
    }
    b.putU16(2, static_cast<uint32_t>(b.size()));
    b.raw(coverageOf(first, n).data());
    return b;
}

std::vector<std::pair<uint16_t, int16_t>> pairRun(int seed, int count)
{
    std::vector<std::pair<uint16_t, int16_t>> set;
    for (int k = 0; k < count; ++k)
        set.push_back({static_cast<uint16_t>(1000 + k), static_cast<int16_t>(seed * 7 + k)});
    return set;
}

// Every pair a lookup adjusts, first subtable first: (first, second) and the
// two value records, as rows of text.
std::vector<std::string> lookupPairs(const SfntLayout* l, int lookup)
{
    std::vector<std::string> rows;
    std::set<uint16_t> seenFirst;
    const LookupTable& lk = l->LookupList.Lookups[lookup];
    for (int j = 0; j < lk.SubTableCount; ++j) {
        GPOSLut2PairList* pl = nullptr;
        GPOSLut2PairListAlloc(lk.SubTables[j].Data, lk.SubTables[j].SubstFormat, &pl);
        std::set<uint16_t> firsts;
        for (uint32_t i = 0; i < pl->Count; ++i) {
            const auto& r = pl->Rows[i];
            if (seenFirst.count(r.First))
                continue; // covered by an earlier subtable
            firsts.insert(r.First);
            std::ostringstream o;
            o << r.First << '-' << r.Second;
            describeValue(o, r.Value1);
            describeValue(o, r.Value2);
            rows.push_back(o.str());
        }
        seenFirst.insert(firsts.begin(), firsts.end());
        GPOSLut2PairListFree(&pl);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

TEST(LayoutGposWrite, PairSetsSharedByManyGlyphsAreWrittenOnce)
{
    // 494 glyphs point at 179 distinct pair sets of 80 pairs: 57 KB as the
    // font has it, 159 KB with a set per glyph, beyond any 16-bit offset.
    Bytes sub = pairPos1(10, 494, [](int i) { return pairRun(i % 179, 80); });
    std::vector<uint8_t> table = layoutTable({{2, 0, {sub}}, {2, 0, {sub}}});
    ASSERT_LT(table.size(), 2 * 60000u);
    LayoutPtr l;
    l.p = readGpos(table);
    std::vector<std::string> before = describe(l.p);
    Block out;
    int mode = -1;
    ASSERT_EQ(writeGpos(l.p, out, &mode), 0);
    EXPECT_EQ(mode, 0);
    // Both lookups point at one subtable; the table is no larger than the
    // original's one copy of it plus the lists.
    std::vector<uint8_t> bytes(out.data, out.data + out.length);
    size_t list = be16(bytes, 8);
    size_t first = list + be16(bytes, list + 2), second = list + be16(bytes, list + 4);
    EXPECT_EQ(first + be16(bytes, first + 6), second + be16(bytes, second + 6));
    EXPECT_LE(out.length, sub.size() + 200);
    LayoutPtr again;
    again.p = readGpos(bytes);
    expectSameContent(before, describe(again.p), "decoded back");
}

TEST(LayoutGposWrite, OnlyTheLookupsThatOverflowBecomeExtensionLookups)
{
    // The last lookup holds three 40000-byte subtables, reached through
    // extension subtables that lie together in front of them.
    Bytes s1 = singlePos2(1, 5000), s2 = singlePos2(10000, 5000), s3 = singlePos2(20000, 5000);
    Bytes ext0, ext1, ext2;
    ext0.u16(1).u16(1).u32(24);
    ext1.u16(1).u16(1).u32(static_cast<uint32_t>(16 + s1.size()));
    ext2.u16(1).u16(1).u32(static_cast<uint32_t>(8 + s1.size() + s2.size()));
    ext2.raw(s1.data()).raw(s2.data()).raw(s3.data());
    std::vector<uint8_t> table = layoutTable({
        {1, 0, {singlePos2(1, 10)}},
        {1, 0, {singlePos2(30000, 20)}},
        {9, 0, {ext0, ext1, ext2}},
    });
    LayoutPtr l;
    l.p = readGpos(table);
    std::vector<std::string> before = describe(l.p);
    Block out;
    int mode = -1;
    ASSERT_EQ(writeGpos(l.p, out, &mode), 0);
    EXPECT_EQ(mode, 1);
    std::vector<uint8_t> bytes(out.data, out.data + out.length);
    size_t list = be16(bytes, 8);
    std::vector<uint16_t> types;
    for (int i = 0; i < 3; ++i)
        types.push_back(be16(bytes, list + be16(bytes, list + 2 + 2 * i)));
    EXPECT_EQ(types, (std::vector<uint16_t>{1, 1, 9}));
    LayoutPtr again;
    again.p = readGpos(bytes);
    expectSameContent(before, describe(again.p), "decoded back");

    // Mode 2 writes every lookup as an extension lookup.
    Block all;
    all.length = 1000000;
    ASSERT_EQ(SfntIntExtGposExtended(2, l.p, &all.data, &all.length), 0);
    std::vector<uint8_t> allBytes(all.data, all.data + all.length);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(be16(allBytes, be16(allBytes, 8) + be16(allBytes, be16(allBytes, 8) + 2 + 2 * i)), 9) << i;
}

TEST(LayoutGposWrite, PairSubtablesTooLargeForTheirOffsetsAreSplit)
{
    // As read, both subtables fit; edited, they no longer do.
    // Format 1: 300 glyphs share 5 pair sets of 60 pairs; the edit makes
    // every set distinct (73 KB of pair sets).
    Bytes format1 = pairPos1(10, 300, [](int i) { return pairRun(i % 5, 60); });
    // Format 2: 200 x 150 class records; the edit adds 70 second classes
    // (88 KB of class records).
    const uint16_t classes1 = 200, classes2 = 150, grown = 220;
    Bytes format2;
    format2.u16(2).u16(0).u16(0x0004).u16(0).u16(0).u16(0).u16(classes1).u16(classes2);
    for (uint32_t i = 0; i < uint32_t(classes1) * classes2; ++i)
        format2.s16(static_cast<int16_t>(i % 1000 - 500));
    format2.putU16(2, static_cast<uint32_t>(format2.size()));
    format2.raw(coverageOf(2000, classes1).data());
    format2.putU16(8, static_cast<uint32_t>(format2.size()));
    format2.u16(2).u16(classes1 - 1); // glyph 2000 stays in class 0
    for (uint16_t c = 1; c < classes1; ++c)
        format2.u16(2000 + c).u16(2000 + c).u16(c);
    format2.putU16(10, static_cast<uint32_t>(format2.size()));
    format2.u16(1).u16(3000).u16(grown);
    for (uint16_t c = 0; c < grown; ++c)
        format2.u16(c < classes2 ? (c * 7) % classes2 : c);
    std::vector<uint8_t> table = layoutTable({{2, 0, {format1}}, {2, 0, {format2}}});
    LayoutPtr l;
    l.p = readGpos(table);
    auto* p1 = static_cast<PairPosFormat1Subtable*>(l.p->LookupList.Lookups[0].SubTables[0].Data);
    ASSERT_EQ(p1->PairSetCount, 300);
    for (int i = 0; i < 300; ++i)
        (*p1->PairSets[i].PairValueRecords[0].Value1)[0] = static_cast<int16_t>(5000 + i);
    auto* p2 = static_cast<PairPosFormat2Subtable*>(l.p->LookupList.Lookups[1].SubTables[0].Data);
    ASSERT_EQ(p2->Class2Count, classes2);
    for (int i = 0; i < classes1; ++i) {
        auto* row = static_cast<Class2Record*>(std::realloc(p2->Class1Records[i], grown * sizeof(Class2Record)));
        ASSERT_NE(row, nullptr);
        for (int j = classes2; j < grown; ++j) {
            row[j].Value1 = static_cast<int16_t*>(std::malloc(sizeof(int16_t)));
            row[j].Value1[0] = static_cast<int16_t>(i - j);
            row[j].Value2 = nullptr;
        }
        p2->Class1Records[i] = row;
    }
    p2->Class2Count = grown;

    Block out;
    ASSERT_EQ(writeGpos(l.p, out), 0);
    LayoutPtr again;
    again.p = readGpos(std::vector<uint8_t>(out.data, out.data + out.length));
    ASSERT_EQ(again.p->LookupList.LookupCount, 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_GT(again.p->LookupList.Lookups[i].SubTableCount, 1) << i;
    EXPECT_EQ(lookupPairs(l.p, 0), lookupPairs(again.p, 0));
    // The split parts together position every pair as the whole did.
    std::vector<uint16_t> glyphs;
    for (uint16_t a = 2000; a < 2000 + classes1; a += 3)
        for (uint16_t b = 3000; b < 3000 + grown; b += 5)
            glyphs.insert(glyphs.end(), {a, b});
    EXPECT_EQ(positionPairs(l.p, glyphs, 4000), positionPairs(again.p, glyphs, 4000));
    int moved = 0;
    for (int16_t v : positionPairs(again.p, glyphs, 4000))
        moved += v != 0;
    EXPECT_GT(moved, 1000);
}

TEST(LayoutGposWrite, ContextFormatsOneAndThreeRoundTrip)
{
    // Context format 1: glyphs 5 and 6 covered, only 5 with a rule (5 7).
    Bytes ctx1;
    ctx1.u16(1).u16(10).u16(2).u16(18).u16(0);
    ctx1.raw(coverageOf(5, 2).data());                      // at 10
    ctx1.u16(1).u16(4);                                      // rule set at 18
    ctx1.u16(2).u16(1).u16(7).u16(1).u16(0);                 // rule
    // Context format 3: two positions covered by {20, 21} and {30}.
    Bytes ctx3;
    ctx3.u16(3).u16(2).u16(1).u16(14).u16(22).u16(0).u16(1);
    ctx3.raw(coverageOf(20, 2).data()).raw(coverageOf(30, 1).data());
    // Chained context format 1: 3 | 40 8 | 9.
    Bytes chain1;
    chain1.u16(1).u16(8).u16(1).u16(14);
    chain1.raw(coverageOf(40, 1).data());                   // at 8
    chain1.u16(1).u16(4);                                    // rule set at 14
    chain1.u16(1).u16(3).u16(2).u16(8).u16(1).u16(9).u16(1).u16(1).u16(0);
    std::vector<uint8_t> table = layoutTable({{7, 0, {ctx1, ctx3}}, {8, 0, {chain1}}});
    LayoutPtr l;
    l.p = readGpos(table);
    auto* c1 = static_cast<ContextPosFormat1Subtable*>(l.p->LookupList.Lookups[0].SubTables[0].Data);
    ASSERT_NE(c1, nullptr);
    ASSERT_EQ(c1->PosRuleSetCount, 2);
    EXPECT_EQ(c1->PosRuleSetOffsets[1], 0);
    ASSERT_EQ(c1->PosRuleSets[0].SubClassRuleCnt, 1);
    EXPECT_EQ(c1->PosRuleSets[0].SubClassRules[0].Class[0], 7);
    auto* c3 = static_cast<ContextPosFormat3Subtable*>(l.p->LookupList.Lookups[0].SubTables[1].Data);
    ASSERT_NE(c3, nullptr);
    ASSERT_EQ(c3->GlyphCount, 2);
    EXPECT_EQ(c3->SubstLookupRecords[0].LookupListIndex, 1);
    auto* ch = static_cast<ChainContextPosFormat1Subtable*>(l.p->LookupList.Lookups[1].SubTables[0].Data);
    ASSERT_NE(ch, nullptr);
    const ChainPosClassRuleTable& rule = ch->ChainPosRuleSets[0].ChainSubClassRules[0];
    EXPECT_EQ(rule.Backtrack[0], 3);
    EXPECT_EQ(rule.Input[0], 8);
    EXPECT_EQ(rule.LookAhead[0], 9);
    std::vector<std::string> before = describe(l.p);

    Block out;
    ASSERT_EQ(writeGpos(l.p, out), 0);
    LayoutPtr again;
    again.p = readGpos(std::vector<uint8_t>(out.data, out.data + out.length));
    expectSameContent(before, describe(again.p), "decoded back");
}

namespace {

// The device table a value array's device field (field k of the array)
// leads to in the record read back.
const DeviceTable* deviceOf(const ValueDeviceList& devices, const int16_t* values, int k)
{
    return values ? SfntFindValueDevice(&devices, static_cast<uint16_t>(values[k])) : nullptr;
}

} // namespace

TEST(LayoutGposWrite, ValueRecordDeviceTablesAreKept)
{
    // Single adjustment: XPlacement 5 with an x placement device table for
    // sizes 11 to 13 (deltas 0, 1, -1), offset from the subtable.
    Bytes single;
    single.u16(1).u16(10).u16(0x0011).s16(5).u16(16);
    single.u16(1).u16(1).u16(7);
    single.u16(11).u16(13).u16(1).u16(0x1C00);
    // Pair adjustment by glyph: the device offsets start at the pair set.
    // Two pairs share one VariationIndex table (outer 0, inner 5); the
    // third leads past the end of the table and cannot be carried.
    Bytes pairs;
    pairs.u16(1).u16(12).u16(0x0044).u16(0).u16(1).u16(18);
    pairs.u16(1).u16(1).u16(3);
    pairs.u16(3).u16(4).s16(-10).u16(20).u16(5).s16(-20).u16(20).u16(6).s16(-30).u16(0x7000);
    pairs.u16(0).u16(5).u16(DEVICE_VARIATION_INDEX);
    // Pair adjustment by class: a device table of size 12 (delta -2) in the
    // record of class 0 - class 1, nothing in class 0 - class 0.
    Bytes classes;
    classes.u16(2).u16(20).u16(0x0040).u16(0).u16(26).u16(30).u16(1).u16(2);
    classes.u16(0).u16(38);
    classes.u16(1).u16(1).u16(8);
    classes.u16(2).u16(0);
    classes.u16(1).u16(9).u16(1).u16(1);
    classes.u16(12).u16(12).u16(3).u16(0xFE00);

    struct Case {
        const char* name;
        uint16_t type;
        Bytes subtable;
        const char* dropped;
    };
    const Case cases[] = {
        {"single adjustment", 1, single, ""},
        {"glyph pairs", 2, pairs, "<SfntIntExtGposExtended> WARNING: 1 device table offsets of value records written as 0\n"},
        {"class pairs", 2, classes, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutPtr l;
        l.p = readGpos(gposTable(c.type, 0, {c.subtable}, false));
        ASSERT_NE(l.p, nullptr);
        Block out;
        testing::internal::CaptureStdout();
        const SfntResult rc = writeGpos(l.p, out);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.dropped);
        ASSERT_EQ(rc, 0);
        LayoutPtr again;
        again.p = readGpos(std::vector<uint8_t>(out.data, out.data + out.length));
        ASSERT_NE(again.p, nullptr);
        const SubTableStruct& sub = again.p->LookupList.Lookups[0].SubTables[0];
        ASSERT_NE(sub.Data, nullptr);
        if (c.type == 1) {
            auto* s = static_cast<const SinglePosSubtable*>(sub.Data);
            EXPECT_EQ(s->Values[0][0], 5);
            const DeviceTable* d = deviceOf(s->Devices, s->Values[0], 1);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->StartSize, 11);
            EXPECT_EQ(d->EndSize, 13);
            EXPECT_EQ(d->DeltaFormat, 1);
            ASSERT_NE(d->DeltaValue, nullptr);
            EXPECT_EQ(d->DeltaValue[0], 0x1C00);
        } else if (sub.SubstFormat == 1) {
            auto* s = static_cast<const PairPosFormat1Subtable*>(sub.Data);
            ASSERT_EQ(s->PairSetCount, 1);
            const PairSetTable& set = s->PairSets[0];
            ASSERT_EQ(set.PairValueCount, 3);
            for (int j = 0; j < 2; ++j) {
                const int16_t* v = *set.PairValueRecords[j].Value1;
                EXPECT_EQ(v[0], -10 * (j + 1));
                const DeviceTable* d = deviceOf(set.Devices, v, 1);
                ASSERT_NE(d, nullptr) << j;
                EXPECT_EQ(d->DeltaFormat, DEVICE_VARIATION_INDEX);
                EXPECT_EQ(d->StartSize, 0);
                EXPECT_EQ(d->EndSize, 5);
            }
            // One VariationIndex table for both pairs, and none for the third.
            EXPECT_EQ(set.Devices.Count, 1u);
            EXPECT_EQ((*set.PairValueRecords[2].Value1)[1], 0);
        } else {
            auto* s = static_cast<const PairPosFormat2Subtable*>(sub.Data);
            ASSERT_EQ(s->Class1Count, 1);
            ASSERT_EQ(s->Class2Count, 2);
            EXPECT_EQ(s->Class1Records[0][0].Value1[0], 0);
            const DeviceTable* d = deviceOf(s->Devices, s->Class1Records[0][1].Value1, 0);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->StartSize, 12);
            EXPECT_EQ(d->DeltaFormat, 3);
            ASSERT_NE(d->DeltaValue, nullptr);
            EXPECT_EQ(d->DeltaValue[0], 0xFE00);
        }
    }
}

TEST(LayoutGposWrite, MarkAttachmentOfAnUnknownFormatIsRefused)
{
    // Only format 1 has the layout the record holds: a record naming
    // another format is not written as format-1 bytes under the wrong
    // format word.
    std::vector<FontTables> fonts = layoutFonts({"DejaVuSans.ttf"});
    ASSERT_FALSE(fonts.empty()) << "the test fonts are not installed";
    LayoutPtr l;
    l.p = readGpos(fonts[0].gpos);
    ASSERT_NE(l.p, nullptr);
    for (uint16_t type : {GPOS_LOOKUP_MARK_TO_BASE, GPOS_LOOKUP_MARK_TO_LIGATURE, GPOS_LOOKUP_MARK_TO_MARK}) {
        SubTableStruct* sub = nullptr;
        for (uint16_t i = 0; !sub && i < l.p->LookupList.LookupCount; ++i)
            if (l.p->LookupList.Lookups[i].LookupType == type && l.p->LookupList.Lookups[i].SubTableCount)
                sub = &l.p->LookupList.Lookups[i].SubTables[0];
        ASSERT_NE(sub, nullptr) << type;
        Block good;
        ASSERT_EQ(writeGpos(l.p, good), 0) << type;
        sub->SubstFormat = 2;
        Block out;
        EXPECT_EQ(writeGpos(l.p, out), SFNT_ERR_UNSUPPORTED) << type;
        EXPECT_EQ(out.data, nullptr) << type;
        sub->SubstFormat = 1; // the record is freed as it was read
    }
}
