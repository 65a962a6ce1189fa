// Sordan outlines back into cubic form against a reference cubic outline:
// exact reuse of reference segments, cuts, fitting, inflection splits and
// the failure codes.
#include "outline/pxb_contour.h"
#include "outline/sordan_backtobe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;
const float kArc = 0.5522847f;  // cubic quarter-circle leg per radius

// Parallel point arrays with their contour table (from 1 in the routines).
struct Points {
    std::vector<int16_t> k;
    std::vector<float> x, y;
    std::vector<int16_t> table = std::vector<int16_t>(6002, 0);

    void add(int kind, double px, double py)
    {
        k.push_back(int16_t(kind));
        x.push_back(float(px));
        y.push_back(float(py));
    }
    int n() const { return int(k.size()); }
    void close()
    {
        int n = this->n(), size = int(table.size()), status = 0;
        qdmxq_(k.data(), x.data(), y.data(), &n, table.data(), &size, &status);
        ASSERT_EQ(status, 0);
    }
};

// Cubic circle of four quarter arcs starting at (r, 0), ccw or cw.
Points cubicCircle(float r, bool cw = false)
{
    Points p;
    float q = kArc * r;
    float pts[13][2] = {{r, 0},  {r, q},   {q, r},   {0, r},  {-q, r}, {-r, q}, {-r, 0},
                        {-r, -q}, {-q, -r}, {0, -r}, {q, -r}, {r, -q}, {r, 0}};
    for (int i = 0; i < 13; ++i) {
        int j = cw ? 12 - i : i;
        int kind = i == 0 ? 12 : (i % 3 == 0 ? 15 : 14);
        p.add(kind, pts[j][0], pts[j][1]);
    }
    p.close();
    return p;
}

// Sordan circle: start at (r, 0) and m - 1 curve points, closed with a curve
// point; ccw.
Points sordanCircle(float r, int m)
{
    Points p;
    for (int i = 0; i <= m; ++i) {
        double a = 2 * kPi * (i % m) / m;
        p.add(i == 0 ? 12 : 14, r * std::cos(a), r * std::sin(a));
    }
    p.close();
    return p;
}

Points emptyReference()
{
    Points p;
    p.close();
    return p;
}

struct Result {
    std::vector<int16_t> k;
    std::vector<float> x, y;
    int status = 0;
};

Result convert(Points& in, const Points& ref, int capacity = 4000, float tolerance = 10)
{
    Result r;
    r.k.assign(size_t(capacity), 0);
    r.x.assign(size_t(capacity), 0);
    r.y.assign(size_t(capacity), 0);
    std::vector<float> w[6];
    for (auto& v : w)
        v.assign(size_t(in.n() + 1), 0);
    int n = in.n(), rn = ref.n(), count = -1;
    backtobe_(&n, in.table.data(), in.k.data(), in.x.data(), in.y.data(), ref.table.data(), ref.k.data(),
              ref.x.data(), ref.y.data(), &rn, r.k.data(), r.x.data(), r.y.data(), &capacity, &count, w[0].data(),
              w[1].data(), w[2].data(), w[3].data(), w[4].data(), w[5].data(), &tolerance, &r.status);
    r.k.resize(size_t(std::max(count, 0)));
    r.x.resize(r.k.size());
    r.y.resize(r.k.size());
    return r;
}

double bez(const float* v, double t)
{
    double s = 1 - t;
    return s * s * s * v[0] + 3 * s * s * t * v[1] + 3 * s * t * t * v[2] + t * t * t * v[3];
}

// Distance of a point from the result's cubic segments, densely sampled.
double distanceToCurve(const Result& r, double px, double py)
{
    double best = 1e30;
    for (size_t i = 0; i + 3 < r.k.size(); ++i) {
        if (r.k[i + 1] != 14)
            continue;
        for (int step = 0; step <= 2000; ++step) {
            double t = step / 2000.0;
            best = std::min(best, std::hypot(bez(&r.x[i], t) - px, bez(&r.y[i], t) - py));
        }
        i += 2;
    }
    return best;
}

