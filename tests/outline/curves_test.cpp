#include "outline/angles.h"
#include "outline/bezier_fit.h"
#include "outline/pxb_convert.h"
#include "outline/sordan_conic.h"
#include "outline/spline_tangents.h"

#include "outline_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

TEST(Biarcs, LegCheckAndFit)
{
    float cx = 1, cy = 0, t0x = 0.6f, t0y = 0.8f, t1x = 0.6f, t1y = -0.8f, a, b, d0 = 0, d1 = 0;
    int sign;
    legcheck_(&cx, &cy, &t0x, &t0y, &t1x, &t1y, &a, &b, &d0, &d1, &sign);
    EXPECT_EQ(sign, -1);
    EXPECT_FLOAT_EQ(a, 0.8f);
    EXPECT_FLOAT_EQ(d1, 0.6f);
    float s1y = 0.8f;
    legcheck_(&cx, &cy, &t0x, &t0y, &t1x, &s1y, &a, &b, &d0, &d1, &sign);
    EXPECT_EQ(sign, 0) << "an S shape";
    float n0x = 0.999f, n0y = 0.001f;
    legcheck_(&cx, &cy, &n0x, &n0y, &t1x, &t1y, &a, &b, &d0, &d1, &sign);
    EXPECT_EQ(sign, 0);

    float p0x = 0, p0y = 0, p1x = 2, p1y = 0, jx, jy, r0, c0x, c0y, r1, c1x, c1y;
    int st;
    legfit_(&p0x, &p0y, &t0x, &t0y, &p1x, &p1y, &t1x, &t1y, &jx, &jy, &r0, &c0x, &c0y, &r1, &c1x, &c1y, &st);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(c0x, 1, 1e-6);
    EXPECT_NEAR(c0y, -0.75, 1e-6);
    EXPECT_NEAR(c1x, 1, 1e-6);
    EXPECT_NEAR(r0, -1.25, 1e-6);
    EXPECT_NEAR(r1, -1.25, 1e-6);
    EXPECT_NEAR(jx, 1, 1e-6);
    EXPECT_NEAR(jy, 0.5, 1e-6);
    float h0x = 0, h0y = 1, h1x = 0, h1y = -1;
    legfit_(&p0x, &p0y, &h0x, &h0y, &p1x, &p1y, &h1x, &h1y, &jx, &jy, &r0, &c0x, &c0y, &r1, &c1x, &c1y, &st);
    EXPECT_EQ(st, 1) << "a half circle has no biarc";

    float sg = 1, a1 = 0.01f, a2 = 0, b1 = 0, b2 = 0, tx = 1, ty = 0;
    int turned = 7;
    tanrot_(&sg, &a1, &a2, &b1, &b2, &tx, &ty, &turned);
    EXPECT_EQ(turned, 0);
    EXPECT_EQ(tx, 1);
}

TEST(SplineTangents, ClosedRunOnACircleIsExact)
{
    const int n = 8;
    std::vector<int16_t> k(n + 1, 14);
    std::vector<float> x(n + 1), y(n + 1), w[6];
    for (auto& v : w)
        v.assign(n + 1, 0);
    for (int i = 0; i <= n; ++i) {
        x[size_t(i)] = float(100 * std::cos(2 * M_PI * i / n));
        y[size_t(i)] = float(100 * std::sin(2 * M_PI * i / n));
    }
    x[n] = x[0];
    y[n] = y[0];
    k[0] = 12;
    int f = 1, l = n + 1;
    tangents_(&f, &l, k.data(), x.data(), y.data(), w[0].data(), w[1].data(), w[2].data(), w[3].data(), w[4].data(),
              w[5].data());
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n;
        EXPECT_NEAR(w[0][size_t(i)], -std::sin(a), 1e-4) << i;
        EXPECT_NEAR(w[1][size_t(i)], std::cos(a), 1e-4) << i;
    }
}

TEST(SplineTangents, RunBetweenCornersFollowsTheCircle)
{
    // Corner, three curve points on a quarter circle, corner.
    std::vector<int16_t> k = {12, 14, 14, 14, 13};
    std::vector<float> x(5), y(5), w[6];
    for (auto& v : w)
        v.assign(5, 0);
    for (int i = 0; i < 5; ++i) {
        x[size_t(i)] = float(100 * std::cos(M_PI / 2 * i / 4));
        y[size_t(i)] = float(100 * std::sin(M_PI / 2 * i / 4));
    }
    int f = 1, l = 5;
    tangents_(&f, &l, k.data(), x.data(), y.data(), w[0].data(), w[1].data(), w[2].data(), w[3].data(), w[4].data(),
              w[5].data());
    double a = M_PI / 4;
    EXPECT_NEAR(w[0][2], -std::sin(a), 2e-3);
    EXPECT_NEAR(w[1][2], std::cos(a), 2e-3);
}

