/*
 * Checks contour edits, point edits and point moves on small outlines built in memory, where the
 * result can be worked out by hand. A test draws or loads a buffer, sets the outline kind and a
 * selection where the operation needs them, calls the operation, then reads the point arrays back.
 * In those arrays kind 12 starts a contour, 13 is a corner or line end, 14 a control and 15 a
 * smooth point, and a closed contour ends with a copy of its start. That copy is why a square
 * counts 5 points. Return value 0 covers calls that had nothing to do as well as real edits.
 */
#include "outline/pxb_edit.h"
#include "outline/pxb_move.h"

#include "outline_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The left edges lie at 10, 300 and 500, so a test can tell from one x value which contour
// survived or was copied. The metrics give an advance width of 600 and a left side bearing of 10,
// equal to the first square's left edge.
Buffer threeSquares()
{
    Buffer b = newBuffer();
    pxb_begin(b.get());
    drawSquare(b.get(), 10, 0, 100);
    drawSquare(b.get(), 300, 0, 50);
    drawSquare(b.get(), 500, 0, 20);
    pxb_end(b.get());
    pxb_set_metrics(b.get(), 5, 600, 10);
    return b;
}

} // namespace

TEST(ContourEditing, RemoveSelectedContoursMovesTheBearing)
{
    Buffer b = threeSquares();
    EXPECT_EQ(pxb_remove_selected_contours(b.get()), 0) << "no contour selection: nothing";
    EXPECT_EQ(pxb_contour_count(b.get()), 3);
    const int32_t flags[3] = {1, 0, 1};
    pxb_set_selection(b.get(), flags, PXB_SELECT_CONTOURS);
    ASSERT_EQ(pxb_remove_selected_contours(b.get()), 0);
    EXPECT_EQ(pxb_contour_count(b.get()), 1);
    EXPECT_EQ(b->point_count, 5);
    EXPECT_EQ(b->x[0], 300);
    EXPECT_EQ(b->left_side_bearing, 300) << "10 + (300 - 10)";
    EXPECT_EQ(b->advance_width, 600);
    // The flags are compacted along with the contours: slot 0 held 1 for the removed first square
    // and now holds the 0 of the surviving middle one.
    EXPECT_EQ(b->selection[0], 0);
}

TEST(ContourEditing, AppendSelectedContours)
{
    Buffer src = threeSquares();
    Buffer dst = squareBuffer(1000, 0, 10);
    // Contour mode with no flag set is a successful call that copies nothing. The destination
    // still switches to contour mode, but gets no selection array, so readers must expect a null
    // pointer there.
    const int32_t none[3] = {0, 0, 0};
    pxb_set_selection(src.get(), none, PXB_SELECT_CONTOURS);
    EXPECT_EQ(pxb_append_selected_contours(dst.get(), src.get()), 0);
    EXPECT_EQ(dst->selection, nullptr);
    EXPECT_EQ(pxb_selection_mode(dst.get()), PXB_SELECT_CONTOURS);
    EXPECT_EQ(pxb_contour_count(dst.get()), 1);

    const int32_t flags[3] = {0, 1, 1};
    pxb_set_selection(src.get(), flags, PXB_SELECT_CONTOURS);
    ASSERT_EQ(pxb_append_selected_contours(dst.get(), src.get()), 0);
    EXPECT_EQ(pxb_contour_count(dst.get()), 3);
    // The destination's own square fills points 0 to 4, so index 5 is the first appended point,
    // the left edge of the source's second square.
    EXPECT_EQ(dst->x[5], 300);
    EXPECT_EQ((std::vector<int32_t>(dst->selection, dst->selection + 3)), (std::vector<int32_t>{0, 1, 1}));
    // Source and destination must be different buffers; both append calls refuse to work on one
    // buffer in both roles.
    EXPECT_EQ(pxb_append_selected_contours(src.get(), src.get()), PXB_ERR_NOT_AVAILABLE);
    EXPECT_EQ(pxb_append_contour(src.get(), src.get(), 0, 0), PXB_ERR_NOT_AVAILABLE);
}