// Every cubic segment of the result stays within tol of the circle.
void expectOnCircle(const Result& r, double radius, double tol)
{
    for (size_t i = 0; i + 3 < r.k.size(); ++i) {
        if (r.k[i + 1] != 14)
            continue;
        for (int step = 0; step <= 16; ++step) {
            double t = step / 16.0;
            double px = bez(&r.x[i], t), py = bez(&r.y[i], t);
            EXPECT_NEAR(std::hypot(px, py), radius, tol) << "segment at " << i << " t " << t;
        }
        i += 2;
    }
}

} // namespace

TEST(BackToBezier, MatchedReferenceSegmentsAreCopiedExactly)
{
    // The Sordan circle passes through the reference's on-curve points, ccw
    // like the reference (forward) and against a cw reference (reverse).
    for (bool cw : {false, true}) {
        SCOPED_TRACE(cw ? "reverse" : "forward");
        Points ref = cubicCircle(3000, cw);
        Points in = sordanCircle(3000, 16);
        Result r = convert(in, ref);
        ASSERT_EQ(r.status, 0);
        ASSERT_EQ(r.k.size(), 13u);
        // Reference points in the input's direction, by index.
        for (int i = 0; i < 13; ++i) {
            int j = cw ? 12 - i : i;
            SCOPED_TRACE(i);
            EXPECT_EQ(r.x[size_t(i)], ref.x[size_t(j)]);
            EXPECT_EQ(r.y[size_t(i)], ref.y[size_t(j)]);
            int expected = i == 0 ? 12 : (i % 3 == 0 ? 13 : 14);  // smooth ends become corners
            EXPECT_EQ(r.k[size_t(i)], expected);
        }
    }
}

TEST(BackToBezier, FittedCircleKeepsPointsAndTangents)
{
    const float radius = 3000;
    Points in = sordanCircle(radius, 8);
    Result r = convert(in, emptyReference());
    ASSERT_EQ(r.status, 0);
    ASSERT_GE(r.k.size(), 4u);
    EXPECT_EQ(r.k.front(), 12);
    EXPECT_EQ(r.x.back(), r.x.front());
    EXPECT_EQ(r.y.back(), r.y.front());
    EXPECT_EQ(r.k.back(), 15) << "a fitted stretch ends smooth";
    expectOnCircle(r, radius, 10.5);
    // The fit runs through the input points, and joins its segments
    // smoothly: each inner smooth point lies between its two controls.
    for (int i = 1; i < 8; ++i) {
        double a = 2 * kPi * i / 8;
        EXPECT_LE(distanceToCurve(r, radius * std::cos(a), radius * std::sin(a)), 10.5) << "input point " << i;
    }
    int smoothJoins = 0;
    for (size_t j = 1; j + 1 < r.k.size(); ++j) {
        if (r.k[j] != 15 || r.k[j - 1] != 14 || r.k[j + 1] != 14)
            continue;
        ++smoothJoins;
        double ax = r.x[j] - r.x[j - 1], ay = r.y[j] - r.y[j - 1];
        double bx = r.x[j + 1] - r.x[j], by = r.y[j + 1] - r.y[j];
        EXPECT_NEAR(std::atan2(ax * by - ay * bx, ax * bx + ay * by), 0, 0.01) << "join at " << j;
    }
    EXPECT_GE(smoothJoins, 1);
}

TEST(BackToBezier, MatchSegmentStopsAtATurnBeyondNinetyFiveDegrees)
{
    // Reference: one contour with a curve segment from (0, 0) to (1000, 0).
    Points ref;
    ref.add(12, 0, 0);
    ref.add(14, 300, 300);
    ref.add(14, 700, 300);
    ref.add(13, 1000, 0);
    ref.add(13, 500, -500);
    ref.add(13, 0, 0);
    ref.close();
    // Input run: three points ending on the segment's end; the tangents are
    // set by hand, the middle one turned by the angle of the case.
    struct Case {
        double turnDegrees;
        bool matched;
    } cases[] = {{0, true}, {90, true}, {-94, true}, {96, false}, {-120, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turnDegrees);
        float x[3] = {0.1f, 500, 1000.3f}, y[3] = {-0.2f, 250, 0.2f};
        double a = c.turnDegrees * kPi / 180;
        float tx[3] = {1, float(std::cos(a)), 1}, ty[3] = {0, float(std::sin(a)), 0};
        int j = 1, e = 3, rn = ref.n(), segment = -1, end = -1, direction = 0, split = -1;
        matchseg_(&j, &e, x, y, tx, ty, ref.table.data(), ref.k.data(), ref.x.data(), ref.y.data(), &rn, &segment,
                  &end, &direction, &split);
        if (c.matched) {
            EXPECT_EQ(segment, 1);
            EXPECT_EQ(end, 3);
            EXPECT_EQ(direction, 1);
        } else {
            EXPECT_EQ(segment, 0);
        }
    }
}