// A solved tangent becomes a unit vector by the division of its parts by
// hypot; the cheaper plain length gives the same floats wherever it is
// used. Random tangents of every size and direction, parts of zero, and
// tangents whose parts land next to a midpoint between two floats (where
// only hypot can tell which way they round).
TEST(SplineTangents, UnitTangentIsTheDivisionByHypot)
{
    auto byHypot = [](double vx, double vy, float* tx, float* ty) {
        const double len = std::hypot(vx, vy);
        *tx = float(len > 0 ? vx / len : vx);
        *ty = float(len > 0 ? vy / len : vy);
    };
    auto bitsOf = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return b;
    };
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> exponent(-80, 80);
    std::vector<std::pair<double, double>> cases = {
        {3, 4}, {0, 5}, {-2, 0}, {0, 0}, {-0.0, 1}, {1e-300, 1e-300}, {1e300, -1e300}, {1e-200, 1},
        {std::nan(""), 1}, {INFINITY, 1}, {1, -INFINITY}};
    for (int c = 0; c < 400000; ++c) {
        double vx = std::ldexp(unit(rng), exponent(rng)), vy = std::ldexp(unit(rng), exponent(rng));
        if (c % 16 == 0)
            vy = 0;
        if (c % 4 == 1) {
            // A direction whose x part is within a few units of a midpoint
            // between floats.
            const float f = float(std::fabs(unit(rng)));
            const double midpoint = (double(f) + double(std::nextafter(f, 2.0f))) / 2;
            const double qx = midpoint + std::ldexp(double(int(rng() % 64) - 32), -52) * midpoint;
            const double scale = std::ldexp(1.0, exponent(rng) / 4);
            vx = qx * scale;
            vy = std::sqrt(std::fmax(0.0, 1 - qx * qx)) * scale;
        }
        cases.push_back({vx, vy});
    }
    int checked = 0;
    for (const auto& [vx, vy] : cases) {
        float tx = 7, ty = 7, ex = 0, ey = 0;
        unit_tangent(vx, vy, &tx, &ty);
        byHypot(vx, vy, &ex, &ey);
        if (std::isnan(ex) || std::isnan(ey)) {
            EXPECT_TRUE(std::isnan(tx) || std::isnan(ty)) << vx << " " << vy;
            continue;
        }
        ASSERT_EQ(bitsOf(tx), bitsOf(ex)) << std::hexfloat << vx << " " << vy;
        ASSERT_EQ(bitsOf(ty), bitsOf(ey)) << std::hexfloat << vx << " " << vy;
        ++checked;
    }
    EXPECT_GT(checked, 400000);
}

TEST(CurveFitting, FitsASampledCubicBack)
{
    float cx[4] = {0, 0, 45, 100}, cy[4] = {0, 55, 100, 100};
    float sx[21], sy[21], d[20];
    int one = 1;
    for (int i = 0; i <= 20; ++i) {
        float t = float(i) / 20;
        bezpoint_(cx, cy, &one, &t, &sx[i], &sy[i]);
    }
    for (int i = 0; i < 20; ++i)
        d[i] = std::hypot(sx[i + 1] - sx[i], sy[i + 1] - sy[i]);
    float t0x = 0, t0y = 1, t1x = 1, t1y = 0, scale = 1, tol = 0.5f, err;
    int n = 21;
    float ox[4] = {0}, oy[4] = {0};
    int16_t ok[4] = {12};
    bezfit_(&n, sx, sy, d, &t0x, &t0y, &t1x, &t1y, &scale, &tol, &err, ox, oy, ok);
    ASSERT_LT(err, 1.0f);
    EXPECT_NEAR(oy[1], 55, 1.0);
    EXPECT_NEAR(ox[2], 45, 1.0);
    EXPECT_EQ(ok[3], 15);

    n = 2;
    bezfit_(&n, sx, sy, d, &t0x, &t0y, &t1x, &t1y, &scale, &tol, &err, ox, oy, ok);
    EXPECT_EQ(err, 32768);
}

