/*
 * Checks the store that keeps contours as runs of line and arc elements, numbered from 1 across
 * all contours. An element is added by its start point alone and ends where the next one starts;
 * closing the contour joins its last element back to its first. Areas, end points and boxes are
 * derived from that chain, so the tests first build closed contours and then query them. The last
 * test fills the store and checks that a refused call returns 1 and leaves the contents as they
 * were.
 */
#include "algorithms/element_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

const double PI = 3.141592653589793;

std::unique_ptr<ElementStore> emptyStore()
{
    auto store = std::make_unique<ElementStore>();
    store->clear();
    return store;
}

// The clockwise square takes the same corners backwards, so it starts at the top left corner
// instead of the bottom left. Tests that name an element by number depend on this order.
void addSquare(ElementStore& s, float x0, float y0, float side, bool counter_clockwise)
{
    float xs[4] = {x0, x0 + side, x0 + side, x0};
    float ys[4] = {y0, y0, y0 + side, y0 + side};
    for (int i = 0; i < 4; ++i) {
        int k = counter_clockwise ? i : 3 - i;
        ASSERT_EQ(s.addLine(xs[k], ys[k], 13), 0);
    }
    ASSERT_EQ(s.closeContour(), 0);
}

// A circle of two half arcs, as the builder makes arc pairs.
void addCircle(ElementStore& s, float cx, float cy, float r, bool counter_clockwise)
{
    // A negative radius marks a clockwise arc. Both halves need the same sign, or the second would
    // retrace the first instead of completing the circle.
    float signed_r = counter_clockwise ? r : -r;
    ASSERT_EQ(s.addArc(cx + r, cy, cx, cy, signed_r, 14), 0);
    ASSERT_EQ(s.addArc(cx - r, cy, cx, cy, signed_r, 0), 0);
    ASSERT_EQ(s.closeContour(), 0);
}

TEST(ElementStoreContours, AreasOfLinesAndArcsCarryTheirSense)
{
    auto s = emptyStore();
    // Each shape is added in both directions, so a lost sign would show as two equal areas.
    addSquare(*s, 0, 0, 100, true);
    addSquare(*s, 0, 0, 100, false);
    addCircle(*s, 500, 500, 1000, true);
    addCircle(*s, 500, 500, 1000, false);
    // A left half disc: a line up its straight side, then a counter-clockwise
    // half circle through (-1000, 0) back down to the start.
    ASSERT_EQ(s->addLine(0, -1000, 13), 0);
    ASSERT_EQ(s->addArc(0, 1000, 0, 0, 1000, 13), 0);
    ASSERT_EQ(s->closeContour(), 0);
    ASSERT_EQ(s->nc, 5);
    EXPECT_NEAR(s->contourArea(1), 10000, 1e-6);
    EXPECT_NEAR(s->contourArea(2), -10000, 1e-6);
    // A circle made of two arcs has only two stored points, whose polygon has no area. The whole
    // of pi times 1000 squared has to come from the arcs.
    EXPECT_NEAR(s->contourArea(3), PI * 1e6, 1);
    EXPECT_NEAR(s->contourArea(4), -PI * 1e6, 1);
    EXPECT_NEAR(s->contourArea(5), PI * 1e6 / 2, 1);
    // There is no sixth contour, and asking for its area gives 0.
    EXPECT_EQ(s->contourArea(6), 0);
}

