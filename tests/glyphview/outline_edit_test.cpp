// Selections of outlines by mouse and by mode, the serialised outline (also
// from hostile bytes), and the edits of the glyph tools on the selection.
#include "glyphmodel/QZEBffBezierOutline.h"
#include "glyphmodel/QZEBffCharTransform.h"
#include "glyphmodel/QZEBffQSplineOutline.h"
#include "glyphmodel/QZEBffSordanOutline.h"
#include "glyphview/outlineDrawing.h"

#include "outline/pxb_buffer.h"
#include "outline/pxb_build.h"
#include "support/MessageCapture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

using vorna::test::MessageCapture;
using Selection = zebselection<unsigned long>;
using Ranges = std::vector<Selection::range_type>;

namespace {

// Builds small outlines from lists of points, then selects, serialises and edits them and compares
// index ranges, bytes and coordinates. Kind 12 starts a contour, 13 is a corner, 14 an off-curve
// point and 15 a smooth on-curve point. Contours are laid end to end, so point indices run on from
// one to the next and a closing point takes an index of its own: two squares are points 0 to 4 and
// 5 to 9. What a selection covers depends on its mode as well as its ranges, so tests set both
// through sel before an edit. Serialised bytes serve as the test for equality, since they hold
// metrics, points and selection together.
struct Pt {
    float x, y;
    int16_t kind;
};
using Contour = std::vector<Pt>;

// A closed polygon contour: start, corners, closing point on the start.
Contour polygon(std::vector<std::pair<float, float>> corners)
{
    // At least one corner is needed, as the first one is used again to close the contour. With n
    // corners the contour has n + 1 points, so a square has five.
    Contour c;
    for (size_t i = 0; i < corners.size(); ++i)
        c.push_back({corners[i].first, corners[i].second, int16_t(i == 0 ? 12 : 13)});
    c.push_back({corners[0].first, corners[0].second, 13});
    return c;
}

// x and y are the smallest coordinates of the square. It runs counter-clockwise with y pointing
// up; cw turns the direction round, as the holes in an outer square need it.
Contour square(float x, float y, float s, bool cw = false)
{
    if (cw)
        return polygon({{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}});
    return polygon({{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}});
}

// Circle of four cubic quarter arcs, ccw.
Contour cubicCircle(float cx, float cy, float r)
{
    // The usual handle length for a quarter circle drawn as one cubic, 4/3 * (sqrt(2) - 1) of the
    // radius. For a radius of 300 it is about 165.7.
    const float k = 0.5522847f * r;
    // Thirteen points: the start at the right, then two handles and an on-curve point for each
    // quarter. Index 3 is the top, 6 the left, 9 the bottom and 12 closes on the start; later
    // tests pick points by these indices.
    return {{cx + r, cy, 12},     {cx + r, cy + k, 14}, {cx + k, cy + r, 14}, {cx, cy + r, 15},
            {cx - k, cy + r, 14}, {cx - r, cy + k, 14}, {cx - r, cy, 15},     {cx - r, cy - k, 14},
            {cx - k, cy - r, 14}, {cx, cy - r, 15},     {cx + k, cy - r, 14}, {cx + r, cy - k, 14},
            {cx + r, cy, 15}};
}

// Quadratic 'o': outer ring of eight off-curve points ccw, inner one cw.
Contour quadRing(float cx, float cy, float r, bool cw)
{
    // 0.41421356 is the tangent of 22.5 degrees, so the eight points are the corners of a regular
    // octagon drawn round the circle.
    const float k = 0.41421356f * r;
    std::vector<std::pair<float, float>> p = {{cx + r, cy + k}, {cx + k, cy + r}, {cx - k, cy + r},
                                              {cx - r, cy + k}, {cx - r, cy - k}, {cx - k, cy - r},
                                              {cx + k, cy - r}, {cx + r, cy - k}};
    if (cw)
        std::reverse(p.begin(), p.end());
    Contour c;
    for (size_t i = 0; i < p.size(); ++i)
        c.push_back({p[i].first, p[i].second, int16_t(i == 0 ? 12 : 14)});
    // The closing point makes nine in all, so in a glyph of two rings the outer one has points 0
    // to 8 and the inner one 9 to 17.
    c.push_back({p[0].first, p[0].second, 14});
    return c;
}

// Only the number of points and the flat arrays are handed over, no contour lengths: where a
// contour begins can be told from its kind 12 alone. An empty list gives an outline without
// points.
template <typename Outline>
std::unique_ptr<Outline> make(const std::vector<Contour>& contours, double advance = 1000, double lsb = 40)
{
    std::vector<float> x, y;
    std::vector<int16_t> k;
    for (const Contour& c : contours)
        for (const Pt& p : c) {
            x.push_back(p.x);
            y.push_back(p.y);
            k.push_back(p.kind);
        }
    return std::make_unique<Outline>(int(k.size()), x.data(), y.data(), k.data(), advance, lsb, 1000);
}

// Outer square with two square holes: contours 0 (points 0-4), 1 (5-9),
// 2 (10-14).
std::unique_ptr<QZEBffBezierOutline> squareWithTwoHoles()
{
    return make<QZEBffBezierOutline>({square(0, 0, 1000), square(100, 100, 200, true), square(600, 600, 200, true)});
}

QZEBOutlineSelection sel(const Ranges& r, int mode) { return QZEBOutlineSelection(r, mode); }

std::vector<int32_t> maskOf(const int32_t* p, int n) { return std::vector<int32_t>(p, p + n); }

std::vector<unsigned char> bytesOf(const QZEBffOutline& o)
{
    size_t size = 0;
    // The first call has no target and only reports the size needed; the second writes into a
    // buffer of exactly that size and must fill it.
    o.serialize(nullptr, &size);
    std::vector<unsigned char> data(size);
    EXPECT_EQ(o.serialize(data.data(), &size), data.size());
    return data;
}

int32_t word(const std::vector<unsigned char>& d, size_t at)
{
    int32_t v;
    // Copied byte by byte because offsets such as 50 are not aligned for a 32-bit read.
    std::memcpy(&v, d.data() + at, 4);
    return v;
}

} // namespace

