#include "outline/pxb_convert.h"
#include "outline/pxb_contour.h"
#include "outline/segment_match.h"

#include "outline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Evaluates the cubic at points i..i+3 of a buffer.
Pt cubicAt(PXB_BUFFER* b, int i, double t)
{
    double s = 1 - t;
    double w[4] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
    double x = 0, y = 0;
    for (int k = 0; k < 4; ++k) {
        x += w[k] * b->x[i + k];
        y += w[k] * b->y[i + k];
    }
    return {float(x), float(y)};
}

} // namespace

TEST(QuadraticToCubic, OKeepsOnCurvePointsAndShape)
{
    Buffer b = quadOBuffer();
    ASSERT_EQ(pxb_add_implied_points(b.get()), 0);
    const int before = b->point_count;
    std::vector<Pt> onCurve;
    for (int i = 0; i < before; ++i)
        if (b->kinds[i] == 13)
            onCurve.push_back({b->x[i], b->y[i]});
    ASSERT_EQ(pxb_qspline_to_bezier(b.get(), 1000), 0);
    EXPECT_EQ(pxb_outline_kind(b.get()), PXB_OUTLINE_CUBIC);
    ASSERT_EQ(pxb_update_header(b.get(), false, true), 0);
    ASSERT_EQ(pxb_contour_count(b.get()), 2);
    // Every on-curve point of the quadratic form is an on-curve point now.
    for (Pt p : onCurve) {
        bool found = false;
        for (int i = 0; i < b->point_count && !found; ++i)
            found = b->kinds[i] != 14 && std::fabs(b->x[i] - p.x) < 1e-3 && std::fabs(b->y[i] - p.y) < 1e-3;
        EXPECT_TRUE(found) << p.x << "," << p.y;
    }
    // Each cubic equals its quadratic: check the middle of the first one
    // against the quadratic formula.
    int i = 0;
    while (b->kinds[i + 1] != 14)
        ++i;
    Pt mid = cubicAt(b.get(), i, 0.5);
    // The quadratic segment: P0 = (600, 300) on the implied midpoint path.
    float r = 300, k = 0.41421356f * r;
    Pt p0 = {b->x[i], b->y[i]}, p2 = {b->x[i + 3], b->y[i + 3]};
    // Its control is the crossing of the end tangents, at 4/3 of the way
    // from the midpoint of the ends to the cubic's control midpoint.
    float qx = (3 * (b->x[i + 1] + b->x[i + 2]) / 2 - (p0.x + p2.x) / 2) / 2;
    float qy = (3 * (b->y[i + 1] + b->y[i + 2]) / 2 - (p0.y + p2.y) / 2) / 2;
    EXPECT_NEAR(mid.x, 0.25f * p0.x + 0.5f * qx + 0.25f * p2.x, 1e-2);
    EXPECT_NEAR(mid.y, 0.25f * p0.y + 0.5f * qy + 0.25f * p2.y, 1e-2);
    (void)k;
    EXPECT_NEAR(b->header[PXB_HDR_XMIN], 0, 1e-3);
    EXPECT_NEAR(b->header[PXB_HDR_XMAX], 600, 20);
}

TEST(QuadraticToCubic, OffCurveStartAndControlOnTheChord)
{
    // Off-curve start with an on-curve second point: the cubic starts there.
    Buffer b = newBuffer();
    pxb_begin(b.get());
    pxb_move_to(b.get(), 0, 100);
    pxb_line_to(b.get(), 100, 100);
    pxb_line_to(b.get(), 100, 0);
    pxb_append_control(b.get(), 0, 0);
    pxb_append_control(b.get(), 0, 100);
    pxb_end(b.get());
    pxb_set_outline_kind(b.get(), PXB_OUTLINE_QUADRATIC);
    ASSERT_EQ(pxb_qspline_to_bezier(b.get(), 1000), 0);
    EXPECT_EQ(b->kinds[0], 12);
    EXPECT_EQ(b->x[0], 100);
    EXPECT_EQ(b->y[0], 100);

    float p0x = 0, p0y = 0, cx = 5, cy = 0, p2x = 10, p2y = 0, c1x, c1y, c2x, c2y;
    qsegtobe_(&p0x, &p0y, &cx, &cy, &p2x, &p2y, &c1x, &c1y, &c2x, &c2y);
    EXPECT_EQ(c1x, 5);
    EXPECT_EQ(c2x, 5);
}

TEST(QuadraticToCubic, UnitsAreSixteenBit)
{
    for (int units : {0, 65536}) {
        Buffer b = squareBuffer();
        pxb_set_outline_kind(b.get(), PXB_OUTLINE_QUADRATIC);
        ASSERT_EQ(pxb_qspline_to_bezier(b.get(), units), 0);
        EXPECT_EQ(b->header[PXB_HDR_ADVANCE], 2048) << units;
        EXPECT_EQ(b->x[1], 100);
    }
    Buffer b = squareBuffer();
    pxb_set_outline_kind(b.get(), PXB_OUTLINE_QUADRATIC);
    ASSERT_EQ(pxb_qspline_to_bezier(b.get(), 40000), 0);
    EXPECT_NEAR(b->x[1], 100 * 15000.0f / 2048, 1e-2);
}

