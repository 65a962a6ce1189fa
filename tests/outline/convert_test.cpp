#include "outline/pxb_convert.h"
#include "outline/pxb_contour.h"
#include "outline/segment_match.h"

#include "outline_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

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

// The quadratic segments (start, control, end) of a quadratic outline whose
// implied on-curve points are explicit; a contour may start off the curve.
struct QuadSegment {
    Pt p0, q, p2;
};

std::vector<QuadSegment> quadSegments(PXB_BUFFER* b)
{
    std::vector<QuadSegment> out;
    int f = 0;
    while (f < b->point_count) {
        int l = f + 1;
        while (l < b->point_count && b->kinds[l] != 12)
            ++l;
        // Points f .. l - 2 once round (l - 1 repeats the start), off the
        // curve where their kind is 14 or, for the start, where the closing
        // point's kind is.
        std::vector<Pt> pts;
        std::vector<bool> off;
        for (int i = f; i < l - 1; ++i) {
            pts.push_back({b->x[i], b->y[i]});
            off.push_back(i == f ? b->kinds[l - 1] == 14 : b->kinds[i] == 14);
        }
        const size_t n = pts.size();
        for (size_t i = 0; i < n; ++i)
            if (off[i])
                out.push_back({pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n]});
        f = l;
    }
    return out;
}

Pt quadAt(const QuadSegment& s, double t)
{
    double u = 1 - t;
    return {float(u * u * s.p0.x + 2 * u * t * s.q.x + t * t * s.p2.x),
            float(u * u * s.p0.y + 2 * u * t * s.q.y + t * t * s.p2.y)};
}

bool samePoint(Pt a, Pt b, double tol) { return std::hypot(a.x - b.x, a.y - b.y) <= tol; }

} // namespace