TEST(OutlineSelect, RubberBandAndClicks)
{
    auto o = make<QZEBffBezierOutline>({square(0, 0, 100), square(200, 0, 100)});
    QZEBffCharTransform t;  // view equals font units
    // Starts with a range that no expected result contains, so that a call which adds to the old
    // selection instead of replacing it is noticed.
    Selection out({{7, 9}});
    // The band covers x from -10 to 110 and y from -10 to 40. That takes in points 0 and 4 at (0,
    // 0) and point 1 at (100, 0), but nothing of the second square, which begins at x 200.
    o->selectPointsInRect(QRectF(-10, -10, 120, 50), &t, out, 0);
    EXPECT_EQ(out.ranges(), (Ranges{{0, 1}, {4, 4}})) << "points at y 0 of the first square, its closing one too";

    // The band has no size and sits at (102, 2), two units from point 1 in x and in y. Tolerance 0
    // misses the point and 3 reaches it.
    struct Case {
        double tolerance;
        Ranges expected;
    } zero[] = {{0, {}}, {3, {{1, 1}}}};
    for (const Case& c : zero) {
        o->selectPointsInRect(QRectF(102, 2, 0, 0), &t, out, c.tolerance);
        EXPECT_EQ(out.ranges(), c.expected) << "zero band, tolerance " << c.tolerance;
    }

    o->selectPointAt(QPointF(1, 1), &t, out, 5);
    EXPECT_EQ(out.ranges(), (Ranges{{0, 0}, {4, 4}})) << "a closed contour's two ends together";
    o->selectPointAt(QPointF(299, 99), &t, out, 5);
    EXPECT_EQ(out.ranges(), (Ranges{{7, 7}}));
    // A click that hits nothing empties the selection and does not keep point 7 from before.
    o->selectPointAt(QPointF(150, 50), &t, out, 5);
    EXPECT_TRUE(out.isEmpty());
    // The click is one unit from point 6, and the whole contour of that point, 5 to 9, is taken.
    o->selectContourAt(QPointF(301, 0), &t, out, 5);
    EXPECT_EQ(out.ranges(), (Ranges{{5, 9}}));
}