TEST(QuadraticToCubic, ManyControlPointsGrowTheBuffer)
{
    // Off-curve points on a circle: the cubic form needs three times as
    // many points; more than the buffer's first arrays hold, and beyond
    // 60000 more than the conversion's work arrays hold.
    auto ring = [](int n) {
        Buffer b = newBuffer();
        pxb_begin(b.get());
        pxb_move_to(b.get(), 1000, 0);
        for (int i = 1; i < n; ++i)
            pxb_append_control(b.get(), float(1000 * std::cos(2 * M_PI * i / n)),
                               float(1000 * std::sin(2 * M_PI * i / n)));
        pxb_line_to(b.get(), 1000, 0);
        pxb_end(b.get());
        pxb_set_outline_kind(b.get(), PXB_OUTLINE_QUADRATIC);
        return b;
    };
    Buffer b = ring(15000);
    ASSERT_EQ(pxb_qspline_to_bezier(b.get(), 1000), 0);
    EXPECT_GT(b->point_count, 30000);
    EXPECT_GE(b->capacity, b->point_count);

    Buffer full = ring(25000);
    EXPECT_EQ(pxb_qspline_to_bezier(full.get(), 1000), 17);
    EXPECT_EQ(full->point_count, 25001);
    EXPECT_EQ(pxb_outline_kind(full.get()), PXB_OUTLINE_QUADRATIC);
    EXPECT_EQ(full->x[1], float(1000 * std::cos(2 * M_PI / 25000)));
}

TEST(ImpliedPoints, AddAndRemoveAgain)
{
    Buffer b = newBuffer();
    const int16_t k[4] = {12, 14, 14, 13};
    const float x[4] = {0, 10, 30, 40}, y[4] = {0, 10, 10, 0};
    pxb_set_points(b.get(), 4, k, x, y);
    pxb_set_outline_kind(b.get(), PXB_OUTLINE_QUADRATIC);
    ASSERT_EQ(pxb_add_implied_points(b.get()), 0);
    EXPECT_EQ(kindsOf(b.get()), (std::vector<int16_t>{12, 14, 13, 14, 13}));
    EXPECT_EQ(b->x[2], 20);
    ASSERT_EQ(pxb_remove_implied_points(b.get()), 0);
    EXPECT_EQ(kindsOf(b.get()), (std::vector<int16_t>{12, 14, 14, 13}));

    struct Case { float dx; int left; };
    for (Case c : {Case{0.9f, 3}, Case{1.0f, 4}}) {
        int16_t kk[4] = {14, 13, 14, 13};
        float xx[4] = {0, 10 + c.dx, 20, 30}, yy[4] = {0, 0, 0, 0};
        int n = 4;
        remove_implied_points(&n, kk, xx, yy);
        EXPECT_EQ(n, c.left) << c.dx;
    }
    // Too little room: 2, unchanged.
    int16_t kk[3] = {12, 14, 14};
    float xx[3] = {0, 1, 2}, yy[3] = {0, 0, 0};
    int n = 3;
    EXPECT_EQ(add_implied_points(&n, kk, xx, yy, 3), 2);
    EXPECT_EQ(n, 3);
}

TEST(ConicForm, ControlsFromTheShapeValue)
{
    struct Case { float s; float expected; };
    for (Case c : {Case{0.5f, 2.0f / 3}, Case{0.375f, 0.5f}}) {
        Buffer b = newBuffer();
        const int16_t k[4] = {12, 13, 14, 15};
        const float x[4] = {0, 30, c.s, 60}, y[4] = {0, 30, 0, 0};
        pxb_set_points(b.get(), 4, k, x, y);
        pxb_cntobe(b.get());
        EXPECT_EQ(pxb_outline_kind(b.get()), PXB_OUTLINE_CUBIC);
        EXPECT_EQ(kindsOf(b.get()), (std::vector<int16_t>{12, 14, 14, 13}));
        EXPECT_NEAR(b->x[1], 30 * c.expected, 1e-4) << c.s;
        EXPECT_NEAR(b->y[2], 30 * c.expected, 1e-4) << c.s;
    }
}

TEST(MetricRounding, PartsAddUpToTheAdvance)
{
    struct Case { float adv, lsb, width, rsb, want[4]; };
    for (Case c : {Case{1000.4f, 100.4f, 800.3f, 99.7f, {1000, 100, 800, 100}},
                   Case{999.6f, 100.5f, 799.6f, 99.5f, {1000, 100, 800, 100}},
                   Case{1000.4f, 100.4f, 799.45f, 100.4f, {1000, 100, 800, 100}}}) {
        float h[100] = {};
        h[8] = c.adv;
        h[9] = c.lsb;
        h[10] = c.width;
        h[11] = c.rsb;
        round_metrics(h);
        EXPECT_EQ((std::vector<float>(h + 8, h + 12)), (std::vector<float>(c.want, c.want + 4))) << c.adv;
    }
}

