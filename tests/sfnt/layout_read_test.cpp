// The GSUB and GPOS readers and the shared record helpers: what they keep of
// supported and unsupported subtables, and that hostile tables (offsets and
// counts beyond the table, mismatched or nested extensions, shared subtables
// referenced over and over) are read within the table's bytes and bounds.
#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_layoutlists.h"

#include "layout_testutil.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace layouttest;
using vorna::test::Bytes;

namespace {

struct Gsub {
    SfntLayout* p = nullptr;
    explicit Gsub(const std::vector<uint8_t>& t, uint32_t length = UINT32_MAX)
    {
        EXPECT_EQ(SfntExtIntGsub(t.data(), std::min<uint32_t>(length, uint32_t(t.size())), &p), 0);
    }
    ~Gsub() { SfntFreeGsub(&p); }
    LookupTable& lookup(int i) { return p->LookupList.Lookups[i]; }
};

struct Gpos {
    SfntLayout* p = nullptr;
    explicit Gpos(const std::vector<uint8_t>& t, uint32_t length = UINT32_MAX)
    {
        EXPECT_EQ(SfntExtIntGpos(t.data(), std::min<uint32_t>(length, uint32_t(t.size())), &p), 0);
    }
    ~Gpos() { SfntFreeGpos(&p); }
    LookupTable& lookup(int i) { return p->LookupList.Lookups[i]; }
};

Bytes coverage1(std::initializer_list<uint16_t> glyphs)
{
    Bytes b;
    b.u16(1).u16(static_cast<uint32_t>(glyphs.size()));
    for (uint16_t g : glyphs)
        b.u16(g);
    return b;
}

Bytes singleSubst(uint16_t glyph, int16_t delta)
{
    return Bytes().u16(1).u16(6).s16(delta).raw(coverage1({glyph}).data());
}

// Ligature substitution: one ligature set for 'first' with one ligature.
Bytes ligatureSubst(uint16_t first, uint16_t lig, std::initializer_list<uint16_t> rest)
{
    Bytes b;
    b.u16(1).u16(8).u16(1).u16(14).raw(coverage1({first}).data());
    b.u16(1).u16(4).u16(lig).u16(static_cast<uint32_t>(rest.size() + 1));
    for (uint16_t g : rest)
        b.u16(g);
    return b;
}

} // namespace

TEST(LayoutRead, CoverageTables)
{
    CoverageTable c{};
    Bytes f2;
    f2.u16(2).u16(2).u16(10).u16(12).u16(99).u16(5).u16(5).u16(7);
    ASSERT_EQ(ExtIntCoverageTable(SfntCursor(f2.data().data(), f2.size()), &c), 0);
    int n = 0;
    GetNumberOfCoverageValues(&c, &n);
    EXPECT_EQ(n, 4);
    int expect[] = {10, 11, 12, 5};
    for (int i = 0; i < 4; ++i) {
        int g = 0;
        GetSingleCoverageValue(&c, i, &g);
        EXPECT_EQ(g, expect[i]) << i; // stored StartCoverageIndex values play no part
    }
    freeCoverageTable(&c);
    EXPECT_EQ(c.Data, nullptr);

    Bytes f1 = coverage1({4, 8, 9});
    ASSERT_EQ(ExtIntCoverageTable(SfntCursor(f1.data().data(), f1.size()), &c), 0);
    testing::internal::CaptureStdout();
    int g = 0;
    GetSingleCoverageValue(&c, 3, &g);
    EXPECT_EQ(g, -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "GetSingleCoverageValue: bad coverage index (format 1) 3 GlyphCount 3 !\n");
    freeCoverageTable(&c);

    Bytes f3;
    f3.u16(3).u16(1);
    ASSERT_EQ(ExtIntCoverageTable(SfntCursor(f3.data().data(), f3.size()), &c), 0);
    EXPECT_EQ(c.CoverageFormat, 3);
    EXPECT_EQ(c.Data, nullptr);
    testing::internal::CaptureStdout();
    GetNumberOfCoverageValues(&c, &n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "GetNumberOfCoverageValues: bad CoverageFormat !\n");
    testing::internal::CaptureStderr();
    freeCoverageTable(&c);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // A glyph count beyond the bytes: the array holds what the bytes hold.
    Bytes cut;
    cut.u16(1).u16(60000).u16(1).u16(2);
    ASSERT_EQ(ExtIntCoverageTable(SfntCursor(cut.data().data(), cut.size()), &c), 0);
    GetNumberOfCoverageValues(&c, &n);
    EXPECT_EQ(n, 2);
    freeCoverageTable(&c);
}

