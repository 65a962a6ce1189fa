#include "algorithms/sordan_conversion.h"

#include "outline/point_arrays.h"
#include "outline/pxb_contour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Pt {
    int16_t kind;
    float x;
    float y;
};

// A cubic point list with its contour table and room for the Sordan result.
struct Conversion {
    std::vector<int16_t> kinds;
    std::vector<float> x, y;
    std::vector<int16_t> table = std::vector<int16_t>(1000, 0);
    std::vector<int16_t> outKinds;
    std::vector<float> outX, outY;
    int outCount = 0;
    int status = -1;

    explicit Conversion(const std::vector<Pt>& points)
    {
        for (const Pt& p : points) {
            kinds.push_back(p.kind);
            x.push_back(p.x);
            y.push_back(p.y);
        }
        int st = 0;
        mkcontab_sized(kinds.data(), int(kinds.size()), table.data(), int(table.size()), &st);
    }

    void run(const SORDAN_TUNING& tuning, int capacity = 1000)
    {
        outKinds.assign(size_t(capacity) + 1, 0);
        outX.assign(size_t(capacity) + 1, 0);
        outY.assign(size_t(capacity) + 1, 0);
        float scale = 1;
        sordan_convert(tuning, table.data(), &scale, kinds.data(), x.data(), y.data(), int(kinds.size()),
                       outKinds.data(), outX.data(), outY.data(), &capacity, &outCount, &status);
    }

    // The x of the curve points (kind 14) on the base line y = 0, in order.
    std::vector<float> curveXOnBase() const
    {
        std::vector<float> xs;
        for (int i = 0; i < outCount; ++i)
            if (outKinds[size_t(i)] == 14 && std::fabs(outY[size_t(i)]) < 0.01f)
                xs.push_back(outX[size_t(i)]);
        return xs;
    }

    int kindAt(float px, float py) const
    {
        for (int i = 0; i < outCount; ++i)
            if (outX[size_t(i)] == px && outY[size_t(i)] == py && (i > 0 || outCount == 1))
                return outKinds[size_t(i)];
        return 0;
    }
};

void expectParameters(const std::vector<float>& xs, const std::vector<float>& ts, float length)
{
    ASSERT_EQ(xs.size(), ts.size());
    for (size_t i = 0; i < ts.size(); ++i)
        EXPECT_NEAR(xs[i], ts[i] * length, 0.05f) << "parameter " << i;
}

// A triangle whose base is a straight cubic segment from a start corner to a
// corner.
std::vector<Pt> straightBetweenCorners()
{
    return {{12, 0, 0}, {14, 100, 0}, {14, 200, 0}, {13, 300, 0}, {13, 150, 300}, {13, 0, 0}};
}

TEST(SordanConversionSegments, StraightCubicBetweenCornersGetsMarginsAndGapPoints)
{
    Conversion c(straightBetweenCorners());
    c.run(SORDAN_CONTOURING);
    ASSERT_EQ(c.status, 0);
    expectParameters(c.curveXOnBase(), {0.12f, 0.31f, 0.5f, 0.69f, 0.88f}, 300);
    ASSERT_EQ(c.outCount, 9);
    EXPECT_EQ(c.outKinds[0], 12);
    EXPECT_EQ(c.outKinds[6], 13);
    EXPECT_EQ(c.outKinds[8], 13);

    Conversion h(straightBetweenCorners());
    h.run(SORDAN_HIDDEN_LINES);
    ASSERT_EQ(h.status, 0);
    // Hidden lines halves the gaps its walk leaves down to its bound of 0.1.
    expectParameters(h.curveXOnBase(),
                     {0.06f, 0.12f, 0.215f, 0.31f, 0.405f, 0.5f, 0.595f, 0.69f, 0.785f, 0.88f, 0.94f}, 300);
}