TEST(CurveFitting, TurningOfQuarterCircleAndS)
{
    float k = 0.5522847f;
    float qx[4] = {1, 1, k, 0}, qy[4] = {0, k, 1, 1};
    int one = 1;
    float total;
    bezturn_(qx, qy, &one, &total);
    EXPECT_NEAR(total, M_PI / 2, 1e-3);
    float sx[4] = {0, 1, 2, 3}, sy[4] = {0, 1, -1, 0};
    bezturn_(sx, sy, &one, &total);
    EXPECT_NEAR(total, 0, 1e-3);

    float px[2] = {0, 10}, py[2] = {0, 0}, t0x = 0.6f, t0y = 0.8f, t1x = 0.6f, t1y = -0.8f, ccx, ccy, shape;
    ASSERT_EQ(raysect_(1, px, py, &t0x, &t0y, &t1x, &t1y, &ccx, &ccy, &shape), 1);
    EXPECT_NEAR(ccx, 5, 1e-4);
    EXPECT_NEAR(ccy, 5 * 0.8f / 0.6f, 1e-3);
    float p1y = 0.8f;
    EXPECT_EQ(raysect_(1, px, py, &t0x, &t0y, &t1x, &p1y, &ccx, &ccy, &shape), 0);
}

// Where the end tangents alone say a cubic turns by at least a bound, the
// walk of a hundred tangents says so too: random cubics on a small grid
// (loops, cusps, S-bends, near lines, tangents across the angle's seam).
TEST(CurveFitting, EndTangentsBoundTheTurn)
{
    uint32_t seed = 7;
    auto rnd = [&seed](int m) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(m));
    };
    int decided = 0, open = 0;
    for (int c = 0; c < 20000; ++c) {
        float x[4], y[4];
        const int span = c % 2 ? 8 : 2000;
        for (int p = 0; p < 4; ++p) {
            x[p] = float(rnd(span) - span / 2);
            y[p] = float(rnd(span) - span / 2);
        }
        if (c % 5 == 0)
            y[1] = y[2] = y[0] + float(rnd(3) - 1);  // nearly flat
        for (float bound : {0.001f, 0.3f}) {
            const int one = 1;
            float total = 0;
            bezturn_(x, y, &one, &total);
            if (bezturn_exceeds(x, y, 1, bound)) {
                ++decided;
                EXPECT_GE(std::fabs(total), bound) << c;
            } else {
                ++open;
            }
        }
    }
    EXPECT_GT(decided, 20000);
    EXPECT_GT(open, 2000);
}

// The turn is the sum of the folded differences of the tangent angles at
// t = 0, 0.01, .. 1; bezturn_ gets it without measuring most of them. The
// plain walk and bezturn_ agree to rounding on random cubics (loops, cusps,
// S-bends, near lines, steps across the seam of atan2, points on a grid so
// that tangents fall on the axes exactly).
TEST(CurveFitting, TurnIsTheWalkOfAHundredTangents)
{
    uint32_t seed = 11;
    auto rnd = [&seed](int m) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(m));
    };
    int wide = 0;
    for (int c = 0; c < 40000; ++c) {
        float x[4], y[4];
        const int span = c % 3 == 0 ? 4 : c % 3 == 1 ? 16 : 3000;
        for (int p = 0; p < 4; ++p) {
            x[p] = float(rnd(span) - span / 2);
            y[p] = float(rnd(span) - span / 2);
        }
        if (c % 7 == 0)
            y[1] = y[2] = y[0];  // flat, tangents along the x axis
        const int one = 1;
        float a0 = 0, t = 0;
        beztanang_(x, y, &one, &t, &a0);
        float walk = 0, previous = a0;
        for (int k = 1; k <= 100; ++k) {
            float a = 0;
            t = float(k) / 100;
            beztanang_(x, y, &one, &t, &a);
            walk += angle_diff(a, previous);
            previous = a;
        }
        const bool degenerate = (x[0] == x[1] && y[0] == y[1] && x[0] == x[2] && y[0] == y[2])
                                || (x[3] == x[2] && y[3] == y[2] && x[3] == x[1] && y[3] == y[1]);
        if (degenerate)
            walk = 0;
        if (std::fabs(walk) > 3)
            ++wide;
        float total = -1;
        bezturn_(x, y, &one, &total);
        ASSERT_NEAR(total, walk, 2e-4) << c << ": " << x[0] << "," << y[0] << " " << x[1] << "," << y[1] << " "
                                       << x[2] << "," << y[2] << " " << x[3] << "," << y[3];
    }
    EXPECT_GT(wide, 1000);  // loops and cusps among them
}