TEST(LayoutRead, ValueRecordsAndDeviceWordCounts)
{
    int16_t words[2] = {7, -3};
    int16_t* array = words;
    ValueRecord v;
    SfntUnpackValueRecord(&v, 0x0005, &array);
    EXPECT_EQ(v.XPlacement, 7);
    EXPECT_EQ(v.XAdvance, -3);
    EXPECT_EQ(v.YPlacement, 0);
    EXPECT_EQ(v.YAdvDevice, 0);
    EXPECT_EQ(SfntValueFormatSize(0x0100), 0);
    v.XAdvance = 12;
    SfntPackValueRecord(&array, 0x0005, &v);
    EXPECT_EQ(words[1], 12);

    struct { uint16_t format; uint32_t words; SfntResult status; } cases[] = {
        {2, 1, 0}, {1, 1, 0}, {3, 2, 0}, {0, 0, 0}, {0x8000, 0, SFNT_ERR_BAD_DATA}};
    for (auto& c : cases) {
        SfntResult status = -1;
        testing::internal::CaptureStdout();
        EXPECT_EQ(ExtIntDeviceTable(12 - 9 + 1, c.format, &status), c.words) << c.format;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, c.status) << c.format;
    }
    // Delta words past the end of the table are not read.
    Bytes d;
    d.u16(9).u16(40).u16(3).u16(0x0102);
    DeviceTable dev{};
    EXPECT_EQ(fillDeviceTable(SfntCursor(d.data().data(), d.size()), &dev), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(dev.DeltaValue, nullptr);
    EXPECT_EQ(SfntDeviceWordCount(&dev), 16u); // what the sizes would need
}

TEST(LayoutRead, GsubSubtablesAndUnsupportedOnes)
{
    Bytes context3;
    context3.u16(3).u16(1).u16(0).u16(0);
    Bytes chain1;
    chain1.u16(1).u16(0);
    Bytes alternate;
    alternate.u16(1).u16(10).u16(2).u16(20).u16(26);
    alternate.raw(coverage1({3, 4, 5}).data());
    alternate.u16(2).u16(30).u16(31).u16(1).u16(40);
    std::vector<uint8_t> table = layoutTable({
        {8, 0, {singleSubst(1, 1), singleSubst(2, 1)}},              // 0: type 8 in GSUB
        {5, 0, {context3}},                                           // 1
        {6, 0, {chain1, Bytes().u16(3).u16(0).u16(0).u16(0).u16(0)}}, // 2: format 1, then format 3
        {7, 0, {extension(4, ligatureSubst(10, 50, {11, 12}))}},      // 3
        {3, 0, {alternate}},                                          // 4
        {4, 0, {ligatureSubst(20, 60, {})}},                          // 5: CompCount 1
    });
    testing::internal::CaptureStdout();
    Gsub g(table);
    std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(g.p->LookupList.LookupCount, 6);

    EXPECT_EQ(g.lookup(0).LookupType, 8);
    ASSERT_EQ(g.lookup(0).SubTableCount, 2);
    EXPECT_EQ(g.lookup(0).SubTables[0].Data, nullptr);
    EXPECT_NE(printed.find("<fillLookupTable> GSUB unknown Lookup Type: 8 !\n"
                           "<fillLookupTable> GSUB unknown Lookup Type: 8 !\n"),
              std::string::npos);

    EXPECT_EQ(g.lookup(1).SubTables[0].SubstFormat, 3);
    EXPECT_NE(g.lookup(1).SubTables[0].Data, nullptr);

    EXPECT_EQ(g.lookup(2).SubTables[0].SubstFormat, 1);
    EXPECT_EQ(g.lookup(2).SubTables[0].Data, nullptr);
    EXPECT_NE(g.lookup(2).SubTables[1].Data, nullptr);
    EXPECT_NE(printed.find("Error: CHAINING_CONTEXT_SUBST_FORMAT_1_SUBTABLE not yet supported !\n"), std::string::npos);

    SfntResolveExtensionLookups(&g.p->LookupList, GSUB_LOOKUP_EXTENSION);
    ASSERT_EQ(g.lookup(3).LookupType, 4);
    EXPECT_EQ(g.lookup(3).SubTables[0].SubTableOffset, 0);
    auto* lig = static_cast<LigatureSubstFormat1Subtable*>(g.lookup(3).SubTables[0].Data);
    ASSERT_NE(lig, nullptr);
    EXPECT_EQ(lig->LigatureSets[0].Ligatures[0].LigGlyph, 50);
    EXPECT_EQ(lig->LigatureSets[0].Ligatures[0].Component[1], 12);

    auto* alt = static_cast<AlternateSubstFormat1Subtable*>(g.lookup(4).SubTables[0].Data);
    ASSERT_NE(alt, nullptr);
    ASSERT_EQ(alt->AlternateSetCount, 2);
    EXPECT_EQ(alt->AlternateSets[1].Alternate[0], 40);
    EXPECT_NE(printed.find("Number of coverage values 3 does not                             match number of "
                           "AlternateSets 2 ! \n"),
              std::string::npos);

    auto* single = static_cast<LigatureSubstFormat1Subtable*>(g.lookup(5).SubTables[0].Data);
    EXPECT_EQ(single->LigatureSets[0].Ligatures[0].CompCount, 1);

    // The script has no default language system.
    const ScriptTable& s = g.p->ScriptList.ScriptRecords[0].Script;
    EXPECT_EQ(s.DefaultLangSysOffset, 0);
    EXPECT_EQ(s.DefaultLangSys.FeatureCount, 0);
    EXPECT_EQ(s.LangSysRecords[0].LangSys.ReqFeatureIndex, 0xFFFF);
}

