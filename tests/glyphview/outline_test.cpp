// The outline classes over outline buffers: contour queries, point finding,
// painter paths, point moves of each kind, clones and selections.
#include "glyphmodel/QZEBffBezierOutline.h"
#include "glyphview/QZEBffCharStyle.h"
#include "glyphmodel/QZEBffCharTransform.h"
#include "glyphview/QZEBffPointMark.h"
#include "glyphview/outlineDrawing.h"
#include "glyphmodel/QZEBffQSplineOutline.h"
#include "glyphmodel/QZEBffSordanOutline.h"

#include "outline/pxb_buffer.h"
#include "support/MessageCapture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using vorna::test::MessageCapture;

namespace {

// A point as the tests write it, with its kind as a raw number. In these tables 12 starts a
// contour, 13 is a corner or plain on-curve point, 14 a control point and 15 a smooth on-curve
// point. A closed contour repeats its start coordinates in a last point of its own.
struct Pt {
    float x, y;
    int16_t kind;
};

// A closed cubic contour: start, two curves around a smooth point, a corner,
// a curve back to the start.
//  0 S(0,0) 1 C(0,50) 2 C(50,100) 3 smooth(100,100) 4 C(150,100) 5 C(200,50)
//  6 corner(200,0) 7 C(150,-50) 8 C(50,-50) 9 end(0,0)
std::vector<Pt> cubicContour()
{
    // The tests below address these ten points by index, so inserting or reordering one shifts
    // their expectations. Points 2, 3 and 4 share y = 100, which puts both controls in line with
    // the smooth point between them, each 50 units from it.
    return {{0, 0, 12},    {0, 50, 14},  {50, 100, 14}, {100, 100, 15}, {150, 100, 14},
            {200, 50, 14}, {200, 0, 13}, {150, -50, 14}, {50, -50, 14},  {0, 0, 13}};
}

// Builds an outline of the requested class from a point table. The advance of 500 and the left
// side bearing of 20 are fixed here, and the clone test expects exactly these two numbers. Passing
// 0 for unitsPerEm stands for an em that is not known.
template <typename Outline>
std::unique_ptr<Outline> make(const std::vector<Pt>& pts, int unitsPerEm = 1000)
{
    // The constructor takes coordinates and kinds as three parallel arrays, so the point table is
    // split up with one index shared between them.
    std::vector<float> x, y;
    std::vector<int16_t> k;
    for (const Pt& p : pts) {
        x.push_back(p.x);
        y.push_back(p.y);
        k.push_back(p.kind);
    }
    return std::make_unique<Outline>(int(pts.size()), x.data(), y.data(), k.data(), 500, 20, unitsPerEm);
}

// Reads the outline's own buffer, not its drawing copy, so for a quadratic outline it shows the
// points as they were given. The index is not checked. Floats widen to double without loss, which
// is why whole-number coordinates can be compared exactly.
QPointF at(const QZEBffOutline& o, int i) { return QPointF(o.buffer()->x[i], o.buffer()->y[i]); }

// View equals font units.
QZEBffCharTransform unitTransform() { return QZEBffCharTransform(); }

// Counts of the path's element kinds: moves, lines, curves.
struct PathCounts {
    int moves = 0, lines = 0, curves = 0;
};
// QPainterPath stores a cubic as one CurveToElement followed by two CurveToDataElement entries.
// Counting just the first kind gives one per curve, while the data entries fall into the default
// branch.
PathCounts counts(const QPainterPath& path)
{
    PathCounts c;
    for (int i = 0; i < path.elementCount(); ++i) {
        switch (path.elementAt(i).type) {
        case QPainterPath::MoveToElement: ++c.moves; break;
        case QPainterPath::LineToElement: ++c.lines; break;
        case QPainterPath::CurveToElement: ++c.curves; break;
        default: break;
        }
    }
    return c;
}

} // namespace