TEST(SordanToCubic, CirclesComeBackWithinTheFitTolerance)
{
    // Sordan circles: a start and curve points on the circle, ccw (an outer
    // contour given ccw is turned clockwise on the way). Given at its four
    // extremes, or at points the refinement has to put extremes between, the
    // cubic circle keeps its place and stays within the conversion's fitting
    // tolerance of 15 units per 15000 em of the true circle.
    struct Case {
        int points;
        double phase;  // degrees of the start point
        int unitsPerEm;
        double r, c;
    };
    const Case cases[] = {{4, 0, 1000, 500, 600}, {4, 0, 15000, 5000, 7500}, {8, 22.5, 15000, 5000, 7500},
                          {5, 0, 2048, 700, 900}, {6, 10, 1000, 300, 400}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.points << " points from " << k.phase << " degrees, r " << k.r);
        const double tol = 15.0 * k.unitsPerEm / 15000;
        Buffer b = newBuffer();
        std::vector<int16_t> kinds(size_t(k.points + 1), 14);
        std::vector<float> x(kinds.size()), y(kinds.size());
        kinds[0] = 12;
        for (int i = 0; i <= k.points; ++i) {
            const double a = (k.phase + 360.0 * (i % k.points) / k.points) * M_PI / 180;
            x[size_t(i)] = float(k.c + k.r * std::cos(a));
            y[size_t(i)] = float(k.c + k.r * std::sin(a));
        }
        ASSERT_EQ(pxb_set_points(b.get(), k.points + 1, kinds.data(), x.data(), y.data()), 0);
        pxb_set_metrics(b.get(), 1, float(2 * k.c), float(k.c - k.r));
        pxb_set_outline_kind(b.get(), PXB_OUTLINE_SORDAN);
        ASSERT_EQ(pxb_sordan_to_bezier(b.get(), k.unitsPerEm), 0);
        EXPECT_EQ(pxb_outline_kind(b.get()), PXB_OUTLINE_CUBIC);
        ASSERT_EQ(pxb_update_header(b.get(), false, true), 0);
        ASSERT_EQ(pxb_contour_count(b.get()), 1);
        int dir = 0;
        pxb_contour_info(b.get(), 0, false, &dir, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(dir, -1);
        EXPECT_NEAR(b->header[PXB_HDR_XMIN], k.c - k.r, tol);
        EXPECT_NEAR(b->header[PXB_HDR_XMAX], k.c + k.r, tol);
        int curves = 0;
        double worst = 0;
        for (int i = 0; i + 3 < b->point_count; ++i) {
            if (b->kinds[i + 1] != 14)
                continue;
            ++curves;
            for (int j = 0; j <= 16; ++j) {
                const double t = j / 16.0, s = 1 - t;
                const double w[4] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
                double px = 0, py = 0;
                for (int q = 0; q < 4; ++q) {
                    px += w[q] * b->x[i + q];
                    py += w[q] * b->y[i + q];
                }
                worst = std::max(worst, std::fabs(std::hypot(px - k.c, py - k.c) - k.r));
            }
            i += 2;
        }
        EXPECT_GE(curves, 4);
        EXPECT_LE(worst, tol);
    }
}

TEST(SordanToCubic, PointsBeforeTheFirstContourStartAreLeftOut)
{
    // A stray point ahead of the first start belongs to no contour; the
    // contours after it convert as they would without it.
    Buffer b = newBuffer();
    const int16_t k[6] = {14, 12, 14, 14, 14, 14};
    const float x[6] = {50, 1100, 600, 100, 600, 1100}, y[6] = {50, 600, 1100, 600, 100, 600};
    ASSERT_EQ(pxb_set_points(b.get(), 6, k, x, y), 0);
    pxb_set_metrics(b.get(), 1, 1200, 100);
    pxb_set_outline_kind(b.get(), PXB_OUTLINE_SORDAN);
    ASSERT_EQ(pxb_sordan_to_bezier(b.get(), 1000), 0);
    ASSERT_EQ(pxb_update_header(b.get(), false, true), 0);
    EXPECT_EQ(pxb_contour_count(b.get()), 1);
    EXPECT_EQ(b->kinds[0], 12);
    EXPECT_NEAR(b->header[PXB_HDR_XMIN], 100, 1);
    EXPECT_NEAR(b->header[PXB_HDR_YMIN], 100, 1);
}