TEST(LayoutRead, GposSubtables)
{
    Bytes pairEmpty;
    pairEmpty.u16(1).u16(10).u16(4).u16(0).u16(1).u16(0).u16(0);
    Bytes pair1;
    pair1.u16(1).u16(12).u16(4).u16(0).u16(1).u16(18).raw(coverage1({5}).data());
    pair1.u16(1).u16(9).s16(-40);
    Bytes single2;
    single2.u16(2).u16(18).u16(4).u16(5).s16(1).s16(2).s16(3).s16(4).s16(5).raw(coverage1({1, 2, 3}).data());
    // Mark-to-base: 2 classes, base anchor of class 1 absent; mark anchor of
    // format 3 with only an X device.
    Bytes markBase;
    markBase.u16(1).zeros(10);
    markBase.putU16(6, 2);
    markBase.putU16(2, static_cast<uint32_t>(markBase.size()));
    markBase.raw(coverage1({100, 101}).data());
    markBase.putU16(4, static_cast<uint32_t>(markBase.size()));
    markBase.raw(coverage1({7}).data());
    markBase.putU16(8, static_cast<uint32_t>(markBase.size()));
    markBase.u16(2).u16(0).u16(10).u16(1).u16(10); // mark array: both anchors at +10
    markBase.u16(3).s16(5).s16(6).u16(10).u16(0);  // anchor format 3, X device at +10
    markBase.u16(9).u16(12).u16(1).u16(0x1B00);
    markBase.putU16(10, static_cast<uint32_t>(markBase.size()));
    markBase.u16(1).u16(6).u16(0).u16(1).s16(-7).s16(8); // base array, anchor of class 1 absent

    std::vector<uint8_t> table = layoutTable({
        {2, 0, {pairEmpty}},
        {2, 0, {pair1}},
        {1, 0, {single2}},
        {4, 0, {markBase}},
        {8, 0, {Bytes().u16(4).u16(0), single2}},
    });
    testing::internal::CaptureStdout();
    Gpos g(table);
    std::string printed = testing::internal::GetCapturedStdout();

    auto* empty = static_cast<PairPosFormat1Subtable*>(g.lookup(0).SubTables[0].Data);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->ValueFormat1, 0);
    EXPECT_EQ(empty->PairSetCount, 0);

    auto* p1 = static_cast<PairPosFormat1Subtable*>(g.lookup(1).SubTables[0].Data);
    ASSERT_EQ(p1->PairSets[0].PairValueCount, 1);
    const PairValueRecord& r = p1->PairSets[0].PairValueRecords[0];
    EXPECT_EQ(r.SecondGlyph, 9);
    EXPECT_EQ((*r.Value1)[0], -40);
    ASSERT_NE(r.Value2, nullptr);
    EXPECT_NE(*r.Value2, nullptr); // an empty value array, present all the same

    auto* s2 = static_cast<SinglePosSubtable*>(g.lookup(2).SubTables[0].Data);
    ASSERT_EQ(s2->ValueCount, 5);
    EXPECT_EQ(s2->Values[2][0], 3);
    EXPECT_EQ(s2->Values[3], nullptr);
    EXPECT_EQ(s2->Values[4], nullptr);

    auto* mb = static_cast<MarkBasePosFormat1Subtable*>(g.lookup(3).SubTables[0].Data);
    ASSERT_NE(mb, nullptr);
    ASSERT_EQ(mb->BAT.BaseCount, 1);
    EXPECT_EQ(mb->BAT.BaseRecords[0][0].BaseAnchor.AnchorFormat, 1);
    EXPECT_EQ(mb->BAT.BaseRecords[0][0].BaseAnchor.XCoordinate, -7);
    EXPECT_EQ(mb->BAT.BaseRecords[0][1].BaseAnchorOffset, 0);
    EXPECT_EQ(mb->BAT.BaseRecords[0][1].BaseAnchor.AnchorFormat, 0);
    ASSERT_EQ(mb->MAT.MarkCount, 2);
    const AnchorTable& a = mb->MAT.MarkRecords[1].MarkAnchor;
    EXPECT_EQ(a.AnchorFormat, 3);
    ASSERT_NE(a.XDevice, nullptr);
    EXPECT_EQ(a.XDevice->DeltaValue[0], 0x1B00);
    ASSERT_NE(a.YDevice, nullptr);
    EXPECT_EQ(a.YDevice->StartSize, 0);
    EXPECT_EQ(a.YDevice->DeltaValue, nullptr);

    EXPECT_EQ(g.lookup(4).SubTables[0].Data, nullptr);
    EXPECT_NE(g.lookup(4).SubTables[1].Data, nullptr);
    EXPECT_NE(printed.find("<fillChainedContextualPositioningSubtable> unexpected SubstFormat 4, 2 expected.\n"),
              std::string::npos);
}