TEST(SordanConversionSegments, StraightCubicBetweenSmoothPointsIsSplitEvenly)
{
    // Lines run on straight through both ends of the cubic segment.
    std::vector<Pt> points = {{12, -100, 0}, {13, 0, 0},    {14, 100, 0}, {14, 200, 0},
                              {13, 300, 0},  {13, 400, 0},  {13, 150, 300}, {13, -100, 0}};
    Conversion c(points);
    c.run(SORDAN_CONTOURING);
    ASSERT_EQ(c.status, 0);
    expectParameters(c.curveXOnBase(), {0.25f, 0.5f, 0.75f}, 300);
    EXPECT_EQ(c.kindAt(0, 0), 15);
    EXPECT_EQ(c.kindAt(300, 0), 15);

    // Hidden lines keeps every on-curve point a corner.
    Conversion h(points);
    h.run(SORDAN_HIDDEN_LINES);
    EXPECT_EQ(h.kindAt(0, 0), 13);
    EXPECT_EQ(h.kindAt(300, 0), 13);
}

// A stroke's edge that runs nearly straight down and turns about 85 degrees
// in its last tenth (a quadratic in the font, scaled to internal units),
// closed by two lines. The halfway-angle walk puts its points near the bend
// and leaves a chord over half the edge long; contouring and hidden lines
// want every chord within their limits.
TEST(SordanConversionSegments, ContouringLeavesNoLongChordWhereTheTurnGathersAtOneEnd)
{
    const float k = 15000.0f / 2048.0f;
    const float x0 = 1004 * k, y0 = 1014 * k, qx = 952 * k, qy = 401 * k, x3 = 927 * k, y3 = 401 * k;
    const std::vector<Pt> points = {{12, x0, y0},
                                    {14, x0 + 2 * (qx - x0) / 3, y0 + 2 * (qy - y0) / 3},
                                    {14, x3 + 2 * (qx - x3) / 3, y3 + 2 * (qy - y3) / 3},
                                    {13, x3, y3},
                                    {13, 850 * k, y0},
                                    {13, x0, y0}};
    auto edge = [&](const Conversion& c) {
        std::vector<std::pair<float, float>> run;
        for (int i = 0; i < c.outCount; ++i) {
            run.push_back({c.outX[size_t(i)], c.outY[size_t(i)]});
            if (c.outX[size_t(i)] == x3 && c.outY[size_t(i)] == y3)
                break;
        }
        return run;
    };
    auto longestChord = [](const std::vector<std::pair<float, float>>& run) {
        float longest = 0;
        for (size_t i = 1; i < run.size(); ++i)
            longest = std::max(longest, std::hypot(run[i].first - run[i - 1].first, run[i].second - run[i - 1].second));
        return longest;
    };

    Conversion c(points);
    c.run(SORDAN_CONTOURING);
    ASSERT_EQ(c.status, 0);
    const auto contoured = edge(c);
    ASSERT_EQ(contoured.back(), std::make_pair(x3, y3));
    EXPECT_LE(longestChord(contoured), SORDAN_CONTOURING.longest_chord);

    // So does hidden lines: the element builder joins the points by arcs,
    // or by a line where no arc pair fits, and a line over half the edge
    // lay far inside the curve.
    Conversion h(points);
    h.run(SORDAN_HIDDEN_LINES);
    ASSERT_EQ(h.status, 0);
    const auto hidden = edge(h);
    ASSERT_EQ(hidden.back(), std::make_pair(x3, y3));
    EXPECT_LE(longestChord(hidden), SORDAN_HIDDEN_LINES.longest_chord);
}

// A quarter circle closed by two lines. Contouring spreads its curve points
// until no chord bows further than the sagitta limit from the circle. Where
// the parameter list fills first (a radius of two em), the halving goes
// round by round, so the chords stay within a factor of four of each other
// (halving the first gap again and again left the last chord sixteen times
// the first).
TEST(SordanConversionSegments, ContouringChordsStayCloseToTheCurve)
{
    const float kappa = 0.5522847f;
    for (float radius : {3000.0f, 30000.0f}) {
        SCOPED_TRACE(radius);
        const std::vector<Pt> points = {{12, radius, 0},       {14, radius, kappa * radius},
                                        {14, kappa * radius, radius}, {13, 0, radius},
                                        {13, 0, 0},           {13, radius, 0}};
        Conversion c(points);
        c.run(SORDAN_CONTOURING);
        ASSERT_EQ(c.status, 0);
        float shortest = 1e9f, longest = 0, sagitta = 0;
        for (int i = 1; i < c.outCount && !(c.outX[size_t(i - 1)] == 0 && c.outY[size_t(i - 1)] == radius); ++i) {
            const float x0 = c.outX[size_t(i - 1)], y0 = c.outY[size_t(i - 1)];
            const float x1 = c.outX[size_t(i)], y1 = c.outY[size_t(i)];
            const float chord = std::hypot(x1 - x0, y1 - y0);
            shortest = std::min(shortest, chord);
            longest = std::max(longest, chord);
            // The circle lies this far beyond the chord's middle.
            sagitta = std::max(sagitta, radius - std::hypot((x0 + x1) / 2, (y0 + y1) / 2));
        }
        EXPECT_LE(longest, 4 * shortest);
        if (radius < 10000) {
            EXPECT_LE(sagitta, 1.2f * SORDAN_CONTOURING.largest_sagitta);
        }
    }
}

