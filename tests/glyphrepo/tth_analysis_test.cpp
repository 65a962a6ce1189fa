// The point analysis behind the hint steps: weightless points, run
// boundaries, pair runs, and the alignment match and candidates built on them.
#include "tth_fixtures.h"

#include "glyphrepo/tth_point_analysis.h"

#include <gtest/gtest.h>

using namespace gtest_tth;

namespace {

std::vector<uint16_t> analyze(HintedGlyph& g, TthGlyphState* state)
{
    PXB_GLYPH_DESC* d = g.description();
    EXPECT_EQ(tthCheckDescription(&g.hints, d), 0);
    EXPECT_TRUE(tthGlyphStateInit(state, &g.hints, d));
    tthAnalyzePoints(state);
    return state->marks;
}

} // namespace

TEST(TthAnalysis, WeightlessRunsAndTheirBoundaries)
{
    // 1 lies on the line from 0 to 2 and shares no axis with them; 4 is a
    // control point. Description point 6 closes the contour.
    HintedGlyph g({{{0, 0}, {50, 50}, {100, 100}, {100, 50}, {150, 25, 14}, {100, 0}}});
    g.record(TTH_HINT_SIDE_A, {0});
    TthGlyphState state;
    std::vector<uint16_t> marks = analyze(g, &state);
    EXPECT_EQ(marks, (std::vector<uint16_t>{TTH_MARK_RUN_BEFORE, TTH_MARK_WEIGHTLESS, TTH_MARK_RUN_AFTER,
                                            TTH_MARK_RUN_BEFORE, TTH_MARK_WEIGHTLESS, TTH_MARK_RUN_AFTER,
                                            TTH_MARK_RUN_BEFORE}));
    // Weightless points align nowhere and are no candidates; their
    // neighbours are.
    EXPECT_FALSE(tthPointMatches(&state, TTH_DIRECTION_Y, 1, 50));
    EXPECT_TRUE(tthPointMatches(&state, TTH_DIRECTION_Y, 3, 50));
    EXPECT_FALSE(tthIsCandidate(&state, TTH_DIRECTION_X, 1));
    EXPECT_TRUE(tthIsCandidate(&state, TTH_DIRECTION_X, 2));
    tthClearPointMarks(&state);
    EXPECT_EQ(state.marks, std::vector<uint16_t>(7, 0));
}

TEST(TthAnalysis, MarksFromHintsAndPairRuns)
{
    // A rectilinear square with a point on each side: 0 (0,0) 1 (0,50)
    // 2 (0,100) 3 (100,100) 4 (100,0); 5 closes.
    HintedGlyph g({{{0, 0}, {0, 50}, {0, 100}, {100, 100}, {100, 0}}});
    g.record(TTH_HINT_PAIR, {1, 3, 0, -1}).record(TTH_HINT_Y_CLASS2, {4, 0});
    TthGlyphState state;
    std::vector<uint16_t> marks = analyze(g, &state);
    EXPECT_EQ(marks[1], TTH_MARK_PAIR_Y | TTH_MARK_PAIR_RUN);
    EXPECT_EQ(marks[2], TTH_MARK_PAIR_RUN);
    EXPECT_EQ(marks[3], TTH_MARK_PAIR_X | TTH_MARK_PAIR_RUN);
    EXPECT_EQ(marks[4], TTH_MARK_Y_CLASS2);
    EXPECT_EQ(marks[0], marks[5]);
    struct Case {
        int32_t point;
        int direction;
        bool matches, candidate;
        int pointClass;
    };
    const Case cases[] = {
        {1, TTH_DIRECTION_Y, true, true, 0},    // the y pair point aligns in y
        {1, TTH_DIRECTION_X, false, false, 0},  // but not in x, and is no x candidate
        {2, TTH_DIRECTION_Y, false, false, 0},  // inside the run: neither
        {3, TTH_DIRECTION_X, true, true, 0},
        {3, TTH_DIRECTION_Y, false, false, 0},
        {4, TTH_DIRECTION_Y, false, true, 2},   // class 2 in y never aligns in y
        {4, TTH_DIRECTION_X, true, true, 0},
    };
    for (const Case& c : cases) {
        const float at = tthCoordinate(&state, c.direction, c.point);
        EXPECT_EQ(tthPointMatches(&state, c.direction, c.point, at), c.matches) << c.point << "/" << c.direction;
        EXPECT_EQ(tthIsCandidate(&state, c.direction, c.point), c.candidate) << c.point << "/" << c.direction;
        EXPECT_EQ(tthPointClass(&state, c.direction, c.point), c.pointClass) << c.point << "/" << c.direction;
    }
}
