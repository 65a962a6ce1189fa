// Contours that cross themselves split into loops, lobes of no size left out.
#include "outline/contour_uncross.h"
#include "outline/pxb_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

struct List {
    std::vector<int16_t> k;
    std::vector<float> x, y;
    void add(int16_t kind, float px, float py)
    {
        k.push_back(kind);
        x.push_back(px);
        y.push_back(py);
    }
    // A closed polygon: its start, its corners and the start again.
    void polygon(const std::vector<std::pair<float, float>>& pts)
    {
        add(PXB_KIND_START, pts[0].first, pts[0].second);
        for (size_t i = 1; i < pts.size(); ++i)
            add(PXB_KIND_ON, pts[i].first, pts[i].second);
        add(PXB_KIND_ON, pts[0].first, pts[0].second);
    }
    int n() const { return int(k.size()); }
};

// The signed areas of the contours of a list (curves by their control
// polygon, enough for straight test shapes).
std::vector<double> areas(int n, const List& l)
{
    std::vector<double> out;
    for (int first = 0; first < n;) {
        int end = first + 1;
        while (end < n && l.k[size_t(end)] != PXB_KIND_START)
            ++end;
        double twice = 0;
        for (int i = first; i < end; ++i) {
            const int j = i + 1 < end ? i + 1 : first;
            twice += double(l.x[size_t(i)]) * l.y[size_t(j)] - double(l.x[size_t(j)]) * l.y[size_t(i)];
        }
        out.push_back(twice / 2);
        first = end;
    }
    return out;
}

int run(List& l, int capacity, double least)
{
    int n = l.n();
    l.k.resize(size_t(capacity));
    l.x.resize(size_t(capacity));
    l.y.resize(size_t(capacity));
    EXPECT_GE(uncrossContours(&n, l.k.data(), l.x.data(), l.y.data(), capacity, least), 1);
    return n;
}

// A contour whose neck is pinched: an edge passes a tenth of a unit beyond
// the corner across it (as a curve of one glyph passes a corner of the
// other), crossing both of its edges. The lobe of a few thousandths of a
// square unit goes; the two loops the pinch makes stay, each closed on its
// start, with the area they had.
TEST(ContourUncross, LobeAtAPinchedNeckIsLeftOut)
{
    List l;
    l.polygon({{0, 0}, {200, 0}, {200, 50}, {100, 50}, {100, 150}, {0, 150}, {80, 70.1f}, {120.1f, 30}});
    const std::vector<double> before = areas(l.n(), l);
    ASSERT_EQ(before.size(), 1u);
    const int n = run(l, 100, 1.0);
    const std::vector<double> after = areas(n, l);
    ASSERT_EQ(after.size(), 2u);
    for (double a : after)
        EXPECT_GT(a, 1000.0) << "both loops run the contour's own way";
    EXPECT_NEAR(after[0] + after[1], before[0], 0.01) << "every point but the lobe's keeps its winding";
    for (int first = 0; first < n;) {
        int end = first + 1;
        while (end < n && l.k[size_t(end)] != PXB_KIND_START)
            ++end;
        EXPECT_EQ(l.x[size_t(end - 1)], l.x[size_t(first)]);
        EXPECT_EQ(l.y[size_t(end - 1)], l.y[size_t(first)]);
        first = end;
    }
}