TEST(Outline, KindsTypesAndDrawingCopies)
{
    auto cubic = make<QZEBffBezierOutline>(cubicContour());
    EXPECT_EQ(cubic->outlineType(), 2);
    EXPECT_STREQ(cubic->typeName(), "BezierOutline");
    EXPECT_EQ(cubic->drawingBuffer(), cubic->buffer()) << "the cubic kind draws from its own buffer";
    EXPECT_EQ(pxb_outline_kind(cubic->buffer()), PXB_OUTLINE_CUBIC);
    // An outline built from bare arrays has no character number yet, which is why the warnings
    // expected further down speak of glyph -1.
    EXPECT_EQ(cubic->charNumber(), -1);
    EXPECT_EQ(cubic->buffer()->advance_width, 500);
    EXPECT_EQ(cubic->contourCount(), 1);

    // A quadratic square with one implied-free curve: on, off, on.
    const std::vector<Pt> quad = {{0, 0, 12}, {100, 0, 13}, {200, 100, 14}, {100, 200, 13}, {0, 0, 13}};
    auto q = make<QZEBffQSplineOutline>(quad);
    EXPECT_EQ(q->outlineType(), 1);
    EXPECT_STREQ(q->typeName(), "QuadraticSplineOutline");
    ASSERT_NE(q->drawingBuffer(), nullptr);
    EXPECT_NE(q->drawingBuffer(), q->buffer());
    EXPECT_EQ(pxb_outline_kind(q->buffer()), PXB_OUTLINE_QUADRATIC);
    // The drawing copy is cubic: one quadratic control became two.
    EXPECT_EQ(q->drawingBuffer()->point_count, 6);
    int controls = 0;
    // Five points became six because the one quadratic control is replaced by two cubic ones,
    // while the four on-curve points stay as they are.
    for (int i = 0; i < q->drawingBuffer()->point_count; ++i)
        controls += q->drawingBuffer()->kinds[i] == PXB_KIND_CONTROL;
    EXPECT_EQ(controls, 2);
    // The cubic controls lie two thirds toward the quadratic one.
    int firstControl = 0;
    while (q->drawingBuffer()->kinds[firstControl] != PXB_KIND_CONTROL)
        ++firstControl;
    // The curve runs from (100,0) over the control (200,100), so its first cubic control is
    // expected at about (166.67, 66.67). The tolerance leaves room for rounding during the
    // conversion.
    EXPECT_NEAR(q->drawingBuffer()->x[firstControl], 100 + 2.0 / 3 * 100, 0.01);
    EXPECT_NEAR(q->drawingBuffer()->y[firstControl], 2.0 / 3 * 100, 0.01);
}

TEST(Outline, QuadraticWithoutEmConvertsAt2048)
{
    // A glyph without a known em converts as one of 2048 units.
    const std::vector<Pt> quad = {{0, 0, 12}, {100, 0, 13}, {200, 100, 14}, {100, 200, 13}, {0, 0, 13}};
    // Both outlines get the same points and differ only in the em passed in. If 0 is treated as
    // 2048, the two conversions do the same arithmetic, so the coordinates can be compared exactly
    // rather than within a tolerance.
    auto unknown = make<QZEBffQSplineOutline>(quad, 0);
    auto known = make<QZEBffQSplineOutline>(quad, 2048);
    const PXB_BUFFER* a = unknown->drawingBuffer();
    const PXB_BUFFER* b = known->drawingBuffer();
    ASSERT_NE(a, nullptr);
    // Stops the test when the counts differ, since the loop below indexes both buffers with the
    // count of the first.
    ASSERT_EQ(a->point_count, b->point_count);
    for (int i = 0; i < a->point_count; ++i) {
        EXPECT_EQ(a->kinds[i], b->kinds[i]);
        EXPECT_EQ(a->x[i], b->x[i]);
        EXPECT_EQ(a->y[i], b->y[i]);
    }
}