TEST(ElementStoreContours, ElementsEndAtTheNextStartAndContoursWrap)
{
    auto s = emptyStore();
    addSquare(*s, 0, 0, 100, true);
    addCircle(*s, 0, 0, 50, true);
    // The square takes elements 1 to 4, so the circle's two arcs are 5 and 6.
    EXPECT_EQ(s->firstElement(2), 5);
    EXPECT_EQ(s->lastElement(2), 6);
    EXPECT_EQ(s->contourOf(4), 1);
    EXPECT_EQ(s->contourOf(5), 2);
    // Element 7 does not exist, and 0 stands for no contour.
    EXPECT_EQ(s->contourOf(7), 0);
    float x, y;
    s->endPoint(2, &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
    // Element 4 is the last of the square and must wrap to the square's own start (0, 0). Reading
    // the next stored element would give the circle's start, (50, 0).
    s->endPoint(4, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    s->endPoint(6, &x, &y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 0);
}

TEST(ElementStoreContours, ArcBoxesReachTheCircleWhereTheArcPassesACentreLine)
{
    // Each arc has its centre at the origin and radius 100. The same two ends appear with both
    // directions, because the direction decides which side of the chord the box must take in.
    struct Case {
        bool counter_clockwise;
        float x1, y1, x2, y2;
        float box[4];  // xmin, xmax, ymin, ymax
    } cases[] = {
        {true, 100, 0, -100, 0, {-100, 100, 0, 100}},     // upper half circle
        {false, 100, 0, -100, 0, {-100, 100, -100, 0}},   // lower half circle
        {true, 0, -100, 0, 100, {0, 100, -100, 100}},     // right half circle
        {false, 0, -100, 0, 100, {-100, 0, -100, 100}},   // left half circle
        {true, 70.71f, 70.71f, -70.71f, 70.71f, {-70.71f, 70.71f, 70.71f, 100}},
        {true, 86.6f, 50, 50, 86.6f, {50, 86.6f, 50, 86.6f}},  // inside one quadrant: the chord's box
    };
    for (const Case& c : cases) {
        auto s = emptyStore();
        float r = c.counter_clockwise ? 100 : -100;
        ASSERT_EQ(s->addArc(c.x1, c.y1, 0, 0, r, 14), 0);
        // The second arc only supplies the end of the first and closes the contour; the box of
        // element 1 is what is tested.
        ASSERT_EQ(s->addArc(c.x2, c.y2, 0, 0, r, 0), 0);
        ASSERT_EQ(s->closeContour(), 0);
        float box[4];
        s->elementBox(1, true, &box[0], &box[1], &box[2], &box[3]);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(box[i], c.box[i], 0.01f) << "from " << c.x1 << "," << c.y1 << " side " << i;
        // As a line it keeps the chord's box.
        s->elementBox(1, false, &box[0], &box[1], &box[2], &box[3]);
        // Exact comparison is possible because the chord's box takes over coordinates without
        // computing new ones.
        EXPECT_EQ(box[0], std::fmin(c.x1, c.x2));
        EXPECT_EQ(box[3], std::fmax(c.y1, c.y2));
    }
}

TEST(ElementStoreBounds, FullStoreRefusesWithoutWriting)
{
    auto s = emptyStore();
    EXPECT_EQ(s->closeContour(), 1) << "a contour needs an element";
    // The x value equals the element number, so the check after the refused calls can tell whether
    // the last element was overwritten.
    for (int k = 1; k <= ELEMENT_CAPACITY; ++k)
        ASSERT_EQ(s->addLine(float(k), 0, 13), 0);
    EXPECT_EQ(s->addLine(-1, -1, 13), 1);
    EXPECT_EQ(s->addArc(-1, -1, 0, 0, 5, 14), 1);
    EXPECT_EQ(s->ne, ELEMENT_CAPACITY);
    EXPECT_EQ(s->elx(ELEMENT_CAPACITY), float(ELEMENT_CAPACITY));

    auto t = emptyStore();
    // Contours of one element use up the contour limit before the element limit, so the refusal
    // comes from the contours. The last element of contour c is then c itself, which the final
    // check relies on.
    for (int c = 1; c <= ELEMENT_CONTOUR_CAPACITY; ++c) {
        ASSERT_EQ(t->addLine(0, 0, 12), 0);
        ASSERT_EQ(t->closeContour(), 0);
    }
    ASSERT_EQ(t->addLine(0, 0, 12), 0);
    EXPECT_EQ(t->closeContour(), 1);
    EXPECT_EQ(t->nc, ELEMENT_CONTOUR_CAPACITY);
    EXPECT_EQ(t->cend(ELEMENT_CONTOUR_CAPACITY), ELEMENT_CONTOUR_CAPACITY);
}

} // namespace
