// The cubic fit of Sordan contours: segments cut at extremes, inflections and
// join points, one cubic per conic piece, the bounds of the result arrays and
// of the sample buffer, degenerate input, and a round trip over real glyphs.

#include "algorithms/curve_fit.h"
#include "algorithms/sordan_conversion.h"

#include "outline/point_arrays.h"
#include "support/TestFonts.h"

#include "outline_fixture.h"
#include "segment_grid.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

const float TOLERANCE = 25.0f;
const double PI = 3.14159265358979;

struct Pt {
    int16_t kind;
    double x;
    double y;
};

// One contour's points, the work arrays and result arrays with a guard zone
// behind the capacity that the fit must never touch.
struct Fit {
    static constexpr int GUARD = 16;
    static constexpr float GUARD_VALUE = -12345.0f;
    std::vector<int16_t> kinds;
    std::vector<float> x, y;
    std::vector<float> work, tx, ty, chlen, chx, chy;
    std::vector<int16_t> outKinds;
    std::vector<float> outX, outY;
    std::vector<int> outIndex;
    int count = 0;
    int status = -1;

    explicit Fit(const std::vector<Pt>& pts)
    {
        for (const Pt& p : pts) {
            kinds.push_back(p.kind);
            x.push_back(float(p.x));
            y.push_back(float(p.y));
        }
    }

    // Work and result arrays for a result of the given capacity that
    // already holds `already` points.
    void prepare(int capacity, int already = 0)
    {
        const size_t n = kinds.size();
        for (auto* v : {&work, &tx, &ty, &chlen, &chx, &chy})
            v->assign(n, 0.0f);
        outKinds.assign(size_t(capacity + GUARD), 0);
        outX.assign(size_t(capacity + GUARD), GUARD_VALUE);
        outY.assign(size_t(capacity + GUARD), GUARD_VALUE);
        outIndex.assign(size_t(capacity + GUARD), 0);
        count = already;
    }

    // Fits points first .. last behind the points already in the result.
    void fitContour(int first, int last, int capacity)
    {
        const int mode = 0;
        const float scale = 1.0f, tolerance = TOLERANCE;
        fitcont_(&mode, &first, &last, &scale, kinds.data(), x.data(), y.data(), outKinds.data(), outX.data(),
                 outY.data(), &capacity, &count, work.data(), tx.data(), ty.data(), chlen.data(), chx.data(),
                 chy.data(), &tolerance, &status, outIndex.data());
    }

    // Fits the whole point list as one contour.
    void run(int capacity = 1000, int already = 0)
    {
        prepare(capacity, already);
        fitContour(0, int(kinds.size()) - 1, capacity);
    }

    bool guardIntact(int capacity) const
    {
        for (size_t i = size_t(capacity); i < outX.size(); ++i)
            if (outX[i] != GUARD_VALUE || outY[i] != GUARD_VALUE)
                return false;
        return true;
    }

    std::vector<int16_t> resultKinds() const { return {outKinds.begin(), outKinds.begin() + count}; }

    // Input indexes of the on-curve result points.
    std::vector<int> onCurveIndexes() const
    {
        std::vector<int> v;
        for (int i = 0; i < count; ++i)
            if (outKinds[size_t(i)] != 14)
                v.push_back(outIndex[size_t(i)]);
        return v;
    }

    // Points along the result: every cubic and every line at 21 parameters.
    std::vector<std::pair<double, double>> resultSamples() const
    {
        std::vector<std::pair<double, double>> pts;
        if (count > 0)
            pts.emplace_back(outX[0], outY[0]);
        for (int i = 0; i + 1 < count;) {
            const bool cubic = i + 3 < count && outKinds[size_t(i + 1)] == 14;
            const int span = cubic ? 3 : 1;
            for (int k = 1; k <= 20; ++k) {
                double t = k / 20.0, s = 1 - t;
                double px, py;
                if (cubic) {
                    double b[4] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
                    px = py = 0;
                    for (int j = 0; j < 4; ++j) {
                        px += b[j] * outX[size_t(i + j)];
                        py += b[j] * outY[size_t(i + j)];
                    }
                } else {
                    px = s * outX[size_t(i)] + t * outX[size_t(i + 1)];
                    py = s * outY[size_t(i)] + t * outY[size_t(i + 1)];
                }
                pts.emplace_back(px, py);
            }
            i += span;
        }
        return pts;
    }
};