TEST(Outline, ContourQueries)
{
    std::vector<Pt> pts = cubicContour();
    // A second, small contour inside the first.
    for (Pt p : std::vector<Pt>{{80, 20, 12}, {120, 20, 13}, {120, 60, 13}, {80, 20, 13}})
        pts.push_back(p);
    // The first contour holds points 0 to 9, so the four points appended here become 10 to 13 and
    // form contour 1.
    auto o = make<QZEBffBezierOutline>(pts);
    ASSERT_EQ(o->contourCount(), 2);
    int first = 0, last = 0;
    EXPECT_TRUE(o->contourPointRange(1, &first, &last));
    EXPECT_EQ(first, 10);
    EXPECT_EQ(last, 13);
    // With two contours, index 2 is one too many. The call must also overwrite the 10 and 13 left
    // from the successful query with -1, so a caller that ignores the result does not go on with
    // an old range.
    EXPECT_FALSE(o->contourPointRange(2, &first, &last));
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
    EXPECT_EQ(o->contourOfPoint(9), 0);
    EXPECT_EQ(o->contourOfPoint(10), 1);
    // There are 14 points in total, so 14 is the first index past the end and belongs to no
    // contour.
    EXPECT_EQ(o->contourOfPoint(14), -1);
    EXPECT_FALSE(o->contourEndsOfPoint(99, &first, &last));
    EXPECT_EQ(first, -1);
    // Point 12 lies in the middle of its contour, so the ends have to be looked up and cannot be
    // the point itself.
    EXPECT_TRUE(o->contourEndsOfPoint(12, &first, &last));
    EXPECT_EQ(first, 10);
    // The first argument is the contour asked about and the second the one that may enclose it.
    // Swapping them must turn the answer round.
    EXPECT_TRUE(o->contourInsideContour(1, 0));
    EXPECT_FALSE(o->contourInsideContour(0, 1));
}

TEST(Outline, FindPointNearestWithinTolerance)
{
    auto o = make<QZEBffBezierOutline>(cubicContour());
    QZEBffCharTransform t = unitTransform();
    // The tolerance is a radius that includes its own edge: (100,104) is exactly 4 from point 3
    // and is found, while 0.01 more is not. The point (175,75) is about 35.4 from both point 4 and
    // point 5, inside the radius of 40, so this row tests the tie. The point (25,75) is equally
    // far from points 1 and 2, well outside its radius of 5.
    const struct {
        double x, y, tolerance;
        int expected;
    } cases[] = {
        {1, 1, 5, 9},        // the coincident start and end: the end wins
        {25, 75, 5, -1},     // between points, none near
        {100, 104, 4, 3},    // exactly at the tolerance radius
        {100, 104.01, 4, -1},
        {175, 75, 40, 5},    // (150,100) and (200,50) equally near: the higher index
    };
    for (const auto& c : cases)
        EXPECT_EQ(o->findPoint(c.x, c.y, &t, c.tolerance), c.expected) << c.x << "," << c.y;

    // Mirrored x: the radius is squared, so still found.
    t.sx = -1;
    // With sx = -1 the corner at x = 200 appears at view x = -200, so the search position is
    // mirrored as well.
    EXPECT_EQ(o->findPoint(-200, 0, &t, 3), 6);
    // A zero scale squashes x to a single value, so no point may be reported, even though the
    // position asked for is that of points 0 and 9.
    t.sx = 0;
    EXPECT_EQ(o->findPoint(0, 0, &t, 3), -1);

    auto empty = make<QZEBffBezierOutline>({});
    QZEBffCharTransform u = unitTransform();
    EXPECT_EQ(empty->findPoint(0, 0, &u, 100), -1);
}

