// The alternative conversion of contouring (curve points by length) and the
// bound on the parameters of one segment in the standard tuning.

#include "algorithms/sordan_conversion.h"

#include "outline/point_arrays.h"
#include "outline/pxb_contour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

const double PI = 3.14159265358979323846;

struct Cubic {
    std::vector<int16_t> kinds;
    std::vector<float> x, y;
    std::vector<int16_t> table = std::vector<int16_t>(200, 0);

    void add(int16_t kind, double px, double py)
    {
        kinds.push_back(kind);
        x.push_back(float(px));
        y.push_back(float(py));
    }
    void curve(double x1, double y1, double x2, double y2, double x3, double y3)
    {
        add(14, x1, y1), add(14, x2, y2), add(13, x3, y3);
    }
    int n() const { return int(kinds.size()); }
    void finish()
    {
        int st = 0;
        mkcontab_sized(kinds.data(), n(), table.data(), int(table.size()), &st);
    }
};

struct Output {
    std::vector<int16_t> kinds;
    std::vector<float> x, y;
    int count = 0, status = -1;
};

Output byLength(Cubic c, int capacity = 1000)
{
    c.finish();
    Output o;
    o.kinds.assign(size_t(capacity) + 1, -1);
    o.x.assign(size_t(capacity) + 1, 0);
    o.y.assign(size_t(capacity) + 1, 0);
    const float scale = 1;
    const int n = c.n();
    betoxqlen_(c.table.data(), &scale, c.kinds.data(), c.x.data(), c.y.data(), &n, o.kinds.data(), o.x.data(),
               o.y.data(), &capacity, &o.count, &o.status);
    EXPECT_EQ(o.kinds[size_t(capacity)], -1) << "written behind the capacity";
    return o;
}

// A straight cubic along y = 0 with its controls at a third and two thirds,
// so that a curve point at parameter t lies at x = length * t; closed below.
Cubic straightSegment(double length)
{
    Cubic c;
    c.add(12, 0, 0);
    c.curve(length / 3, 0, 2 * length / 3, 0, length, 0);
    c.add(13, length, -100);
    c.add(13, 0, 0);
    return c;
}

TEST(SordanLengthParameters, CurvePointsFollowTheSegmentsLength)
{
    struct Case {
        double length;
        std::vector<double> x;  // the curve points, = length * t
    };
    const Case cases[] = {
        // Short: 20 units are more than a tenth: 2 points at thirds.
        {150, {50, 100}},
        {199, {199.0 / 3, 2 * 199.0 / 3}},
        // Long: the first and last point 20 units from the ends; q = length
        // / 500 between 2 and 9 sets the spacing (1 - 2r) / (q + 1), and
        // nint(q) + 1 points from the first on.
        {1000, {20, 340, 660, 980}},
        {1250, {20, 20 + 1210 / 3.5, 20 + 2 * 1210 / 3.5, 20 + 3 * 1210 / 3.5, 1230}},  // q = 2.5 rounds to 3
        {2500, {20, 430, 840, 1250, 1660, 2070, 2480}},
        {6000, {20, 616, 1212, 1808, 2404, 3000, 3596, 4192, 4788, 5384, 5980}},  // q capped at 9
    };
    for (const Case& c : cases) {
        const Output o = byLength(straightSegment(c.length));
        ASSERT_EQ(o.status, 0);
        std::vector<double> xs;
        for (int i = 0; i < o.count; ++i)
            if (o.kinds[size_t(i)] == 14)
                xs.push_back(o.x[size_t(i)]);
        ASSERT_EQ(xs.size(), c.x.size()) << c.length;
        for (size_t i = 0; i < xs.size(); ++i)
            EXPECT_NEAR(xs[i], c.x[i], 0.05 * c.length / 1000 + 0.01) << c.length << " point " << i;
        // Start, corner at the segment's end (the line turns 90 degrees),
        // the corner below, the closing corner.
        EXPECT_EQ(o.kinds[0], 12);
        EXPECT_EQ(o.count, int(c.x.size()) + 4);
        EXPECT_EQ(o.kinds[size_t(o.count - 1)], 13);
    }
}