TEST(OutlineSelect, ContoursAndPointsByMode)
{
    auto o = squareWithTwoHoles();
    // Point 2 is on the outer square. Its group includes the holes inside it, so all 15 points are
    // taken, while a hole's group is the hole alone. Character mode covers everything even without
    // a range. The range 4 to 5 runs over the border between contours 0 and 1 and so touches both.
    struct Case {
        Ranges selected;
        int mode;
        Ranges contours;
        Ranges points;
    } cases[] = {
        {{{2, 2}}, OutlineSelectPoints, {{0, 0}}, {{2, 2}}},
        {{{2, 2}}, OutlineSelectContours, {{0, 0}}, {{0, 4}}},
        {{{2, 2}}, OutlineSelectContourGroups, {{0, 2}}, {{0, 14}}},
        {{{7, 7}}, OutlineSelectContourGroups, {{1, 1}}, {{5, 9}}},
        {{}, OutlineSelectCharacter, {{0, 2}}, {{0, 14}}},
        {{{4, 5}}, 9, {{0, 1}}, {{0, 9}}},  // unknown modes read like mode 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The same outline serves all cases, so every new selection must also replace what was
        // worked out for the one before.
        o->setSelection(sel(c.selected, c.mode));
        EXPECT_EQ(o->selectedContours().ranges(), c.contours);
        EXPECT_EQ(o->selectedPoints().ranges(), c.points);
    }
    o->setSelection(sel({{7, 7}}, OutlineSelectContours));
    // A mask has one 32-bit entry per contour or point, 1 where selected. Point 7 lies in contour
    // 1, which is points 5 to 9.
    EXPECT_EQ(maskOf(o->selectedContourMask(), 3), (std::vector<int32_t>{0, 1, 0}));
    std::vector<int32_t> expected(15, 0);
    for (int i = 5; i <= 9; ++i)
        expected[size_t(i)] = 1;
    EXPECT_EQ(maskOf(o->selectedPointMask(), 15), expected);
    // Indices beyond the count do not reach a mask.
    std::vector<int32_t> mask;
    // Of the range 2 to 100 only 2 and 3 exist in a mask of four entries; writing the rest would
    // run past its end.
    QZEBffOutline::selectionMask(mask, 4, Selection({{2, 100}}));
    EXPECT_EQ(mask, (std::vector<int32_t>{0, 0, 1, 1}));

    // The start value -1 is none of the expected results, so a bound that was not written shows
    // up. The selected hole runs from 100 to 300 in both directions.
    double xmin = -1, xmax = -1, ymin = -1, ymax = -1;
    o->selectionBounds(&xmin, &xmax, &ymin, &ymax);
    EXPECT_EQ(xmin, 100);
    EXPECT_EQ(xmax, 300);
    EXPECT_EQ(ymin, 100);
    EXPECT_EQ(ymax, 300);
    o->setSelection(sel({}, OutlineSelectPoints));
    // Bounds that are not wanted may be null. An empty selection writes 0 and does not leave the
    // earlier 100 and 300 standing.
    o->selectionBounds(&xmin, nullptr, nullptr, &ymax);
    EXPECT_EQ(xmin, 0);
    EXPECT_EQ(ymax, 0);
}

TEST(OutlineSerialise, LayoutAndSizes)
{
    const std::vector<Pt> three = {{0, 0, 12}, {10, 0, 13}, {0, 0, 13}};
    auto o = make<QZEBffBezierOutline>({three}, 500, 20);
    o->setSelection(sel({{0, 1}}, OutlineSelectContours));
    std::vector<unsigned char> d = bytesOf(*o);
    // The 66 bytes are a length word, 46 bytes of outline, a second length word and 12 bytes of
    // selection. The outline takes 16 bytes plus 10 for each of its 3 points (two floats and a
    // 16-bit kind); the selection takes 8 for its one range and 4 for the mode.
    ASSERT_EQ(d.size(), 66u);
    EXPECT_EQ(word(d, 0), 46);
    EXPECT_EQ(word(d, 50), 12);
    EXPECT_EQ(word(d, 54), 0);
    EXPECT_EQ(word(d, 58), 1);
    EXPECT_EQ(word(d, 62), OutlineSelectContours);
    double advance;
    std::memcpy(&advance, d.data() + 4, 8);
    EXPECT_EQ(advance, 500);

    auto empty = make<QZEBffBezierOutline>({});
    // Without points or ranges 4 + 16 + 4 + 4 = 28 bytes remain.
    EXPECT_EQ(bytesOf(*empty).size(), 28u);

    // Too small a target: nothing written.
    std::vector<unsigned char> small(65, 0xAB);
    size_t size = small.size();
    EXPECT_EQ(o->serialize(small.data(), &size), 0u);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(small[0], 0xAB);
}