TEST(Outline, ContourPathClosesAndWarnsOnBadSequences)
{
    // The transform is shared by the blocks below and is spoiled only at the end, where uy becomes
    // 0. Checks that need a usable transform have to stay before that.
    QZEBffCharTransform t = unitTransform();
    {
        auto o = make<QZEBffBezierOutline>(cubicContour());
        MessageCapture messages;
        const PathCounts c = counts(o->contourPath(0, &t));
        EXPECT_EQ(c.moves, 1);
        EXPECT_EQ(c.curves, 3);
        EXPECT_EQ(c.lines, 0) << "ends on its start: no closing line";
        EXPECT_EQ(messages.posts(), 0);
    }
    {
        // Ends elsewhere: a line back to the start.
        auto o = make<QZEBffBezierOutline>({{0, 0, 12}, {100, 0, 13}, {100, 100, 13}});
        // Two lines come from the two corner points and the third leads from (100,100) back to
        // (0,0).
        const PathCounts c = counts(o->contourPath(0, &t));
        EXPECT_EQ(c.lines, 3);
    }
    {
        // One control, then an on-curve point: warned and skipped; a third
        // and fourth control in a row likewise; pending controls at the end
        // close with a line.
        auto o = make<QZEBffBezierOutline>({{0, 0, 12},
                                            {50, 0, 14},
                                            {100, 0, 13},
                                            {100, 50, 14},
                                            {100, 80, 14},
                                            {90, 90, 14},
                                            {50, 100, 13},
                                            {0, 100, 14},
                                            {0, 0, 7}});
        MessageCapture messages;
        // The count of three fits the lone control before point 2, the third control in a row at
        // point 5 and the control at point 7 that is still pending at the end. The one curve fits
        // controls 3 and 4 ending on point 6. The unknown kind 7 has a message of its own and is
        // not part of the three.
        const PathCounts c = counts(o->contourPath(0, &t));
        EXPECT_EQ(c.curves, 1);
        EXPECT_EQ(c.lines, 1) << "only the closing line";
        EXPECT_EQ(messages.lines().count("[WARNING] Invalid sequence of bezier points in glyph -1."), 3);
        EXPECT_TRUE(messages.contains("[WARNING] Invalid point type 7 in glyph -1."));
    }
    auto o = make<QZEBffBezierOutline>(cubicContour());
    // The outline has a single contour, so index 1 does not exist and gives an empty path instead
    // of a failure.
    EXPECT_TRUE(o->contourPath(1, &t).isEmpty());
    // uy is a divisor of the font to view mapping. With 0 there is no usable mapping, and the
    // result is an empty path rather than one flattened onto a line.
    t.uy = 0;
    EXPECT_TRUE(o->contourPath(0, &t).isEmpty());
}

TEST(Outline, OutlinePathMaskAndClip)
{
    // Two squares with sides of 100, one from x = 0 and one from x = 200. The gap between them
    // lets a bounding box show which squares went into the path.
    std::vector<Pt> pts = {{0, 0, 12}, {100, 0, 13}, {100, 100, 13}, {0, 100, 13}, {0, 0, 13}};
    for (Pt p : std::vector<Pt>{{200, 0, 12}, {300, 0, 13}, {300, 100, 13}, {200, 100, 13}, {200, 0, 13}})
        pts.push_back(p);
    auto o = make<QZEBffBezierOutline>(pts);
    QZEBffCharTransform t = unitTransform();
    EXPECT_EQ(o->outlinePath(&t, nullptr, nullptr).boundingRect(), QRectF(0, 0, 300, 100));
    // The mask has one entry per contour, and a contour is drawn where its entry is not 0. Here
    // the first square is left out. A null mask, as in the call before, takes both.
    const int32_t second[] = {0, 1};
    EXPECT_EQ(o->outlinePath(&t, second, nullptr).boundingRect(), QRectF(200, 0, 100, 100));
    // The clip spans x 50 to 250 and y 0 to 50. It keeps x 50 to 100 of the first square and 200
    // to 250 of the second, so their common bounds equal the clip itself.
    const QRectF clip(50, 0, 200, 50);
    const QRectF clipped = o->outlinePath(&t, nullptr, &clip).boundingRect();
    EXPECT_EQ(clipped, QRectF(50, 0, 200, 50));
}