TEST(QuadraticToCubic, OKeepsOnCurvePointsAndShape)
{
    Buffer b = quadOBuffer();
    ASSERT_EQ(pxb_add_implied_points(b.get()), 0);
    const std::vector<QuadSegment> quads = quadSegments(b.get());
    ASSERT_EQ(quads.size(), 16u);
    ASSERT_EQ(pxb_qspline_to_bezier(b.get(), 1000), 0);
    EXPECT_EQ(pxb_outline_kind(b.get()), PXB_OUTLINE_CUBIC);
    ASSERT_EQ(pxb_update_header(b.get(), false, true), 0);
    ASSERT_EQ(pxb_contour_count(b.get()), 2);
    // Each cubic segment runs from one quadratic segment's start to its end
    // and traces the same curve: a quadratic raised to cubic degree keeps
    // its points at every parameter, so the two are sampled side by side.
    std::vector<int> used(quads.size(), 0);
    int cubics = 0;
    for (int i = 0; i + 3 < b->point_count; ++i) {
        if (b->kinds[i + 1] != 14 || b->kinds[i + 2] != 14)
            continue;
        ++cubics;
        const Pt start = {b->x[i], b->y[i]}, end = {b->x[i + 3], b->y[i + 3]};
        size_t k = 0;
        while (k < quads.size() && !(samePoint(quads[k].p0, start, 1e-3) && samePoint(quads[k].p2, end, 1e-3)))
            ++k;
        ASSERT_LT(k, quads.size()) << "no quadratic segment from " << start.x << "," << start.y;
        ++used[k];
        double worst = 0;
        for (int j = 0; j <= 32; ++j) {
            const double t = j / 32.0;
            const Pt c = cubicAt(b.get(), i, t), q = quadAt(quads[k], t);
            worst = std::max(worst, std::hypot(double(c.x - q.x), double(c.y - q.y)));
        }
        EXPECT_LT(worst, 0.01) << "segment at point " << i;
        i += 2;
    }
    EXPECT_EQ(cubics, int(quads.size()));
    EXPECT_EQ(used, std::vector<int>(quads.size(), 1));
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

// Contours as the loader gives them (start kind 12 on the first point, the
// closing copy with its real kind): one starting off the curve before an
// on-curve point, one of off-curve points only (a TrueType 'o'), one
// starting on the curve. Each comes out starting on the curve, its points
// in the order the font draws them.
TEST(ImpliedPoints, ContoursStartOnTheCurve)
{
    struct Case {
        const char* name;
        std::vector<int16_t> k;
        std::vector<float> x;
        std::vector<int16_t> wantK;
        std::vector<float> wantX;
    };
    const Case cases[] = {
        {"off, then on", {12, 13, 14, 13, 14}, {0, 10, 20, 30, 0}, {12, 14, 13, 14, 13}, {10, 20, 30, 0, 10}},
        {"off only", {12, 14, 14, 14}, {0, 10, 20, 0}, {12, 14, 13, 14, 13, 14, 13}, {5, 10, 15, 20, 10, 0, 5}},
        {"on", {12, 14, 13, 13}, {0, 10, 20, 0}, {12, 14, 13, 13}, {0, 10, 20, 0}},
        // Open: the last point is no copy of the start, and stays.
        {"open", {12, 13, 14, 13, 14}, {0, 10, 20, 30, 40}, {12, 13, 14, 13, 14}, {0, 10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        // Two contours of the case, the second moved up: each is turned on
        // its own.
        std::vector<int16_t> k = c.k;
        k.insert(k.end(), c.k.begin(), c.k.end());
        std::vector<float> x = c.x, y(c.x.size(), 0.0f);
        x.insert(x.end(), c.x.begin(), c.x.end());
        y.resize(x.size(), 100.0f);
        k.resize(4 * k.size()), x.resize(k.size()), y.resize(k.size());
        int n = int(2 * c.k.size());
        ASSERT_EQ(start_contours_on_curve(&n, k.data(), x.data(), y.data(), int(k.size())), 0) << c.name;
        const size_t m = c.wantK.size();
        ASSERT_EQ(size_t(n), 2 * m) << c.name;
        for (size_t i = 0; i < 2 * m; ++i) {
            EXPECT_EQ(k[i], c.wantK[i % m]) << c.name << " point " << i;
            EXPECT_EQ(x[i], c.wantX[i % m]) << c.name << " point " << i;
            EXPECT_EQ(y[i], i < m ? 0.0f : 100.0f) << c.name << " point " << i;
        }
    }
    // Too little room for the implied points: 2, unchanged.
    int16_t k[4] = {12, 14, 14, 14};
    float x[4] = {0, 10, 20, 0}, y[4] = {0, 0, 10, 0};
    int n = 4;
    EXPECT_EQ(start_contours_on_curve(&n, k, x, y, 4), 2);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(k[0], 12);
    EXPECT_EQ(x[1], 10);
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
                       cy.data(), &no, ok.data(), ox.data(), oy.data(), int(ok.size())),
              0);
    ASSERT_EQ(no, n);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(ox[size_t(i)], q->x[i]) << i;
        EXPECT_EQ(ok[size_t(i)], q->kinds[i] == 15 ? 13 : q->kinds[i]) << i;
    }

    // A cubic curve that matches nothing comes as quadratic pieces within a
    // quarter unit of it; one that is a raised quadratic as that quadratic.
    // A single quadratic through the crossing of the end tangents strayed
    // from this bend by 8.8 units, and from the S-curve (parallel end
    // tangents, the chord's midpoint as control) by 14.4.
    const int16_t rk[4] = {12, 14, 14, 13};
    const struct {
        const char* name;
        float x[4], y[4];
        int most;  // pieces
    } curves[] = {
        {"bend", {0, 0, 50, 100}, {0, 50, 100, 100}, 4},
        {"S-curve", {0, 0, 100, 100}, {0, 50, -50, 0}, 6},
        {"raised quadratic", {0, 0, 100.0f / 3, 100}, {0, 200.0f / 3, 100, 100}, 1},
        {"straight", {0, 10, 60, 100}, {0, 0, 0, 0}, 3},
    };
    auto cubicAt = [](const float* v, double t) {
        const double u = 1 - t;
        return u * u * u * v[0] + 3 * u * u * t * v[1] + 3 * u * t * t * v[2] + t * t * t * v[3];
    };
    for (const auto& c : curves) {
        SCOPED_TRACE(c.name);
        int nr = 4;
        ASSERT_EQ(segmatch(&nr, rk, c.x, c.y, &n, q->kinds, q->x, q->y, &nc, ck.data(), cx.data(), cy.data(), &no,
                           ok.data(), ox.data(), oy.data(), int(ok.size())),
                  0);
        ASSERT_GE(no, 3);
        ASSERT_EQ(no % 2, 1);
        EXPECT_LE((no - 1) / 2, c.most) << "pieces";
        EXPECT_EQ(ok[0], 12);
        EXPECT_EQ(ox[size_t(no - 1)], c.x[3]);
        EXPECT_EQ(oy[size_t(no - 1)], c.y[3]);
        // The pieces drawn finely against the cubic, both ways.
        std::vector<std::pair<double, double>> pieces, cubic;
        for (int k = 1; k + 1 < no; k += 2) {
            EXPECT_EQ(ok[size_t(k)], 14);
            EXPECT_EQ(ok[size_t(k + 1)], 13);
            for (int s = 0; s <= 200; ++s) {
                const double t = s / 200.0, u = 1 - t;
                pieces.push_back({u * u * ox[size_t(k - 1)] + 2 * u * t * ox[size_t(k)] + t * t * ox[size_t(k + 1)],
                                  u * u * oy[size_t(k - 1)] + 2 * u * t * oy[size_t(k)] + t * t * oy[size_t(k + 1)]});
            }
        }
        for (int s = 0; s <= 1000; ++s)
            cubic.push_back({cubicAt(c.x, s / 1000.0), cubicAt(c.y, s / 1000.0)});
        // The largest distance of a point of one drawing from the chords of
        // the other.
        auto farthest = [](const auto& from, const auto& to) {
            double worst = 0;
            for (const auto& p : from) {
                double best = 1e300;
                for (size_t r = 0; r + 1 < to.size(); ++r) {
                    const double dx = to[r + 1].first - to[r].first, dy = to[r + 1].second - to[r].second;
                    const double l2 = dx * dx + dy * dy;
                    const double t = l2 > 0 ? std::clamp(((p.first - to[r].first) * dx + (p.second - to[r].second) * dy) / l2, 0.0, 1.0) : 0;
                    best = std::min(best, std::hypot(p.first - to[r].first - t * dx, p.second - to[r].second - t * dy));
                }
                worst = std::max(worst, best);
            }
            return worst;
        };
        EXPECT_LE(farthest(cubic, pieces), 0.26);
        EXPECT_LE(farthest(pieces, cubic), 0.26);
        // The first piece leaves along the cubic's own start direction and
        // the last reaches the end along its end direction: at a sharp tip
        // of an offset, a piece a few degrees off crossed the line beside
        // it.
        auto turn = [](double ax, double ay, double bx, double by) {
            return (ax * by - ay * bx) / (std::hypot(ax, ay) * std::hypot(bx, by));
        };
        if (std::string(c.name) != "straight") {
            EXPECT_NEAR(turn(ox[1] - c.x[0], oy[1] - c.y[0], c.x[1] - c.x[0], c.y[1] - c.y[0]), 0, 1e-4)
                << "first control on the start direction";
            EXPECT_NEAR(turn(c.x[3] - ox[size_t(no - 2)], c.y[3] - oy[size_t(no - 2)], c.x[3] - c.x[2], c.y[3] - c.y[2]),
                        0, 1e-4)
                << "last control on the end direction";
        }
        if (std::string(c.name) == "raised quadratic") {
            EXPECT_NEAR(ox[1], 0, 1e-3);
            EXPECT_NEAR(oy[1], 100, 1e-3);
        }
    }
}

