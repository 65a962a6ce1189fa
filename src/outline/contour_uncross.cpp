#include "outline/contour_uncross.h"

#include "outline/pxb_buffer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

namespace {

// A piece of a curve is taken for its chord once its control points lie this
// close to the chord (in the list's unit: a fifteen-thousandth of a unit
// of a 1000-unit font in the internal unit).
const double FLATNESS = 1e-3;
// Halvings of one piece at most; beyond them the chord stands for it.
const int MAX_HALVINGS = 48;
// Splits of one contour at most: more crossings than these are no lobes of
// a near touch, and the contour keeps its points.
const int MAX_SPLITS = 64;
// Box pairs one contour's search may look at, per segment of the contour:
// a contour whose segments' boxes all overlap (long parallel strokes of a
// hostile outline) would otherwise cost the square of its size at each
// split. Past the budget (what no real glyph comes near) the contour keeps
// its points.
const long long PAIRS_PER_SEGMENT = 256;
const long long PAIRS_ALLOWED = 1LL << 22;

// A contour whose loops running against each other cancel more than this
// share of their area (a bow-tie cancels all of it) has no direction the
// overlap package can take it by.
const double CANCELLING_SHARE = 0.5;

struct Segment {
    std::array<double, 4> x{}, y{};
    bool line = true;
    int16_t end_kind = PXB_KIND_ON;
};

using Loop = std::vector<Segment>;

struct Crossing {
    int a = 0, b = 0;
    double ta = 0, tb = 0, x = 0, y = 0;
};

Segment lineSegment(double x0, double y0, double x1, double y1, int16_t end_kind)
{
    Segment s;
    s.x = {x0, x0 + (x1 - x0) / 3, x1 - (x1 - x0) / 3, x1};
    s.y = {y0, y0 + (y1 - y0) / 3, y1 - (y1 - y0) / 3, y1};
    s.end_kind = end_kind;
    return s;
}

// The parts of s before and after parameter t (de Casteljau).
void splitAt(const Segment& s, double t, Segment* before, Segment* after)
{
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    auto halves = [&](const std::array<double, 4>& p, std::array<double, 4>& l, std::array<double, 4>& r) {
        const double p01 = mix(p[0], p[1]), p12 = mix(p[1], p[2]), p23 = mix(p[2], p[3]);
        const double p012 = mix(p01, p12), p123 = mix(p12, p23), m = mix(p012, p123);
        l = {p[0], p01, p012, m};
        r = {m, p123, p23, p[3]};
    };
    Segment l = s, r = s;
    halves(s.x, l.x, r.x);
    halves(s.y, l.y, r.y);
    l.end_kind = PXB_KIND_ON;
    if (before)
        *before = l;
    if (after)
        *after = r;
}

struct Box {
    double xmin, xmax, ymin, ymax;
};

Box boxOf(const Segment& s)
{
    const auto [xlo, xhi] = std::minmax_element(s.x.begin(), s.x.end());
    const auto [ylo, yhi] = std::minmax_element(s.y.begin(), s.y.end());
    return {*xlo, *xhi, *ylo, *yhi};
}

bool boxesMeet(const Box& a, const Box& b)
{
    return a.xmin <= b.xmax && b.xmin <= a.xmax && a.ymin <= b.ymax && b.ymin <= a.ymax;
}

// Whether the control points of s lie within FLATNESS of its chord; the
// chord's length, when taken, goes to *length.
bool flat(const Segment& s, double* length)
{
    if (s.line)
        return true;
    const double dx = s.x[3] - s.x[0], dy = s.y[3] - s.y[0];
    *length = std::hypot(dx, dy);
    for (int i = 1; i <= 2; ++i) {
        const double ex = s.x[size_t(i)] - s.x[0], ey = s.y[size_t(i)] - s.y[0];
        const double off = *length > 0 ? std::fabs(ex * dy - ey * dx) / *length : std::hypot(ex, ey);
        if (off > FLATNESS)
            return false;
    }
    return true;
}

double orient(double ax, double ay, double bx, double by, double cx, double cy)
{
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// A proper crossing of the chords of p and q (parameters p0..p1, q0..q1 of
// their segments): each chord's ends strictly on either side of the other.
bool chordsCross(const Segment& p, double p0, double p1, const Segment& q, double q0, double q1, Crossing* c)
{
    const double ax = p.x[0], ay = p.y[0], bx = p.x[3], by = p.y[3];
    const double cx = q.x[0], cy = q.y[0], dx = q.x[3], dy = q.y[3];
    const double o1 = orient(ax, ay, bx, by, cx, cy), o2 = orient(ax, ay, bx, by, dx, dy);
    const double o3 = orient(cx, cy, dx, dy, ax, ay), o4 = orient(cx, cy, dx, dy, bx, by);
    if (!((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) || !((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0)))
        return false;
    const double u = o3 / (o3 - o4), v = o1 / (o1 - o2);
    c->ta = p0 + (p1 - p0) * u;
    c->tb = q0 + (q1 - q0) * v;
    c->x = ax + (bx - ax) * u;
    c->y = ay + (by - ay) * u;
    return true;
}

// A piece of a segment between the parameters t0 and t1, with its box, and
// its flatness and chord length once asked for: the halving of the other
// piece asks for them again and again.
struct Piece {
    const Segment* s;
    double t0, t1;
    Box box;
    int flatness = -1;  // -1 until asked for
    double length = 0;  // taken with the flatness of a curve

    Piece(const Segment* segment, double from, double to, const Box& b) : s(segment), t0(from), t1(to), box(b) {}
    bool isFlat()
    {
        if (flatness < 0)
            flatness = flat(*s, &length) ? 1 : 0;
        return flatness == 1;
    }
};

// A crossing of the pieces p and q, found by halving the less flat of them
// until both are chords.
bool piecesCross(Piece& p, Piece& q, int depth, Crossing* c)
{
    if (!boxesMeet(p.box, q.box))
        return false;
    const bool fp = p.isFlat(), fq = q.isFlat();
    if ((fp && fq) || depth >= MAX_HALVINGS)
        return chordsCross(*p.s, p.t0, p.t1, *q.s, q.t0, q.t1, c);
    // The less flat piece is halved: a piece that is not flat is a curve
    // whose length its flatness took. The second half is boxed only when
    // the first does not cross.
    const bool halveP = !fp && (fq || p.length >= q.length);
    const Piece& h = halveP ? p : q;
    Segment l, r;
    splitAt(*h.s, 0.5, &l, &r);
    const double m = (h.t0 + h.t1) / 2;
    auto halfCrosses = [&](const Segment* half, double from, double to) {
        Piece piece(half, from, to, boxOf(*half));
        return halveP ? piecesCross(piece, q, depth + 1, c) : piecesCross(p, piece, depth + 1, c);
    };
    return halfCrosses(&l, h.t0, m) || halfCrosses(&r, m, h.t1);
}

// Whether segment a, which ends where b starts, and b lie on either side of
// a line through that point (their curves lie in the hulls of their control
// points): then they meet there only. The lines tried run across the end
// direction of a, the start direction of b and their sum, which part the
// segments of a smooth joint or a convex corner.
bool apartAtJoint(const Segment& a, const Segment& b)
{
    const double vx = a.x[3], vy = a.y[3];
    auto direction = [](double dx, double dy, double* ux, double* uy) {
        const double l = std::hypot(dx, dy);
        *ux = l > 0 ? dx / l : 0;
        *uy = l > 0 ? dy / l : 0;
    };
    // The first control point apart from the joint, on either side.
    auto away = [&](const Segment& s, bool from_end, double* ux, double* uy) {
        for (int i = 1; i <= 3; ++i) {
            const int k = from_end ? 3 - i : i;
            const double dx = from_end ? vx - s.x[size_t(k)] : s.x[size_t(k)] - vx;
            const double dy = from_end ? vy - s.y[size_t(k)] : s.y[size_t(k)] - vy;
            if (dx != 0 || dy != 0) {
                direction(dx, dy, ux, uy);
                return;
            }
        }
        *ux = *uy = 0;
    };
    double ax, ay, bx, by;
    away(a, true, &ax, &ay);
    away(b, false, &bx, &by);
    const std::array<std::pair<double, double>, 3> normals{{{ax, ay}, {bx, by}, {ax + bx, ay + by}}};
    for (const auto& [nx, ny] : normals) {
        if (nx == 0 && ny == 0)
            continue;
        bool apart = true;
        for (int i = 0; i < 3 && apart; ++i)
            apart = (a.x[size_t(i)] - vx) * nx + (a.y[size_t(i)] - vy) * ny < 0
                || (a.x[size_t(i)] == vx && a.y[size_t(i)] == vy);
        for (int i = 1; i <= 3 && apart; ++i)
            apart = (b.x[size_t(i)] - vx) * nx + (b.y[size_t(i)] - vy) * ny > 0
                || (b.x[size_t(i)] == vx && b.y[size_t(i)] == vy);
        if (apart)
            return true;
    }
    return false;
}

// Whether a ends where b starts.
bool endsOn(const Segment& a, const Segment& b) { return a.x[3] == b.x[0] && a.y[3] == b.y[0]; }

enum class Search { None, Found, OverBudget };

// A crossing of two segments of the loop, a before b. Segments are paired
// only where their boxes meet, found by a sweep over the boxes' left edges;
// each pair the sweep looks at is taken from *budget.
Search findCrossing(const Loop& loop, Crossing* c, long long* budget)
{
    const int m = int(loop.size());
    // The boxes, pieces and order keep their memory from loop to loop.
    thread_local std::vector<Box> boxes;
    thread_local std::vector<Piece> pieces;
    thread_local std::vector<int> order;
    boxes.resize(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i)
        boxes[size_t(i)] = boxOf(loop[size_t(i)]);
    // Whole segments, each asked for its flatness once over all its pairs.
    pieces.clear();
    for (int i = 0; i < m; ++i)
        pieces.emplace_back(&loop[size_t(i)], 0.0, 1.0, boxes[size_t(i)]);
    order.resize(static_cast<size_t>(m));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int i, int j) { return boxes[size_t(i)].xmin < boxes[size_t(j)].xmin; });
    for (size_t i = 0; i < order.size(); ++i) {
        for (size_t j = i + 1; j < order.size() && boxes[size_t(order[j])].xmin <= boxes[size_t(order[i])].xmax; ++j) {
            if (--*budget < 0)
                return Search::OverBudget;
            const int a = std::min(order[i], order[j]), b = std::max(order[i], order[j]);
            if (!boxesMeet(boxes[size_t(a)], boxes[size_t(b)]))
                continue;
            // Two lines that share an end have a side of 0 there, which no
            // proper crossing has: their joint needs no test.
            if (loop[size_t(a)].line && loop[size_t(b)].line
                && ((b == a + 1 && endsOn(loop[size_t(a)], loop[size_t(b)]))
                    || (a == 0 && b == m - 1 && endsOn(loop[size_t(b)], loop[size_t(a)]))))
                continue;
            if ((b == a + 1 && apartAtJoint(loop[size_t(a)], loop[size_t(b)]))
                || (a == 0 && b == m - 1 && apartAtJoint(loop[size_t(b)], loop[size_t(a)])))
                continue;
            if (piecesCross(pieces[size_t(a)], pieces[size_t(b)], 0, c)) {
                c->a = a;
                c->b = b;
                return Search::Found;
            }
        }
    }
    return Search::None;
}

bool hasLength(const Segment& s)
{
    for (int i = 1; i <= 3; ++i)
        if (s.x[size_t(i)] != s.x[0] || s.y[size_t(i)] != s.y[0])
            return true;
    return false;
}

// The two loops of a loop split at a crossing: from the crossing along a to
// b and back to the crossing, and from there on along b round to a.
void splitLoop(const Loop& loop, const Crossing& c, Loop* first, Loop* second)
{
    Segment a_before, a_after, b_before, b_after;
    splitAt(loop[size_t(c.a)], c.ta, &a_before, &a_after);
    splitAt(loop[size_t(c.b)], c.tb, &b_before, &b_after);
    // Both loops meet exactly at the crossing point.
    a_before.x[3] = a_after.x[0] = b_before.x[3] = b_after.x[0] = c.x;
    a_before.y[3] = a_after.y[0] = b_before.y[3] = b_after.y[0] = c.y;
    auto add = [](Loop* to, const Segment& s) {
        if (hasLength(s))
            to->push_back(s);
    };
    first->clear();
    second->clear();
    add(first, a_after);
    for (int i = c.a + 1; i < c.b; ++i)
        add(first, loop[size_t(i)]);
    add(first, b_before);
    add(second, b_after);
    for (int i = c.b + 1; i < int(loop.size()); ++i)
        add(second, loop[size_t(i)]);
    for (int i = 0; i < c.a; ++i)
        add(second, loop[size_t(i)]);
    add(second, a_before);
}

// The signed area of a loop, exact for its cubic segments.
double loopArea(const Loop& loop)
{
    double twice = 0;
    for (const Segment& s : loop) {
        auto cross = [&](int i, int j) {
            return s.x[size_t(i)] * s.y[size_t(j)] - s.y[size_t(i)] * s.x[size_t(j)];
        };
        twice += (6 * cross(0, 1) + 3 * cross(0, 2) + cross(0, 3) + 3 * cross(1, 2) + 3 * cross(1, 3) + 6 * cross(2, 3))
            / 10;
    }
    return twice / 2;
}

// The loops of a contour that crosses itself, each free of crossings, and
// none for one that crosses nowhere (most do, and are searched where they
// lie); false when it has more crossings than a split contour may have, or
// the search outgrows its budget.
bool loopsOf(const Loop& contour, std::vector<Loop>* loops)
{
    long long budget = PAIRS_ALLOWED + PAIRS_PER_SEGMENT * static_cast<long long>(contour.size());
    Crossing crossing;
    const Search whole = findCrossing(contour, &crossing, &budget);
    if (whole != Search::Found)
        return whole == Search::None;
    std::vector<Loop> pending(2);
    splitLoop(contour, crossing, &pending[0], &pending[1]);
    int splits = 1;
    while (!pending.empty()) {
        Loop loop = std::move(pending.back());
        pending.pop_back();
        Crossing c;
        const Search found = findCrossing(loop, &c, &budget);
        if (found == Search::OverBudget)
            return false;
        if (found == Search::None) {
            loops->push_back(std::move(loop));
            continue;
        }
        if (++splits > MAX_SPLITS)
            return false;
        Loop first, second;
        splitLoop(loop, c, &first, &second);
        pending.push_back(std::move(first));
        pending.push_back(std::move(second));
    }
    return true;
}

// The segments of the contour at points first..end-1, closed on its start,
// into *loop.
void segmentsOf(int first, int end, const int16_t* kinds, const float* x, const float* y, Loop* out)
{
    Loop& loop = *out;
    loop.clear();
    double px = x[first], py = y[first];
    for (int j = first + 1; j < end;) {
        if (kinds[j] == PXB_KIND_CONTROL && j + 2 < end) {
            Segment s;
            s.line = false;
            s.x = {px, x[j], x[j + 1], x[j + 2]};
            s.y = {py, y[j], y[j + 1], y[j + 2]};
            s.end_kind = kinds[j + 2];
            loop.push_back(s);
            px = x[j + 2];
            py = y[j + 2];
            j += 3;
        } else {
            loop.push_back(lineSegment(px, py, x[j], y[j], kinds[j]));
            px = x[j];
            py = y[j];
            ++j;
        }
    }
    if (px != x[first] || py != y[first])
        loop.push_back(lineSegment(px, py, x[first], y[first], PXB_KIND_ON));
}

struct Output {
    std::vector<int16_t> kinds;
    std::vector<float> x, y;
    void point(int16_t kind, double px, double py)
    {
        kinds.push_back(kind);
        x.push_back(float(px));
        y.push_back(float(py));
    }
};

void writeLoop(const Loop& loop, Output* out)
{
    out->point(PXB_KIND_START, loop.front().x[0], loop.front().y[0]);
    for (size_t i = 0; i < loop.size(); ++i) {
        const Segment& s = loop[i];
        const bool last = i + 1 == loop.size();
        // The last segment ends on the start exactly.
        const double ex = last ? loop.front().x[0] : s.x[3], ey = last ? loop.front().y[0] : s.y[3];
        if (!s.line) {
            out->point(PXB_KIND_CONTROL, s.x[1], s.y[1]);
            out->point(PXB_KIND_CONTROL, s.x[2], s.y[2]);
        }
        out->point(s.end_kind, ex, ey);
    }
}

// A point of a cubic segment at t.
void pointOf(const Segment& s, double t, double* px, double* py)
{
    const double u = 1 - t, a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    *px = a * s.x[0] + b * s.x[1] + c * s.x[2] + d * s.x[3];
    *py = a * s.y[0] + b * s.y[1] + c * s.y[2] + d * s.y[3];
}

// The winding number of a loop, drawn as chords, about a point.
int windingAbout(const Loop& loop, double px, double py)
{
    constexpr int CHORDS = 16;
    int winding = 0;
    for (const Segment& s : loop) {
        double ax = s.x[0], ay = s.y[0];
        for (int k = 1; k <= (s.line ? 1 : CHORDS); ++k) {
            double bx = s.x[3], by = s.y[3];
            if (!s.line)
                pointOf(s, double(k) / CHORDS, &bx, &by);
            if ((ay <= py) != (by <= py)) {
                const double side = (bx - ax) * (py - ay) - (px - ax) * (by - ay);
                winding += by > ay ? (side > 0 ? 1 : 0) : (side < 0 ? -1 : 0);
            }
            ax = bx, ay = by;
        }
    }
    return winding;
}

// The loops of one split contour that add nothing to what a nonzero fill
// paints: a loop lying inside another loop that runs its way, and inside no
// loop running the other way, covers only what that loop paints already
// (the stretch where a contour's stroke is laid over itself). Left in, it
// is a shape laid over the other that touches it at the crossings, which
// the offset cannot grow or shrink soundly. Areas are the loops' own.
std::vector<char> redundantLoops(const std::vector<Loop>& loops, const std::vector<double>& areas)
{
    std::vector<char> redundant(loops.size(), 0);
    for (size_t i = 0; i < loops.size(); ++i) {
        if (loops[i].empty())
            continue;
        // A point inside the loop, just off the middle of its first
        // segment, away from the crossings at the segments' ends.
        const Segment& s = loops[i].front();
        double mx = 0, my = 0, nx = 0, ny = 0;
        pointOf(s, 0.5, &mx, &my);
        pointOf(s, 0.5001, &nx, &ny);
        const double dx = nx - mx, dy = ny - my, length = std::hypot(dx, dy);
        if (!(length > 0))
            continue;
        // Inside lies to the left of a loop running counter-clockwise.
        const double side = areas[i] > 0 ? 1e-3 : -1e-3;
        const double px = mx - side * dy / length, py = my + side * dx / length;
        bool sameAround = false, otherAround = false;
        for (size_t j = 0; j < loops.size(); ++j) {
            if (j == i || loops[j].empty() || windingAbout(loops[j], px, py) == 0)
                continue;
            (areas[j] > 0) == (areas[i] > 0) ? sameAround = true : otherAround = true;
        }
        redundant[i] = sameAround && !otherAround;
    }
    return redundant;
}

// Which contours and loops a split keeps besides those of least_area.
enum class Keep {
    // Every loop; contours under least_area are left out whether split or not.
    ANY_LOOP,
    // The loops that run as their contour does; unsplit contours stay.
    LOOPS_OF_THE_CONTOURS_DIRECTION,
    // Every loop that adds to a nonzero fill; unsplit contours stay.
    LOOPS_OF_SPLIT_CONTOURS,
};

int uncross(int* n, int16_t* kinds, float* x, float* y, int capacity, double least_area, Keep keep)
{
    Output out;
    int changed = 0;
    // Contours that stay are copied out only once some contour changes:
    // until then the input holds them as they are.
    auto copy = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            out.point(kinds[i], x[i], y[i]);
    };
    auto change = [&](int first) {
        if (changed++ == 0)
            copy(0, first);
    };
    Loop contour;  // its memory kept from contour to contour
    std::vector<Loop> loops;
    for (int first = 0; first < *n;) {
        int end = first + 1;
        while (end < *n && kinds[end] != PXB_KIND_START)
            ++end;
        segmentsOf(first, end, kinds, x, y, &contour);
        loops.clear();
        if (contour.size() >= 2 && loopsOf(contour, &loops) && loops.size() > 1) {
            change(first);
            // The direction of the contour as a whole, before its split.
            const double direction = keep == Keep::LOOPS_OF_THE_CONTOURS_DIRECTION ? loopArea(contour) : 0;
            std::vector<double> areas(loops.size(), 0.0);
            for (size_t i = 0; i < loops.size(); ++i)
                areas[i] = loops[i].empty() ? 0.0 : loopArea(loops[i]);
            const std::vector<char> redundant = keep == Keep::LOOPS_OF_SPLIT_CONTOURS
                                                    ? redundantLoops(loops, areas)
                                                    : std::vector<char>(loops.size(), 0);
            for (size_t i = 0; i < loops.size(); ++i) {
                const double area = areas[i];
                if (!loops[i].empty() && !redundant[i] && std::fabs(area) >= least_area
                    && (direction == 0 || (area > 0) == (direction > 0)))
                    writeLoop(loops[i], &out);
            }
        } else if (keep == Keep::ANY_LOOP && std::fabs(loopArea(contour)) < least_area) {
            change(first);
        } else if (changed > 0) {
            copy(first, end);
        }
        first = end;
    }
    if (changed == 0)
        return 0;
    if (out.kinds.size() > size_t(std::max(capacity, 0)))
        return -1;
    *n = int(out.kinds.size());
    std::copy(out.kinds.begin(), out.kinds.end(), kinds);
    std::copy(out.x.begin(), out.x.end(), x);
    std::copy(out.y.begin(), out.y.end(), y);
    return changed;
}

} // namespace