// A contour leaving (0, 0) at 60 degrees on a cubic to (1000, 0) and coming
// back, arriving at (0, 0) in the direction 60 - turn degrees, either on a
// cubic or on a line.
Cubic closingJunction(double turn_degrees, bool back_on_cubic)
{
    const double a = 60 * PI / 180, b = (60 - turn_degrees) * PI / 180;
    Cubic c;
    c.add(12, 0, 0);
    c.curve(300 * std::cos(a), 300 * std::sin(a), 700, 260, 1000, 0);
    if (back_on_cubic) {
        c.curve(700, -260, -300 * std::cos(b), -300 * std::sin(b), 0, 0);
    } else {
        c.add(13, -300 * std::cos(b), -300 * std::sin(b));
        c.add(13, 0, 0);
    }
    return c;
}

TEST(SordanLengthKinds, JunctionsTurningLittleStaySmooth)
{
    struct Case {
        double turn;
        bool cubic;
        int closing;  // kind of the closing point
        int at_end;   // kind of the on-curve point (1000, 0), or of the point where the line starts
    };
    const Case cases[] = {
        {5, true, 14, 13},   // both neighbours cubic: a curve point
        {5, false, 15, 13},  // a line meets the cubic: a tangent point
        {20, true, 13, 13},  // 0.35 radians: a corner
        {20, false, 13, 13},
    };
    for (const Case& c : cases) {
        const Output o = byLength(closingJunction(c.turn, c.cubic));
        ASSERT_EQ(o.status, 0);
        EXPECT_EQ(o.kinds[0], 12);
        EXPECT_EQ(o.kinds[size_t(o.count - 1)], c.closing) << c.turn << (c.cubic ? " cubic" : " line");
        for (int i = 0; i < o.count; ++i)
            if (o.x[size_t(i)] == 1000 && o.y[size_t(i)] == 0) {
                EXPECT_EQ(o.kinds[size_t(i)], c.at_end);
            }
    }

    // A line running smoothly into a cubic makes a tangent point, a cubic
    // running smoothly into the next a curve point, a sharp bend a corner.
    Cubic smooth;
    smooth.add(12, 0, -500);
    smooth.add(13, 0, 0);
    smooth.curve(0, 300, 200, 500, 500, 500);        // leaves (0, 0) straight up: smooth after the line
    smooth.curve(800, 500, 1000, 300, 1000, 0);      // joins smoothly at (500, 500)
    smooth.curve(1000, -300, 800, -500, 500, -500);  // joins smoothly at (1000, 0)
    smooth.add(13, 0, -500);
    const Output o = byLength(smooth);
    ASSERT_EQ(o.status, 0);
    auto kindAt = [&](float px, float py) {
        for (int i = 0; i < o.count; ++i)
            if (o.x[size_t(i)] == px && o.y[size_t(i)] == py)
                return int(o.kinds[size_t(i)]);
        return -1;
    };
    EXPECT_EQ(kindAt(0, 0), 15);
    EXPECT_EQ(kindAt(500, 500), 14);
    EXPECT_EQ(kindAt(1000, 0), 14);
    EXPECT_EQ(kindAt(500, -500), 15) << "the cubic runs smoothly into the closing line";
}

TEST(SordanLengthContours, NothingIsDroppedAndAFullOutputStops)
{
    // A small closed contour without area and a collapsed cubic still make
    // points: only the standard conversion drops them.
    Cubic flat;
    flat.add(12, 0, 0), flat.add(13, 100, 0), flat.add(13, 0, 0);
    EXPECT_EQ(byLength(flat).count, 3);
    Cubic collapsed;
    collapsed.add(12, 0, 0);
    collapsed.curve(50, 50, -50, 50, 0, 0);
    collapsed.add(13, 300, 0), collapsed.add(13, 0, 0);
    const Output c = byLength(collapsed);
    EXPECT_EQ(c.status, 0);
    EXPECT_GT(c.count, 4);

    const Output all = byLength(straightSegment(1000));
    for (int capacity : {all.count - 1, 1}) {
        const Output o = byLength(straightSegment(1000), capacity);
        EXPECT_EQ(o.status, 17) << capacity;
        EXPECT_EQ(o.count, capacity + 1) << capacity;
    }
    EXPECT_EQ(byLength(straightSegment(1000), all.count).status, 0);
}