TEST(BackToBezier, SplitFlagAtAVerticalReferenceTangent)
{
    // At (r, 0) the circle's controls on both sides share x: a vertical
    // tangent. No segment end in reach, so only the flag is reported.
    Points ref = cubicCircle(3000);
    float x[2] = {3000, 2990}, y[2] = {0, 200}, tx[2] = {0, 0}, ty[2] = {1, 1};
    int j = 1, e = 2, rn = ref.n(), segment = -1, end = 0, direction = 0, split = 0;
    matchseg_(&j, &e, x, y, tx, ty, ref.table.data(), ref.k.data(), ref.x.data(), ref.y.data(), &rn, &segment, &end,
              &direction, &split);
    EXPECT_EQ(segment, 0);
    EXPECT_EQ(split, 1);
}

TEST(BackToBezier, StretchNearAReferenceCurveIsCutFromIt)
{
    const float r = 3000, q = kArc * r;
    Points ref = cubicCircle(r);
    // The reference's first quarter and its point at 45 degrees (t = 0.5).
    const float seg[2][4] = {{r, r, q, 0}, {0, q, r, r}};
    double mid = bez(seg[0], 0.5), midY = bez(seg[1], 0.5);
    // Stretches from the segment's start to 2 units off its middle, from
    // 2 units off its middle to its end; and one ending 8 units off.
    struct Case {
        float ax, ay, bx, by;
        bool cut;
        bool startMatched;
    } cases[] = {
        {r, 0, float(mid + 1.4), float(midY + 1.4), true, true},
        {float(mid - 1.4), float(midY - 1.4), 0, r, true, false},
        {r + 0.5f, 0.5f, float(mid + 6), float(midY + 6), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startMatched);
        int16_t k[3] = {0, 0, 0};
        float ox[3] = {0, 0, 0}, oy[3] = {0, 0, 0};
        int found = -1, rn = ref.n();
        cutorig_(&c.ax, &c.ay, &c.bx, &c.by, ref.table.data(), ref.k.data(), ref.x.data(), ref.y.data(), &rn, k, ox,
                 oy, &found);
        EXPECT_EQ(found, c.cut ? 1 : 0);
        if (!c.cut)
            continue;
        EXPECT_EQ(k[0], 14);
        EXPECT_EQ(k[1], 14);
        EXPECT_EQ(k[2], 13);
        if (c.startMatched) {
            // Left half of the quarter near t = 0.5: its first control lies
            // on the vertical tangent at (r, 0); it ends on the circle.
            EXPECT_FLOAT_EQ(ox[0], r);
            EXPECT_NEAR(std::hypot(ox[2] - mid, oy[2] - midY), 0, 0.05);
        } else {
            // Right half walked from the middle: the last control lies on
            // the horizontal tangent at (0, r); it ends on B itself.
            EXPECT_FLOAT_EQ(oy[1], r);
            EXPECT_EQ(ox[2], c.bx);
            EXPECT_EQ(oy[2], c.by);
        }
    }
}