// A contour closing at the origin with a turn of 5 degrees there; the first
// segment leaves at 45 degrees; the point arriving is a control of a cubic
// segment or the end of a line.
std::vector<Pt> closingWithSmallTurn(bool cubic_before)
{
    const float pi = 3.14159265f;
    float ax = -300 * std::cos(40 * pi / 180), ay = -300 * std::sin(40 * pi / 180);
    std::vector<Pt> points = {{12, 0, 0}, {14, 300, 300}, {14, 700, 300}, {13, 1000, 0}};
    if (cubic_before) {
        points.push_back({14, 1000, -300});
        points.push_back({14, ax, ay});
    } else {
        points.push_back({13, ax, ay});
    }
    points.push_back({13, 0, 0});
    return points;
}

TEST(SordanConversionSegments, ClosingPointKindFollowsTheTuning)
{
    struct Case {
        bool cubic_before;
        const SORDAN_TUNING* tuning;
        int kind;
    } cases[] = {
        {true, &SORDAN_CONTOURING, 14},
        {true, &SORDAN_HIDDEN_LINES, 13},
        {true, &SORDAN_DISCONNECTOR, 13},
        {false, &SORDAN_CONTOURING, 15},
        {false, &SORDAN_HIDDEN_LINES, 13},
    };
    for (const Case& k : cases) {
        Conversion c(closingWithSmallTurn(k.cubic_before));
        c.run(*k.tuning);
        ASSERT_EQ(c.status, 0);
        // The contouring tuning then starts the contour at its corner, so
        // the origin is found inside the contour; the others end there.
        EXPECT_EQ(c.kindAt(0, 0), k.kind) << "cubic before " << k.cubic_before << " kind " << k.kind;
        int starts = 0;
        for (int i = 0; i < c.outCount; ++i)
            starts += c.outKinds[size_t(i)] == 12;
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(c.outX[0], c.outX[size_t(c.outCount - 1)]);
        EXPECT_EQ(c.outY[0], c.outY[size_t(c.outCount - 1)]);
    }
}

// A circle of radius 1000 from four cubic quarters.
std::vector<Pt> circle(float cx, float cy)
{
    const float r = 1000, k = 0.5522847f * r;
    return {{12, cx + r, cy},     {14, cx + r, cy + k}, {14, cx + k, cy + r}, {13, cx, cy + r},
            {14, cx - k, cy + r}, {14, cx - r, cy + k}, {13, cx - r, cy},     {14, cx - r, cy - k},
            {14, cx - k, cy - r}, {13, cx, cy - r},     {14, cx + k, cy - r}, {14, cx + r, cy - k},
            {13, cx + r, cy}};
}

