// The glyph run and the flattened lists it applies: run handling, each
// apply operation on hand-built lists, and the same operations with lookups
// of real fonts.
#include "sfnt/sfnt_glyphrun.h"
#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_layoutlists.h"

#include "layout_testutil.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace layouttest;

namespace {

// Checks the glyph run and the flattened lists applied to it, at the level of return codes, glyph
// sequences and the four position values of a slot. A test builds a list, by hand or with an Alloc
// function from a font's subtable, applies it at one index of a run and compares the run
// afterwards. TestRun owns the run for the length of a scope and turns its contents into vectors,
// so one comparison covers length and values together. In the apply calls 0 means the run was
// changed, -1 that nothing matched, and GLYPHRUN_BAD_POSITION that the index does not suit the
// run. The last two tests check the flattening itself on small tables whose rows can be worked out
// by hand.
struct TestRun {
    GlyphRun* r = GlyphRunNew();
    explicit TestRun(std::initializer_list<int32_t> glyphs = {})
    {
        // The length has to be set before the glyphs: a new run has length 0, where even index 0
        // is a bad position.
        GlyphRunSetLength(r, static_cast<uint32_t>(glyphs.size()));
        uint32_t i = 0;
        for (int32_t g : glyphs)
            GlyphRunSetGlyph(r, i++, g);
    }
    ~TestRun() { GlyphRunFree(&r); }
    std::vector<int32_t> glyphs() const
    {
        std::vector<int32_t> out;
        for (uint32_t i = 0; i < GlyphRunLength(r); ++i)
            out.push_back(GlyphRunGlyph(r, i));
        return out;
    }
    // The four values come back as x placement, y placement, x advance, y advance, the order the
    // expected vectors use.
    std::vector<int16_t> position(uint32_t i) const
    {
        int16_t v[4];
        GlyphRunPosition(r, i, &v[0], &v[1], &v[2], &v[3]);
        return {v[0], v[1], v[2], v[3]};
    }
};

// Fills the four device fields with 0, so a hand-built pair states only its placements and
// advances.
ValueRecord metrics(int16_t xPlacement, int16_t yPlacement, int16_t xAdvance, int16_t yAdvance)
{
    return ValueRecord{xPlacement, yPlacement, xAdvance, yAdvance, 0, 0, 0, 0};
}

// The list borrows the vector's buffer and copies nothing. The vector must outlive the list and
// must not grow while the list is in use.
CoverageIndexList glyphList(std::vector<uint16_t>& storage)
{
    return CoverageIndexList{static_cast<uint16_t>(storage.size()), storage.data()};
}

} // namespace

TEST(LayoutGlyphRun, RunHandling)
{
    TestRun run;
    EXPECT_EQ(GlyphRunLength(run.r), 0u);
    EXPECT_EQ(run.r->Capacity, 256u);
    // Reading outside the run yields -1 as the glyph, while the index check names the reason.
    EXPECT_EQ(GlyphRunGlyph(run.r, 0), -1);
    EXPECT_EQ(GlyphRunCheckIndex(run.r, 0), GLYPHRUN_BAD_POSITION);
    EXPECT_EQ(GlyphRunCheck(nullptr), GLYPHRUN_NULL);

    // Growing past the initial 256 slots raises the capacity to exactly the length asked for.
    EXPECT_EQ(GlyphRunSetLength(run.r, 300), 300u);
    EXPECT_EQ(run.r->Capacity, 300u);
    // Slots 256 to 299 exist only since the growth, so this shows that added memory reads as glyph
    // 0.
    for (uint32_t i = 256; i < 300; ++i)
        ASSERT_EQ(GlyphRunGlyph(run.r, i), 0);

    // Each row gives the index, the shift, the shift reported as done and the glyphs left.
    // Insertion moves the tail and does not clear the gap: with {1, 2}, glyphs 20 and 30 move to
    // indexes 3 and 4, while indexes 1 and 2 still hold their old 20 and 30. A caller must
    // therefore fill the gap itself. A refused shift reports 0 and leaves the run as it was.
    struct { uint32_t at; int32_t n; int32_t done; std::vector<int32_t> after; } shifts[] = {
        {1, 2, 2, {10, 20, 30, 20, 30}},
        {1, -2, -2, {10}},
        {3, 1, 0, {10, 20, 30}},  // insertion at the end is not possible
        {2, -2, 0, {10, 20, 30}}, // removes more than follow
        {0, 0, 0, {10, 20, 30}},
    };
    for (auto& s : shifts) {
        TestRun r({10, 20, 30});
        EXPECT_EQ(GlyphRunShift(r.r, s.at, s.n), s.done) << s.at << ' ' << s.n;
        EXPECT_EQ(r.glyphs(), s.after) << s.at << ' ' << s.n;
    }

    // A run whose end lies beyond its capacity is refused by every operation.
    TestRun bad({1, 2});
    bad.r->End = bad.r->Capacity + 1;
    EXPECT_EQ(GlyphRunCheck(bad.r), GLYPHRUN_BAD_CAPACITY);
    EXPECT_EQ(GlyphRunGlyph(bad.r, 0), -1);
    EXPECT_EQ(GlyphRunShift(bad.r, 0, 1), 0);
    // The end goes back inside the capacity before the destructor hands the run to GlyphRunFree.
    bad.r->End = 2;
}

