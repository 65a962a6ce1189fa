// The hint steps one direction at a time: for small hinted glyphs the stack
// values (in the order the instructions take them) and the instructions.
#include "tth_fixtures.h"

#include "glyphrepo/tth_generate.h"

#include <gtest/gtest.h>

#include <string>

using namespace gtest_tth;
using Values = std::vector<int16_t>;
using Code = std::vector<uint8_t>;

namespace {

constexpr int X = TTH_DIRECTION_X;
constexpr int Y = TTH_DIRECTION_Y;

// A rectilinear staircase: every point shares an axis with a neighbour, so
// none is weightless. TrueType points 0 (0,-50) 1 (0,100) 2 (100,100)
// 3 (100,400) 4 (200,400) 5 (200,800) 6 (300,800) 7 (300,-50).
HintedGlyph stairs()
{
    return HintedGlyph({{{0, -50}, {0, 100}, {100, 100}, {100, 400}, {200, 400}, {200, 800}, {300, 800}, {300, -50}}});
}

// Six vertical stems' edges: x 0 {0,1}, 50 {2,3}, 100 {4,5}, 150 {6,7},
// 200 {8,9}, 250 {10,11}.
HintedGlyph comb()
{
    return HintedGlyph({{{0, 0}, {0, 500}, {50, 500}, {50, 100}, {100, 100}, {100, 500}, {150, 500}, {150, 100},
                         {200, 100}, {200, 500}, {250, 500}, {250, 0}}});
}

} // namespace