TEST(ContourEditing, SenseOfRotation)
{
    Buffer b = newBuffer();
    pxb_begin(b.get());
    drawSquare(b.get(), 0, 0, 100);       // outer, ccw
    drawSquare(b.get(), 10, 10, 20);      // hole, ccw
    pxb_end(b.get());
    const int32_t both[2] = {1, 1};
    pxb_set_selection(b.get(), both, PXB_SELECT_CONTOURS);
    // Reads each contour's direction, 1 for counter-clockwise and -1 for clockwise. Starting v at
    // 0 keeps a value that was not written from passing as either.
    auto dirs = [&] {
        std::vector<int> d;
        for (int c = 0; c < 2; ++c) {
            int v = 0;
            pxb_contour_info(b.get(), c, false, &v, nullptr, nullptr, nullptr, nullptr);
            d.push_back(v);
        }
        return d;
    };
    std::vector<float> x0(b->x, b->x + b->point_count);
    ASSERT_EQ(pxb_sense_of_rotation(b.get(), ROTATION_REVERSE), 0);
    EXPECT_EQ(dirs(), (std::vector<int>{-1, -1}));
    // Reversing must not carry the start kind to the other end: the first point still has kind 12.
    EXPECT_EQ(b->kinds[0], 12);
    ASSERT_EQ(pxb_sense_of_rotation(b.get(), ROTATION_REVERSE), 0);
    // Two reversals give back the exact x sequence, so the start point stays the same as well as
    // the direction. Both squares are counter-clockwise again for the next step.
    EXPECT_EQ(std::vector<float>(b->x, b->x + b->point_count), x0);
    pxb_set_outline_kind(b.get(), PXB_OUTLINE_CUBIC);
    ASSERT_EQ(pxb_sense_of_rotation(b.get(), ROTATION_BY_KIND), 0);
    // Cubic outlines want the outer contour counter-clockwise and the hole clockwise, so only the
    // hole turns here. Quadratic outlines want the opposite, so the next call turns both.
    EXPECT_EQ(dirs(), (std::vector<int>{1, -1}));
    pxb_set_outline_kind(b.get(), PXB_OUTLINE_QUADRATIC);
    ASSERT_EQ(pxb_sense_of_rotation(b.get(), ROTATION_BY_KIND), 0);
    EXPECT_EQ(dirs(), (std::vector<int>{-1, 1}));
    // An unknown mode yields 1 and leaves the directions alone.
    EXPECT_EQ(pxb_sense_of_rotation(b.get(), 6), 1);
    EXPECT_EQ(dirs(), (std::vector<int>{-1, 1}));
}

TEST(PointEditing, LabelChangesOnACubicOutline)
{
    // Corner between a line (from the start) and a curve.
    Buffer b = newBuffer();
    // No line back to the start is drawn here; pxb_end adds it, which is where point 5 in the list
    // below comes from.
    pxb_begin(b.get());
    pxb_move_to(b.get(), 0, 0);
    pxb_line_to(b.get(), 100, 0);
    pxb_curve_to(b.get(), 100, 50, 50, 100, 0, 100);
    pxb_end(b.get());
    pxb_set_outline_kind(b.get(), PXB_OUTLINE_CUBIC);
    // 0:(0,0)12 1:(100,0)13 2:(100,50)14 3:(50,100)14 4:(0,100)13 5:(0,0)13
    ASSERT_EQ(pxb_change_point_label(b.get(), 101, 1), 0);
    EXPECT_EQ(b->kinds[1], 15);
    // The click at (101, 1) picks point 1 at (100, 0). Its control was 50 above it and keeps that
    // distance while turning to the line's direction (1, 0), so it lands at (150, 0).
    EXPECT_NEAR(b->x[2], 150, 1e-3) << "the control turns onto the line's direction";
    EXPECT_NEAR(b->y[2], 0, 1e-3);
    ASSERT_EQ(pxb_change_point_label(b.get(), 101, 1), 0);
    EXPECT_EQ(b->kinds[1], 13) << "smooth back to corner, nothing moves";
    EXPECT_NEAR(b->x[2], 150, 1e-3);
    // The control now sits at (150, 0), so this click picks point 2.
    ASSERT_EQ(pxb_change_point_label(b.get(), 149, 1), 0);
    EXPECT_EQ(b->kinds[2], 14) << "a control keeps its label";
    ASSERT_EQ(pxb_change_point_label(b.get(), -1, 1), 0);
    EXPECT_EQ(b->kinds[0], 12) << "between two lines nothing changes";
    // A position far away from the outline gives 1 instead of changing the nearest point.
    EXPECT_EQ(pxb_change_point_label(b.get(), 40000, 40000), 1);
}