TEST(LayoutRead, ExtensionResolution)
{
    Bytes pair1;
    pair1.u16(1).u16(12).u16(4).u16(0).u16(1).u16(18).raw(coverage1({5}).data());
    pair1.u16(1).u16(9).s16(-40);
    Bytes single1;
    single1.u16(1).u16(8).u16(4).s16(30).raw(coverage1({3}).data());
    std::vector<uint8_t> table = layoutTable({
        {9, 0, {extension(2, pair1), extension(2, pair1)}},
        {9, 0, {}},
        {9, 0, {extension(2, pair1), extension(1, single1)}}, // mismatched
        {9, 0, {extension(9, extension(1, single1))}},        // an extension inside one
    });
    testing::internal::CaptureStdout();
    Gpos g(table);
    SfntResolveExtensionLookups(&g.p->LookupList, GPOS_LOOKUP_EXTENSION);
    std::string printed = testing::internal::GetCapturedStdout();

    ASSERT_EQ(g.lookup(0).LookupType, 2);
    for (int j = 0; j < 2; ++j) {
        EXPECT_EQ(g.lookup(0).SubTables[j].SubTableOffset, 0);
        EXPECT_EQ(g.lookup(0).SubTables[j].SubstFormat, 1);
        EXPECT_NE(g.lookup(0).SubTables[j].Data, nullptr);
    }
    EXPECT_EQ(g.lookup(1).LookupType, 9);

    // A subtable wrapping another type than the first is emptied, not kept
    // as a record the lookup type would misread.
    ASSERT_EQ(g.lookup(2).LookupType, 2);
    EXPECT_NE(g.lookup(2).SubTables[0].Data, nullptr);
    EXPECT_EQ(g.lookup(2).SubTables[1].Data, nullptr);
    EXPECT_EQ(g.lookup(2).SubTables[1].SubstFormat, 0);
    EXPECT_NE(printed.find("wraps type 1, expected 2"), std::string::npos) << printed;

    // Extensions never nest: the inner one is not followed.
    EXPECT_NE(printed.find("<fillPosTableExtension> unknown Lookup Type: 9 !"), std::string::npos);
    EXPECT_EQ(g.lookup(3).LookupType, 9);
}

