// The GPOS writer against real fonts and hand-built records: what it writes
// must decode back to the same content, position glyphs the same way, and
// keep what the record holds (mark filtering sets) or drop explicitly what it
// cannot carry (feature parameters, value-record device offsets).
#include "sfnt/sfnt_glyphrun.h"
#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_layoutlists.h"

#include "layout_testutil.h"

#include <cstdlib>
#include <gtest/gtest.h>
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