TEST(Outline, BaseMoveKeepsClosedEndsTogether)
{
    const std::vector<Pt> quad = {{0, 0, 12}, {100, 0, 13}, {200, 100, 14}, {100, 200, 13}, {0, 0, 13}};
    auto o = make<QZEBffQSplineOutline>(quad);
    QZEBffCharTransform t = unitTransform();
    // Point 4 is the end of the closed contour and has the coordinates of point 0. Moving it must
    // carry point 0 along, or the contour would open.
    o->movePoint(4, -10, -20, &t);
    EXPECT_EQ(at(*o, 4), QPointF(-10, -20));
    EXPECT_EQ(at(*o, 0), QPointF(-10, -20)) << "the last point takes the first along";
    EXPECT_NEAR(o->drawingBuffer()->x[0], -10, 1e-4) << "the drawing copy follows";
    // The coupling works in one direction only: moving the start leaves the end where it was, so
    // from here on the two lie apart. The checks below build on that state.
    o->movePoint(0, 5, 5, &t);
    EXPECT_EQ(at(*o, 0), QPointF(5, 5));
    EXPECT_EQ(at(*o, 4), QPointF(-10, -20)) << "the first point moves alone";
    o->movePoint(99, 1, 1, &t);  // no contour: nothing moves
    EXPECT_EQ(at(*o, 1), QPointF(100, 0));
    o->translate(10, 1);
    EXPECT_EQ(at(*o, 1), QPointF(110, 1));
    // After the moves, point 4 at x = -10 is the leftmost. The shift by 10 brings it to 0, so the
    // box in the header must be updated together with the points.
    EXPECT_EQ(o->buffer()->header[PXB_HDR_XMIN], -0.0f + 0);
}

TEST(Outline, BezierMoveKeepsOppositeControlInLine)
{
    QZEBffCharTransform t = unitTransform();
    // Each row moves one point of a fresh cubicContour and names which others may change. Any
    // point that is neither aligned nor listed in moved has to stay exactly where it was.
    const struct {
        const char* what;
        int index;
        QPointF to;
        int kindOverride[2];  // index, kind (or -1)
        int aligned;          // index of the point expected on the line, -1 none
        std::vector<int> moved; // other points expected to move
        bool warns;
    } cases[] = {
        {"second control; opposite after the smooth anchor", 2, {70, 60}, {-1, 0}, 4, {}, false},
        {"first control of the first segment: last - 1", 1, {0, 80}, {-1, 0}, 8, {}, false},
        {"anchor is a corner", 7, {180, -30}, {-1, 0}, 5, {}, false},
        {"anchor is the last point: first + 1", 8, {20, -40}, {-1, 0}, 1, {}, false},
        {"corner moves alone", 6, {210, 5}, {-1, 0}, -1, {}, false},
        {"smooth moves its neighbours", 3, {110, 120}, {-1, 0}, -1, {2, 4}, false},
        {"smooth 2 after the start warns", 2, {60, 110}, {2, 15}, -1, {}, true},
        {"smooth last point: last - 1, first + 1 and first", 9, {5, 5}, {9, 15}, -1, {8, 1, 0}, false},
        {"corner last point: first only", 9, {5, 5}, {-1, 0}, -1, {0}, false},
        {"start point warns of an open contour", 0, {3, 3}, {-1, 0}, -1, {}, true},
    };
    for (const auto& c : cases) {
        std::vector<Pt> pts = cubicContour();
        // Turns a single point into another kind before the outline is built, which reaches cases
        // the shared contour lacks, such as a smooth point two places after the start or a smooth
        // end point. An index of -1 leaves the contour as it is.
        if (c.kindOverride[0] >= 0)
            pts[size_t(c.kindOverride[0])].kind = int16_t(c.kindOverride[1]);
        auto o = make<QZEBffBezierOutline>(pts);
        MessageCapture messages;
        // The moved point must reach its target in every row, including those that warn. A warning
        // concerns the neighbours and does not reject the move.
        o->movePoint(c.index, c.to.x(), c.to.y(), &t);
        EXPECT_EQ(at(*o, c.index), c.to) << c.what;
        EXPECT_EQ(messages.posts() > 0, c.warns) << c.what;
        for (int i = 0; i < int(pts.size()); ++i) {
            if (i == c.index)
                continue;
            const QPointF was(pts[size_t(i)].x, pts[size_t(i)].y);
            const bool expectMove = i == c.aligned
                || std::find(c.moved.begin(), c.moved.end(), i) != c.moved.end();
            if (!expectMove) {
                EXPECT_EQ(at(*o, i), was) << c.what << ": point " << i;
                continue;
            }
            // Points listed in moved are merely exempt from the stay-in-place check here. Exact
            // positions for some of them are compared after the loop.
            if (i != c.aligned)
                continue;
            // The aligned control: beyond the anchor, at its former distance.
            const int anchor = c.index == 2 ? 3 : c.index == 1 ? 0 : c.index == 7 ? 6 : 9;
            const QPointF a(pts[size_t(anchor)].x, pts[size_t(anchor)].y);
            const QPointF now = at(*o, i);
            // In the first row control 2 goes to (70,60), which is (-30,-40) from the anchor at
            // (100,100). Control 4 was 50 units from the anchor and must stay so, which puts it at
            // (130,140).
            EXPECT_NEAR(QLineF(a, now).length(), QLineF(a, was).length(), 1e-3) << c.what;
            const QPointF u = c.to - a, v = now - a;
            // A zero cross product means that both controls and the anchor lie on one line, but it
            // would also hold with both controls on the same side. The negative dot product below
            // rules that out; in the first row it is -2500.
            EXPECT_NEAR(u.x() * v.y() - u.y() * v.x(), 0, 1e-2) << c.what << ": collinear";
            EXPECT_LT(u.x() * v.x() + u.y() * v.y(), 0) << c.what << ": opposite side";
        }
        // The smooth point goes from (100,100) to (110,120). Both neighbours take the same shift
        // of (10,20), which keeps them in line with it.
        if (!c.moved.empty() && c.index == 3) {
            EXPECT_EQ(at(*o, 2), QPointF(60, 120));
            EXPECT_EQ(at(*o, 4), QPointF(160, 120));
        }
        if (c.index == 9) {
            EXPECT_EQ(at(*o, 0), QPointF(5, 5)) << c.what;
        }
    }
}