TEST(PointEditing, InsertOnCubicCurveKeepsTheShape)
{
    Buffer b = circleBuffer(100);
    float before[2];
    {
        double t = 0.5, s = 0.5;
        // Evaluates the first quarter arc at t = 0.5 from its four points, independently of the
        // library. On a circle of radius 100 this is about (70.7, 70.7); the click below is placed
        // one unit off in x and y, so the insertion has to project it back.
        before[0] = float(s * s * s * b->x[0] + 3 * s * s * t * b->x[1] + 3 * s * t * t * b->x[2] + t * t * t * b->x[3]);
        before[1] = float(s * s * s * b->y[0] + 3 * s * s * t * b->y[1] + 3 * s * t * t * b->y[2] + t * t * t * b->y[3]);
    }
    ASSERT_EQ(pxb_insert_point(b.get(), before[0] + 1, before[1] + 1), 0);
    // Splitting one cubic replaces its two controls by four and adds a point between them: 13 + 3
    // = 16. The new point follows the start and two controls, hence index 3, and is smooth.
    EXPECT_EQ(b->point_count, 16);
    EXPECT_EQ(b->kinds[3], 15);
    EXPECT_NEAR(b->x[3], before[0], 0.05);
    EXPECT_NEAR(b->y[3], before[1], 0.05);

    Buffer sq = squareBuffer();
    pxb_set_outline_kind(sq.get(), PXB_OUTLINE_CUBIC);
    // The click is 3 above the bottom edge; the inserted point is its foot (50, 0), not the click
    // itself.
    ASSERT_EQ(pxb_insert_point(sq.get(), 50, 3), 0);
    EXPECT_EQ(sq->point_count, 6);
    EXPECT_EQ(sq->x[1], 50);
    EXPECT_EQ(sq->y[1], 0);
    ASSERT_EQ(pxb_insert_point(sq.get(), -50, -3), 0);
    EXPECT_EQ(sq->point_count, 6) << "foot beyond the line";
}

TEST(PointEditing, QuadraticLineBecomesCurveAndBack)
{
    Buffer b = squareBuffer();
    pxb_set_outline_kind(b.get(), PXB_OUTLINE_QUADRATIC);
    // The click is near the middle of the bottom line, away from both ends, so it acts on the
    // line: a control goes in at its midpoint. The same click then hits that control and takes it
    // out again.
    ASSERT_EQ(pxb_change_point_label(b.get(), 50, 1), 0);
    EXPECT_EQ(kindsOf(b.get()), (std::vector<int16_t>{12, 14, 13, 13, 13, 13}));
    EXPECT_NEAR(b->x[1], 50, 1e-3);
    ASSERT_EQ(pxb_change_point_label(b.get(), 50, 1), 0);
    EXPECT_EQ(kindsOf(b.get()), (std::vector<int16_t>{12, 13, 13, 13, 13}));
}

// The area a quadratic outline fills as a font draws it: each contour's
// start with the kind of its closing copy, the on-curve point between two
// consecutive controls implied.
double drawnQuadraticArea(const PXB_BUFFER* b)
{
    // Sums the cross products along the contour, which gives twice the signed area:
    // counter-clockwise contours count positive, clockwise ones negative.
    double twice = 0;
    for (int f = 0; f < b->point_count;) {
        int l = f + 1;
        while (l < b->point_count && b->kinds[l] != 12)
            ++l;
        std::vector<std::pair<double, double>> p;
        std::vector<bool> off;
        // l is one past the contour, so stopping before l - 1 leaves out the closing copy;
        // otherwise the start would enter the ring twice.
        for (int i = f; i < l - 1; ++i) {
            p.push_back({b->x[i], b->y[i]});
            off.push_back(i == f ? b->kinds[l - 1] == 14 : b->kinds[i] == 14);
        }
        const size_t n = p.size();
        auto cross = [](std::pair<double, double> a, std::pair<double, double> c) {
            return a.first * c.second - a.second * c.first;
        };
        auto mid = [](std::pair<double, double> a, std::pair<double, double> c) {
            return std::pair{(a.first + c.first) / 2, (a.second + c.second) / 2};
        };
        // The on-curve point ahead of each step, from which it starts.
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n, h = (i + n - 1) % n;
            if (off[i]) {
                const auto from = off[h] ? mid(p[h], p[i]) : p[h];
                const auto to = off[j] ? mid(p[i], p[j]) : p[j];
                // Exact integral for one quadratic piece with end points from and to and control
                // p[i]. For (1,0), (1,1), (0,1) it adds (2 + 2 + 1) / 3 = 5/3, an area of 5/6.
                twice += (2 * cross(from, p[i]) + 2 * cross(p[i], to) + cross(from, to)) / 3;
            } else if (!off[j]) {
                twice += cross(p[i], p[j]);
            }
        }
        f = l;
    }
    return twice / 2;
}