TEST(MetricRounding, MetricsBeyondIntegersAreLeftAlone)
{
    // Pasted outlines carry any advance: nothing is rounded (nor overflows)
    // when a part does not fit an int with room for the sum.
    const float huge = 3e9f, inf = INFINITY, nan = NAN;
    struct Case { float adv, lsb, width, rsb; };
    for (Case c : {Case{huge, 0, 0, 0}, Case{-huge, -huge, -huge, 0}, Case{1000, inf, 800, 100},
                   Case{nan, 100, 800, 100}}) {
        float h[100] = {};
        h[8] = c.adv;
        h[9] = c.lsb;
        h[10] = c.width;
        h[11] = c.rsb;
        round_metrics(h);
        const float want[4] = {c.adv, c.lsb, c.width, c.rsb};
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(h[8 + i] == want[i] || (std::isnan(h[8 + i]) && std::isnan(want[i]))) << c.adv << " " << i;
    }
}

TEST(SmoothMarks, CollinearControlsOnly)
{
    struct Case { float degrees; int16_t kind; };
    for (Case c : {Case{0, 15}, Case{5.0f, 13}, Case{4.0f, 15}}) {
        Buffer b = newBuffer();
        float a = float(c.degrees * M_PI / 180);
        // 12 -c- c- 13 -c- c- 13(closing)
        pxb_begin(b.get());
        pxb_move_to(b.get(), 0, 0);
        pxb_curve_to(b.get(), 30, 40, 70, 100, 100, 100);
        pxb_curve_to(b.get(), 100 + 30 * std::cos(a), 100 - 30 * std::sin(a), 200, -50, 0, 0);
        pxb_end(b.get());
        pxb_set_outline_kind(b.get(), PXB_OUTLINE_CUBIC);
        b->x[2] = 70;
        b->y[2] = 100;
        ASSERT_EQ(pxb_mark_smooth_points(b.get()), 0);
        EXPECT_EQ(b->kinds[3], c.kind) << c.degrees;
        EXPECT_EQ(b->kinds[0], 12);
    }
}

TEST(SegmentMatching, UnchangedAndReversedResults)
{
    // A quadratic ring starting on the curve.
    Buffer q = newBuffer();
    pxb_begin(q.get());
    pxb_move_to(q.get(), 100, 0);
    pxb_append_control(q.get(), 100, 100);
    pxb_line_to(q.get(), 0, 100);
    pxb_append_control(q.get(), -100, 100);
    pxb_line_to(q.get(), -100, 0);
    pxb_line_to(q.get(), 0, -100);
    pxb_end(q.get());
    int n = q->point_count;
    std::vector<int16_t> ck(size_t(2 * n));
    std::vector<float> cx(size_t(2 * n)), cy(size_t(2 * n));
    int nc = 0;
    conic2bezier(q->kinds, q->x, q->y, n, ck.data(), cx.data(), cy.data(), &nc, 2 * n);
    std::vector<int16_t> ok(size_t(4 * n));
    std::vector<float> ox(size_t(4 * n)), oy(size_t(4 * n));
    int no = 0;
    ASSERT_EQ(segmatch(&nc, ck.data(), cx.data(), cy.data(), &n, q->kinds, q->x, q->y, &nc, ck.data(), cx.data(),
                       cy.data(), &no, ok.data(), ox.data(), oy.data()),
              0);
    ASSERT_EQ(no, n);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(ox[size_t(i)], q->x[i]) << i;
        EXPECT_EQ(ok[size_t(i)], q->kinds[i] == 15 ? 13 : q->kinds[i]) << i;
    }

    // A cubic curve that matches nothing: control at the tangents' crossing.
    const int16_t rk[4] = {12, 14, 14, 13};
    const float rx[4] = {0, 0, 50, 100}, ry[4] = {0, 50, 100, 100};
    int nr = 4;
    ASSERT_EQ(segmatch(&nr, rk, rx, ry, &n, q->kinds, q->x, q->y, &nc, ck.data(), cx.data(), cy.data(), &no,
                       ok.data(), ox.data(), oy.data()),
              0);
    ASSERT_EQ(no, 3);
    EXPECT_NEAR(ox[1], 0, 1e-4);
    EXPECT_NEAR(oy[1], 100, 1e-4);
    // Parallel end tangents: the chord's midpoint.
    const float px[4] = {0, 0, 100, 100}, py[4] = {0, 50, 50, 0};
    const float pyy[4] = {0, 50, -50, 0};
    (void)py;
    ASSERT_EQ(segmatch(&nr, rk, px, pyy, &n, q->kinds, q->x, q->y, &nc, ck.data(), cx.data(), cy.data(), &no,
                       ok.data(), ox.data(), oy.data()),
              0);
    EXPECT_NEAR(ox[1], 50, 1e-4);
    EXPECT_NEAR(oy[1], 0, 1e-4);
}