// Memory running out in the subtable an extension wraps: 'GSUB' passes the
// failure on, 'GPOS' keeps the extension all the same; without room for the
// wrapped entry itself both fail.
TEST(LayoutRead, ExtensionMemoryFailures)
{
    Bytes singlePos;
    singlePos.u16(1).u16(8).u16(4).s16(30).raw(coverage1({3}).data());
    struct {
        bool gpos;
        uint64_t room;
        SfntResult result;
        bool inner;
    } cases[] = {
        {false, 100, SFNT_OK, true},       {true, 100, SFNT_OK, true},
        {false, 2, SFNT_ERR_MEMORY, true}, {true, 2, SFNT_OK, true},
        {false, 1, SFNT_ERR_MEMORY, false}, {true, 1, SFNT_ERR_MEMORY, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.gpos ? "GPOS" : "GSUB") + " room " + std::to_string(c.room));
        Bytes ext = extension(1, c.gpos ? singlePos : singleSubst(3, 1));
        SfntReadBudget budget(0, 0, c.room);
        SfntCursor cursor(ext.data().data(), ext.size(), &budget);
        SubTableStruct sub{};
        testing::internal::CaptureStdout();
        SfntResult r = c.gpos ? fillPosTableExtension(cursor, &sub) : fillSubTableExtension(cursor, &sub);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(r, c.result);
        auto* e = static_cast<ExtensionFormat1Subtable*>(sub.Data);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->ExtensionLookupType, 1);
        EXPECT_EQ(e->Inner != nullptr, c.inner);
        if (c.result == SFNT_OK && c.room > 2) {
            EXPECT_NE(e->Inner->Data, nullptr);
        }
        if (c.gpos)
            freeSubTableGpos(&sub, GPOS_LOOKUP_EXTENSION);
        else
            freeSubTableGsub(&sub, GSUB_LOOKUP_EXTENSION);
    }
}

// A script or feature table whose header the table's end cuts short keeps
// no offset, so nothing it would lead to is read.
TEST(LayoutRead, ListEntriesCutShortKeepNoOffsets)
{
    Bytes scripts;
    scripts.u32(0x00010000).u16(10).u16(0).u16(0);
    scripts.u16(1).tag("latn").u16(8).u16(2); // the script: a default's offset, no count
    Gsub s(scripts.data());
    ASSERT_EQ(s.p->ScriptList.ScriptCount, 1);
    EXPECT_EQ(s.p->ScriptList.ScriptRecords[0].Script.DefaultLangSysOffset, 0);
    EXPECT_EQ(s.p->ScriptList.ScriptRecords[0].Script.LangSysCount, 0);

    Bytes features;
    features.u32(0x00010000).u16(0).u16(10).u16(0);
    features.u16(1).tag("ss01").u16(8).u16(2); // the feature: a parameter offset, no count
    Gpos f(features.data());
    ASSERT_EQ(f.p->FeatureList.FeatureCount, 1);
    EXPECT_EQ(f.p->FeatureList.FeatureRecords[0].Feature.FeatureParams, 0);
    EXPECT_EQ(f.p->FeatureList.FeatureRecords[0].Feature.Params, nullptr);
}

TEST(LayoutRead, OffsetsAndCountsBeyondTheTable)
{
    // Every offset points past the end, every count claims more than exists.
    Bytes t;
    t.u32(0x00010000).u16(40000).u16(10).u16(16);
    t.u16(0xFFFF).u16(0).u16(0);            // feature list: 65535 records in 6 bytes
    t.u16(0xFFFF).u16(4);                   // lookup list: 65535 lookups
    t.u16(2).u16(0).u16(3).u16(8).u16(900); // a lookup whose subtables lie outside
    Gpos g(t);
    EXPECT_EQ(g.p->ScriptList.ScriptCount, 0);
    EXPECT_LE(g.p->FeatureList.FeatureCount, 3); // what 20 bytes can hold
    EXPECT_LE(g.p->LookupList.LookupCount, 6);

    // The same tables cut at every length read without leaving the bytes.
    std::vector<FontTables> fonts = layoutFonts({"DejaVuSans.ttf"});
    ASSERT_EQ(fonts.size(), 1u);
    testing::internal::CaptureStdout();
    for (uint32_t len = 0; len < fonts[0].gpos.size(); len += 997) {
        Gpos cut(fonts[0].gpos, len);
        SfntResolveExtensionLookups(&cut.p->LookupList, GPOS_LOOKUP_EXTENSION);
    }
    for (uint32_t len = 0; len < fonts[0].gsub.size(); len += 211) {
        Gsub cut(fonts[0].gsub, len);
        SfntResolveExtensionLookups(&cut.p->LookupList, GSUB_LOOKUP_EXTENSION);
    }
    testing::internal::GetCapturedStdout();
}