// A TrueType contour that starts on an off-curve point, as the glyph
// editor loads it (start kind on the control, its closing copy a control;
// the implied points explicit): inserting a point on a curve read the
// start as an on-curve corner, and the whole glyph came back with a square
// corner there. The inserted point lies on the curve, and the glyph fills
// what it filled.
TEST(PointEditing, InsertOnAQuadraticContourStartingOffTheCurve)
{
    Buffer b = newBuffer();
    const int16_t k[9] = {12, 13, 14, 13, 14, 13, 14, 13, 14};
    const float x[9] = {50, 250, 450, 450, 450, 250, 50, 50, 50}, y[9] = {530, 530, 530, 260, -10, -10, -10, 260, 530};
    pxb_set_points(b.get(), 9, k, x, y);
    pxb_set_outline_kind(b.get(), PXB_OUTLINE_QUADRATIC);
    // Four curves around a 400 by 540 box enclose 180000: 108000 for the diamond of on-curve
    // points plus 4 * 18000 for the bulges. The contour runs clockwise, so the value is negative.
    const double area = drawnQuadraticArea(b.get());
    // On the curve from (250, 530) round (450, 530) to (450, 260).
    ASSERT_EQ(pxb_insert_point(b.get(), 401, 462), 0);
    EXPECT_GT(b->point_count, 9);
    EXPECT_NEAR(drawnQuadraticArea(b.get()), area, 1.0);
    // An on-curve point where the curve runs, at the foot of the click.
    int onTheCurve = 0;
    for (int i = 0; i < b->point_count; ++i) {
        // Skips controls and points away from the click, so that the old on-curve points are not
        // counted.
        if (b->kinds[i] == 14 || std::hypot(b->x[i] - 401, b->y[i] - 462) > 1.5)
            continue;
        double nearest = 1e9;
        for (int s = 0; s <= 1000; ++s) {
            const double t = s / 1000.0, u = 1 - t;
            nearest = std::min(nearest, std::hypot(u * u * 250 + 2 * u * t * 450 + t * t * 450 - b->x[i],
                                                   u * u * 530 + 2 * u * t * 530 + t * t * 260 - b->y[i]));
        }
        // Samples lie about 0.34 apart in this part of the curve, so a point on it is at most
        // about 0.17 from one; 0.2 allows for that and little more.
        onTheCurve += nearest < 0.2;
    }
    EXPECT_EQ(onTheCurve, 1);
}

TEST(PointEditing, RemoveSelectedPoints)
{
    // Removing a control removes its partner: the curve becomes a line.
    Buffer c = circleBuffer(100);
    std::vector<int32_t> flags(13, 0);
    flags[1] = 1;
    pxb_set_selection(c.get(), flags.data(), PXB_SELECT_POINTS);
    ASSERT_EQ(pxb_remove_selected_points(c.get()), 0);
    // Controls 1 and 2 both go, 13 - 2 = 11, and the old point 3 moves to index 1 as a line end.
    EXPECT_EQ(c->point_count, 11);
    EXPECT_EQ(c->kinds[1], 13);
    EXPECT_EQ(c->selection[0], 0);

    // A point between two curves: one curve through the outer controls.
    Buffer d = circleBuffer(100);
    std::fill(flags.begin(), flags.end(), 0);
    flags[3] = 1;
    pxb_set_selection(d.get(), flags.data(), PXB_SELECT_POINTS);
    ASSERT_EQ(pxb_remove_selected_points(d.get()), 0);
    // Point 3 takes its neighbouring controls 2 and 4 with it, 13 - 3 = 10; controls 1 and 5 now
    // shape a single curve from point 0 to point 6.
    EXPECT_EQ(d->point_count, 10);

    // Start and closing point of a closed contour: starts at a corner.
    Buffer e = newBuffer();
    pxb_begin(e.get());
    pxb_move_to(e.get(), 0, 0);
    pxb_line_to(e.get(), 100, 0);
    pxb_line_to(e.get(), 100, 100);
    pxb_line_to(e.get(), 0, 100);
    pxb_end(e.get());
    pxb_set_outline_kind(e.get(), PXB_OUTLINE_CUBIC);
    const int32_t ends[5] = {1, 0, 0, 0, 1};
    pxb_set_selection(e.get(), ends, PXB_SELECT_POINTS);
    ASSERT_EQ(pxb_remove_selected_points(e.get()), 0);
    // Two of five points go and a new closing copy is added, leaving three corners plus the copy.
    // The former second point has to take over the start kind.
    EXPECT_EQ(e->point_count, 4);
    EXPECT_EQ(e->kinds[0], 12);
    EXPECT_EQ(e->x[0], e->x[3]);
    EXPECT_EQ(e->y[0], e->y[3]);

    // Quadratic: a selected point in a two-point contour removes it; no
    // on-curve point left removes the contour.
    Buffer q = squareBuffer();
    pxb_set_outline_kind(q.get(), PXB_OUTLINE_QUADRATIC);
    const int32_t qf[5] = {0, 1, 1, 1, 0};
    pxb_set_selection(q.get(), qf, PXB_SELECT_POINTS);
    ASSERT_EQ(pxb_remove_selected_points(q.get()), 0);
    EXPECT_EQ(q->point_count, 0);

    // No selection array: nothing is selected.
    Buffer n = squareBuffer();
    pxb_set_outline_kind(n.get(), PXB_OUTLINE_CUBIC);
    pxb_set_selection_mode(n.get(), PXB_SELECT_POINTS);
    EXPECT_EQ(pxb_remove_selected_points(n.get()), 0);
    EXPECT_EQ(n->point_count, 5);
}