TEST(BackToBezier, StretchWhoseEndsLieOnAReferenceSegmentIsCutOnlyAlongIt)
{
    // Reference: a square whose right side is a straight cubic segment
    // ending at the corner (1500, 1500).
    Points ref;
    ref.add(12, 0, 0);
    ref.add(13, 1500, 0);
    ref.add(14, 1500, 500);
    ref.add(14, 1500, 1000);
    ref.add(13, 1500, 1500);
    ref.add(13, 0, 1500);
    ref.add(13, 0, 0);
    ref.close();
    // A stretch from a point of that side to a point a third of a unit short
    // of its corner, along an arc bulging 292 units beyond the side (a curve
    // of another glyph crossing it twice), then back down the side; and the
    // same stretch running along the side.
    const double cx = 1300, cy = 1049.85, radius = std::hypot(200.0, 449.85);
    const double from = std::atan2(600 - cy, 1500 - cx), to = std::atan2(1499.7 - cy, 1500 - cx);
    for (bool bulge : {true, false}) {
        SCOPED_TRACE(bulge ? "bulge" : "along the side");
        Points in;
        in.add(12, 1500, 600);
        const int m = 8;
        for (int i = 1; i < m; ++i) {
            const double a = from + (to - from) * i / m;
            in.add(14, bulge ? cx + radius * std::cos(a) : 1500, cy + radius * std::sin(a));
        }
        in.add(13, 1500, 1499.7);
        in.add(13, 1500, 600);
        in.close();
        Result r = convert(in, ref);
        ASSERT_EQ(r.status, 0);
        for (int i = 1; i < m; ++i)
            EXPECT_LE(distanceToCurve(r, in.x[size_t(i)], in.y[size_t(i)]), 10.5) << "input point " << i;
        if (!bulge) {
            // Cut from the side: its controls lie on it.
            ASSERT_GE(r.k.size(), 4u);
            EXPECT_EQ(r.k[1], 14);
            EXPECT_FLOAT_EQ(r.x[1], 1500);
            EXPECT_FLOAT_EQ(r.x[2], 1500);
        }
    }
}

TEST(BackToBezier, InflectionIsSplitIntoTwoSegmentsWithACorner)
{
    // S-shaped cubic; its inflection found here by bisection on the sign of
    // B' x B'', the split by de Casteljau in double precision.
    const double px[4] = {0, 200, 800, 1000}, py[4] = {0, 400, -200, 0};
    auto curvature = [&](double t) {
        double s = 1 - t, d1[2], d2[2];
        for (int a = 0; a < 2; ++a) {
            const double* p = a ? py : px;
            d1[a] = 3 * s * s * (p[1] - p[0]) + 6 * s * t * (p[2] - p[1]) + 3 * t * t * (p[3] - p[2]);
            d2[a] = 6 * s * (p[2] - 2 * p[1] + p[0]) + 6 * t * (p[3] - 2 * p[2] + p[1]);
        }
        return d1[0] * d2[1] - d1[1] * d2[0];
    };
    double lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i)
        ((curvature((lo + hi) / 2) < 0) ? lo : hi) = (lo + hi) / 2;
    const double t = lo;
    double ex[7], ey[7];
    for (int a = 0; a < 2; ++a) {
        const double* p = a ? py : px;
        double* e = a ? ey : ex;
        double l1 = p[0] + t * (p[1] - p[0]), m = p[1] + t * (p[2] - p[1]), r2 = p[2] + t * (p[3] - p[2]);
        double l2 = l1 + t * (m - l1), r1 = m + t * (r2 - m);
        double mid = l2 + t * (r1 - l2);
        double v[7] = {p[0], l1, l2, mid, r1, r2, p[3]};
        std::copy(v, v + 7, e);
    }
    int16_t k[16] = {13, 14, 14, 15};
    float x[16] = {0, 200, 800, 1000}, y[16] = {0, 400, -200, 0};
    int count = 4, room = 100, status = 0;
    const float limit = 0;
    splitinfl_(&count, k, x, y, &room, &limit, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(count, 7);
    const int16_t kinds[7] = {13, 14, 14, 13, 14, 14, 15};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(k[i], kinds[i]) << i;
        EXPECT_NEAR(x[i], ex[i], 0.5) << i;
        EXPECT_NEAR(y[i], ey[i], 0.5) << i;
    }
    // Without room for three more points nothing is split.
    int16_t k2[4] = {13, 14, 14, 15};
    float x2[4] = {0, 200, 800, 1000}, y2[4] = {0, 400, -200, 0};
    count = 4;
    room = 5;
    splitinfl_(&count, k2, x2, y2, &room, &limit, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(x2[1], 200);
    // Controls exactly on the chord: no split, a line.
    int16_t k3[4] = {13, 14, 14, 15};
    float x3[4] = {0, 600, 300, 1000}, y3[4] = {0, 0, 0, 0};
    count = 4;
    status = 0;
    splitinfl_(&count, k3, x3, y3, &room, &limit, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(count, 4) << "no inflection on a straight segment";
}

TEST(BackToBezier, FittedStretchBetweenCornersEndsSmooth)
{
    // Corner, a shallow arc of curve points, corner, straight back.
    Points in;
    in.add(12, 0, 0);
    for (int i = 1; i < 6; ++i) {
        double a = kPi * i / 6;
        in.add(14, 1500 - 1500 * std::cos(a), 1500 * std::sin(a));
    }
    in.add(13, 3000, 0);
    in.add(13, 0, 0);
    in.close();
    Result r = convert(in, emptyReference());
    ASSERT_EQ(r.status, 0);
    ASSERT_GE(r.k.size(), 6u);
    // The arc's stretch ends at (3000, 0) as a smooth point; the closing
    // line ends on the start.
    size_t end = r.k.size() - 2;
    EXPECT_EQ(r.x[end], 3000);
    EXPECT_EQ(r.y[end], 0);
    EXPECT_EQ(r.k[end], 15);
    EXPECT_EQ(r.k.back(), 13);
    EXPECT_EQ(r.x.back(), 0);
    EXPECT_EQ(r.y.back(), 0);
    // Within the fitting tolerance of every input point of the arc.
    for (int i = 1; i < 6; ++i)
        EXPECT_LE(distanceToCurve(r, in.x[size_t(i)], in.y[size_t(i)]), 10.5) << i;
}

TEST(BackToBezier, LoneCurvePointAtTheEndBecomesACorner)
{
    Points in;
    in.add(12, 0, 0);
    in.add(13, 1000, 0);
    in.add(13, 1000, 1000);
    in.add(13, 0, 1000);
    in.add(14, 0, 0);
    in.close();
    Result r = convert(in, emptyReference());
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.k, (std::vector<int16_t>{12, 13, 13, 13, 13}));
    EXPECT_EQ(in.k[4], 13) << "the input's kind is rewritten too";
}