TEST(Outline, BezierMoveOntoAnchorAndLastControl)
{
    QZEBffCharTransform t = unitTransform();
    {
        auto o = make<QZEBffBezierOutline>(cubicContour());
        // With the control on its anchor there is no direction left to align to and no length to
        // divide by. The expected result is that the opposite control collapses onto the anchor
        // too.
        o->movePoint(2, 100, 100, &t);  // onto its anchor
        EXPECT_EQ(at(*o, 4), QPointF(100, 100)) << "the opposite control goes onto the anchor";
    }
    {
        // A control that is its contour's last point.
        auto o = make<QZEBffBezierOutline>({{0, 0, 12}, {100, 0, 13}, {100, 100, 13}, {50, 50, 14}});
        MessageCapture messages;
        // The control has no point after it in its contour that could serve as an anchor. The move
        // itself still happens, with a warning, and the neighbours are left alone.
        o->movePoint(3, 40, 60, &t);
        EXPECT_TRUE(messages.contains("[WARNING] invalid bezier point order in character -1."));
        EXPECT_EQ(at(*o, 3), QPointF(40, 60));
        EXPECT_EQ(at(*o, 1), QPointF(100, 0));
    }
}

TEST(Outline, CloneKeepsPointsMetricsAndCutSelection)
{
    const std::vector<Pt> quad = {{0, 0, 12}, {100, 0, 13}, {200, 100, 14}, {100, 200, 13}, {0, 0, 13}};
    std::vector<std::unique_ptr<QZEBffOutline>> sources;
    // One source has a known em and a conversion to cubic, the other an unknown em and no separate
    // drawing copy, so clone is tried for both classes and both em cases.
    sources.push_back(make<QZEBffQSplineOutline>(quad, 2048));
    sources.push_back(make<QZEBffBezierOutline>(cubicContour(), 0));
    for (auto& source : sources) {
        // Set to something other than the default, so that the -1 expected from the copy shows
        // that a clone does not take over the character number.
        source->buffer()->char_number = 42;
        QZEBOutlineSelection s({{1u, 3u}}, OutlineSelectContours);
        source->setSelection(s);
        // clone returns a raw pointer that the caller owns, so it is wrapped at once.
        std::unique_ptr<QZEBffOutline> copy(source->clone());
        EXPECT_EQ(copy->outlineType(), source->outlineType());
        EXPECT_EQ(copy->pointCount(), source->pointCount());
        for (int i = 0; i < copy->pointCount(); ++i)
            EXPECT_EQ(at(*copy, i), at(*source, i));
        EXPECT_EQ(copy->charNumber(), -1);
        EXPECT_EQ(copy->buffer()->advance_width, 500);
        EXPECT_EQ(copy->buffer()->left_side_bearing, 20);
        EXPECT_EQ(copy->currentSelection().mode, OutlineSelectContours);
        EXPECT_EQ(copy->currentSelection().ranges(), s.ranges());
        ASSERT_NE(copy->drawingBuffer(), nullptr);
    }
    EXPECT_EQ(pxb_units_per_em(sources[0]->buffer(), 0), 2048);
    std::unique_ptr<QZEBffOutline> cubicCopy(sources[1]->clone());
    EXPECT_EQ(pxb_units_per_em(cubicCopy->buffer(), 0), 15000) << "an unknown em becomes 15000 in a clone";
}