TEST(OutlineSerialise, RoundTripOfEachKind)
{
    std::vector<std::unique_ptr<QZEBffOutline>> outlines;
    outlines.push_back(make<QZEBffBezierOutline>({cubicCircle(300, 300, 250), square(250, 250, 100, true)}));
    outlines.push_back(make<QZEBffQSplineOutline>({quadRing(300, 300, 250, false), quadRing(300, 300, 150, true)}));
    outlines.push_back(make<QZEBffSordanOutline>({polygon({{0, 0}, {800, 0}, {400, 700}})}));
    for (auto& o : outlines) {
        SCOPED_TRACE(o->typeName());
        o->setSelection(sel({{1, 3}, {6, 6}}, OutlineSelectContourGroups));
        std::vector<unsigned char> d = bytesOf(*o);
        // Into a clone of another outline of the kind: all is replaced.
        auto other = make<QZEBffBezierOutline>({square(5, 5, 5)}, 1, 2);
        std::unique_ptr<QZEBffOutline> target(o->clone());
        // The clone is shifted and given another selection first; otherwise it would equal the
        // source already and the comparison would prove nothing.
        target->translate(17, 0);
        target->setSelection(sel({}, OutlineSelectPoints));
        size_t size = d.size();
        ASSERT_EQ(target->deserialize(d.data(), &size), d.size());
        EXPECT_EQ(size, d.size());
        EXPECT_EQ(bytesOf(*target), d);
        EXPECT_EQ(target->currentSelection().mode, OutlineSelectContourGroups);
        // The outline keeps a second buffer for drawing, which has to be rebuilt after the points
        // were replaced, or the old shape would stay on screen.
        ASSERT_NE(target->drawingBuffer(), nullptr);
        EXPECT_EQ(target->drawingBuffer()->point_count, o->drawingBuffer()->point_count)
            << "the drawing copy follows";
    }
}