TEST(LayoutGlyphRun, SubstitutionsOnHandBuiltLists)
{
    // Multiple substitution of 20 by (21, 22, 23), or by nothing.
    std::vector<uint16_t> cov = {20};
    // A glyph's index in the coverage picks its sequence, so 20 at index 0 uses the first sequence
    // passed.
    CoverageIndexList coverage = glyphList(cov);
    uint16_t three[] = {21, 22, 23};
    SequenceTable seq3{3, three};
    SequenceTable empty{0, nullptr};
    {
        TestRun r({10, 20, 30});
        // One glyph becomes three: the tail moves by two and the run grows from 3 to 5 glyphs.
        EXPECT_EQ(GlyphRunApplyMultipleSubst(&coverage, &seq3, 1, r.r, 1), 0);
        EXPECT_EQ(r.glyphs(), (std::vector<int32_t>{10, 21, 22, 23, 30}));
    }
    {
        TestRun r({10, 20, 30});
        // An empty sequence deletes the glyph. The three calls below work on the shortened run of
        // 10 and 30.
        EXPECT_EQ(GlyphRunApplyMultipleSubst(&coverage, &empty, 1, r.r, 1), 0);
        EXPECT_EQ(r.glyphs(), (std::vector<int32_t>{10, 30}));
        // Index 0 holds 10, which is not covered. A null coverage gives the same answer, since it
        // covers nothing.
        EXPECT_EQ(GlyphRunApplyMultipleSubst(&coverage, &empty, 1, r.r, 0), -1);
        EXPECT_EQ(GlyphRunApplyMultipleSubst(nullptr, &empty, 1, r.r, 0), -1);
        // Index 2 was valid before the deletion; with two glyphs left it lies just past the end.
        EXPECT_EQ(GlyphRunApplyMultipleSubst(&coverage, &empty, 1, r.r, 2), GLYPHRUN_BAD_POSITION);
    }
    {
        // A coverage of two glyphs over one sequence: the second glyph has
        // none and is left alone (the array is not read past its end).
        std::vector<uint16_t> two = {20, 25};
        CoverageIndexList longer = glyphList(two);
        TestRun r({25, 20});
        EXPECT_EQ(GlyphRunApplyMultipleSubst(&longer, &seq3, 1, r.r, 0), -1);
        EXPECT_EQ(r.glyphs(), (std::vector<int32_t>{25, 20}));
        // With a sequence count of 0 even glyph 20, at coverage index 0, has no sequence and
        // stays.
        EXPECT_EQ(GlyphRunApplyMultipleSubst(&longer, &seq3, 0, r.r, 1), -1);
        EXPECT_EQ(GlyphRunApplyMultipleSubst(&longer, &seq3, 1, r.r, 1), 0);
        EXPECT_EQ(r.glyphs(), (std::vector<int32_t>{25, 21, 22, 23}));
    }

    // Ligature f f i -> ffi keeps the placement of the last component.
    uint16_t ffi[] = {'f', 'f', 'i'};
    uint16_t none[] = {0};
    // The row without components stands first on purpose: if it matched, the result would be glyph
    // 0 and not 500.
    GSUBLut4Ligature rows[] = {{0, 0, none}, {500, 3, ffi}};
    rows[0].Components = nullptr; // a ligature without components never matches
    GSUBLut4LigatureList ligs{2, rows};
    {
        TestRun r({'f', 'f', 'i', 'x'});
        // Only the last component gets a position, so finding 1, 2, 3, 4 at index 0 afterwards
        // proves where the values came from.
        GlyphRunSetPosition(r.r, 2, 1, 2, 3, 4);
        EXPECT_EQ(GlyphRunApplyLigatureSubst(&ligs, r.r, 0), 0);
        EXPECT_EQ(r.glyphs(), (std::vector<int32_t>{500, 'x'}));
        EXPECT_EQ(r.position(0), (std::vector<int16_t>{1, 2, 3, 4}));
    }
    {
        // The run ends before the third component, so a partial match must count as none and
        // change nothing.
        TestRun r({'f', 'f'});
        EXPECT_EQ(GlyphRunApplyLigatureSubst(&ligs, r.r, 0), -1);
        EXPECT_EQ(r.glyphs(), (std::vector<int32_t>{'f', 'f'}));
    }

    // Glyph ids compare in 16 bits.
    GSUBLut1GIDSUB singles[] = {{5, 4}};
    GSUBLut1GIDSUBList single{1, singles};
    // The run stores 32-bit values. The low 16 bits of 0x10005 are 5, which matches the row for
    // glyph 5 and gives 4.
    TestRun r({0x10005});
    EXPECT_EQ(GlyphRunApplySingleSubst(&single, r.r, 0), 0);
    EXPECT_EQ(GlyphRunGlyph(r.r, 0), 4);
}