TEST(SordanConversionSegments, CirclePointsLieOnTheCurveAtBoundedTurns)
{
    const float pi = 3.14159265f;
    struct Case {
        const SORDAN_TUNING* tuning;
        float step_degrees;
    } cases[] = {{&SORDAN_CONTOURING, 30}, {&SORDAN_HIDDEN_LINES, 15}, {&SORDAN_DISCONNECTOR, 10}};
    for (const Case& k : cases) {
        Conversion c(circle(2000, 1000));
        c.run(*k.tuning);
        ASSERT_EQ(c.status, 0);
        ASSERT_GT(c.outCount, 8);
        float previous = 0;
        for (int i = 0; i < c.outCount; ++i) {
            float dx = c.outX[size_t(i)] - 2000, dy = c.outY[size_t(i)] - 1000;
            EXPECT_NEAR(std::hypot(dx, dy), 1000, 0.5f);
            float angle = std::atan2(dy, dx);
            if (i > 0) {
                float step = std::remainder(angle - previous, 2 * pi);
                EXPECT_GT(step, 0) << "points run counter-clockwise, point " << i;
                EXPECT_LE(step, (k.step_degrees + 1) * pi / 180) << "point " << i;
            }
            previous = angle;
        }
    }
}

TEST(SordanConversionContours, DegenerateFirstSegmentHandsOnTheStart)
{
    // The first cubic segment ends where it starts; after it a square.
    std::vector<Pt> points = {{12, 0, 0},   {14, 0, 0},     {14, 0, 0}, {13, 0, 0},
                              {13, 500, 0}, {13, 500, 500}, {13, 0, 500}, {13, 0, 0}};
    Conversion c(points);
    c.run(SORDAN_HIDDEN_LINES);
    ASSERT_EQ(c.status, 0);
    ASSERT_EQ(c.outCount, 5);
    EXPECT_EQ(c.outKinds[0], 12);
    EXPECT_EQ(c.outX[0], 0);
    EXPECT_EQ(c.outX[1], 500);
    EXPECT_EQ(c.kinds[3], 12) << "the input start moves on";
}

TEST(SordanConversionContours, SmallContourWithoutAreaAndCollapsedContoursMakeNoPoints)
{
    std::vector<Pt> points = {{12, 5, 5},   {13, 10, 5},   {13, 5, 5},                             // no area
                              {12, 0, 0},   {14, 0, 0},    {14, 0, 0},  {13, 0, 0},              // collapses whole
                              {12, 0, 0},   {13, 100, 0},  {13, 100, 100}, {13, 0, 0}};          // a triangle
    Conversion c(points);
    c.run(SORDAN_HIDDEN_LINES);
    ASSERT_EQ(c.status, 0);
    ASSERT_EQ(c.outCount, 4);
    EXPECT_EQ(c.outKinds[0], 12);
    EXPECT_EQ(c.outX[1], 100);
}

TEST(SordanConversionBounds, FullOutputReportsSeventeen)
{
    Conversion whole(circle(0, 0));
    whole.run(SORDAN_HIDDEN_LINES);
    ASSERT_EQ(whole.status, 0);
    Conversion c(circle(0, 0));
    c.run(SORDAN_HIDDEN_LINES, whole.outCount - 1);
    EXPECT_EQ(c.status, 17);
    EXPECT_EQ(c.outCount, whole.outCount);
    Conversion exact(circle(0, 0));
    exact.run(SORDAN_HIDDEN_LINES, whole.outCount);
    EXPECT_EQ(exact.status, 0);
}

TEST(SordanConversionBounds, HostileTablesAndRunsStayInsideTheInput)
{
    // A table that claims more points than were handed over: the walk ends
    // at the contour that does not fit.
    Conversion c(straightBetweenCorners());
    contour_put_split(c.table.data(), 2 + 6 * 2);
    c.table[2 + 6 + 5] = 9000;
    c.run(SORDAN_CONTOURING);
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.outCount, 9);

    // Zero-length contours and a control run that overruns its contour.
    std::vector<Pt> overrun = {{12, 0, 0}, {13, 100, 0}, {14, 100, 100}, {13, 0, 0}};
    Conversion o(overrun);
    contour_put_split(o.table.data(), 2 + 6 * 3);
    for (int k = 0; k < 6; ++k) {
        o.table[size_t(2 + 6 + k)] = o.table[size_t(2 + k)];
        o.table[size_t(2 + 12 + k)] = 0;
    }
    o.table[2 + 5] = 0;
    o.table[2 + 6 + 5] = 4;
    for (const SORDAN_TUNING* t : {&SORDAN_CONTOURING, &SORDAN_HIDDEN_LINES, &SORDAN_DISCONNECTOR}) {
        o.run(*t);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.outCount, 4);
    }
}

} // namespace