TEST(OutlineSerialise, StoredSelectionIsSortedAndMerged)
{
    // The words are pairs of first and last index. Unsorted pairs are put in order, 1-2 and 3-4
    // join because they are neighbours, and 9-3 is turned round to 3-9. A range ending at
    // 0xffffffff swallows the later one, although one past its end would wrap round to 0.
    struct Case {
        std::vector<uint32_t> words;
        Ranges expected;
    } cases[] = {
        {{5, 7, 1, 2}, {{1, 2}, {5, 7}}},
        {{1, 2, 3, 4}, {{1, 4}}},
        {{9, 3}, {{3, 9}}},
        {{0, 0xffffffffu, 4, 8}, {{0, 0xffffffffu}}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> data = c.words;
        // The mode is the last word, after all pairs. The size counts bytes, so two pairs and the
        // mode make 20.
        data.push_back(2);
        unsigned size = unsigned(4 * data.size());
        QZEBOutlineSelection s;
        s.deserialize(data.data(), &size);
        EXPECT_EQ(s.ranges(), c.expected);
        EXPECT_EQ(s.mode, 2);
        EXPECT_EQ(size, 4 * data.size());
    }
    QZEBOutlineSelection s({{1, 2}}, 3);
    // Three bytes cannot even hold the mode: nothing is read and the selection made above stays.
    unsigned size = 3;
    uint32_t tiny[1] = {0};
    s.deserialize(tiny, &size);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(s.ranges(), (Ranges{{1, 2}}));
    // One range and the mode need 8 + 4 = 12 bytes, one more than offered.
    size = 11;
    uint32_t out[3] = {0, 0, 0};
    s.serialize(out, &size);
    EXPECT_EQ(size, 0u) << "no room for the mode";
}

TEST(OutlineSerialise, HostileBytesReadNothingOrStayInBounds)
{
    auto source = make<QZEBffBezierOutline>({square(0, 0, 100)});
    source->setSelection(sel({{1, 2}}, OutlineSelectPoints));
    const std::vector<unsigned char> good = bytesOf(*source);
    auto target = make<QZEBffBezierOutline>({square(500, 500, 10)});
    // The bytes of the untouched target. Comparing with them after each refusal shows that it was
    // not changed in part before the error was found.
    const std::vector<unsigned char> before = bytesOf(*target);

    // Works on a copy of the good bytes, so each case has exactly one wrong length and the rest is
    // valid.
    auto patched = [&](size_t at, int32_t value) {
        std::vector<unsigned char> d = good;
        std::memcpy(d.data() + at, &value, 4);
        return d;
    };
    // The length of the outline part, 66 for five points. The length word of the selection follows
    // that part and so stands at offset 70.
    const int32_t l1 = word(good, 0);
    // The negative lengths matter because, turned into an unsigned size, they become huge and
    // could pass a careless comparison.
    struct Case {
        const char* what;
        std::vector<unsigned char> data;
        size_t size;
    } cases[] = {
        {"one byte short", good, good.size() - 1},
        {"three bytes", good, 3},
        {"outline length past the end", patched(0, 1 << 30), good.size()},
        {"negative outline length", patched(0, -8), good.size()},
        {"selection length past the end", patched(size_t(l1) + 4, 1000), good.size()},
        {"negative selection length", patched(size_t(l1) + 4, -4), good.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy of exactly the size offered: the sanitizer sees any read
        // behind it.
        std::vector<unsigned char> data(c.data.begin(), c.data.begin() + std::ptrdiff_t(c.size));
        size_t size = data.size();
        EXPECT_EQ(target->deserialize(data.data(), &size), 0u);
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(bytesOf(*target), before);
    }

    // An outline part shorter than 16 bytes leaves the points, answers 0.
    {
        // The lengths agree with the 20 bytes offered, 4 + 8 + 4 + 4, so only the outline part
        // being too short can cause the refusal.
        std::vector<unsigned char> d(20, 0);
        int32_t words[2] = {8, 4};
        std::memcpy(d.data(), &words[0], 4);
        std::memcpy(d.data() + 12, &words[1], 4);
        size_t size = d.size();
        EXPECT_EQ(target->deserialize(d.data(), &size), 0u);
        EXPECT_EQ(target->pointCount(), 5);
    }

    // Random bytes behind plausible lengths: whatever they say, nothing is
    // read or written out of bounds and nothing crashes.
    std::mt19937 random(12345);
    MessageCapture quiet;
    for (int round = 0; round < 300; ++round) {
        const int n = int(random() % 40);
        const int r = int(random() % 4);
        // The sum of both length words, n points at 10 bytes plus 16, and r ranges at 8 bytes plus
        // the mode. With n = 2 and r = 1 it is 56.
        std::vector<unsigned char> d(size_t(10 * n + 16 + 8 * r + 4 + 8));
        for (auto& b : d)
            b = static_cast<unsigned char>(random());
        // The true lengths are written over the random bytes. Without them nearly every round
        // would end at the length check and never reach the points and ranges.
        const int32_t a = 10 * n + 16, b = 8 * r + 4;
        std::memcpy(d.data(), &a, 4);
        std::memcpy(d.data() + 4 + a, &b, 4);
        std::unique_ptr<QZEBffOutline> o;
        // Takes the three kinds of outline in turn, 100 rounds each.
        switch (round % 3) {
        case 0: o = make<QZEBffBezierOutline>({square(0, 0, 10)}); break;
        case 1: o = make<QZEBffQSplineOutline>({quadRing(0, 0, 100, false)}); break;
        default: o = make<QZEBffSordanOutline>({square(0, 0, 100)}); break;
        }
        size_t size = d.size();
        // The answer is not checked, as random content may be accepted or refused. The masks are
        // then built from whatever was read, which tries out wild indices.
        o->deserialize(d.data(), &size);
        o->selectedPointMask();
        o->selectedContourMask();
    }
}

TEST(OutlineEdit, TransformSelectedPoints)
{
    auto o = make<QZEBffBezierOutline>({square(100, 0, 100)}, 400, 30);
    const std::vector<unsigned char> before = bytesOf(*o);
    o->setSelection(sel({{0, 4}}, OutlineSelectPoints));
    {
        const std::vector<unsigned char> selected = bytesOf(*o);
        o->transformSelectedPoints(QTransform::fromTranslate(0, 0), 0);
        EXPECT_EQ(bytesOf(*o), selected) << "the identity changes nothing, the metrics neither";
    }
    // Doubling moves the smallest x from 100 to 200. The left side bearing goes along by that 100,
    // from 30 to 130, and the advance width stays.
    o->transformSelectedPoints(QTransform::fromScale(2, 2), 0);
    EXPECT_EQ(o->buffer()->x[0], 200);
    EXPECT_EQ(o->buffer()->x[1], 400);
    EXPECT_EQ(pxb_left_side_bearing(o->buffer()), 130) << "moves by as much as the smallest x did";
    EXPECT_EQ(pxb_advance_width(o->buffer()), 400);

    // Mode 4 with no range: nothing.
    auto c = make<QZEBffBezierOutline>({square(100, 0, 100)});
    c->setSelection(sel({}, OutlineSelectCharacter));
    const std::vector<unsigned char> unchanged = bytesOf(*c);
    c->transformSelectedPoints(QTransform::fromTranslate(5, 5), 0);
    EXPECT_EQ(bytesOf(*c), unchanged);
    (void)before;

    // A translation of one corner moves that corner alone; a rotation of
    // the contour's points (mode 2) maps them all.
    auto t = make<QZEBffBezierOutline>({square(0, 0, 100)}, 400, 0);
    // Point 2 is the corner (100, 100). The checks on x of point 1 and y of point 3 show that its
    // two neighbours did not follow.
    t->setSelection(sel({{2, 2}}, OutlineSelectPoints));
    t->transformSelectedPoints(QTransform::fromTranslate(10, 5), 0);
    EXPECT_EQ(t->buffer()->x[2], 110);
    EXPECT_EQ(t->buffer()->y[2], 105);
    EXPECT_EQ(t->buffer()->x[1], 100);
    EXPECT_EQ(t->buffer()->y[3], 100);
    // The range names point 0 only, but contour mode widens it to the whole contour. Rotating by
    // 90 degrees takes point 1 from (100, 0) to (0, 100).
    t->setSelection(sel({{0, 0}}, OutlineSelectContours));
    t->transformSelectedPoints(QTransform().rotate(90), 0);
    EXPECT_NEAR(t->buffer()->x[1], 0, 1e-4);
    EXPECT_NEAR(t->buffer()->y[1], 100, 1e-4);
}

TEST(OutlineEdit, SmoothTranslationMovesNeighbours)
{
    // A cubic circle: moving the top smooth point plainly leaves the
    // other on-curve points; the smooth move carries neighbours along.
    auto moved = [](int mode) {
        auto o = make<QZEBffBezierOutline>({cubicCircle(0, 0, 300)});
        // Copies of the 13 points are taken before the move, because the transform changes the
        // buffer in place.
        std::vector<float> x(o->buffer()->x, o->buffer()->x + 13), y(o->buffer()->y, o->buffer()->y + 13);
        o->setSelection(sel({{3, 3}}, OutlineSelectPoints));
        // The last argument chooses the kind of move, 0 plain and 1 smooth. In both the selected
        // point itself goes from y 300 to exactly 340; only the number of other points that change
        // differs.
        o->transformSelectedPoints(QTransform::fromTranslate(0, 40), mode);
        EXPECT_EQ(o->buffer()->y[3], 340);
        int count = 0;
        for (int i = 0; i < 13; ++i)
            if (o->buffer()->x[i] != x[size_t(i)] || o->buffer()->y[i] != y[size_t(i)])
                ++count;
        return count;
    };
    const int plain = moved(0), smooth = moved(1);
    EXPECT_GT(smooth, plain);
}

TEST(OutlineEdit, RemoveByMode)
{
    // Point 7 is in the first hole. Of 15 points, point mode takes one and leaves the hole as a
    // contour, contour mode takes the hole's five, and character mode takes everything whatever
    // the range says.
    struct Case {
        int mode;
        int points;
        int contours;
    } cases[] = {
        {OutlineSelectPoints, 14, 3},
        {OutlineSelectContours, 10, 2},
        {OutlineSelectContourGroups, 10, 2},  // a hole alone: only the hole
        {OutlineSelectCharacter, 0, 0},
        {7, 15, 3},  // unknown mode: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto o = squareWithTwoHoles();
        o->setSelection(sel({{7, 7}}, c.mode));
        o->removeSelected();
        EXPECT_EQ(o->pointCount(), c.points);
        EXPECT_EQ(o->contourCount(), c.contours);
        EXPECT_EQ(o->buffer()->selection, nullptr) << "labels freed";
    }
    // The quadratic 'o' loses its counter; the drawing copy follows.
    auto q = make<QZEBffQSplineOutline>({quadRing(300, 300, 250, false), quadRing(300, 300, 150, true)});
    // Point 12 belongs to the inner ring, points 9 to 17.
    q->setSelection(sel({{12, 12}}, OutlineSelectContours));
    q->removeSelected();
    EXPECT_EQ(q->contourCount(), 1);
    EXPECT_EQ(pxb_contour_count(q->drawingBuffer()), 1);
}

TEST(OutlineEdit, AppendSelectedContours)
{
    auto source = make<QZEBffBezierOutline>({square(1000, 0, 50), cubicCircle(1500, 500, 100)});
    source->setSelection(sel({}, OutlineSelectCharacter));
    auto o = make<QZEBffBezierOutline>({square(0, 0, 100)}, 600, 0);
    o->setSelection(sel({{0, 4}}, OutlineSelectContours));
    o->appendSelectedContours(source.get());
    // Character mode passes on both source contours without needing a range. They land behind the
    // five points already there, at 5 to 9 and 10 to 22, and keep their coordinates.
    EXPECT_EQ(o->contourCount(), 3);
    EXPECT_EQ(o->pointCount(), 5 + 5 + 13);
    EXPECT_EQ(o->currentSelection().ranges(), (Ranges{{5, 22}})) << "the appended contours, not the old one";
    EXPECT_EQ(o->currentSelection().mode, OutlineSelectContours);
    EXPECT_EQ(o->buffer()->x[5], 1000);

    // One point of the circle selected in mode 1: the circle alone.
    auto p = make<QZEBffBezierOutline>({square(0, 0, 100)});
    // In the source the circle is points 5 to 17, so point 7 stands for it. The target also has
    // five points of its own, which is why the new selection has the same indices.
    source->setSelection(sel({{7, 7}}, OutlineSelectPoints));
    p->appendSelectedContours(source.get());
    EXPECT_EQ(p->contourCount(), 2);
    EXPECT_EQ(p->currentSelection().ranges(), (Ranges{{5, 17}}));

    source->setSelection(sel({{0, 0}}, 0));
    p->appendSelectedContours(source.get());
    EXPECT_EQ(p->contourCount(), 2) << "mode 0 appends nothing";
}

TEST(OutlineEdit, PointLabelAndInsertion)
{
    MessageCapture messages;
    auto o = make<QZEBffBezierOutline>({cubicCircle(0, 0, 300)});
    // The label of the point at the position given is switched, here index 3 at the top of the
    // circle, from 15 to 13.
    EXPECT_TRUE(o->changePointLabel(0, 300));
    EXPECT_EQ(o->buffer()->kinds[3], 13) << "the smooth point at the top becomes a corner";
    EXPECT_EQ(o->buffer()->selection, nullptr);

    const int before = o->pointCount();
    // 212 is about 300 / sqrt(2), so the position is on the curve, halfway along the first
    // quarter.
    EXPECT_TRUE(o->insertPoint(212, 212));
    EXPECT_GT(o->pointCount(), before);

    auto s = make<QZEBffSordanOutline>({square(0, 0, 100)});
    // (50, 0) is on the lower edge, so the position is not what makes this fail. The failure comes
    // back as false and also leaves a message.
    EXPECT_FALSE(s->insertPoint(50, 0)) << "the library inserts no point into a Sordan outline";
    EXPECT_TRUE(messages.lines().contains("[ERROR] Insert point failed with error code 1."))
        << messages.lines().join("|").toStdString();
}

TEST(OutlineSelect, SelfTouchingContours)
{
    // Two squares sharing the corner (100, 100), and a contour touching
    // itself there (points 12 and 16): a click on the shared point takes
    // the highest index, and touching is not containing for contour groups.
    auto o = make<QZEBffBezierOutline>({square(0, 0, 100), polygon({{200, 100}, {200, 200}, {100, 200}, {100, 100}}),
                                        polygon({{40, 140}, {160, 140}, {100, 100}, {150, 50}, {100, 0}, {50, 50},
                                                 {100, 100}})});
    QZEBffCharTransform t;
    Selection out;
    // Points 2, 8, 12 and 16 all lie at (100, 100). Only 16 is taken, unlike the start and closing
    // point of one contour, which are selected together.
    o->selectPointAt(QPointF(100, 100), &t, out, 3);
    EXPECT_EQ(out.ranges(), (Ranges{{16, 16}}));
    // (160, 140) is point 11, which belongs to the third contour alone, so the answer is clear
    // here.
    o->selectContourAt(QPointF(160, 140), &t, out, 3);
    EXPECT_EQ(out.ranges(), (Ranges{{10, 17}}));
    o->setSelection(sel({{0, 0}}, OutlineSelectContourGroups));
    EXPECT_EQ(o->selectedContours().ranges(), (Ranges{{0, 0}}));
    // Removing one of the touching points keeps the other contours whole.
    o->setSelection(sel({{16, 16}}, OutlineSelectPoints));
    // Of 18 points one goes. Point 12, at the same place, keeps its index and position, so the
    // contour still passes through there.
    o->removeSelected();
    EXPECT_EQ(o->contourCount(), 3);
    EXPECT_EQ(o->pointCount(), 17);
    EXPECT_EQ(o->buffer()->x[12], 100);
    const std::vector<unsigned char> d = bytesOf(*o);
    std::unique_ptr<QZEBffOutline> copy(o->clone());
    size_t size = d.size();
    EXPECT_EQ(copy->deserialize(d.data(), &size), d.size());
    EXPECT_EQ(bytesOf(*copy), d);
}

TEST(OutlineSelect, DrawSelectionByMode)
{
    // Marks are drawn where the selection says; mode 4 with no range draws
    // nothing although it reads as the whole glyph elsewhere.
    auto o = make<QZEBffBezierOutline>({square(10, 10, 40), square(60, 10, 20)});
    QZEBffCharTransform t;
    t.markSize = 1;
    // The transform is left without scale or offset, so outline coordinates are image pixels. The
    // painter is ended before the pixel is read, so that all drawing has reached the image.
    auto inked = [&](const QZEBOutlineSelection& s, QPoint at) {
        QImage image(100, 100, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        o->setSelection(s);
        drawOutlineSelection(&painter, *o, t);
        painter.end();
        return image.pixelColor(at) != QColor(Qt::white);
    };
    EXPECT_FALSE(inked(sel({}, OutlineSelectCharacter), QPoint(10, 30)));
    // The range names a point of the first square, yet the right edge of the second one is marked:
    // in character mode any range stands for the whole glyph.
    EXPECT_TRUE(inked(sel({{0, 0}}, OutlineSelectCharacter), QPoint(80, 20)));
    EXPECT_TRUE(inked(sel({{6, 6}}, OutlineSelectPoints), QPoint(82, 10))) << "a square round point 6";
    EXPECT_FALSE(inked(sel({{6, 6}}, OutlineSelectPoints), QPoint(10, 30)));
    // (70, 10) is in the middle of an edge, away from the points, so it tells marking a contour
    // from marking a single point.
    EXPECT_TRUE(inked(sel({{6, 6}}, OutlineSelectContours), QPoint(70, 10)));
    EXPECT_FALSE(inked(sel({{6, 6}}, OutlineSelectContours), QPoint(10, 30)));
}
