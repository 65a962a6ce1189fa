// The hint text writer on hand-made hint tables: every command letter for
// letter with the CVT numbers of the character groups, segment points in
// the same and in grouped contours, the side bearings, and hint data that
// names what is not there.
#include "tth_description.h"

#include "glyphrepo/tth_encode.h"
#include "glyphrepo/tth_hint_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace tthtest;

namespace {

struct Text {
    int status = -1;
    std::string text;
    TthGlyphRecord record{};
};

Text write(Description& desc, HintSet& hints, uint16_t group)
{
    Text t;
    t.record.characterGroup = group;
    t.record.instructionLength = 9;
    t.record.stackElements = 9;
    t.status = tthGenerateHintText(hints.get(), desc.get(), &t.record);
    if (t.record.hintText)
        t.text.assign(t.record.hintText, t.record.hintTextLength);
    std::free(t.record.hintText);
    t.record.hintText = nullptr;
    return t;
}

// The text with its padding to an even length.
std::string padded(const std::string& text)
{
    return text.size() % 2 ? text + "\r" : text;
}

// Two rectangles. Contour 0: points 0 (100,0) 1 (150,0) 2 (200,0)
// 3 (200,700) 4 (100,700), closing 5; TrueType 0..4. Contour 1: points
// 6 (300,0) 7 (400,0) 8 (400,700) 9 (300,700) 10 (300,350), closing 11;
// TrueType 5..9. Phantom points 10 and 11. The contours form one group.
Description twoRectangles()
{
    Description d({{{100, 0}, {150, 0}, {200, 0}, {200, 700}, {100, 700}},
                   {{300, 0}, {400, 0}, {400, 700}, {300, 700}, {300, 350}}});
    d.groups = {1, 1};
    return d;
}

// Group 2 layout: heights[2] and [8], height slots [2] and [8], stem slots
// 3 (x link), 7 and 8 (y link), 9 (y single link).
HintSet groupTwoHints()
{
    HintSet h;
    h.stemCount = 10;
    h.stemSlots = {-1, -1, -1, 2, -1, -1, -1, 9, 1, 1, 0, 0};
    h.heights = {0, 10, 0, 30, 40, 50, 60, 70, 700};
    h.heightSlots = {100, 101, 1, 103, 104, 105, 106, 107, 2};
    return h;
}

TEST(TthHintText, EveryCommandOfAHandMadeTable)
{
    Description d = twoRectangles();
    d.hint(0, TTH_HINT_Y_ZONE_ANCHOR, {2, 0})
        .hint(1, TTH_HINT_Y_ALIGN, {8})
        .hint(2, TTH_HINT_Y_MARK, {4})
        .hint(3, TTH_HINT_Y_CVT_ANCHOR, {7, 2})
        .hint(4, TTH_HINT_Y_ALIGN, {0})                  // after the first CVT anchor: no anchor
        .hint(5, TTH_HINT_Y_LINK, {2, 0, 0, 9, 3, 5, 3, 2, 1})
        .hint(6, TTH_HINT_Y_SINGLE_LINK, {1, 0, 1})
        .hint(7, TTH_HINT_X_LINK, {7, 6, 2, 9, 4, -1})
        .hint(8, TTH_HINT_X_SINGLE_LINK, {1, 0, 7})
        .hint(9, TTH_HINT_X_ALIGN, {0})
        .hint(10, TTH_HINT_X_MARK, {8});
    HintSet h = groupTwoHints();
    Text t = write(d, h, 2);
    ASSERT_EQ(t.status, 0);
    const std::string expected =
        // y anchors: a zone height (CVT 2) with the segment it stands on, a
        // height alignment (CVT 8), a marked point, a height slot (CVT 9).
        "YAnchor(2,2)\r"
        "YAnchor(0,2)\r"
        "YAnchor(7,8)\r"
        "YAnchor(4)\r"
        "YAnchor(6,9)\r"
        // y links in link order: 2 is placed before 3 is linked from it.
        "YDist(0,2,>=)\r"
        "YDist(2,0) /* line in same contour */\r"
        "YDist(2,5)   /* found another line segment */ \r"
        "YLink(2,3,73,>=)\r"
        "YDist(3,7) /* found another line segment */ \r"
        "YDist(3,8,>=)\r"
        "YDist(8,3)   /* found another line segment */ \r"
        "YLink(0,1,74,>=)\r"
        // x anchors: point 0 is at the leftmost reference, so is its segment.
        "XDist(10,0)\r"
        "XDist(10,4)\r"
        "XAnchor(7)\r"
        // x links.
        "XLink(5,6,68,>=)/* RELVERTLINE */\r"
        "XDist(4,8,>=)/* RELVERTLINE */\r"
        "XDist(8,9) /* align (same contour) */\r"
        "XDist(0,1,>=)\r"
        // The right side ends at a link target; the left one was anchored.
        "XDist(6,11)\r"
        "Smooth()\r";
    EXPECT_EQ(t.text, padded(expected));
    EXPECT_EQ(t.record.hintTextLength % 2, 0u);
    EXPECT_EQ(t.record.instructionLength, 0);
    EXPECT_EQ(t.record.stackElements, 0);
}

TEST(TthHintText, XLinkWithCvtAndOtherGroupsSlots)
{
    // x link 9 from 4 with a CVT: its same-contour segment is a line.
    Description d = twoRectangles();
    d.hint(0, TTH_HINT_X_LINK, {9, 4, 3});
    HintSet h;
    h.stemCount = 50;
    h.stemSlots.assign(52, -1);
    h.stemSlots[46] = 3;   // other groups: x link slots 45 and 46
    Text t = write(d, h, 0);
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(t.text, padded("XLink(4,8,111,>=)/* RELVERTLINE */\r"
                             "XDist(8,9) /* line in same contour */\r"
                             "XDist(10,4)\r"      // leftmost: a link reference
                             "XDist(8,11)\r"      // rightmost: its target
                             "Smooth()\r"));
}

// Edge cases of the CVT layout, one anchor or link per row on the
// rectangles (point 3 at y 700, point 2 at y 0).
TEST(TthHintText, CvtNumbersOfTheGroups)
{
    const struct {
        const char* what;
        uint16_t group;
        uint16_t type;
        std::initializer_list<int16_t> values;
        std::string first;   // the first command written
    } cases[] = {
        {"group 0 height slot 5 plus 1", 0, TTH_HINT_Y_CVT_ANCHOR, {3, 3}, "YAnchor(3,6)\r"},
        {"group 3 height slot 6", 3, TTH_HINT_Y_CVT_ANCHOR, {3, 1}, "YAnchor(3,7)\r"},
        {"value beyond the heights", 0, TTH_HINT_Y_CVT_ANCHOR, {3, 13}, "YAnchor(3)\r"},
        {"group 4 zone 4, not 12", 4, TTH_HINT_Y_ZONE_ANCHOR, {3, 0}, "YAnchor(3,4)\r"},
        {"group 0 zone: first equal height", 0, TTH_HINT_Y_ZONE_ANCHOR, {3, 0}, "YAnchor(3,4)\r"},
        {"group 3 zone 10", 3, TTH_HINT_Y_ZONE_ANCHOR, {3, 0}, "YAnchor(3,10)\r"},
        {"group 2 align needs height 8", 2, TTH_HINT_Y_ALIGN, {3}, "YAnchor(3)\r"},
        {"group 4 align height 12", 4, TTH_HINT_Y_ALIGN, {3}, "YAnchor(3,12)\r"},
        {"group 0 align height 10", 0, TTH_HINT_Y_ALIGN, {3}, "YAnchor(3,10)\r"},
        {"group 3 y link slot 21", 3, TTH_HINT_Y_LINK, {3, 2, 4}, "YLink(2,3,86,>=)\r"},
        {"shared slot 92 on", 2, TTH_HINT_Y_LINK, {3, 2, 6}, "YLink(2,3,158,>=)\r"},
        {"stem beyond the stems", 2, TTH_HINT_Y_LINK, {3, 2, 100}, "YDist(2,3,>=)\r"},
        {"negative stem", 2, TTH_HINT_Y_LINK, {3, 2, -1}, "YDist(2,3,>=)\r"},
        {"group 4 y single link slot 39", 4, TTH_HINT_Y_SINGLE_LINK, {3, 2, 5}, "YLink(2,3,104,>=)\r"},
    };
    for (const auto& c : cases) {
        Description d = twoRectangles();
        d.hint(0, c.type, c.values);
        HintSet h;
        // Height 700 at 4, 10 and 12 (not 8); height slot value 3 first at
        // 5, value 1 at 6; stem slots 21, 39 and the shared 93 in use.
        h.heights = {0, 0, 1, 1, 700, 1, 1, 1, 1, 1, 700, 1, 700};
        h.heightSlots = {0, 0, 0, 0, 0, 3, 1, 0, 0, 0, 0, 0, 0};
        h.stemCount = 100;
        h.stemSlots.assign(102, -1);
        h.stemSlots[21] = 4;
        h.stemSlots[92] = 7;
        h.stemSlots[93] = 6;
        h.stemSlots[39] = 5;
        Text t = write(d, h, c.group);
        ASSERT_EQ(t.status, 0) << c.what;
        EXPECT_EQ(t.text.substr(0, c.first.size()), c.first) << c.what;
    }
}

TEST(TthHintText, NoUsableHintStillWritesTheSideBearings)
{
    Description d = twoRectangles();
    d.hint(0, TTH_HINT_NONE, {});
    HintSet h;
    Text t = write(d, h, 0);
    ASSERT_EQ(t.status, 0);
    // Extremes over all points: the first of x 100 and of x 400.
    EXPECT_EQ(t.text, "XDist(10,0)\rXDist(11,6)\rSmooth()\r\r");
    EXPECT_EQ(t.record.hintTextLength, 34u);
}

TEST(TthHintText, WithoutHintTableOrPointsNothingIsTouched)
{
    Description none = twoRectangles();
    HintSet h;
    Text t = write(none, h, 0);
    EXPECT_EQ(t.status, 0);
    EXPECT_TRUE(t.text.empty());
    EXPECT_EQ(t.record.instructionLength, 9) << "the record is left alone";
    Description empty({});
    empty.hint(0, TTH_HINT_Y_MARK, {0});
    t = write(empty, h, 0);
    EXPECT_EQ(t.status, 0);
    EXPECT_TRUE(t.text.empty());
}

// Hint data is read from a font: names of points, heights and slots that
// are not there are passed over, never read.
TEST(TthHintText, EntriesThatNameNothingArePassedOver)
{
    Description d = twoRectangles();
    d.hint(0, TTH_HINT_Y_ALIGN, {99, -1, 3})
        .hint(1, TTH_HINT_Y_LINK, {2, 400, 1})
        .hint(2, TTH_HINT_X_ALIGN, {12})
        .hint(3, TTH_HINT_Y_CVT_ANCHOR, {3, 0});
    d.table[4] = {TTH_HINT_X_MARK, 5, nullptr};
    HintSet h;
    h.heights = {700};          // group 2 reads heights 8: not there
    h.stemCount = 2;
    h.stemSlots = {1, 1, 0, 0};  // group 2 reads slots 7 and 8: not there
    Text t = write(d, h, 2);
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(t.text, padded("YAnchor(3)\r"
                             "YAnchor(3)\r"
                             "XDist(10,0)\rXDist(11,6)\rSmooth()\r"));
}

TEST(TthHintText, ContourGroupRanges)
{
    const struct {
        std::vector<int16_t> groups;
        int32_t contour, lo, hi;
    } cases[] = {
        {{}, 1, 1, 1},                       // no groups
        {{3, 9, 3, 9, 3}, 2, 0, 4},          // bit 0: the contours found belong
        {{0, 5, 0, 5, 0}, 2, 1, 3},          // else the range stops short of them
        {{3, 9, 3, 9, 3}, 1, 1, 1},          // 8 names no contour
        {{-1, -1}, 0, 0, 0},
        {{1, 1}, 1, 0, 1},
    };
    for (const auto& c : cases) {
        std::vector<Contour> contours(c.groups.empty() ? 3 : c.groups.size(), Contour{{0, 0}, {1, 1}});
        Description d(contours);
        d.groups = c.groups;
        int32_t lo = -7, hi = -7;
        tthContourGroupRange(d.get(), c.contour, &lo, &hi);
        EXPECT_EQ(lo, c.lo) << ::testing::PrintToString(c.groups) << " contour " << c.contour;
        EXPECT_EQ(hi, c.hi) << ::testing::PrintToString(c.groups) << " contour " << c.contour;
    }
}

// Hint tables of random records over the rectangles, with values that run
// past the points, heights, slots and contours: every table gives a text
// of even length, and the encoder in both modes a glyph, or a refusal.
TEST(TthHintText, RandomTablesStayWithinTheirData)
{
    uint32_t seed = 12345;
    auto next = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % uint32_t(below));
    };
    for (int round = 0; round < 300; ++round) {
        Description d = twoRectangles();
        d.groups = {int16_t(next(6) - 1), int16_t(next(6) - 1)};
        for (int place = 0; place < PXB_HINT_TABLE_RECORDS; ++place) {
            const uint16_t type = uint16_t(next(24));
            const int per = tthHintValuesPerEntry(type);
            const int entries = per ? next(4) : 0;
            std::vector<int16_t> values;
            for (int i = 0; i < entries * per; ++i)
                values.push_back(int16_t(next(20) - 3));
            d.rawHint(place, type, int16_t(entries), values);
        }
        HintSet h;
        h.stemCount = int16_t(next(12));
        h.stemSlots.resize(size_t(h.stemCount) + 2);
        for (int16_t& s : h.stemSlots)
            s = int16_t(next(14) - 1);
        h.stemValues.assign(size_t(h.stemCount) + 4, 64);
        const size_t heights = size_t(next(14));
        for (size_t i = 0; i < heights; ++i) {
            h.heights.push_back(int16_t(next(3) * 350));
            h.heightSlots.push_back(int16_t(next(14)));
        }
        const uint16_t group = uint16_t(next(6));
        Text t = write(d, h, group);
        ASSERT_EQ(t.status, 0) << round;
        EXPECT_EQ(t.text.size() % 2, 0u) << round;
        EXPECT_NE(t.text.find("Smooth()\r"), std::string::npos) << round;
        for (int16_t mode : {0, 1}) {
            TthGlyphRecord record{};
            record.characterGroup = group;
            const int16_t status = tthEncodeGlyph(h.get(), d.get(), mode, &record);
            if (status == 0) {
                EXPECT_EQ(record.glyphLength % 2, 0u) << round;
                EXPECT_EQ(record.pointCount, 10) << round;
            }
            std::free(record.glyphBytes);
            std::free(record.hintText);
        }
    }
}

} // namespace