namespace {

// The points of the cubic (or straight) segments of a cubic outline, 48 per
// segment, contour by contour.
std::vector<std::vector<Pt>> sampledContours(const PXB_BUFFER* b)
{
    std::vector<std::vector<Pt>> out;
    for (int i = 0; i < b->point_count; ++i) {
        if (b->kinds[i] == 12)
            out.emplace_back();
        if (out.empty() || i + 1 >= b->point_count || b->kinds[i + 1] == 12)
            continue;
        const bool curve = b->kinds[i + 1] == 14 && i + 3 < b->point_count;
        for (int j = 0; j < 48; ++j) {
            const double t = j / 48.0, s = 1 - t;
            if (curve) {
                const double w[4] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
                double px = 0, py = 0;
                for (int q = 0; q < 4; ++q) {
                    px += w[q] * b->x[i + q];
                    py += w[q] * b->y[i + q];
                }
                out.back().push_back({float(px), float(py)});
            } else {
                out.back().push_back({float(s * b->x[i] + t * b->x[i + 1]), float(s * b->y[i] + t * b->y[i + 1])});
            }
        }
        if (curve)
            i += 2;
    }
    return out;
}

// The largest distance from a point of a to the closed polylines of b.
double farthestFrom(const std::vector<std::vector<Pt>>& a, const std::vector<std::vector<Pt>>& b)
{
    double worst = 0;
    for (const auto& contour : a)
        for (Pt p : contour) {
            double best = 1e30;
            for (const auto& line : b)
                for (size_t i = 0; i < line.size(); ++i) {
                    const Pt u = line[i], v = line[(i + 1) % line.size()];
                    const double dx = v.x - u.x, dy = v.y - u.y, l2 = dx * dx + dy * dy;
                    double t = l2 > 0 ? ((p.x - u.x) * dx + (p.y - u.y) * dy) / l2 : 0;
                    t = std::clamp(t, 0.0, 1.0);
                    best = std::min(best, std::hypot(u.x + t * dx - p.x, u.y + t * dy - p.y));
                }
            worst = std::max(worst, best);
        }
    return worst;
}

} // namespace

TEST(SordanToCubic, RealGlyphComesBackInPlace)
{
    // Glyph 4633 of DejaVu Sans (2048 units per em) as FreeType decomposes
    // it, quadratic; to cubic form, to Sordan points as the outline tools
    // make them, and back. The refinement puts an extreme left of its given
    // points, and the glyph used to come back moved sideways by that much,
    // about 12 units off its curves.
    const int16_t k[16] = {12, 14, 13, 13, 13, 13, 14, 13, 13, 13, 13, 14, 13, 14, 13, 13};
    const float x[16] = {712, 0, 96, 244, 434, 295, 812, 845, 929, 1121, 1027, 991, 280, 225, 712, 712};
    const float y[16] = {-482, -483, 96, 1119, 1119, 132, 132, 372, 1119, 1119, 306, 49, 20, -353, -353, -482};
    Buffer b = newBuffer();
    ASSERT_EQ(pxb_set_points(b.get(), 16, k, x, y), 0);
    pxb_set_outline_kind(b.get(), PXB_OUTLINE_QUADRATIC);
    ASSERT_EQ(pxb_qspline_to_bezier(b.get(), 2048), 0);
    ASSERT_EQ(pxb_update_header(b.get(), false, true), 0);
    const auto reference = sampledContours(b.get());

    std::vector<int16_t> sk(4000);
    std::vector<float> sx(sk.size()), sy(sk.size());
    const float scale = 15000.0f / 2048;
    int capacity = int(sk.size()), count = 0, status = 0;
    betoxq_(b->contour_table, &scale, b->kinds, b->x, b->y, sk.data(), sx.data(), sy.data(), &capacity, &count,
            &status);
    ASSERT_EQ(status, 0);
    Buffer s = newBuffer();
    ASSERT_EQ(pxb_set_points(s.get(), count, sk.data(), sx.data(), sy.data()), 0);
    pxb_set_outline_kind(s.get(), PXB_OUTLINE_SORDAN);
    ASSERT_EQ(pxb_sordan_to_bezier(s.get(), 15000), 0);
    pxb_scale(s.get(), false, 1 / scale, 1 / scale);
    ASSERT_EQ(pxb_update_header(s.get(), false, true), 0);
    const auto converted = sampledContours(s.get());
    ASSERT_EQ(converted.size(), reference.size());
    // Two fits lie between the two (each within 15 units per 15000 em).
    const double tol = 2 * 15.0 * 2048 / 15000;
    EXPECT_LE(farthestFrom(converted, reference), tol);
    EXPECT_LE(farthestFrom(reference, converted), tol);
}
