// The hint table routines that the instruction generator and the hint text
// writer share: point numbering across contours and the link order.
#include "tth_fixtures.h"

#include "glyphrepo/tth_hints.h"

#include <gtest/gtest.h>

using namespace gtest_tth;

namespace {

// Two contours: description 0..4 (4 closes contour 0), 5..8 (8 closes 1).
HintedGlyph twoContours()
{
    return HintedGlyph({{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {{20, 0}, {20, 10}, {30, 5}}});
}

} // namespace

TEST(TthPointNumbers, DescriptionIndexToTrueTypeAndBack)
{
    HintedGlyph g = twoContours();
    PXB_GLYPH_DESC* d = g.description();
    struct Case {
        int32_t index, number;
    };
    // Closing points take their contour's first number.
    const Case cases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 0}, {5, 4}, {6, 5}, {7, 6}, {8, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(tthGlyphPointNumber(d, c.index), c.number) << c.index;
    // Back: every TrueType number lands on a point with its position.
    for (int32_t number = 0; number < 7; ++number) {
        int32_t index = tthDescriptionIndex(d, number);
        ASSERT_LT(index, int32_t(d->point_count));
        EXPECT_EQ(tthGlyphPointNumber(d, index), number);
    }
    EXPECT_EQ(tthDescriptionIndex(d, 4), 5);
    // Past the last contour the last contour's offset holds.
    EXPECT_EQ(tthGlyphPointNumber(d, 9), 8);
}

TEST(TthLinks, SortPutsDefiningLinksFirstAndKeepsTheRest)
{
    HintedGlyph g = twoContours();
    // (target, reference, stem): 3 starts from 2, which the second defines
    // from 1; the unrelated (6, 5) keeps its place before them.
    g.record(TTH_HINT_Y_LINK, {6, 5, 0, 3, 2, 1, 2, 1, 0});
    g.description();
    EXPECT_EQ(tthSortLinks(&g.table[0]), 0);
    EXPECT_EQ(g.values[0], (std::vector<int16_t>{6, 5, 0, 2, 1, 0, 3, 2, 1}));

    for (uint16_t type : {TTH_HINT_Y_LINK, TTH_HINT_X_LINK, TTH_HINT_Y_SINGLE_LINK, TTH_HINT_X_SINGLE_LINK,
                          TTH_HINT_LINK_11, TTH_HINT_LINK_12})
        EXPECT_TRUE(tthIsLinkType(type)) << type;
    // Other records are left alone.
    g.record(TTH_HINT_PAIR, {3, 2, 0, 0, 2, 1, 0, 0});
    g.description();
    EXPECT_EQ(tthSortLinks(&g.table[1]), 1);
    EXPECT_EQ(g.values[1], (std::vector<int16_t>{3, 2, 0, 0, 2, 1, 0, 0}));
    EXPECT_EQ(tthSortLinks(nullptr), 1);
}