TEST(SordanLengthDriver, ConvertsRebuildsTheTableAndCountsTheOutput)
{
    Cubic c = straightSegment(1000);
    for (int16_t k : std::vector<int16_t>{12, 13, 13, 13})
        c.add(k, k == 12 ? 2000 : 2100, k == 13 ? 50 : 0);  // a second, open contour
    c.finish();
    std::vector<float> header(100, 0);
    header[7] = float(c.n());
    std::vector<int16_t> out_kinds(100);
    std::vector<float> out_x(100), out_y(100);
    float scale = 3;
    const int capacity = 100, table_size = int(c.table.size());
    int status = -1;
    cnaltconv_(header.data(), c.table.data(), &table_size, &scale, c.kinds.data(), c.x.data(), c.y.data(),
               out_kinds.data(), out_x.data(), out_y.data(), &capacity, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(scale, 1);
    EXPECT_EQ(header[7], 8 + 4);
    int direction = 0, depth = 0, first = 0, last = 0, st = 0;
    const int second = 2;
    getcont_(c.table.data(), &second, &direction, &depth, &first, &last, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(first, 9);
    EXPECT_EQ(last, 12);

    // The output's two contours do not fit a table of one.
    Cubic again = straightSegment(1000);
    for (int16_t k : std::vector<int16_t>{12, 13})
        again.add(k, 2000, k == 13 ? 50 : 0);
    again.finish();
    header[7] = float(again.n());
    const int small = 2 + 6;
    cnaltconv_(header.data(), again.table.data(), &small, &scale, again.kinds.data(), again.x.data(), again.y.data(),
               out_kinds.data(), out_x.data(), out_y.data(), &capacity, &status);
    EXPECT_EQ(status, 17);
}

TEST(SordanLengthBounds, StandardTuningKeepsAFullTurnToItsParameterList)
{
    // A cubic that turns through nearly a full circle, sharply at its tip:
    // the gap step asks for more parameters than the list of 20 holds. It
    // gets 20, all on the curve; the same tuning with a larger list shows
    // what was asked.
    auto curvePoints = [](const SORDAN_TUNING& tuning) {
        Cubic loop;
        loop.add(12, 0, 0);
        loop.curve(3000, 100, -3000, 100, 10, 0);
        loop.add(13, 0, -1000);
        loop.add(13, 0, 0);
        loop.finish();
        std::vector<int16_t> ok(1001);
        std::vector<float> ox(1001), oy(1001);
        const float scale = 1;
        const int capacity = 1000;
        int count = 0, status = -1;
        sordan_convert(tuning, loop.table.data(), &scale, loop.kinds.data(), loop.x.data(), loop.y.data(), loop.n(),
                       ok.data(), ox.data(), oy.data(), &capacity, &count, &status);
        EXPECT_EQ(status, 0);
        int points = 0;
        for (int i = 0; i < count; ++i)
            if (ok[size_t(i)] == 14) {
                ++points;
                // On the loop: inside its control hull, above the base line.
                EXPECT_GE(oy[size_t(i)], 0.0f);
                EXPECT_LE(std::fabs(ox[size_t(i)]), 3000.0f);
            }
        return points;
    };
    SORDAN_TUNING roomy = SORDAN_CONTOURING;
    roomy.parameter_capacity = 100;
    EXPECT_GT(curvePoints(roomy), 20);
    EXPECT_EQ(curvePoints(SORDAN_CONTOURING), 20);
}

TEST(SordanLengthBounds, RandomOutlinesStayInsideTheirArrays)
{
    unsigned state = 577;
    auto next = [&]() {
        state = state * 1103515245u + 12345u;
        return (state >> 8) & 0xffffff;
    };
    const float specials[] = {0, 1e30f, -1e30f, std::numeric_limits<float>::infinity(), 0.00001f};
    for (int round = 0; round < 300; ++round) {
        Cubic c;
        const int n = 1 + int(next() % 60);
        for (int i = 0; i < n; ++i) {
            const unsigned k = next() % 10;
            float px = float(int(next() % 4000) - 2000), py = float(int(next() % 4000) - 2000);
            if (next() % 30 == 0)
                px = specials[next() % 5];
            c.add(int16_t(i == 0 || k == 0 ? 12 : k < 5 ? 14 : k < 8 ? 13 : 15), px, py);
        }
        const int capacity = 1 + int(next() % 400);
        const Output o = byLength(c, capacity);
        EXPECT_TRUE(o.status == 0 || o.status == 17);
        EXPECT_LE(o.count, capacity + 1);
    }
}

} // namespace