// Each result segment takes the first segment of the copy it matches, one
// way or the other, as a walk over the whole copy finds it: random
// segments on a half-unit grid, so that many lie exactly a unit apart, and
// far and not-a-number coordinates.
TEST(SegmentMatching, FirstMatchOfTheCopyWins)
{
    uint32_t seed = 5;
    auto rnd = [&seed](int m) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(m));
    };
    auto coord = [&rnd] { return float(rnd(12)) / 2 - 3; };
    std::vector<BE_SEGMENT> copy, result;
    std::vector<QQ_SEGMENT> quad;
    for (int c = 0; c < 300; ++c) {
        BE_SEGMENT b{SEG_CURVE, 0, coord(), coord(), coord(), coord(), coord(), coord(), coord(), coord()};
        if (c % 50 == 7)
            b.xa = NAN;
        if (c % 50 == 9)
            b.xa = b.xe = 3e9f;
        copy.push_back(b);
        quad.push_back({SEG_CURVE, 0, float(c), 0, 0, 0, 0, 0});
    }
    for (int r = 0; r < 400; ++r) {
        BE_SEGMENT b = copy[size_t(rnd(300))];
        // Nudged by up to a unit, or turned round.
        float* v[8] = {&b.xa, &b.ya, &b.xe, &b.ye, &b.xc1, &b.yc1, &b.xc2, &b.yc2};
        *v[rnd(8)] += float(rnd(5)) / 4;
        if (rnd(2)) {
            std::swap(b.xa, b.xe), std::swap(b.ya, b.ye);
            std::swap(b.xc1, b.xc2), std::swap(b.yc1, b.yc2);
        }
        result.push_back(b);
    }
    std::vector<QQ_SEGMENT> out(result.size());
    match_segments(result.data(), int(result.size()), copy.data(), quad.data(), int(copy.size()), out.data());
    int matched = 0;
    for (size_t r = 0; r < result.size(); ++r) {
        int want = -1, way = 0;
        for (size_t c = 0; c < copy.size() && want < 0; ++c)
            if ((way = compare_segments(&result[r], &copy[c])) != 0)
                want = int(c);
        if (want < 0)
            continue;
        ++matched;
        // The copy's number rides in its quadratic segment's start or end.
        EXPECT_EQ(way == 1 ? out[r].xa : out[r].xe, float(want)) << r;
    }
    EXPECT_GT(matched, 300);
}