// A closed contour of curve points on a circle, starting at its rightmost
// point and running counter-clockwise: `steps` points, then the closing one.
// With jitter the points between the four extremes are spaced unevenly, so
// the tangents at the extremes come out near the axes but not on them.
std::vector<Pt> curveCircle(double r, int steps, int16_t closingKind = 14, double jitter = 0)
{
    std::vector<Pt> pts;
    for (int i = 0; i <= steps; ++i) {
        double a = 2 * PI * i / steps;
        if (i % (steps / 4) != 0)
            a += jitter * std::sin(3.0 * i);
        int16_t kind = i == 0 ? 12 : i == steps ? closingKind : 14;
        pts.push_back({kind, i == steps ? r : r * std::cos(a), i == steps ? 0 : r * std::sin(a)});
    }
    return pts;
}

// A pie slice: start at the centre, a corner on the circle at angle a0, curve
// points along the arc to a corner at angle a1, back to the centre.
std::vector<Pt> pieSlice(double r, double a0, double a1, int curvePoints)
{
    std::vector<Pt> pts{{12, 0, 0}, {13, r * std::cos(a0), r * std::sin(a0)}};
    for (int i = 1; i <= curvePoints; ++i) {
        double a = a0 + (a1 - a0) * i / (curvePoints + 1);
        pts.push_back({14, r * std::cos(a), r * std::sin(a)});
    }
    pts.push_back({13, r * std::cos(a1), r * std::sin(a1)});
    pts.push_back({13, 0, 0});
    return pts;
}

double largestRadiusError(const Fit& fit, double r)
{
    double worst = 0;
    for (auto [px, py] : fit.resultSamples())
        worst = std::max(worst, std::fabs(std::hypot(px, py) - r));
    return worst;
}

bool allFinite(const Fit& fit)
{
    for (int i = 0; i < fit.count; ++i)
        if (!std::isfinite(fit.outX[size_t(i)]) || !std::isfinite(fit.outY[size_t(i)]))
            return false;
    return true;
}

TEST(CurveFitSegments, StraightRunBetweenCornersIsOneOnCurvePoint)
{
    // The base of a triangle carries curve points that lie on it: the run
    // from corner to corner is a line, written as its end alone.
    Fit fit({{12, 0, 0}, {14, 500, 0}, {14, 1000, 0}, {13, 1500, 0}, {13, 750, 1200}, {13, 0, 0}});
    fit.run();
    EXPECT_EQ(fit.status, 0);
    EXPECT_EQ(fit.resultKinds(), (std::vector<int16_t>{12, 15, 15, 15}));
    EXPECT_EQ(fit.onCurveIndexes(), (std::vector<int>{0, 3, 4, 5}));
    EXPECT_FLOAT_EQ(fit.outX[1], 1500);
    EXPECT_FLOAT_EQ(fit.outY[1], 0);
}