TEST(LayoutRead, CorruptedRealTablesStayWithinTheirBytes)
{
    std::vector<FontTables> fonts = layoutFonts({"DejaVuSans.ttf", "NotoSans-Regular.ttf"});
    ASSERT_EQ(fonts.size(), 2u);
    uint32_t seed = 12345;
    testing::internal::CaptureStdout();
    for (const FontTables& f : fonts) {
        for (int round = 0; round < 40; ++round) {
            for (const std::vector<uint8_t>* original : {&f.gpos, &f.gsub}) {
                std::vector<uint8_t> t = *original;
                for (int k = 0; k < 16; ++k) {
                    seed = seed * 1103515245u + 12345u;
                    t[(seed >> 8) % t.size()] = static_cast<uint8_t>(seed >> 24);
                }
                if (original == &f.gpos) {
                    Gpos g(t);
                    SfntResolveExtensionLookups(&g.p->LookupList, GPOS_LOOKUP_EXTENSION);
                    uint8_t* out = nullptr;
                    uint32_t len = 1000000;
                    SfntIntExtGposExtended(1, g.p, &out, &len);
                    std::free(out);
                } else {
                    Gsub g(t);
                    SfntResolveExtensionLookups(&g.p->LookupList, GSUB_LOOKUP_EXTENSION);
                }
            }
        }
    }
    testing::internal::GetCapturedStdout();
}

TEST(LayoutRead, SharedSubtablesCannotMultiplyWithoutBound)
{
    // 3000 lookups that all point at one lookup of 3000 subtables, which all
    // point at one pair adjustment: nine million subtables by reference.
    Bytes pair;
    pair.u16(1).u16(12).u16(4).u16(0).u16(1).u16(18).raw(coverage1({5}).data());
    pair.u16(1).u16(9).s16(-40);
    const uint16_t n = 3000;
    Bytes t;
    t.u32(0x00010000).u16(0).u16(0).u16(10);
    t.u16(n);
    for (uint16_t i = 0; i < n; ++i)
        t.u16(2 + 2 * n);
    t.u16(2).u16(0).u16(n);
    for (uint16_t i = 0; i < n; ++i)
        t.u16(6 + 2 * n);
    t.raw(pair.data());
    testing::internal::CaptureStdout();
    Gpos g(t);
    std::string printed = testing::internal::GetCapturedStdout();
    uint64_t read = 0;
    for (int i = 0; i < g.p->LookupList.LookupCount; ++i)
        for (int j = 0; j < g.lookup(i).SubTableCount; ++j)
            read += g.lookup(i).SubTables[j].Data != nullptr;
    EXPECT_GT(read, 1000u);
    EXPECT_LT(read, uint64_t(n) * n);
    EXPECT_NE(printed.find("reading stopped"), std::string::npos);
}

TEST(LayoutRead, RealTablesRead)
{
    testing::internal::CaptureStdout();
    for (const FontTables& f : layoutFonts({"DejaVuSans.ttf", "NotoSans-Regular.ttf", "NotoSansCJK-Regular.ttc"})) {
        SCOPED_TRACE(f.name);
        Gsub g(f.gsub);
        SfntResolveExtensionLookups(&g.p->LookupList, GSUB_LOOKUP_EXTENSION);
        EXPECT_GT(g.p->LookupList.LookupCount, 0);
        EXPECT_GT(g.p->FeatureList.FeatureCount, 0);
        for (int i = 0; i < g.p->LookupList.LookupCount; ++i) {
            EXPECT_GE(g.lookup(i).LookupType, 1);
            EXPECT_LE(g.lookup(i).LookupType, 6);
        }
    }
    testing::internal::GetCapturedStdout();
}