// A figure of eight is two loops running opposite ways; a curve that
// crosses an edge is split there too (its pieces keep their control points
// on the curve's own course), and contours that cross nowhere, curved or
// straight, keep their points bit for bit.
TEST(ContourUncross, CrossingsSplitAndOthersStay)
{
    List l;
    l.polygon({{0, 0}, {100, 100}, {100, 0}, {0, 100}});
    // A contour whose curve dips through its own bottom edge: a loop on
    // either side and the dip between them.
    l.add(PXB_KIND_START, 200, 0);
    l.add(PXB_KIND_ON, 300, 0);
    l.add(PXB_KIND_ON, 300, 50);
    l.add(PXB_KIND_CONTROL, 280, -100);
    l.add(PXB_KIND_CONTROL, 220, -100);
    l.add(PXB_KIND_ON, 200, 50);
    l.add(PXB_KIND_ON, 200, 0);
    const List plain = [] {
        List p;
        p.polygon({{500, 0}, {600, 0}, {600, 100}});
        p.add(PXB_KIND_START, 700, 0);
        p.add(PXB_KIND_CONTROL, 800, 0);
        p.add(PXB_KIND_CONTROL, 800, 100);
        p.add(PXB_KIND_ON, 700, 100);
        p.add(PXB_KIND_ON, 700, 0);
        return p;
    }();
    for (int i = 0; i < plain.n(); ++i)
        l.add(plain.k[size_t(i)], plain.x[size_t(i)], plain.y[size_t(i)]);
    const int n = run(l, 200, 1.0);
    const std::vector<double> a = areas(n, l);
    ASSERT_EQ(a.size(), 7u) << "two loops of the eight, three of the dipping curve, the two plain ones";
    EXPECT_NEAR(a[0] + a[1], 0.0, 1e-3);
    EXPECT_NEAR(std::fabs(a[0]), 2500.0, 1e-2);
    for (size_t i = 2; i < 5; ++i)
        EXPECT_GT(std::fabs(a[i]), 100.0);
    // The plain contours come last, as they were.
    for (int i = 0; i < plain.n(); ++i) {
        const size_t at = size_t(n - plain.n() + i);
        EXPECT_EQ(l.k[at], plain.k[size_t(i)]);
        EXPECT_EQ(l.x[at], plain.x[size_t(i)]);
        EXPECT_EQ(l.y[at], plain.y[size_t(i)]);
    }
}

// Offsets: a twist where the path runs back across itself (a loop of 25
// square units against its contour's direction, on an outer contour and on
// a hole) is left out, a curl running the contour's own way stays as a loop
// of its own, and contours that do not cross, a speck of half a square unit
// among them, keep their points and their places.
TEST(ContourUncross, OffsetsLoseTheirBackwardLoopsOnly)
{
    const std::vector<std::pair<float, float>> twist{{0, 0},   {100, 0},  {100, 100}, {40, 100},
                                                     {60, 110}, {30, 90}, {0, 100}};
    using Points = std::vector<std::pair<float, float>>;
    Points hole(twist.rbegin(), twist.rend());
    for (auto& p : hole)
        p.first += 200;
    const std::vector<std::pair<float, float>> curl{{400, 0},  {500, 0},  {500, 100}, {440, 100},
                                                    {440, 80}, {460, 80}, {455, 110}, {400, 100}};
    List speck, plain;
    speck.polygon({{600, 0}, {601, 0}, {601, 1}});
    plain.polygon({{700, 0}, {800, 0}, {800, 100}, {700, 100}});
    List l = speck;
    auto append = [&l](const List& c) {
        for (int i = 0; i < c.n(); ++i)
            l.add(c.k[size_t(i)], c.x[size_t(i)], c.y[size_t(i)]);
    };
    for (const Points* pts : {&twist, static_cast<const Points*>(&hole), &curl}) {
        List c;
        c.polygon(*pts);
        append(c);
    }
    append(plain);
    const std::vector<double> before = areas(l.n(), l);
    ASSERT_EQ(before.size(), 5u);
    const List original = l;
    int n = l.n();
    const int capacity = 200;
    l.k.resize(capacity), l.x.resize(capacity), l.y.resize(capacity);
    EXPECT_EQ(uncrossOffsetContours(&n, l.k.data(), l.x.data(), l.y.data(), capacity, 1.0), 3);
    const std::vector<double> after = areas(n, l);
    ASSERT_EQ(after.size(), 6u) << "the speck, the untwisted outer and hole, the curl's two loops, the plain one";
    EXPECT_NEAR(after[0], before[0], 1e-9);
    EXPECT_NEAR(after[1], before[1] + 25, 1e-3) << "the twist's backward loop is gone";
    EXPECT_NEAR(after[2], before[2] - 25, 1e-3) << "the hole's twist runs forward, against the hole";
    EXPECT_GT(after[3], 100.0);
    EXPECT_GT(after[4], 100.0);
    EXPECT_NEAR(after[3] + after[4], before[3], 1e-3) << "both loops of the curl stay";
    for (int i = 0; i < speck.n(); ++i) {
        EXPECT_EQ(l.x[size_t(i)], original.x[size_t(i)]);
        EXPECT_EQ(l.y[size_t(i)], original.y[size_t(i)]);
    }
    for (int i = 0; i < plain.n(); ++i) {
        const size_t at = size_t(n - plain.n() + i), was = size_t(original.n() - plain.n() + i);
        EXPECT_EQ(l.k[at], original.k[was]);
        EXPECT_EQ(l.x[at], original.x[was]);
        EXPECT_EQ(l.y[at], original.y[was]);
    }
    // Without the direction rule the twist stays as a contour of its own.
    List any = original;
    EXPECT_EQ(areas(run(any, capacity, 1.0), any).size(), 7u) << "the speck gone, both twists kept as contours";
}