TEST(CurveFitSegments, QuarterArcBetweenExtremesIsOneCubic)
{
    Fit fit(pieSlice(3000, 0, PI / 2, 12));
    fit.run();
    ASSERT_EQ(fit.status, 0);
    EXPECT_EQ(fit.resultKinds(), (std::vector<int16_t>{12, 15, 14, 14, 15, 15}));
    EXPECT_EQ(fit.onCurveIndexes(), (std::vector<int>{0, 1, 14, 15}));
    // The cubic follows the arc far closer than the tolerance.
    double worst = 0;
    for (int k = 0; k <= 20; ++k) {
        double t = k / 20.0, u = 1 - t;
        double b[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
        double px = 0, py = 0;
        for (size_t j = 0; j < 4; ++j) {
            px += b[j] * fit.outX[1 + j];
            py += b[j] * fit.outY[1 + j];
        }
        worst = std::max(worst, std::fabs(std::hypot(px, py) - 3000));
    }
    EXPECT_LT(worst, TOLERANCE);
}

TEST(CurveFitSegments, ClosedCurveBreaksAtTheFourExtremesWithAxisTangents)
{
    struct Case {
        const char* name;
        int16_t closing;
        double jitter;
    };
    for (Case c : {Case{"closing curve point", 14, 0}, Case{"closing curve point, uneven spacing", 14, 0.06},
                   Case{"closing corner on the start", 13, 0}}) {
        SCOPED_TRACE(c.name);
        const int16_t closing = c.closing;
        Fit fit(curveCircle(3000, 36, closing, c.jitter));
        fit.run();
        ASSERT_EQ(fit.status, 0);
        EXPECT_EQ(fit.resultKinds(), (std::vector<int16_t>{12, 14, 14, 15, 14, 14, 15, 14, 14, 15, 14, 14, 15}));
        EXPECT_EQ(fit.onCurveIndexes(), (std::vector<int>{0, 9, 18, 27, 36}));
        // Each extreme's tangent is exactly on an axis: the controls beside
        // it share its x (left and right extremes) or its y (top, bottom).
        // A closing corner takes the start's tangent, which the open spline
        // leaves near the axis but not on it.
        for (int seg = 0; seg < 4 && closing == 14; ++seg) {
            size_t p0 = size_t(3 * seg), c1 = p0 + 1, c2 = p0 + 2, p3 = p0 + 3;
            bool startsVertical = seg % 2 == 0;  // right and left extremes
            if (startsVertical) {
                EXPECT_EQ(fit.outX[c1], fit.outX[p0]) << "segment " << seg;
                EXPECT_EQ(fit.outY[c2], fit.outY[p3]) << "segment " << seg;
            } else {
                EXPECT_EQ(fit.outY[c1], fit.outY[p0]) << "segment " << seg;
                EXPECT_EQ(fit.outX[c2], fit.outX[p3]) << "segment " << seg;
            }
        }
        EXPECT_LT(largestRadiusError(fit, 3000), closing == 14 ? 5.0 : TOLERANCE);
    }
}

TEST(CurveFitSegments, InflectionAndJoinPointsEndSegments)
{
    // y = x^3 from corner to corner: no extreme in x or y, one inflection at
    // the middle point (index 11 below).
    std::vector<Pt> s{{12, 1000, -1000}, {13, -1000, -1000}};
    for (int i = 1; i < 20; ++i) {
        double t = -1 + i * 0.1;
        s.push_back({14, 1000 * t, 1000 * t * t * t});
    }
    s.push_back({13, 1000, 1000});
    s.push_back({13, 1000, -1000});
    Fit inflection(s);
    inflection.run();
    ASSERT_EQ(inflection.status, 0);
    std::vector<int> on = inflection.onCurveIndexes();
    EXPECT_NE(std::find(on.begin(), on.end(), 11), on.end()) << "a segment ends at the inflection";
    EXPECT_TRUE(allFinite(inflection));

    // A smooth quarter arc is one cubic; a join mark on one of its curve
    // points ends a segment there all the same.
    struct Case {
        const char* name;
        std::vector<int> marked;  // indexes of the marked points
        std::vector<int> onCurve;
    };
    const std::vector<Case> cases = {
        {"unmarked", {}, {0, 1, 14, 15}},
        {"marked in the middle", {6}, {0, 1, 6, 14, 15}},
        {"marked twice", {4, 10}, {0, 1, 4, 10, 14, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Pt> pts = pieSlice(3000, 0, PI / 2, 12);
        for (int m : c.marked)
            pts[size_t(m)].kind = 10014;
        Fit fit(pts);
        fit.run();
        ASSERT_EQ(fit.status, 0);
        EXPECT_EQ(fit.onCurveIndexes(), c.onCurve);
        for (int16_t k : fit.kinds)
            EXPECT_NE(k, 10014) << "the marks inside the contour become curve points";
    }
}

TEST(CurveFitBounds, LongestSegmentFitsAndOneMorePointIsRefused)
{
    // A slice between 10 and 80 degrees has no extreme and no inflection:
    // its corners and curve points form one segment of 103 or 104 points.
    struct Case {
        int curvePoints;
        int status;
    };
    for (Case c : {Case{101, 0}, Case{102, FIT_STATUS_FULL}}) {
        SCOPED_TRACE(c.curvePoints + 2);
        Fit fit(pieSlice(5000, 10 * PI / 180, 80 * PI / 180, c.curvePoints));
        fit.run();
        EXPECT_EQ(fit.status, c.status);
        EXPECT_TRUE(allFinite(fit));
        if (c.status == 0) {
            EXPECT_EQ(fit.onCurveIndexes().back(), c.curvePoints + 3);
        } else {
            // The contour stops before the segment: start and first corner.
            EXPECT_EQ(fit.count, 2);
        }
    }
}

TEST(CurveFitBounds, ResultCapacityIsCheckedBeforeEveryWrite)
{
    Fit full(curveCircle(3000, 36));
    full.run();
    ASSERT_EQ(full.status, 0);
    const int needed = full.count;
    for (int already : {0, 5}) {
        for (int capacity = already; capacity <= already + needed; ++capacity) {
            SCOPED_TRACE("capacity " + std::to_string(capacity) + ", already " + std::to_string(already));
            Fit fit(curveCircle(3000, 36));
            fit.run(capacity, already);
            EXPECT_EQ(fit.status, capacity < already + needed ? FIT_STATUS_FULL : 0);
            EXPECT_EQ(fit.count, capacity);
            EXPECT_TRUE(fit.guardIntact(capacity)) << "nothing written past the capacity";
        }
    }
}

TEST(CurveFitBounds, DegenerateContoursGiveFiniteResults)
{
    struct Case {
        const char* name;
        std::vector<Pt> pts;
        double circle = 0;  // radius of the circle the points lie on, 0 for none
    };
    // Repeated points give chords of length 0: the circle must still come
    // back as a circle. At the bottom of a counter-clockwise circle the run
    // heads along (1, 0), the direction a chord of length 0 would otherwise
    // stand in with; at 225 degrees it heads elsewhere.
    std::vector<Pt> repeated = curveCircle(2000, 24);
    repeated.insert(repeated.begin() + 5, repeated[5]);
    repeated.insert(repeated.begin() + 15, 2, repeated[15]);
    std::vector<Pt> repeatedBottom = curveCircle(2000, 24);
    repeatedBottom.insert(repeatedBottom.begin() + 18, repeatedBottom[18]);
    std::vector<Pt> repeatedStart = curveCircle(2000, 24);
    repeatedStart.insert(repeatedStart.begin() + 1, {14, 2000, 0});
    const std::vector<Case> cases = {
        {"all points on one spot", {{12, 5, 5}, {14, 5, 5}, {14, 5, 5}, {14, 5, 5}, {14, 5, 5}}},
        {"all points on one spot, closing corner", {{12, 5, 5}, {14, 5, 5}, {14, 5, 5}, {13, 5, 5}}},
        {"repeated curve points on a circle", repeated, 2000},
        {"repeated curve point at the bottom of a circle", repeatedBottom, 2000},
        {"curve point repeating the start of a circle", repeatedStart, 2000},
        {"hairpin: the run turns back on itself",
         {{12, 0, 0}, {14, 1000, 0}, {14, 2000, 0}, {14, 2000, 0.5}, {14, 1000, 1}, {13, 0, 1}, {13, 0, 0}}},
        {"run folding back along a line", {{12, 0, 0}, {14, 1000, 0}, {14, 500, 0}, {14, 1500, 0}, {13, 2000, 0},
                                           {13, 1000, 800}, {13, 0, 0}}},
        {"curve point at the start", {{14, 0, 0}, {14, 100, 50}, {14, 200, 0}, {14, 0, 0}}},
        {"one point", {{12, 7, 7}}},
        {"two points, the second a curve point", {{12, 7, 7}, {14, 9, 9}}},
        {"tangent points at both ends of a run",
         {{12, 0, 0}, {13, 1000, 0}, {15, 1000, 1000}, {14, 700, 1700}, {14, 0, 2000}, {15, -700, 1700},
          {13, -1000, 1000}, {13, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fit fit(c.pts);
        fit.run();
        EXPECT_EQ(fit.status, 0);
        EXPECT_TRUE(allFinite(fit));
        EXPECT_GE(fit.count, 1);
        EXPECT_LE(fit.count, 3 * int(c.pts.size()));
        for (int16_t k : fit.resultKinds())
            EXPECT_TRUE(k == 12 || k == 14 || k == 15) << k;
        if (c.circle > 0) {
            EXPECT_LT(largestRadiusError(fit, c.circle), TOLERANCE);
        }
    }
}

TEST(CurveFitBounds, RandomContoursStayInBoundsAndFinite)
{
    // Arbitrary kinds (marks and stray kinds included), coordinates on a
    // coarse grid so that points repeat and chords vanish, closed or not,
    // fitted behind other points into a result of random room.
    std::mt19937 rng(20261217);
    const int16_t kindChoices[] = {13, 14, 14, 14, 14, 15, 10014, 12, 0, -1, 1013};
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int lead = int(rng() % 4);
        const int points = 1 + int(rng() % 200);
        const double grids[] = {0.001, 1, 50, 1000, 1e6};
        const double grid = grids[round % 5];
        std::vector<Pt> pts;
        for (int i = 0; i < lead + points; ++i) {
            int16_t kind = i == lead ? 12 : kindChoices[rng() % std::size(kindChoices)];
            pts.push_back({kind, grid * double(int(rng() % 21) - 10), grid * double(int(rng() % 21) - 10)});
        }
        if (rng() % 2 && points > 1) {
            pts.back().x = pts[size_t(lead)].x;
            pts.back().y = pts[size_t(lead)].y;
            pts.back().kind = rng() % 2 ? 14 : 13;
        }
        Fit fit(pts);
        const int capacity = int(rng() % 600);
        const int already = capacity > 0 ? int(rng() % size_t(capacity)) : 0;
        fit.prepare(capacity, already);
        fit.fitContour(lead, lead + points - 1, capacity);
        EXPECT_TRUE(fit.status == 0 || fit.status == FIT_STATUS_FULL) << fit.status;
        EXPECT_LE(fit.count, capacity);
        EXPECT_GE(fit.count, already);
        EXPECT_TRUE(fit.guardIntact(capacity));
        EXPECT_TRUE(allFinite(fit));
        if (::testing::Test::HasFailure())
            break;
    }
}

using GlyphStep = algorithms_test::Step;
using GlyphContours = algorithms_test::Shape;

double segmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    return algorithms_test::distanceToSegment({px, py}, {ax, ay}, {bx, by});
}

using Polyline = std::vector<std::pair<double, double>>;

double distanceToPolylines(double px, double py, const std::vector<Polyline>& lines)
{
    double best = 1e30;
    for (const Polyline& l : lines)
        for (size_t i = 1; i < l.size(); ++i)
            best = std::min(best, segmentDistance(px, py, l[i - 1].first, l[i - 1].second, l[i].first,
                                                  l[i].second));
    return best;
}

// A segment whose end tangents are parallel is not straight for that. The
// outer contour of DejaVu Sans' U+01A3 offset 15 units inward, before its
// fit: the curve from the join point at the top of the o (index 36) falls
// to a round corner that turns back to the horizontal within the last chord
// (index 42), where a line follows. Written as a line, the segment cut the
// bend off by 45 units.
TEST(CurveFitRoundTrip, BendWithParallelEndTangentsKeepsItsShape)
{
    const std::vector<Pt> pts{
        {12, 8789, -3010}, {15, 8789, 5229}, {14, 8764, 5838}, {14, 8718, 6179}, {14, 8597, 6591},
        {10014, 8488, 6776}, {14, 8311, 6941}, {14, 8035, 7077}, {14, 7833, 7129}, {14, 7537, 7165},
        {14, 7355, 7170}, {14, 7313, 7163}, {14, 7276, 7139}, {14, 7263, 7122}, {15, 7244, 7061},
        {13, 7244, 981}, {14, 7026, 758}, {14, 6600, 428}, {14, 6119, 176}, {14, 5452, -23},
        {10014, 4592, -103}, {14, 3730, -24}, {14, 3061, 176}, {14, 2439, 521}, {10014, 1910, 1006},
        {14, 1509, 1573}, {14, 1182, 2330}, {14, 1015, 3047}, {10014, 938, 4094}, {14, 1015, 5145},
        {14, 1182, 5863}, {14, 1509, 6620}, {10014, 1910, 7186}, {14, 2439, 7669}, {14, 3060, 8014},
        {14, 3730, 8212}, {10014, 4592, 8291}, {14, 4943, 8279}, {14, 5276, 8243}, {14, 5518, 8199},
        {14, 5749, 8142}, {14, 5819, 8121}, {15, 5925, 8093}, {15, 7507, 8093}, {14, 8177, 8039},
        {14, 8614, 7924}, {14, 9049, 7701}, {10014, 9350, 7429}, {14, 9567, 7102}, {14, 9772, 6553},
        {14, 9871, 6029}, {15, 9917, 5229}, {13, 9917, -3010}, {13, 8789, -3010}};
    Fit fit(pts);
    fit.run();
    ASSERT_EQ(fit.status, 0);
    const Polyline result = fit.resultSamples();
    for (size_t i = 0; i < pts.size(); ++i)
        EXPECT_LE(distanceToPolylines(pts[i].x, pts[i].y, {result}), TOLERANCE) << "input point " << i;
}

TEST(CurveFitRoundTrip, GlyphCurvesComeBackWithinTheTolerance)
{
    if (std::system("/usr/bin/python3 -c 'import fontTools' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-fonttools is not installed: no independent glyph reader";
    const std::string path = vorna::test::fontPath("DejaVuSans.ttf");
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    int upm = 0;
    const std::vector<std::string> names = {"o", "S", "a", "g", "e", "C", "at", "ampersand", "eight", "Q"};
    auto glyphs = algorithms_test::readFontGlyphs(path, names, &upm);
    ASSERT_EQ(glyphs.size(), names.size());
    ASSERT_GT(upm, 0);
    const double s = 15000.0 / upm;

    for (const auto& [name, contours] : glyphs) {
        SCOPED_TRACE(name);
        // The cubic outline in internal units, each contour closed on its
        // start, and its flattened form for measuring.
        std::vector<int16_t> kinds;
        std::vector<float> x, y;
        std::vector<Polyline> original;
        for (const auto& contour : contours) {
            Polyline line;
            double sx = contour[0].v[0] * s, sy = contour[0].v[1] * s;
            auto add = [&](int16_t kind, double px, double py) {
                kinds.push_back(kind);
                x.push_back(float(px));
                y.push_back(float(py));
            };
            add(12, sx, sy);
            line.emplace_back(sx, sy);
            double cx = sx, cy = sy;
            for (size_t i = 1; i < contour.size(); ++i) {
                const GlyphStep& st = contour[i];
                if (st.op == 'L') {
                    add(13, st.v[0] * s, st.v[1] * s);
                    line.emplace_back(st.v[0] * s, st.v[1] * s);
                } else {
                    double p[8] = {cx, cy, st.v[0] * s, st.v[1] * s, st.v[2] * s, st.v[3] * s, st.v[4] * s,
                                   st.v[5] * s};
                    add(14, p[2], p[3]);
                    add(14, p[4], p[5]);
                    add(13, p[6], p[7]);
                    for (int k = 1; k <= 64; ++k) {
                        double t = k / 64.0, u = 1 - t;
                        double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
                        line.emplace_back(b0 * p[0] + b1 * p[2] + b2 * p[4] + b3 * p[6],
                                          b0 * p[1] + b1 * p[3] + b2 * p[5] + b3 * p[7]);
                    }
                }
                cx = x.back();
                cy = y.back();
            }
            if (cx != sx || cy != sy) {
                add(13, sx, sy);
                line.emplace_back(sx, sy);
            }
            original.push_back(line);
        }

        // Sordan points on the curves.
        std::vector<int16_t> table(1000, 0);
        int st = 0;
        mkcontab_sized(kinds.data(), int(kinds.size()), table.data(), int(table.size()), &st);
        ASSERT_EQ(st, 0);
        int capacity = 10000, n = 0;
        std::vector<int16_t> sk(size_t(capacity) + 1);
        std::vector<float> sxs(size_t(capacity) + 1), sys(size_t(capacity) + 1);
        float one = 1;
        sordan_convert(SORDAN_CONTOURING, table.data(), &one, kinds.data(), x.data(), y.data(), int(kinds.size()),
                       sk.data(), sxs.data(), sys.data(), &capacity, &n, &st);
        ASSERT_EQ(st, 0);
        ASSERT_GT(n, 0);

        // Fit every contour of the Sordan outline, one behind the other.
        std::vector<Pt> pts;
        for (int i = 0; i < n; ++i)
            pts.push_back({sk[size_t(i)], sxs[size_t(i)], sys[size_t(i)]});
        Fit fit(pts);
        fit.prepare(20000);
        std::vector<Polyline> fitted;
        for (int f = 0; f < n;) {
            int l = f + 1;
            while (l < n && sk[size_t(l)] != 12)
                ++l;
            --l;
            int before = fit.count;
            fit.fitContour(f, l, 20000);
            ASSERT_EQ(fit.status, 0);
            ASSERT_EQ(fit.outKinds[size_t(before)], 12);
            Fit one = fit;
            std::copy(fit.outKinds.begin() + before, fit.outKinds.begin() + fit.count, one.outKinds.begin());
            std::copy(fit.outX.begin() + before, fit.outX.begin() + fit.count, one.outX.begin());
            std::copy(fit.outY.begin() + before, fit.outY.begin() + fit.count, one.outY.begin());
            one.count = fit.count - before;
            Polyline line = one.resultSamples();
            EXPECT_NEAR(line.front().first, line.back().first, 0.01) << "the fitted contour is closed";
            EXPECT_NEAR(line.front().second, line.back().second, 0.01) << "the fitted contour is closed";
            fitted.push_back(line);
            f = l + 1;
        }
        ASSERT_EQ(fitted.size(), original.size());

        // Both ways: the fitted curves lie on the glyph, and the glyph is
        // covered by the fitted curves.
        double worstOut = 0, worstBack = 0;
        for (const Polyline& l : fitted)
            for (auto [px, py] : l)
                worstOut = std::max(worstOut, distanceToPolylines(px, py, original));
        for (const Polyline& l : original)
            for (auto [px, py] : l)
                worstBack = std::max(worstBack, distanceToPolylines(px, py, fitted));
        EXPECT_LE(worstOut, TOLERANCE);
        EXPECT_LE(worstBack, TOLERANCE);
    }
}

} // namespace
