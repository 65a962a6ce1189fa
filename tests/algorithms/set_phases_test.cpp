/*
 * Checks the phases that prepare two sets of contours in an ElementStore: boxes and near-other-set
 * marks from setboxes_, doubled signed areas from setareas_, and nesting from setnest_. The tests
 * close their contours first, split them with divideSets, whose argument is how many leading
 * contours form set 1, and run setboxes_ before the area or nesting phase. Results are read back
 * from the store by contour, element or set number, counted from 1. elmid_ is checked alone,
 * without a store.
 */
#include "algorithms/element_store.h"
#include "algorithms/set_phases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

const double PI = 3.141592653589793;

// Adds a counter-clockwise square as four elements, each starting at its own corner: bottom,
// right, top, left. A failing ASSERT returns only from this helper, so the calling test would
// carry on.
void square(ElementStore& s, float x0, float y0, float side)
{
    const float xs[4] = {x0, x0 + side, x0 + side, x0}, ys[4] = {y0, y0, y0 + side, y0 + side};
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(s.addLine(xs[i], ys[i], 13), 0);
    ASSERT_EQ(s.closeContour(), 0);
}

void circle(ElementStore& s, float cx, float cy, float r, bool counter_clockwise)
{
    // Four quarter arcs.
    float sr = counter_clockwise ? r : -r;
    const float xs[4] = {cx + r, cx, cx - r, cx}, ys[4] = {cy, cy + r, cy, cy - r};
    for (int i = 0; i < 4; ++i) {
        // Clockwise takes the points as k = 0, 3, 2, 1, that is right, bottom, left, top, to match
        // the negative radius.
        int k = counter_clockwise ? i : (4 - i) % 4;
        ASSERT_EQ(s.addArc(xs[k], ys[k], cx, cy, sr, 14), 0);
    }
    ASSERT_EQ(s.closeContour(), 0);
}

TEST(SetPhases, BoxesMarkOnlySetTwoElementsNearSetOne)
{
    auto s = std::make_unique<ElementStore>();
    s->clear();
    square(*s, 0, 0, 100);            // set 1
    square(*s, 50, 50, 100);          // set 2, overlapping
    square(*s, 1000, 1000, 10);       // set 2, far away
    s->divideSets(1);
    ASSERT_EQ(s->setcase, 0);
    setboxes_(*s);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(s->elkind(k), ELEMENT_LINE) << "set 1 is never marked";
    // The overlapping square's bottom and left sides reach set 1's grown
    // box; its right and top sides lie beyond it.
    EXPECT_EQ(s->elkind(5), ELEMENT_LINE + ELEMENT_NEAR_OTHER_SET);
    // The right side lies at x = 150, past the grown limit of 101, whereas the bottom side starts
    // at x = 50, within it.
    EXPECT_EQ(s->elkind(6), ELEMENT_LINE);
    EXPECT_EQ(s->elkind(7), ELEMENT_LINE);
    EXPECT_EQ(s->elkind(8), ELEMENT_LINE + ELEMENT_NEAR_OTHER_SET);
    for (int k = 9; k <= 12; ++k)
        EXPECT_EQ(s->elkind(k), ELEMENT_LINE);
    // Set boxes are grown by 1 on each side: 0 to 100 becomes -1 to 101, and set 2's far limit
    // 1010 becomes 1011. The contour boxes below stay exact.
    EXPECT_EQ(s->setbox(1, 1), 101);
    EXPECT_EQ(s->setbox(1, 2), -1);
    EXPECT_EQ(s->setbox(2, 1), 1011);
    EXPECT_EQ(s->cxmin(2), 50);
    EXPECT_EQ(s->cymax(3), 1010);
}

TEST(SetPhases, AreasAreTwiceTheSignedArea)
{
    auto s = std::make_unique<ElementStore>();
    s->clear();
    square(*s, 0, 0, 100);
    circle(*s, 500, 500, 200, true);
    circle(*s, 500, 500, 100, false);
    s->divideSets(1);
    setboxes_(*s);
    setareas_(*s);
    // 2 * 100 * 100 = 20000. The clockwise circle comes out negative, so the sign tells the
    // direction.
    EXPECT_NEAR(s->carea(1), 20000, 1e-2);
    EXPECT_NEAR(s->carea(2), 2 * PI * 200 * 200, 1);
    EXPECT_NEAR(s->carea(3), -2 * PI * 100 * 100, 1);
    // Each is twice the store's own area of the contour.
    for (int c = 1; c <= 3; ++c)
        EXPECT_NEAR(s->carea(c), 2 * s->contourArea(c), 1);
    // 500 + 200 = 700 and 500 - 100 = 400.
    EXPECT_EQ(s->cymax(2), 700);
    EXPECT_EQ(s->cxmin(3), 400);
}