namespace {

// Pair adjustment by classes: two first classes by three second ones, an
// X advance for the first glyph and, for the second, a format of reserved
// bits only (an empty value array, present all the same).
Bytes classPairs()
{
    Bytes b;
    b.u16(2).u16(28).u16(0x0004).u16(0x0100).u16(36).u16(36).u16(2).u16(3);
    for (int16_t v = 1; v <= 6; ++v)
        b.s16(int16_t(-10 * v));
    b.raw(coverage1({5, 6}).data());
    b.u16(2).u16(1).u16(6).u16(7).u16(1);  // glyphs 6 and 7 in class 1
    return b;
}

} // namespace

// The value arrays of a class-pair table lie in one block of the subtable,
// the cells and arrays of a pair set in one of the set; a cell or array a
// caller puts in a record later is freed on its own. Where the subtable is
// referenced without bound the budget stops its records too.
TEST(LayoutRead, PairValuesInBlocksAndTheirBudget)
{
    {
        Bytes pair1;
        pair1.u16(1).u16(12).u16(4).u16(0).u16(1).u16(18).raw(coverage1({5}).data());
        pair1.u16(2).u16(9).s16(-40).u16(11).s16(-50);
        Gpos g(layoutTable({{2, 0, {pair1}}}));
        auto* p1 = static_cast<PairPosFormat1Subtable*>(g.lookup(0).SubTables[0].Data);
        ASSERT_NE(p1, nullptr);
        PairSetTable& set = p1->PairSets[0];
        ASSERT_EQ(set.PairValueCount, 2);
        ASSERT_NE(set.ValueBlock, nullptr);
        EXPECT_EQ((*set.PairValueRecords[0].Value1)[0], -40);
        EXPECT_EQ((*set.PairValueRecords[1].Value1)[0], -50);
        EXPECT_NE(*set.PairValueRecords[1].Value2, nullptr);
        auto* array = static_cast<int16_t*>(std::malloc(sizeof(int16_t)));
        array[0] = 7;
        *set.PairValueRecords[0].Value1 = array;  // an array of its own in a block's cell
        auto* cell = static_cast<ValueCell*>(std::malloc(sizeof(ValueCell)));
        *cell = static_cast<int16_t*>(std::malloc(sizeof(int16_t)));
        set.PairValueRecords[1].Value2 = cell;  // a cell of its own
    }
    {
        Gpos g(layoutTable({{2, 0, {classPairs()}}}));
        auto* s = static_cast<PairPosFormat2Subtable*>(g.lookup(0).SubTables[0].Data);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->Class1Count, 2);
        ASSERT_EQ(s->Class2Count, 3);
        ASSERT_NE(s->ValueBlock, nullptr);
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 3; ++j) {
                ASSERT_NE(s->Class1Records[i][j].Value1, nullptr);
                EXPECT_EQ(s->Class1Records[i][j].Value1[0], -10 * (3 * i + j + 1));
                EXPECT_NE(s->Class1Records[i][j].Value2, nullptr);
            }
        auto* own = static_cast<int16_t*>(std::malloc(sizeof(int16_t)));
        own[0] = 99;
        s->Class1Records[1][2].Value1 = own;  // freed with the subtable, alone
    }
    const uint16_t n = 3000;
    Bytes t;
    t.u32(0x00010000).u16(0).u16(0).u16(10);
    t.u16(n);
    for (uint16_t i = 0; i < n; ++i)
        t.u16(2 + 2 * n);
    t.u16(2).u16(0).u16(n);
    for (uint16_t i = 0; i < n; ++i)
        t.u16(6 + 2 * n);
    t.raw(classPairs().data());
    testing::internal::CaptureStdout();
    Gpos g(t);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("reading stopped"), std::string::npos);
    uint64_t withRows = 0;
    for (int i = 0; i < g.p->LookupList.LookupCount; ++i)
        for (int j = 0; j < g.lookup(i).SubTableCount; ++j) {
            auto* s = static_cast<PairPosFormat2Subtable*>(g.lookup(i).SubTables[j].Data);
            withRows += s && s->Class1Count == 2;
        }
    EXPECT_GT(withRows, 1000u);
    EXPECT_LT(withRows, uint64_t(n) * n);
}