TEST(LayoutGlyphRun, AdjustmentsOnHandBuiltLists)
{
    // The 99s fill the device fields, so adding any of them to the position would show at once in
    // the sums below.
    GPOSLut1GIDValue values[] = {{7, {1, 2, 3, 4, 99, 99, 99, 99}}};
    GPOSLut1GIDValueList single{1, 0x000F, 1, values};
    TestRun r({7, 8});
    GlyphRunSetPosition(r.r, 0, 10, 10, 10, 10);
    // Values are added to what the slot holds and do not replace it: 10 + 1 gives 11, up to 10 + 4
    // giving 14.
    EXPECT_EQ(GlyphRunApplySinglePos(&single, r.r, 0), 0);
    EXPECT_EQ(r.position(0), (std::vector<int16_t>{11, 12, 13, 14})); // devices not applied
    EXPECT_EQ(GlyphRunApplySinglePos(&single, r.r, 1), -1);
    EXPECT_EQ(GlyphRunApplySinglePos(nullptr, r.r, 0), -1);

    GPOSLut2Pair pairs[] = {{7, metrics(0, 0, -50, 0), 8, metrics(5, 0, 0, 0)}};
    GPOSLut2PairList pl{1, 4, 1, pairs};
    // Without coverage and class lists the rows are matched by glyph id, here 7 followed by 8.
    // Both glyphs are adjusted, each by its own value record.
    EXPECT_EQ(GlyphRunApplyPairPos(nullptr, nullptr, nullptr, &pl, r.r, 0), 0);
    // The 13 is the x advance left by the single adjustment above, so the order of these calls
    // matters.
    EXPECT_EQ(r.position(0)[2], 13 - 50);
    EXPECT_EQ(r.position(1)[0], 5);
    // The last glyph has no partner, which is reported as a bad position and not as a missing
    // match.
    EXPECT_EQ(GlyphRunApplyPairPos(nullptr, nullptr, nullptr, &pl, r.r, 1), GLYPHRUN_BAD_POSITION);

    // Format 2: class rows; a first glyph outside the coverage never matches,
    // even where class 0 has a row.
    std::vector<uint16_t> cov = {7};
    CoverageIndexList coverage = glyphList(cov);
    std::vector<uint16_t> c1 = {7}, c2 = {8};
    // The row for class 0 may be empty, because a glyph found in no other row counts as class 0.
    CoverageIndexList rows1[] = {{0, nullptr}, glyphList(c1)};
    CoverageIndexList rows2[] = {{0, nullptr}, glyphList(c2)};
    GlyphClassDefinitionLayoutIndexListList classes1{2, rows1}, classes2{2, rows2};
    // In class rows the first and second members hold class numbers, not glyph ids. Glyphs 7 and 8
    // are each in class 1 of their own list, so the pair takes the second row and its advance of
    // -7.
    GPOSLut2Pair classPairs[] = {{0, metrics(0, 0, -1, 0), 0, metrics(0, 0, 0, 0)},
                                 {1, metrics(0, 0, -7, 0), 1, metrics(0, 0, 0, 0)}};
    GPOSLut2PairList cl{2, 4, 0, classPairs};
    TestRun k({7, 8, 9, 8});
    EXPECT_EQ(GlyphRunApplyPairPos(&coverage, &classes1, &classes2, &cl, k.r, 0), 0);
    EXPECT_EQ(k.position(0)[2], -7);
    EXPECT_EQ(GlyphRunApplyPairPos(&coverage, &classes1, &classes2, &cl, k.r, 2), -1);
    // Glyph 9 is in no class row. With a coverage that lacks it the answer is -1, no class at all;
    // without a coverage it falls to class 0.
    EXPECT_EQ(GlyphRunClassOf(&classes1, &coverage, 9), -1);
    EXPECT_EQ(GlyphRunClassOf(&classes2, nullptr, 9), 0);
}