TEST(Outline, SetSelectionClipsToPoints)
{
    auto o = make<QZEBffBezierOutline>(cubicContour());
    // The ten points allow indices up to 9. The first range fits, the second is cut from 8..20 to
    // 8..9, and the third starts past the end and vanishes.
    o->setSelection(QZEBOutlineSelection({{2u, 4u}, {8u, 20u}, {30u, 40u}}, OutlineSelectCharacter));
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{2u, 4u}, {8u, 9u}};
    EXPECT_EQ(o->currentSelection().ranges(), expected);
    EXPECT_EQ(o->currentSelection().mode, OutlineSelectCharacter);

    auto empty = make<QZEBffBezierOutline>({});
    // Without points no range can survive, but the mode is still taken over, so it does not depend
    // on the selection having content.
    empty->setSelection(QZEBOutlineSelection({{0u, 3u}}, OutlineSelectContourGroups));
    EXPECT_TRUE(empty->currentSelection().isEmpty());
    EXPECT_EQ(empty->currentSelection().mode, OutlineSelectContourGroups);
}

TEST(OutlineSelection, ComplementAndIntersection)
{
    using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;
    // Ranges include both ends and cover the whole 32-bit span, so the complement of nothing is a
    // single range up to 0xffffffff.
    EXPECT_EQ(QZEBOutlineSelection::complement(QZEBOutlineSelection()).ranges(), (Ranges{{0u, 0xffffffffu}}));
    // The range reaches the largest value, where stepping to the next index would wrap to 0. The
    // complement must therefore end at 4 and add no range after it. The mode is not carried over
    // either: it comes back as points although the input had contours.
    QZEBOutlineSelection tail({{5u, 0xffffffffu}}, OutlineSelectContours);
    const QZEBOutlineSelection c = QZEBOutlineSelection::complement(tail);
    EXPECT_EQ(c.ranges(), (Ranges{{0u, 4u}}));
    EXPECT_EQ(c.mode, OutlineSelectPoints);

    QZEBOutlineSelection a({{0u, 10u}, {20u, 30u}}, OutlineSelectContours);
    // The second operand is a plain selection without a mode, so the result takes its mode from
    // the first. The range 20..30 meets both 5..25 and 29..40 and is therefore split in two in the
    // result.
    zebselection<unsigned long> b(Ranges{{5u, 25u}, {29u, 40u}});
    const QZEBOutlineSelection both = QZEBOutlineSelection::intersection(a, b);
    EXPECT_EQ(both.ranges(), (Ranges{{5u, 10u}, {20u, 25u}, {29u, 30u}}));
    EXPECT_EQ(both.mode, OutlineSelectContours);
}