int uncrossContours(int* n, int16_t* kinds, float* x, float* y, int capacity, double least_area)
{
    return uncross(n, kinds, x, y, capacity, least_area, Keep::ANY_LOOP);
}

int uncrossOffsetContours(int* n, int16_t* kinds, float* x, float* y, int capacity, double least_area)
{
    return uncross(n, kinds, x, y, capacity, least_area, Keep::LOOPS_OF_THE_CONTOURS_DIRECTION);
}

int splitSelfCrossingContours(int* n, int16_t* kinds, float* x, float* y, int capacity, double least_area)
{
    return uncross(n, kinds, x, y, capacity, least_area, Keep::LOOPS_OF_SPLIT_CONTOURS);
}

int firstContourWithOpposedLoops(int n, const int16_t* kinds, const float* x, const float* y, double least_area)
{
    Loop contour;
    std::vector<Loop> loops;
    int number = 0;
    for (int first = 0; first < n;) {
        int end = first + 1;
        while (end < n && kinds[end] != PXB_KIND_START)
            ++end;
        ++number;
        segmentsOf(first, end, kinds, x, y, &contour);
        loops.clear();
        if (contour.size() >= 2 && loopsOf(contour, &loops) && loops.size() > 1) {
            bool positive = false, negative = false;
            double net = 0, total = 0;
            for (const Loop& loop : loops) {
                const double area = loop.empty() ? 0 : loopArea(loop);
                positive = positive || area >= least_area;
                negative = negative || area <= -least_area;
                net += area;
                total += std::fabs(area);
            }
            if (positive && negative && std::fabs(net) < CANCELLING_SHARE * total)
                return number;
        }
        first = end;
    }
    return 0;
}