TEST(LayoutGlyphRun, LookupsOfRealFonts)
{
    // Counts the checks made per kind. The lower bounds at the end keep the test from passing when
    // the loops found nothing to check.
    int singles = 0, multiples = 0, ligatures = 0, adjustments = 0;
    // Holds back what is printed while the fonts are read and freed; the text is fetched at the
    // end and dropped.
    testing::internal::CaptureStdout();
    for (const FontTables& f : layoutFonts({"DejaVuSans.ttf", "NotoSans-Regular.ttf", "NotoSansDevanagari-Regular.ttf",
                                            "NotoSansCJK-Regular.ttc"})) {
        SCOPED_TRACE(f.name);
        SfntLayout* gsub = nullptr;
        ASSERT_EQ(SfntExtIntGsub(f.gsub.data(), static_cast<uint32_t>(f.gsub.size()), &gsub), 0);
        // Gives extension lookups the type of the subtables they wrap. Without this step the type
        // tests below would pass over them.
        SfntResolveExtensionLookups(&gsub->LookupList, GSUB_LOOKUP_EXTENSION);
        for (int i = 0; i < gsub->LookupList.LookupCount; ++i) {
            const LookupTable& lk = gsub->LookupList.Lookups[i];
            for (int j = 0; j < lk.SubTableCount; ++j) {
                const SubTableStruct& st = lk.SubTables[j];
                if (!st.Data)
                    continue;
                if (lk.LookupType == 1) {
                    GSUBLut1GIDSUBList* l = nullptr;
                    ASSERT_EQ(GSUBLut1GIDSUBListAlloc(&st, &l), 0);
                    // The first row whose glyph comes first in the list.
                    for (uint32_t k = 0; k < l->Count; k += 17) {
                        // A glyph may have several rows and the first one wins, so the expected
                        // substitute is taken from there. The search needs no bound, since it
                        // stops at row k at the latest.
                        uint32_t first = 0;
                        while (l->Rows[first].Glyph != l->Rows[k].Glyph)
                            ++first;
                        // The glyphs on both sides show that only the middle slot changes. Its
                        // position is set too, because a single substitution must leave it alone.
                        TestRun r({3, l->Rows[k].Glyph, 3});
                        GlyphRunSetPosition(r.r, 1, 5, 6, 7, 8);
                        ASSERT_EQ(GlyphRunApplySingleSubst(l, r.r, 1), 0);
                        EXPECT_EQ(r.glyphs(), (std::vector<int32_t>{3, l->Rows[first].Substitute, 3}));
                        EXPECT_EQ(r.position(1), (std::vector<int16_t>{5, 6, 7, 8}));
                        ++singles;
                    }
                    GSUBLut1GIDSUBListFree(&l);
                } else if (lk.LookupType == 2) {
                    auto* s = static_cast<const MultipleSubstFormat1Subtable*>(st.Data);
                    CoverageIndexList cov{};
                    ASSERT_EQ(CoverageIndexListAlloc(&s->Coverage, &cov), 0);
                    // Both counts bound the loop, as a coverage may list more glyphs than the
                    // subtable has sequences.
                    for (int k = 0; k < cov.Count && k < s->SequenceCount; ++k) {
                        // A glyph listed twice is looked up at its first index, so the sequence of
                        // a later index would be the wrong expectation.
                        if (GlyphListIndexOf(&cov, cov.Glyphs[k]) != k)
                            continue;
                        const SequenceTable& seq = s->Sequences[k];
                        TestRun r({3, cov.Glyphs[k], 4});
                        ASSERT_EQ(GlyphRunApplyMultipleSubst(&cov, s->Sequences, s->SequenceCount, r.r, 1), 0);
                        std::vector<int32_t> expect = {3};
                        for (int g = 0; g < seq.GlyphCount; ++g)
                            expect.push_back(seq.Substitute[g]);
                        expect.push_back(4);
                        EXPECT_EQ(r.glyphs(), expect);
                        ++multiples;
                    }
                    CoverageIndexListFree(&cov);
                } else if (lk.LookupType == 4) {
                    GSUBLut4LigatureList* l = nullptr;
                    ASSERT_EQ(GSUBLut4LigatureListAlloc(static_cast<const LigatureSubstFormat1Subtable*>(st.Data), &l),
                              0);
                    for (uint32_t k = 0; k < l->Count; ++k) {
                        const GSUBLut4Ligature& row = l->Rows[k];
                        // Only rows that no earlier row of the list shadows.
                        bool shadowed = false;
                        // An earlier row shadows this one when its components are a prefix of this
                        // row's: with f f listed first, f f i would never be reached from the same
                        // run.
                        for (uint32_t e = 0; e < k && !shadowed; ++e) {
                            const GSUBLut4Ligature& earlier = l->Rows[e];
                            // A longer row cannot be a prefix, and skipping it also keeps the
                            // comparison inside this row's components. A row without components
                            // never matches, so it shadows nothing.
                            if (earlier.ComponentCount > row.ComponentCount || earlier.ComponentCount == 0)
                                continue;
                            shadowed = std::equal(earlier.Components, earlier.Components + earlier.ComponentCount,
                                                  row.Components);
                        }
                        // Rows with fewer than two components are left out; a count of 0 would
                        // also make the index of the last component below wrap around.
                        if (shadowed || row.ComponentCount < 2)
                            continue;
                        TestRun r;
                        // The extra slot takes glyph 1 behind the components, which must still
                        // follow the ligature once they are joined.
                        GlyphRunSetLength(r.r, row.ComponentCount + 1u);
                        for (uint32_t c = 0; c < row.ComponentCount; ++c)
                            GlyphRunSetGlyph(r.r, c, row.Components[c]);
                        GlyphRunSetGlyph(r.r, row.ComponentCount, 1);
                        GlyphRunSetPosition(r.r, row.ComponentCount - 1u, 9, 8, 7, 6);
                        ASSERT_EQ(GlyphRunApplyLigatureSubst(l, r.r, 0), 0);
                        EXPECT_EQ(r.glyphs(), (std::vector<int32_t>{row.LigGlyph, 1}));
                        EXPECT_EQ(r.position(0), (std::vector<int16_t>{9, 8, 7, 6}));
                        ++ligatures;
                    }
                    GSUBLut4LigatureListFree(&l);
                }
            }
        }
        SfntFreeGsub(&gsub);

        SfntLayout* gpos = nullptr;
        ASSERT_EQ(SfntExtIntGpos(f.gpos.data(), static_cast<uint32_t>(f.gpos.size()), &gpos), 0);
        SfntResolveExtensionLookups(&gpos->LookupList, GPOS_LOOKUP_EXTENSION);
        for (int i = 0; i < gpos->LookupList.LookupCount; ++i) {
            const LookupTable& lk = gpos->LookupList.Lookups[i];
            // The type is tested in the loop condition, so lookups of other types run through no
            // subtables.
            for (int j = 0; lk.LookupType == 1 && j < lk.SubTableCount; ++j) {
                GPOSLut1GIDValueList* l = nullptr;
                ASSERT_EQ(GPOSLut1GIDValueListAlloc(&lk.SubTables[j], &l), 0);
                for (uint32_t k = 0; k < l->Count; k += 13) {
                    // As with the substitutions, the first row of a glyph decides, so its value is
                    // the one expected.
                    uint32_t first = 0;
                    while (l->Rows[first].Glyph != l->Rows[k].Glyph)
                        ++first;
                    const ValueRecord& v = l->Rows[first].Value;
                    TestRun r({l->Rows[k].Glyph});
                    // A start value other than 0 tells adding apart from overwriting.
                    GlyphRunSetPosition(r.r, 0, 100, 100, 100, 100);
                    ASSERT_EQ(GlyphRunApplySinglePos(l, r.r, 0), 0);
                    // The sums are cut to 16 bits like the run's own values; the casts are also
                    // required, as a braced list refuses to narrow an int.
                    EXPECT_EQ(r.position(0),
                              (std::vector<int16_t>{int16_t(100 + v.XPlacement), int16_t(100 + v.YPlacement),
                                                    int16_t(100 + v.XAdvance), int16_t(100 + v.YAdvance)}));
                    ++adjustments;
                }
                GPOSLut1GIDValueListFree(&l);
            }
        }
        SfntFreeGpos(&gpos);
    }
    testing::internal::GetCapturedStdout();
    EXPECT_GT(singles, 50);
    EXPECT_GT(multiples, 10);
    EXPECT_GT(ligatures, 20);
    EXPECT_GT(adjustments, 50);
}