TEST(MovingPoints, PlainMoves)
{
    Buffer q = squareBuffer();
    pxb_set_outline_kind(q.get(), PXB_OUTLINE_QUADRATIC);
    const int32_t one[5] = {0, 1, 0, 0, 0};
    pxb_set_selection(q.get(), one, PXB_SELECT_POINTS);
    ASSERT_EQ(pxb_shift_selected_points(q.get(), 5, 7), 0);
    EXPECT_EQ(q->x[1], 105);
    EXPECT_EQ(q->y[1], 7);
    // The neighbour stays put: a plain move shifts selected points only.
    EXPECT_EQ(q->x[2], 100);

    // A start point drags its closing point along: the contour stays closed.
    Buffer c = squareBuffer();
    pxb_set_outline_kind(c.get(), PXB_OUTLINE_CUBIC);
    const int32_t start[5] = {1, 0, 0, 0, 0};
    pxb_set_selection(c.get(), start, PXB_SELECT_POINTS);
    ASSERT_EQ(pxb_shift_selected_points(c.get(), -5, -5), 0);
    EXPECT_EQ(c->x[0], -5);
    EXPECT_EQ(c->x[4], -5);
    EXPECT_EQ(c->y[4], -5);

    Buffer s = squareBuffer();
    pxb_set_outline_kind(s.get(), PXB_OUTLINE_SORDAN);
    pxb_set_selection(s.get(), start, PXB_SELECT_POINTS);
    // Sordan outlines refuse the plain move even for a single point, returning 1 with the
    // coordinates untouched.
    EXPECT_EQ(pxb_shift_selected_points(s.get(), 1, 1), 1);
    EXPECT_EQ(s->x[0], 0);
    const int32_t two[5] = {1, 1, 0, 0, 0};
    pxb_set_selection(s.get(), two, PXB_SELECT_POINTS);
    EXPECT_EQ(pxb_shift_selected_points_smooth(s.get(), 1, 1), 1) << "several points of a Sordan outline";
    EXPECT_EQ(s->x[1], 100);
}

TEST(MovingPoints, SmoothMoveAnchorsAtTheNextExtreme)
{
    Buffer b = circleBuffer(100);
    // Point 3 is the top (0, 100); its runs reach the extremes left and right.
    const int32_t flags[13] = {0, 0, 0, 1};
    pxb_set_selection(b.get(), flags, PXB_SELECT_POINTS);
    ASSERT_EQ(pxb_shift_selected_points_smooth(b.get(), 0, 20), 0);
    // The selected point takes the full shift, 100 + 20, while points 0 and 6 hold the ends of the
    // reshaped runs.
    EXPECT_EQ(b->y[3], 120);
    EXPECT_EQ(b->x[0], 100) << "the anchors stay";
    EXPECT_EQ(b->y[6], 0);
}

TEST(MovingPoints, StepIndex)
{
    // Indices count from 1, and 1 and 10 stand for the same place on a closed contour. Stepping
    // back from 2 therefore gives 10 rather than 1, back from 1 gives 9, and forward from 10 gives
    // 2, so a walk never stops twice at the join.
    int f = 1, l = 10, r, d = -1, i = 2;
    stepind_(&f, &l, &d, &i, &r);
    EXPECT_EQ(r, 10);
    i = 1;
    stepind_(&f, &l, &d, &i, &r);
    EXPECT_EQ(r, 9);
    d = 1;
    i = 10;
    stepind_(&f, &l, &d, &i, &r);
    EXPECT_EQ(r, 2);
}