// Loops that do not fit the list's room leave it as it was.
TEST(ContourUncross, NoRoomLeavesTheList)
{
    List l;
    l.polygon({{0, 0}, {100, 100}, {100, 0}, {0, 100}});
    const List before = l;
    int n = l.n();
    EXPECT_EQ(uncrossContours(&n, l.k.data(), l.x.data(), l.y.data(), l.n(), 1.0), -1);
    EXPECT_EQ(n, before.n());
    EXPECT_EQ(l.x, before.x);
    EXPECT_EQ(l.k, before.k);
}

// A hostile contour of 10,000 long strokes folded side by side: every
// stroke's box meets every other's, so a search of every meeting pair would
// cost the square of the contour; the search stops at its budget and the
// contour keeps its points (it crosses itself nowhere).
TEST(ContourUncross, AContourWhoseBoxesAllMeetKeepsItsPointsPastTheBudget)
{
    const int folds = 5000;
    const float step = 0.1f;
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < folds; ++i) {
        pts.emplace_back(2 * i * step, 0.0f);
        pts.emplace_back(2 * i * step + step + 1000, 1000.0f);
    }
    pts.emplace_back(2 * folds * step, 0.0f);
    pts.emplace_back(2 * folds * step, -10.0f);
    pts.emplace_back(0.0f, -10.0f);
    List l;
    l.polygon(pts);
    const List before = l;
    int n = l.n();
    l.k.resize(size_t(4 * n));
    l.x.resize(size_t(4 * n));
    l.y.resize(size_t(4 * n));
    EXPECT_EQ(uncrossContours(&n, l.k.data(), l.x.data(), l.y.data(), 4 * before.n(), 1.0), 0);
    EXPECT_EQ(n, before.n());
    l.x.resize(size_t(n));
    l.k.resize(size_t(n));
    EXPECT_EQ(l.x, before.x);
    EXPECT_EQ(l.k, before.k);
}

} // namespace

// The split before an offset keeps what a nonzero fill paints: a bow-tie's
// two lobes, each running its own way; a contour whose stroke runs over
// itself (a loop inside the loop around it, both one way) loses the inner
// loop, which paints nothing more; a speck of a contour that crosses itself
// nowhere stays, whatever it encloses.
TEST(ContourUncross, SplitBeforeAnOffsetKeepsWhatTheFillPaints)
{
    struct Case {
        const char* name;
        std::vector<std::vector<std::pair<float, float>>> contours;
        std::vector<double> areas;  // of the contours after the split, sorted
    };
    const Case cases[] = {
        {"bow-tie", {{{0, 0}, {100, 100}, {100, 0}, {0, 100}}}, {-2500, 2500}},
        // Round a square, then in a curl round a smaller square inside it,
        // the same way, crossing its own edge on the way out at (30, 70).
        {"stroke over itself",
         {{{0, 0}, {100, 0}, {100, 100}, {30, 100}, {30, 30}, {70, 30}, {70, 70}, {10, 70}}},
         {8750}},
        {"speck", {{{0, 0}, {0.1f, 0}, {0.1f, 0.1f}}}, {0.005}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List l;
        for (const auto& pts : c.contours)
            l.polygon(pts);
        int n = l.n();
        const int capacity = 200;
        l.k.resize(size_t(capacity));
        l.x.resize(size_t(capacity));
        l.y.resize(size_t(capacity));
        ASSERT_GE(splitSelfCrossingContours(&n, l.k.data(), l.x.data(), l.y.data(), capacity, 1.0), 0);
        std::vector<double> after = areas(n, l);
        std::sort(after.begin(), after.end());
        ASSERT_EQ(after.size(), c.areas.size());
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_NEAR(after[i], c.areas[i], 1.0 + 0.01 * std::fabs(c.areas[i]));
    }
}