// ---------------------------------------------------------------------------
// Flattened lists

TEST(LayoutLists, CoverageClassesAndDevices)
{
    // The third number is the coverage index of the range's first glyph: 10 to 12 take indexes 0
    // to 2, so 20 starts at 3. The flattened list keeps that order.
    RangeRecord ranges[] = {{10, 12, 0}, {20, 20, 3}};
    CoverageFormat2Table f2{2, ranges};
    CoverageTable cov{2, &f2};
    CoverageIndexList list{};
    ASSERT_EQ(CoverageIndexListAlloc(&cov, &list), 0);
    EXPECT_EQ(std::vector<uint16_t>(list.Glyphs, list.Glyphs + list.Count), (std::vector<uint16_t>{10, 11, 12, 20}));
    CoverageIndexListFree(&list);
    // A missing coverage is no error; it gives an empty list.
    ASSERT_EQ(CoverageIndexListAlloc(nullptr, &list), 0);
    EXPECT_EQ(list.Count, 0);

    ClassRangeRecord classRanges[] = {{5, 6, 2}, {8, 8, 1}};
    ClassDefTable cd{};
    cd.Format2 = ClassDefFormat2Table{2, 2, classRanges};
    GlyphClassDefinitionLayoutIndexListList classes{};
    // The glyph count of 10 bounds class 0, which gets each glyph below it that no range names: 0
    // to 4, 7 and 9. The highest class is 2, hence three rows.
    ASSERT_EQ(GlyphClassDefinitionLayoutIndexListListAlloc(&cd, 2, 10, &classes), 0);
    ASSERT_EQ(classes.Count, 3);
    auto row = [&](int c) { return std::vector<uint16_t>(classes.Rows[c].Glyphs, classes.Rows[c].Glyphs + classes.Rows[c].Count); };
    EXPECT_EQ(row(0), (std::vector<uint16_t>{0, 1, 2, 3, 4, 7, 9}));
    EXPECT_EQ(row(1), (std::vector<uint16_t>{8}));
    EXPECT_EQ(row(2), (std::vector<uint16_t>{5, 6}));
    GlyphClassDefinitionLayoutIndexListListFree(&classes);

    // Format 1 packs signed 2-bit deltas from the high bits down. The high byte 0x1B is 00 01 10
    // 11, which reads as 0, 1, -2, -1 for sizes 9 to 12; the low byte is not needed.
    uint16_t word = 0x1B00;
    DeviceTable dev{9, 12, 1, &word};
    DeviceDeltaList deltas{};
    ASSERT_EQ(DeviceDeltaListAlloc(&dev, &deltas), 0);
    ASSERT_EQ(deltas.Count, 4);
    int expect[4] = {0, 1, -2, -1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(deltas.Rows[i].PpemSize, 9 + i);
        EXPECT_EQ(deltas.Rows[i].Delta, expect[i]);
    }
    DeviceDeltaListFree(&deltas);
    // This format marks a variation index and carries no deltas per size, so flattening fails and
    // must leave the list empty.
    dev.DeltaFormat = 0x8000;
    EXPECT_EQ(DeviceDeltaListAlloc(&dev, &deltas), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(deltas.Count, 0);

    uint16_t sorted[] = {3, 8, 15};
    CoverageIndexList s{3, sorted};
    EXPECT_EQ(GlyphIndexListFind(&s, 8), 1);
    EXPECT_EQ(GlyphIndexListFind(&s, 9), -1);
    EXPECT_EQ(GlyphIndexListFind(nullptr, 9), -1);
}

TEST(LayoutLists, SubtableRows)
{
    uint16_t glyph5[] = {5};
    CoverageFormat1Table f1{1, glyph5};
    // Format 1 stores one delta for all covered glyphs: 5 with delta -1 gives the substitute 4.
    SingleSubstFormat1Subtable single{0, {1, &f1}, -1};
    SubTableStruct st{0, 1, &single};
    GSUBLut1GIDSUBList* subs = nullptr;
    ASSERT_EQ(GSUBLut1GIDSUBListAlloc(&st, &subs), 0);
    ASSERT_EQ(subs->Count, 1u);
    EXPECT_EQ(subs->Rows[0].Substitute, 4);
    GSUBLut1GIDSUBListFree(&subs);
    // Freeing also clears the caller's pointer.
    EXPECT_EQ(subs, nullptr);

    PairPosFormat2Subtable pair{};
    pair.Class1Count = 3;
    pair.Class2Count = 4;
    GPOSLut2PairList* pairs = nullptr;
    // The class counts alone decide the number of rows, 3 * 4 = 12, although no class records are
    // set.
    ASSERT_EQ(GPOSLut2PairListAlloc(&pair, 2, &pairs), 0);
    ASSERT_EQ(pairs->Count, 12u);
    // Rows run through the second classes within each first class: row 6 is 1 * 4 + 2, first class
    // 1 and second class 2.
    EXPECT_EQ(pairs->Rows[6].First, 1);
    EXPECT_EQ(pairs->Rows[6].Second, 2);
    GPOSLut2PairListFree(&pairs);

    // A ligature component with anchors for classes 0 and 2 of 3.
    uint16_t offsets[3] = {6, 0, 12};
    // The offset of 0 for class 1 means it has no anchor, so two anchors remain and each row must
    // carry its class number. A format 1 anchor has no contour point and reports -1; the format 2
    // anchor reports its 7.
    AnchorTable anchors[3] = {{1, 10, 20, 0, 0, 0, nullptr, nullptr}, {}, {2, 30, 40, 7, 0, 0, nullptr, nullptr}};
    ComponentRecord comp{offsets, anchors};
    LigatureAttachTable attach{1, &comp};
    LigatureArrayTable la{1, nullptr, &attach};
    GPOSLigArrayList* ligs = nullptr;
    ASSERT_EQ(GPOSLigArrayListAlloc(nullptr, 3, &la, &ligs), 0);
    ASSERT_EQ(ligs->Rows[0].ComponentCount, 1u);
    const GPOSLigComponent& c = ligs->Rows[0].Components[0];
    ASSERT_EQ(c.AnchorCount, 2u);
    EXPECT_EQ(c.Anchors[0].Class, 0);
    EXPECT_EQ(c.Anchors[0].Anchor.AnchorPoint, -1);
    EXPECT_EQ(c.Anchors[1].Class, 2);
    EXPECT_EQ(c.Anchors[1].Anchor.AnchorPoint, 7);
    testing::internal::CaptureStdout();
    GPOSLigArrayListFree(&ligs);
    testing::internal::GetCapturedStdout();

    // A context rule of GlyphCount 3 in class set 4 with classes 7 and 8.
    uint16_t ruleClasses[] = {7, 8};
    SubstLookupRecord records[] = {{1, 9}};
    // The glyph count of 3 includes the first glyph, but the rule stores classes only for the
    // other two.
    SubClassRuleTable rule{3, 1, ruleClasses, records};
    // The index of a set is the class of the rule's first glyph. Sets 0 to 3 are empty and give no
    // rows; the rule in set 4 becomes the full sequence 4, 7, 8.
    SubClassSetTable sets[5] = {};
    sets[4] = SubClassSetTable{1, nullptr, &rule};
    ContextSubstFormat2Subtable ctx{};
    ctx.SubClassSetCnt = 5;
    ctx.pSubClassSetTable = sets;
    Fmt2ContextRuleList rules{};
    ASSERT_EQ(GSUBLut5Fmt2ContextRuleListAlloc(&ctx, &rules), 0);
    ASSERT_EQ(rules.Count, 1u);
    EXPECT_EQ(std::vector<uint16_t>(rules.Rows[0].Classes, rules.Rows[0].Classes + rules.Rows[0].ClassCount),
              (std::vector<uint16_t>{4, 7, 8}));
    EXPECT_EQ(rules.Rows[0].LookupRecords[0].LookupListIndex, 9);
    Fmt2ContextRuleListFree(&rules);
}