TEST(BackToBezier, FailuresAndTheSinglePoint)
{
    {
        SCOPED_TRACE("one point: empty output, status unchanged");
        Points in;
        in.add(12, 5, 5);
        in.close();
        Result r;
        std::vector<int16_t> k(4);
        std::vector<float> x(4), y(4), w(4);
        int n = 1, rn = 0, capacity = 4, count = 9, status = 99;
        float tol = 10;
        Points ref = emptyReference();
        backtobe_(&n, in.table.data(), in.k.data(), in.x.data(), in.y.data(), ref.table.data(), ref.k.data(),
                  ref.x.data(), ref.y.data(), &rn, k.data(), x.data(), y.data(), &capacity, &count, w.data(),
                  w.data(), w.data(), w.data(), w.data(), w.data(), &tol, &status);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(status, 99);
    }
    {
        SCOPED_TRACE("open contour");
        Points in = sordanCircle(3000, 8);
        in.table[CONTOUR_TABLE_HEAD + 2] = 0;
        EXPECT_EQ(convert(in, emptyReference()).status, 1);
    }
    for (int capacity : {3, 5, 12}) {
        SCOPED_TRACE(capacity);
        // The output vectors are exactly the capacity: the sanitizer sees
        // any write past it.
        Points in = sordanCircle(3000, 16);
        Points ref = cubicCircle(3000);
        Result r = convert(in, ref, capacity);
        EXPECT_EQ(r.status, 17);
        EXPECT_LE(r.k.size(), size_t(capacity));
    }
    {
        SCOPED_TRACE("too many samples for one stretch");
        Points in = sordanCircle(3000, 300);
        EXPECT_EQ(convert(in, emptyReference()).status, 17);
    }
}