TEST(SegmentMatching, OutputStopsAtItsCapacity)
{
    // Every line of this result ends on its contour's start, so each one
    // opens a contour of its own: two output points per result point.
    const int16_t rk[6] = {12, 13, 13, 13, 13, 13};
    const float rx[6] = {0, 0.5f, 0.25f, 0, 0.5f, 0}, ry[6] = {0, 0, 0.5f, 0, 0.25f, 0};
    int nr = 6, nq = 0, nc = 0;
    const int16_t none[1] = {0};
    const float zero[1] = {0};
    for (int room : {6, 10, 11}) {
        std::vector<int16_t> ok(static_cast<size_t>(room), -1);
        std::vector<float> ox(static_cast<size_t>(room)), oy(static_cast<size_t>(room));
        int no = -1;
        int result = segmatch(&nr, rk, rx, ry, &nq, none, zero, zero, &nc, none, zero, zero, &no, ok.data(),
                              ox.data(), oy.data(), room);
        EXPECT_EQ(result, room < 10 ? 1 : 0) << room;
        EXPECT_EQ(no, std::min(room, 10)) << room;
        EXPECT_EQ(ok[0], 12);
        EXPECT_EQ(ok[1], 13);
        EXPECT_EQ(ok[2], 12) << "the closed contour's next segment starts a new one";
    }
}