TEST(Outline, SordanCloneAndPointMarks)
{
    // A Sordan square with curve points: corners at the corners, a curve
    // point on one side.
    const std::vector<Pt> pts = {{0, 0, 12},   {1000, 0, 13}, {1200, 500, 14},
                                 {1000, 1000, 13}, {0, 1000, 13}, {0, 0, 13}};
    auto source = make<QZEBffSordanOutline>(pts, 15000);
    // The checks that follow run on the clone, so they also show that it has its own usable
    // drawing copy and point information.
    std::unique_ptr<QZEBffOutline> o(source->clone());
    EXPECT_EQ(o->outlineType(), 3);
    EXPECT_STREQ(o->typeName(), "SordanOutline");
    ASSERT_NE(o->drawingBuffer(), nullptr);
    EXPECT_EQ(pxb_outline_kind(o->drawingBuffer()), PXB_OUTLINE_CUBIC);
    EXPECT_EQ(int(o->pointInfos().size()), 6);
    EXPECT_EQ(o->pointInfos()[2].orientation, 0);

    // Marks are drawn in the style's point colours.
    QImage image(400, 400, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QZEBffCharTransform t;
    // With these values x = 1200 maps to 100 + 200 * 1200 / 1500 = 260 and y = 1000 to about 167,
    // so the whole outline falls inside the image. The negative sy turns the upward font axis into
    // the downward image axis.
    t.sx = 200;
    t.sy = -200;
    t.tx = 100;
    t.ty = 300;
    t.ux = t.uy = 1500;
    t.painter = &painter;
    t.updateSigns();
    t.calibrate();
    // calibrate computes a mark size of its own, so the fixed size has to be set after it or it
    // would be overwritten.
    t.markSize = 3;
    QZEBffCharStyle style;
    style.colours[ColourPointStart] = QColor(0, 0, 255);
    style.colours[ColourPointAnchor] = QColor(0, 255, 0);
    painter.setPen(QPen(Qt::black, 1));
    drawOutlineMarks(&painter, *o, t, style);
    painter.end();
    int blue = 0, green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Just pixels of the pure colour are counted, so the two sums cannot pick up the black
            // pen, the white ground or a blend of them.
            const QRgb p = image.pixel(x, y);
            blue += p == qRgb(0, 0, 255);
            green += p == qRgb(0, 255, 0);
        }
    EXPECT_GT(blue, 0);
    EXPECT_GT(green, 0);
}

TEST(PointMark, SideFollowsOrientationAndAxes)
{
    // The staff of a start mark stands on the side given by orientation and
    // the axis signs; returns where its ink lies relative to the point.
    auto inkAboveBelow = [](float orientation, double sy) {
        QImage image(100, 100, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QZEBffCharTransform t;
        t.sx = 100;
        t.sy = sy;
        t.tx = 50;
        t.ty = 50;
        t.updateSigns();
        QZEBffCharStyle style;
        style.colours[ColourPointStart] = Qt::black;
        PointMarkContext context{&painter, &t, &style, 2};
        // A point at the origin, contour running along +x.
        drawPointMark(&context, 0, 0, PXB_KIND_START, 0, 0, 1, 0, 1, 0, orientation);
        painter.end();
        int above = 0, below = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    (y < 50 ? above : below)++;
        return std::make_pair(above, below);
    };
    const auto plus = inkAboveBelow(1, -100);
    const auto minus = inkAboveBelow(-1, -100);
    const auto flipped = inkAboveBelow(1, 100);
    // The inequality of the two tests works as an exclusive or: ink must be on exactly one side,
    // since ink on both or on neither would make the comparisons below meaningless.
    EXPECT_TRUE((plus.first > 0) != (plus.second > 0));
    EXPECT_EQ(plus.first > 0, minus.second > 0) << "orientation -1 puts the mark on the other side";
    EXPECT_EQ(plus.first > 0, flipped.second > 0) << "a flipped axis swaps the sides";

    // Nothing without a painter or with no mark size.
    QZEBffCharTransform t;
    QZEBffCharStyle style;
    PointMarkContext none{nullptr, &t, &style, 2};
    EXPECT_EQ(drawPointMark(&none, 0, 0, PXB_KIND_START, 0, 0, 1, 0, 1, 0, 1), 0);
}