TEST(TthSteps, ZoneAnchorsOfThreeAndFourPointsAndAPointBetween)
{
    // y 0: points 0, 7, 8; y 700: points 1, 2, 5, 6; y 300: points 3, 4.
    HintedGlyph g({{{0, 0}, {0, 700}, {100, 700}, {100, 300}, {150, 300}, {150, 700}, {200, 700}, {200, 0},
                    {100, 0}}});
    g.setHeights({0, 700});
    // The entry's own zone value is not what picks the zone: the height does.
    g.record(TTH_HINT_Y_ZONE_ANCHOR, {0, 1, 1, 0});
    Pass y = runDirection(g, Y);
    ASSERT_EQ(y.status, 0);
    EXPECT_EQ(y.values, (Values{0, 0, 7, 8,          // MIAP[1] 0 to CVT 0, two ALIGNRP
                                3, 1, 1, 2, 5, 6,    // SLOOP 3, MIAP[1] 1 to CVT 1, ALIGNRP
                                3, 0, 1, 2, 3, 4})); // function 3 between points 0 and 1
    EXPECT_EQ(y.code, (Code{0x3F, 0x3C, 0x3C, 0x17, 0x3F, 0x3C, 0x2B}));
    // x reads no zone anchors: with nothing hinted every point is touched in place.
    Pass x = runDirection(g, X);
    ASSERT_EQ(x.status, 0);
    EXPECT_EQ(x.values, (Values{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(x.code, Code(9, 0x2E));
}

TEST(TthSteps, AlignGroupsShareOneLoopCallAndLinksShareRunsByFunction)
{
    HintedGlyph g = comb();
    g.setStems({50}, 0, 0, 64, 64);
    g.record(TTH_HINT_X_ALIGN, {0, 4, 8}).record(TTH_HINT_X_LINK, {2, 0, 0, 6, 4, 0, 10, 8, -1});
    Pass x = runDirection(g, X);
    ASSERT_EQ(x.status, 0);
    EXPECT_EQ(x.values, (Values{0, 3, 1, 0, 1, 1, 4, 5, 1, 8, 9,   // function 0, 3 groups
                                5, 2,                             // function 5 for two groups
                                0, 1, 0, 2, 3,                    // ref 0, k 1, CVT 0, points
                                4, 1, 0, 6, 7,                    //
                                7, 1, 8, 1, 10, 11}));            // no CVT: function 7
    EXPECT_EQ(x.code, (Code{0x2A, 0x2A, 0x2A}));

    // A single group is a plain CALL.
    HintedGlyph one = comb();
    one.record(TTH_HINT_X_ALIGN, {0});
    Pass single = runDirection(one, X);
    ASSERT_EQ(single.status, 0);
    ASSERT_GE(single.values.size(), 4u);
    EXPECT_EQ(Values(single.values.begin(), single.values.begin() + 4), (Values{0, 1, 0, 1}));
    EXPECT_EQ(single.code.front(), 0x2B);
}

TEST(TthSteps, LinkChainIsSortedAndReferencesEarlierLinkGroups)
{
    HintedGlyph g = comb();
    // Listed backwards: the link from 2 must run after the link defining 2.
    g.record(TTH_HINT_X_ALIGN, {0}).record(TTH_HINT_X_LINK, {4, 2, -1, 2, 0, -1});
    Pass x = runDirection(g, X);
    ASSERT_EQ(x.status, 0);
    EXPECT_EQ(g.values[1], (Values{2, 0, -1, 4, 2, -1}));
    EXPECT_EQ(x.values, (Values{0, 1, 0, 1,                     // alignment group 0
                                7, 2, 0, 1, 2, 3, 2, 1, 4, 5,   // two links on function 7
                                4, 13, 6, 6, 7, 8, 9, 10, 11})); // above x 100: function 13 from point 4
    EXPECT_EQ(x.code, (Code{0x2B, 0x2A, 0x10, 0x2A}));
}

TEST(TthSteps, LinkWithoutReferenceIsReportedAndSkipped)
{
    HintedGlyph g = comb();
    g.record(TTH_HINT_X_LINK, {2, 0, 0});
    testing::internal::CaptureStderr();
    Pass x = runDirection(g, X);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), ">>> ERROR: absolute reference stem not found !\n");
    ASSERT_EQ(x.status, 0);
    // No group at all: every point touched in place, no call.
    EXPECT_EQ(x.code, Code(12, 0x2E));
}

TEST(TthSteps, BelowAndBetweenReferences)
{
    HintedGlyph g = stairs();
    g.record(TTH_HINT_Y_ALIGN, {1, 5});
    Pass y = runDirection(g, Y);
    ASSERT_EQ(y.status, 0);
    EXPECT_EQ(y.values, (Values{0, 2, 1, 1, 2, 1, 5, 6,   // groups y 100 and y 800
                                1, 0, 7,                  // below: from point 1
                                3, 1, 5, 2, 3, 4}));      // between 1 and 5: function 3
    EXPECT_EQ(y.code, (Code{0x2A, 0x10, 0xC0, 0xC0, 0x2B}));
}

TEST(TthSteps, ZoneHeightReferencesSwitchTheZonePointer)
{
    // 0 (0,0) 1 (0,600) 2 (100,600) 3 (100,750) 4 (200,750) 5 (200,0).
    HintedGlyph g({{{0, 0}, {0, 600}, {100, 600}, {100, 750}, {200, 750}, {200, 0}}});
    g.setHeights({0, 700});
    // Point 2 waits for CVT 1 (step 9); its zone, height 700, is the highest
    // position. Being hinted it carries no shape weight and is no candidate.
    g.record(TTH_HINT_Y_ZONE_ANCHOR, {0, 0}).record(TTH_HINT_Y_CVT_ANCHOR, {2, 1});
    Pass y = runDirection(g, Y);
    ASSERT_EQ(y.status, 0);
    EXPECT_EQ(y.values, (Values{0, 0, 5,            // zone anchor at y 0
                                0, 1, 3, 4, 1,      // above zone 1: SZP0 0, SRP0 1, two MDRP, SZP0 1
                                0, 2, 0, 1, 1, 1,   // between: SZP1 0, function 2 (0, zone point 1, point 1), SZP1 1
                                1, 2}));            // MIAP[1] point 2 to CVT 1
    EXPECT_EQ(y.code, (Code{0x3F, 0x3C, 0x13, 0x10, 0xC0, 0xC0, 0x13, 0x14, 0x2B, 0x14, 0x3F}));
}

TEST(TthSteps, CvtAnchorOfALinkReferenceIsPlacedOnce)
{
    HintedGlyph g({{{100, 0}, {100, 700}, {200, 700}, {200, 0}}});
    g.setStems({700}, 0, 0, 64, 64);
    g.setHeights({0, 700});
    g.record(TTH_HINT_Y_CVT_ANCHOR, {0, 0});
    // Alone, the CVT anchor is step 9's.
    Pass alone = runDirection(g, Y);
    ASSERT_EQ(alone.status, 0);
    ASSERT_GE(alone.values.size(), 2u);
    EXPECT_EQ(Values(alone.values.end() - 2, alone.values.end()), (Values{0, 0}));
    EXPECT_EQ(alone.code.back(), 0x3F);
    // As a link's reference step 1 anchors it to the same CVT; step 9 skips it.
    g.record(TTH_HINT_Y_LINK, {1, 0, 0});
    Pass linked = runDirection(g, Y);
    ASSERT_EQ(linked.status, 0);
    EXPECT_EQ(linked.values, (Values{0, 0, 3,                // MIAP[1] 0 to CVT 0, ALIGNRP 3
                                     5, 1, 0, 1, 2, 1, 2})); // function 5, CVT 2 + 0
    EXPECT_EQ(linked.code, (Code{0x3F, 0x3C, 0x2A}));
}

TEST(TthSteps, SingleLinksBySideWithAndWithoutCvt)
{
    HintedGlyph g = stairs();
    g.setStems({80}, 0, 0, 64, 64);
    // 3 from 1 with stem 0 (CVT 0), in side list A and above: side 1.
    // 5 from 3 without CVT, in side list B and above: side 2.
    g.record(TTH_HINT_SIDE_A, {3}).record(TTH_HINT_SIDE_B, {5}).record(TTH_HINT_Y_SINGLE_LINK, {3, 1, 0, 5, 3, -1});
    Pass y = runDirection(g, Y, 40, 32);
    ASSERT_EQ(y.status, 0);
    // The targets are hinted, so not touched as free points.
    EXPECT_EQ(y.values, (Values{0, 1, 2, 4, 6, 7, 40, 32, 1, 0, 3, 3, 5, 0, 0}));
    EXPECT_EQ(y.code, (Code{0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x1F, 0x1E, 0x10, 0xED, 0x10, 0xC6, 0x1F, 0x1E}));
}

TEST(TthSteps, LinkSideTable)
{
    struct Case {
        const char* what;
        std::vector<int16_t> sideA, sideB;
        int16_t target, reference;
        uint8_t expected;   // MDRP of the side
    };
    // Target 3 (y 400) from 1 (y 100) is above; from 5 (y 800) below.
    const Case cases[] = {
        {"in no list", {}, {}, 3, 1, 0xC4},
        {"above, A", {3}, {}, 3, 1, 0xCD},
        {"above, B", {}, {3}, 3, 1, 0xC6},
        {"below, A", {3}, {}, 3, 5, 0xC6},
        {"below, B", {}, {3}, 3, 5, 0xCD},
        {"A after B is not read", {}, {7}, 3, 1, 0xC4},
    };
    for (const Case& c : cases) {
        HintedGlyph g = stairs();
        if (!c.sideA.empty())
            g.record(TTH_HINT_SIDE_A, c.sideA);
        if (!c.sideB.empty())
            g.record(TTH_HINT_SIDE_B, c.sideB);
        if (std::string(c.what) == "A after B is not read")
            g.record(TTH_HINT_SIDE_A, {3});
        g.record(TTH_HINT_Y_SINGLE_LINK, {c.target, c.reference, -1});
        Pass y = runDirection(g, Y);
        ASSERT_EQ(y.status, 0) << c.what;
        EXPECT_EQ(y.code.back(), c.expected) << c.what;
    }
}

TEST(TthSteps, PairsMoveByDirectionAndLeaveTheFreePoints)
{
    HintedGlyph g = stairs();
    g.record(TTH_HINT_PAIR, {1, 2, 0, -1});
    // y moves the second point from the first; the second point (a pair point
    // for x) is no y candidate.
    Pass y = runDirection(g, Y);
    ASSERT_EQ(y.status, 0);
    EXPECT_EQ(y.values, (Values{1, 2, 0, 1, 3, 4, 5, 6, 7}));
    EXPECT_EQ(y.code, (Code{0x10, 0xC0, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E}));
    // x moves the first from the second and drops the first.
    Pass x = runDirection(g, X);
    ASSERT_EQ(x.status, 0);
    EXPECT_EQ(x.values, (Values{2, 1, 0, 2, 3, 4, 5, 6, 7}));
}

TEST(TthSteps, FreePointsRoundClassOne)
{
    HintedGlyph g = stairs();
    g.record(TTH_HINT_X_MARK, {3}).record(TTH_HINT_X_CLASS2, {4});
    Pass x = runDirection(g, X);
    ASSERT_EQ(x.status, 0);
    // Hinted point 3 is weightless but class 1: touched and rounded.
    EXPECT_EQ(x.values, (Values{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(x.code, (Code{0x2E, 0x2E, 0x2E, 0x2F, 0x2E, 0x2E, 0x2E, 0x2E}));
}

TEST(TthSteps, BetweenSeveralLevelsInOrderWithAnUnalignedPointOnALevel)
{
    // y 0 {0,11}, 100 {1,2}, 150 {3,4}, 200 {5,6}, 250 {7,8}, 300 {9,10}.
    HintedGlyph g({{{0, 0}, {0, 100}, {50, 100}, {50, 150}, {100, 150}, {100, 200}, {150, 200}, {150, 250},
                    {200, 250}, {200, 300}, {250, 300}, {250, 0}}});
    // Point 6 is class 2 in y: it never aligns, so it is placed between the
    // levels 100 and 200 although it lies on 200.
    g.record(TTH_HINT_Y_ALIGN, {1, 5, 9}).record(TTH_HINT_Y_CLASS2, {6, -1});
    Pass y = runDirection(g, Y);
    ASSERT_EQ(y.status, 0);
    EXPECT_EQ(y.values, (Values{0, 3, 1, 1, 2, 0, 5, 1, 9, 10,   // three groups
                                1, 0, 11,                        // below 100
                                3, 1, 5, 3, 3, 4, 6,             // (100, 200]
                                3, 5, 9, 2, 7, 8}));             // (200, 300]
    EXPECT_EQ(y.code, (Code{0x2A, 0x10, 0xC0, 0xC0, 0x2B, 0x2B}));
}