TEST(SetPhases, MidpointsOfArcsLieOnTheArc)
{
    // The sign of the radius alone selects the arc. About the origin the middle is 100 * cos 45° =
    // 70.7107 on both axes; about (100, 100) it is 100 - 70.7107 = 29.2893.
    struct Case {
        float r;
        float mx, my;
    } cases[] = {{100, 70.7107f, 70.7107f}, {-100, 29.2893f, 29.2893f}};
    for (const Case& c : cases) {
        // The quarter from (100, 0) to (0, 100) about the origin, or the
        // clockwise arc between the same ends about (100, 100).
        float x0 = 100, y0 = 0, x1 = 0, y1 = 100, mx, my;
        int kind = ELEMENT_ARC;
        elmid_(&x0, &y0, &x1, &y1, &c.r, &kind, &mx, &my);
        EXPECT_NEAR(mx, c.mx, 1e-2);
        EXPECT_NEAR(my, c.my, 1e-2);
        kind = ELEMENT_LINE;
        // The same radius is passed again, but a line must ignore it and give the plain mean of
        // its ends.
        elmid_(&x0, &y0, &x1, &y1, &c.r, &kind, &mx, &my);
        EXPECT_EQ(mx, 50);
        EXPECT_EQ(my, 50);
    }
}

} // namespace

namespace {

TEST(SetPhasesNesting, HolesAndIslandsGetDepthParentAndSense)
{
    auto s = std::make_unique<ElementStore>();
    s->clear();
    square(*s, 0, 0, 1000);          // 1: outer
    square(*s, 100, 100, 800);       // 2: hole in 1
    circle(*s, 500, 500, 200, true); // 3: island in 2
    square(*s, 2000, 0, 100);        // 4: apart
    square(*s, 0, 0, 1000);          // 5: set 2
    // Contour 5 coincides with contour 1 but falls in set 2, so it gets depth 0 and no parent:
    // nesting is worked out within each set.
    s->divideSets(4);
    setboxes_(*s);
    int status = -1;
    setnest_(*s, &status);
    ASSERT_EQ(status, 0);
    const int depth[] = {0, 1, 2, 0, 0};
    const int parent[] = {0, 1, 2, 0, 0};
    // Sense follows depth, not the drawn direction: contour 2 is drawn counter-clockwise like the
    // others, yet at depth 1 it gets -1.
    const int sense[] = {1, -1, 1, 1, 1};
    for (int c = 1; c <= 5; ++c) {
        EXPECT_EQ(s->cdepth(c), depth[c - 1]) << "contour " << c;
        EXPECT_EQ(s->cparent(c), parent[c - 1]) << "contour " << c;
        EXPECT_EQ(s->csense(c), sense[c - 1]) << "contour " << c;
        EXPECT_EQ(s->clayer(c), 1);
    }
}

TEST(SetPhasesNesting, CoincidentContoursAndDeepNestingFail)
{
    auto same = std::make_unique<ElementStore>();
    same->clear();
    square(*same, 0, 0, 100);
    square(*same, 0, 0, 100);
    // Both squares go into set 1, where coincidence is an error; the test above accepts it across
    // sets.
    same->divideSets(2);
    setboxes_(*same);
    int status = -1;
    setnest_(*same, &status);
    EXPECT_EQ(status, 1);

    // A contour may lie in 30 others, not in 31.
    for (int count : {31, 32}) {
        auto deep = std::make_unique<ElementStore>();
        deep->clear();
        // Each square is inset by 10 on every side. Even the 32nd keeps a side of 1000 - 620 =
        // 380, so only the depth can fail.
        for (int i = 0; i < count; ++i)
            square(*deep, float(10 * i), float(10 * i), float(1000 - 20 * i));
        deep->divideSets(count);
        setboxes_(*deep);
        setnest_(*deep, &status);
        EXPECT_EQ(status, count == 31 ? 0 : 1) << count;
        if (count == 31) {
            EXPECT_EQ(deep->cdepth(31), 30);
            // The parent is the innermost enclosing contour, 30, not the outermost.
            EXPECT_EQ(deep->cparent(31), 30);
        }
    }
}

} // namespace
