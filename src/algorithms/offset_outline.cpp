#include "algorithms/offset_outline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>

namespace {

constexpr int16_t KIND_START = 12;
constexpr int16_t KIND_CONTROL = 14;
constexpr double CLOSE_TOLERANCE = 0.01;   // a contour is closed when its ends lie this near
constexpr int MAX_CURVE_PIECES = 1000;     // polyline pieces of one curve segment
constexpr int MAX_ARC_PIECES = 256;        // polyline pieces of one round corner
constexpr double SNAP_GRID = 256.0;        // crossing points are snapped to 1/256 unit
constexpr double SIDE_STEP = 0.05;         // largest distance of a side probe from its piece
constexpr double MEET_TOLERANCE = 1e-6;    // segments this near an end meet at that end
constexpr int MAX_BAND_ENTRIES = 8000000;  // entries of the winding-query bands
constexpr size_t DROP_RUN_LIMIT = 256;     // points one dropped run may span

OffsetPoint operator+(OffsetPoint a, OffsetPoint b) { return {a.x + b.x, a.y + b.y}; }
OffsetPoint operator-(OffsetPoint a, OffsetPoint b) { return {a.x - b.x, a.y - b.y}; }
OffsetPoint operator*(double s, OffsetPoint a) { return {s * a.x, s * a.y}; }
double cross(OffsetPoint a, OffsetPoint b) { return a.x * b.y - a.y * b.x; }
double dot(OffsetPoint a, OffsetPoint b) { return a.x * b.x + a.y * b.y; }
double length(OffsetPoint a) { return std::hypot(a.x, a.y); }
OffsetPoint unit(OffsetPoint a)
{
    double l = length(a);
    return l > 0 ? OffsetPoint{a.x / l, a.y / l} : OffsetPoint{};
}
// The normal on the right of a direction: outward for a counter-clockwise ring.
OffsetPoint rightNormal(OffsetPoint t) { return {t.y, -t.x}; }
OffsetPoint rotate(OffsetPoint v, double angle)
{
    double c = std::cos(angle), s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

bool samePoint(OffsetPoint a, OffsetPoint b, double tolerance)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// Appends a point unless it repeats the last one; false when the bound is hit.
bool appendPoint(std::vector<OffsetPoint>& to, OffsetPoint p, size_t& budget)
{
    if (!to.empty() && samePoint(to.back(), p, 1e-9))
        return true;
    if (budget == 0)
        return false;
    --budget;
    to.push_back(p);
    return true;
}

// Flattens one cubic segment into pieces whose chord error stays within the
// tolerance (the piece count from the largest second difference).
bool flattenCubic(OffsetPoint p0, OffsetPoint p1, OffsetPoint p2, OffsetPoint p3, std::vector<OffsetPoint>& to,
                  size_t& budget)
{
    double dd = std::max(length(p0 - 2 * p1 + p2), length(p1 - 2 * p2 + p3));
    int pieces = int(std::ceil(std::sqrt(0.75 * dd / OFFSET_FLAT_TOLERANCE)));
    pieces = std::clamp(pieces, 1, MAX_CURVE_PIECES);
    for (int k = 1; k <= pieces; ++k) {
        double t = double(k) / pieces, u = 1 - t;
        OffsetPoint p = (u * u * u) * p0 + (3 * u * u * t) * p1 + (3 * u * t * t) * p2 + (t * t * t) * p3;
        if (!appendPoint(to, p, budget))
            return false;
    }
    return true;
}

// The polyline of the contour first .. last, without its closing point;
// empty when the contour is open.
bool flattenContour(const int16_t* kinds, const float* x, const float* y, int first, int last,
                    std::vector<OffsetPoint>& ring, size_t& budget)
{
    auto at = [&](int i) { return OffsetPoint{x[i], y[i]}; };
    if (last - first < 2 || !samePoint(at(first), at(last), CLOSE_TOLERANCE))
        return true;
    OffsetPoint current = at(first);
    if (!appendPoint(ring, current, budget))
        return false;
    int i = first + 1;
    while (i <= last) {
        if (kinds[i] == KIND_CONTROL && i + 2 <= last && kinds[i + 1] == KIND_CONTROL &&
            kinds[i + 2] != KIND_CONTROL) {
            if (!flattenCubic(current, at(i), at(i + 1), at(i + 2), ring, budget))
                return false;
            current = at(i + 2);
            i += 3;
        } else if (kinds[i] == KIND_CONTROL && i + 1 <= last && kinds[i + 1] != KIND_CONTROL) {
            // A lone control point: the quadratic segment as its cubic.
            OffsetPoint c = at(i), e = at(i + 1);
            OffsetPoint c1 = current + (2.0 / 3.0) * (c - current), c2 = e + (2.0 / 3.0) * (c - e);
            if (!flattenCubic(current, c1, c2, e, ring, budget))
                return false;
            current = e;
            i += 2;
        } else if (kinds[i] == KIND_CONTROL) {
            ++i;  // control points without an on-curve end
        } else {
            current = at(i);
            if (!appendPoint(ring, current, budget))
                return false;
            ++i;
        }
    }
    while (ring.size() > 1 && samePoint(ring.back(), ring.front(), 1e-9))
        ring.pop_back();
    if (ring.size() < 3)
        ring.clear();
    return true;
}

// Even-odd containment of a point in a ring.
bool ringContains(const OffsetRing& ring, OffsetPoint p)
{
    bool inside = false;
    const auto& v = ring.points;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        if ((v[i].y > p.y) != (v[j].y > p.y)) {
            double xc = v[j].x + (p.y - v[j].y) * (v[i].x - v[j].x) / (v[i].y - v[j].y);
            if (xc > p.x)
                inside = !inside;
        }
    }
    return inside;
}

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

Box ringBox(const OffsetRing& ring)
{
    Box b{ring.points[0].x, ring.points[0].y, ring.points[0].x, ring.points[0].y};
    for (const auto& p : ring.points) {
        b.x0 = std::min(b.x0, p.x);
        b.x1 = std::max(b.x1, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// --- Offset of one ring -----------------------------------------------------

struct RingOffsetter {
    double delta;   // signed distance in the scaled space: + outward, - inward
    bool roundCorners;
    double tolerance;  // chord error of a round corner
    size_t& budget;
    std::vector<OffsetPoint> out;

    bool emit(OffsetPoint p) { return appendPoint(out, p, budget); }

    bool roundJoin(OffsetPoint p, OffsetPoint n1, double theta)
    {
        double r = std::fabs(delta);
        double step = r > tolerance ? 2 * std::acos(1 - tolerance / r) : M_PI / 2;
        int pieces = std::clamp(int(std::ceil(std::fabs(theta) / step)), 1, MAX_ARC_PIECES);
        for (int k = 0; k <= pieces; ++k)
            if (!emit(p + delta * rotate(n1, theta * k / pieces)))
                return false;
        return true;
    }

    // One vertex p between the edges of directions t1 (in) and t2 (out) and
    // lengths l1, l2.
    bool vertex(OffsetPoint p, OffsetPoint t1, OffsetPoint t2, double l1, double l2)
    {
        OffsetPoint n1 = rightNormal(t1), n2 = rightNormal(t2);
        double c = cross(t1, t2), d = dot(t1, t2);
        if (std::fabs(c) < 1e-12 && d > 0)
            return emit(p + delta * n1);
        bool spreading = delta * c > 0 || (std::fabs(c) < 1e-12 && d <= 0);
        if (spreading) {
            // The offsets of the two edges move apart: an outer corner.
            double theta = std::fabs(c) < 1e-12 ? (delta > 0 ? M_PI : -M_PI) : std::atan2(c, d);
            bool mitre = !roundCorners && d > -0.75;  // a very sharp mitre would reach far out
            if (mitre)
                return emit(p + (delta / (1 + d)) * (n1 + n2));
            return roundJoin(p, n1, theta);
        }
        // The offsets of the two edges overlap: an inner corner. Where the
        // overlap is short against both edges, their offset lines meet at
        // one point; otherwise the join runs through the original vertex so
        // that the loop of the overlap is covered twice, never negatively.
        double overlap = std::fabs(delta) * std::fabs(c) / (1 + d);
        if (overlap < 0.5 * std::min(l1, l2))
            return emit(p + (delta / (1 + d)) * (n1 + n2));
        return emit(p + delta * n1) && emit(p) && emit(p + delta * n2);
    }
};

// --- Union by winding number --------------------------------------------------

struct Segment {
    OffsetPoint a, b;
    double y0, y1;  // y range
};

// Winding number queries on horizontal bands of the segments.
class WindingBands {
public:
    bool build(const std::vector<Segment>& segs)
    {
        m_segs = &segs;
        if (segs.empty())
            return true;
        m_y0 = segs[0].y0;
        double y1 = segs[0].y1;
        for (const auto& s : segs) {
            m_y0 = std::min(m_y0, s.y0);
            y1 = std::max(y1, s.y1);
        }
        m_count = std::clamp(int(std::sqrt(double(segs.size()))), 1, 4096);
        m_height = std::max((y1 - m_y0) / m_count, 1e-9);
        m_bands.assign(size_t(m_count), {});
        size_t entries = 0;
        for (size_t i = 0; i < segs.size(); ++i) {
            int b0 = band(segs[i].y0), b1 = band(segs[i].y1);
            entries += size_t(b1 - b0 + 1);
            if (entries > size_t(MAX_BAND_ENTRIES))
                return false;
            for (int b = b0; b <= b1; ++b)
                m_bands[size_t(b)].push_back(int(i));
        }
        return true;
    }

    // Winding number of p: crossings of a ray towards +x, upward +1.
    int winding(OffsetPoint p) const
    {
        if (m_bands.empty())
            return 0;
        int w = 0;
        for (int i : m_bands[size_t(band(p.y))]) {
            const Segment& s = (*m_segs)[size_t(i)];
            if ((s.a.y > p.y) == (s.b.y > p.y))
                continue;
            double xc = s.a.x + (p.y - s.a.y) * (s.b.x - s.a.x) / (s.b.y - s.a.y);
            if (xc > p.x)
                w += s.b.y > s.a.y ? 1 : -1;
        }
        return w;
    }

    // Distance from p to the nearest segment other than own and those
    // through p, when it is below limit; else limit.
    double clearance(OffsetPoint p, int own, double limit) const
    {
        double best = limit;
        if (m_bands.empty())
            return best;
        for (int b = band(p.y - limit); b <= band(p.y + limit); ++b)
            for (int i : m_bands[size_t(b)]) {
                const Segment& s = (*m_segs)[size_t(i)];
                if (i == own || s.y0 > p.y + best || s.y1 < p.y - best || passesThrough(s, p))
                    continue;
                OffsetPoint d = s.b - s.a;
                double dd = dot(d, d), t = dd > 0 ? std::clamp(dot(p - s.a, d) / dd, 0.0, 1.0) : 0;
                best = std::min(best, length(p - (s.a + t * d)));
            }
        return best;
    }

private:
    static bool passesThrough(const Segment& s, OffsetPoint p)
    {
        OffsetPoint d = s.b - s.a, v = p - s.a;
        double dd = dot(d, d), along = dot(v, d);
        return std::fabs(cross(d, v)) <= 1e-9 * dd && along >= 0 && along <= dd;
    }

    int band(double y) const { return std::clamp(int((y - m_y0) / m_height), 0, m_count - 1); }

    const std::vector<Segment>* m_segs = nullptr;
    std::vector<std::vector<int>> m_bands;
    double m_y0 = 0, m_height = 1;
    int m_count = 0;
};

// Where one segment is split: its parameter and the point itself.
struct Split {
    double t;
    OffsetPoint p;
};

// Splits of the segments where they meet one another. A meeting within
// MEET_TOLERANCE of a segment's end is taken as that end exactly, so that a
// crossing through the shared point of two neighbouring edges is seen by
// both and splits the other segment at the very point where they join.
bool findCrossings(const std::vector<Segment>& segs, std::vector<std::vector<Split>>& splits)
{
    std::vector<int> order(segs.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    auto xmin = [&](int i) { return std::min(segs[size_t(i)].a.x, segs[size_t(i)].b.x); };
    auto xmax = [&](int i) { return std::max(segs[size_t(i)].a.x, segs[size_t(i)].b.x); };
    std::sort(order.begin(), order.end(), [&](int p, int q) { return xmin(p) < xmin(q); });
    size_t crossings = 0;
    auto add = [&](int s, double t, double tol, OffsetPoint at) {
        if (t > tol && t < 1 - tol) {
            splits[size_t(s)].push_back({t, at});
            ++crossings;
        }
    };
    for (size_t oi = 0; oi < order.size(); ++oi) {
        int i = order[oi];
        const Segment& s = segs[size_t(i)];
        double right = xmax(i);
        OffsetPoint r = s.b - s.a;
        double rr = dot(r, r), tolT = MEET_TOLERANCE / std::sqrt(rr);
        for (size_t oj = oi + 1; oj < order.size() && xmin(order[oj]) <= right; ++oj) {
            int j = order[oj];
            const Segment& o = segs[size_t(j)];
            if (o.y1 < s.y0 - MEET_TOLERANCE || o.y0 > s.y1 + MEET_TOLERANCE)
                continue;
            OffsetPoint q = o.b - o.a, w = o.a - s.a;
            double den = cross(r, q), qq = dot(q, q), tolU = MEET_TOLERANCE / std::sqrt(qq);
            double scale = std::sqrt(rr * qq);
            if (std::fabs(den) > 1e-10 * scale) {
                double t = cross(w, q) / den, u = cross(w, r) / den;
                if (t < -tolT || t > 1 + tolT || u < -tolU || u > 1 + tolU)
                    continue;
                OffsetPoint at = s.a + t * r;
                if (u <= tolU)
                    at = o.a;
                else if (u >= 1 - tolU)
                    at = o.b;
                else if (t <= tolT)
                    at = s.a;
                else if (t >= 1 - tolT)
                    at = s.b;
                add(i, t, tolT, at);
                add(j, u, tolU, at);
            } else if (std::fabs(cross(w, r)) <= 1e-9 * rr) {
                // Collinear: each splits at the other's ends inside it.
                add(i, dot(o.a - s.a, r) / rr, tolT, o.a);
                add(i, dot(o.b - s.a, r) / rr, tolT, o.b);
                add(j, dot(s.a - o.a, q) / qq, tolU, s.a);
                add(j, dot(s.b - o.a, q) / qq, tolU, s.b);
            }
            if (crossings > size_t(OFFSET_CROSSING_LIMIT))
                return false;
        }
    }
    return true;
}

struct GridKey {
    long long x, y;
    bool operator==(const GridKey&) const = default;
};
struct GridKeyHash {
    size_t operator()(const GridKey& k) const
    {
        return std::hash<long long>()(k.x * 1000003LL) ^ std::hash<long long>()(k.y);
    }
};

double collinearDistance(OffsetPoint p, OffsetPoint a, OffsetPoint b)
{
    double l = length(b - a);
    return l > 0 ? std::fabs(cross(b - a, p - a)) / l : length(p - a);
}

// Drops the points that lie on the line between the points kept around
// them: every dropped point stays within OFFSET_COLLINEAR_TOLERANCE of the
// edge that replaces it, so the ring moves by no more than that.
void dropCollinear(std::vector<OffsetPoint>& v, double tolerance = OFFSET_COLLINEAR_TOLERANCE)
{
    const size_t n = v.size();
    if (n < 4)
        return;
    std::vector<OffsetPoint> kept{v[0]};
    size_t lastKept = 0;
    for (size_t i = 1; i < n; ++i) {
        const OffsetPoint next = v[(i + 1) % n];
        bool droppable = i - lastKept < DROP_RUN_LIMIT && dot(v[i] - kept.back(), next - v[i]) >= 0;
        for (size_t j = lastKept + 1; droppable && j <= i; ++j)
            droppable = collinearDistance(v[j], kept.back(), next) < tolerance;
        if (!droppable) {
            kept.push_back(v[i]);
            lastKept = i;
        }
    }
    v.swap(kept);
}

}  // namespace

bool offsetcrosses(const std::vector<OffsetPoint>& ring)
{
    std::vector<Segment> segs;
    for (size_t i = 0; i < ring.size(); ++i) {
        OffsetPoint a = ring[i], b = ring[(i + 1) % ring.size()];
        if (!samePoint(a, b, 1e-9))
            segs.push_back({a, b, std::min(a.y, b.y), std::max(a.y, b.y)});
    }
    std::vector<std::vector<Split>> splits(segs.size());
    if (!findCrossings(segs, splits))
        return true;
    for (const auto& t : splits)
        if (!t.empty())
            return true;
    return false;
}

double offsetarea2(const OffsetRing& ring)
{
    double a = 0;
    const auto& v = ring.points;
    for (size_t i = 0, j = v.size() ? v.size() - 1 : 0; i < v.size(); j = i++)
        a += cross(v[j], v[i]);
    return a;
}

OffsetStatus offsetflatten(const int16_t* kinds, const float* x, const float* y, int n, std::vector<OffsetRing>& rings)
{
    rings.clear();
    size_t budget = OFFSET_POINT_LIMIT;
    int i = 0;
    while (i < n && kinds[i] != KIND_START)
        ++i;
    while (i < n) {
        int last = i + 1;
        while (last < n && kinds[last] != KIND_START)
            ++last;
        OffsetRing ring;
        if (!flattenContour(kinds, x, y, i, last - 1, ring.points, budget))
            return OffsetStatus::Full;
        if (!ring.points.empty())
            rings.push_back(std::move(ring));
        i = last;
    }
    return OffsetStatus::Ok;
}

void offsetnest(std::vector<OffsetRing>& rings)
{
    std::vector<Box> boxes;
    boxes.reserve(rings.size());
    for (const auto& r : rings)
        boxes.push_back(ringBox(r));
    for (size_t i = 0; i < rings.size(); ++i) {
        const auto& v = rings[i].points;
        OffsetPoint probe = 0.5 * (v[0] + v[1]);
        int depth = 0;
        for (size_t j = 0; j < rings.size(); ++j) {
            if (j == i || probe.x < boxes[j].x0 || probe.x > boxes[j].x1 || probe.y < boxes[j].y0 ||
                probe.y > boxes[j].y1)
                continue;
            if (ringContains(rings[j], probe))
                ++depth;
        }
        rings[i].depth = depth;
    }
    for (auto& r : rings) {
        bool counterClockwise = offsetarea2(r) > 0;
        if (counterClockwise != (r.depth % 2 == 0))
            std::reverse(r.points.begin(), r.points.end());
    }
}

OffsetStatus offsetrings(const std::vector<OffsetRing>& rings, double xdist, double ydist, double sign,
                         bool roundCorners, std::vector<OffsetRing>& raw)
{
    raw.clear();
    size_t budget = OFFSET_POINT_LIMIT;
    double r = std::max(xdist, ydist);
    // Unequal distances: the offset by an ellipse is the offset by a circle
    // of radius r in a space stretched by r / xdist and r / ydist.
    double sx = r > 0 ? r / std::max(xdist, r * 1e-4) : 1, sy = r > 0 ? r / std::max(ydist, r * 1e-4) : 1;
    for (const auto& ring : rings) {
        std::vector<OffsetPoint> v;
        for (const auto& p : ring.points)
            if (v.empty() || !samePoint(v.back(), {p.x * sx, p.y * sy}, 1e-9))
                v.push_back({p.x * sx, p.y * sy});
        while (v.size() > 1 && samePoint(v.back(), v.front(), 1e-9))
            v.pop_back();
        if (v.size() < 3)
            continue;
        // A larger distance allows a coarser polyline (the same share of the
        // distance), which spares the crossings of the inner-corner joins
        // along tightly curved stretches.
        const double tolerance = std::max(OFFSET_FLAT_TOLERANCE, OFFSET_RELATIVE_TOLERANCE * r);
        if (tolerance > OFFSET_FLAT_TOLERANCE)
            dropCollinear(v, tolerance - OFFSET_FLAT_TOLERANCE);
        if (v.size() < 3)
            continue;
        RingOffsetter off{sign * r, roundCorners, tolerance, budget, {}};
        const size_t m = v.size();
        for (size_t i = 0; i < m; ++i) {
            OffsetPoint prev = v[(i + m - 1) % m], p = v[i], next = v[(i + 1) % m];
            double l1 = length(p - prev), l2 = length(next - p);
            if (!off.vertex(p, unit(p - prev), unit(next - p), l1, l2))
                return OffsetStatus::Full;
        }
        OffsetRing out;
        out.depth = ring.depth;
        out.points.reserve(off.out.size());
        for (const auto& p : off.out)
            out.points.push_back({p.x / sx, p.y / sy});
        raw.push_back(std::move(out));
    }
    return OffsetStatus::Ok;
}

OffsetStatus offsetunion(const std::vector<OffsetRing>& raw, std::vector<OffsetRing>& result, double minArea)
{
    result.clear();
    // Step 1: the edges of all rings.
    std::vector<Segment> segs;
    for (const auto& ring : raw) {
        const auto& v = ring.points;
        for (size_t i = 0; i < v.size(); ++i) {
            OffsetPoint a = v[i], b = v[(i + 1) % v.size()];
            if (!samePoint(a, b, 1e-9))
                segs.push_back({a, b, std::min(a.y, b.y), std::max(a.y, b.y)});
        }
    }
    if (segs.empty())
        return OffsetStatus::Ok;

    // Step 2: split every edge where it meets another.
    std::vector<std::vector<Split>> splits(segs.size());
    if (!findCrossings(segs, splits))
        return OffsetStatus::Full;

    // Step 3: the pieces between snapped split points, with the net count of
    // coincident pieces (one direction counts +1, the other -1).
    std::unordered_map<GridKey, int, GridKeyHash> vertexIds;
    std::vector<OffsetPoint> vertices;
    auto vertexOf = [&](OffsetPoint p) {
        GridKey k{std::llround(p.x * SNAP_GRID), std::llround(p.y * SNAP_GRID)};
        auto [it, inserted] = vertexIds.try_emplace(k, int(vertices.size()));
        if (inserted)
            vertices.push_back({double(k.x) / SNAP_GRID, double(k.y) / SNAP_GRID});
        return it->second;
    };
    // Per piece (keyed by its two vertices): the net count in the direction
    // of the first segment that made it, and that segment and the middle of
    // the piece on it, where the piece is classified.
    struct Piece {
        int count = 0;
        int parent = -1;
        double tmid = 0;
        bool parentUpward = true;  // the parent runs from the lower to the higher vertex id
    };
    std::unordered_map<long long, Piece> pieces;
    const long long keyBase = (long long)OFFSET_POINT_LIMIT * 8;
    for (size_t i = 0; i < segs.size(); ++i) {
        auto& t = splits[i];
        std::sort(t.begin(), t.end(), [](const Split& p, const Split& q) { return p.t < q.t; });
        int from = vertexOf(segs[i].a);
        double tfrom = 0;
        auto step = [&](int to, double tto) {
            if (to == from)
                return;
            Piece& piece = pieces[(long long)std::min(from, to) * keyBase + std::max(from, to)];
            if (piece.parent < 0) {
                piece.parent = int(i);
                piece.tmid = 0.5 * (tfrom + tto);
                piece.parentUpward = from < to;
            }
            piece.count += (from < to) == piece.parentUpward ? 1 : -1;
            from = to;
            tfrom = tto;
        };
        for (const Split& split : t)
            step(vertexOf(split.p), split.t);
        step(vertexOf(segs[i].b), 1.0);
    }

    // Step 4: keep the pieces that have the covered region on their left
    // and none on their right. The two sides of a piece differ by its own
    // count; the right one is probed beside its middle.
    WindingBands bands;
    if (!bands.build(segs))
        return OffsetStatus::Full;
    std::vector<std::vector<int>> outgoing(vertices.size());
    std::vector<std::pair<int, int>> edges;
    for (const auto& [key, piece] : pieces) {
        if (piece.count == 0)
            continue;
        const Segment& parent = segs[size_t(piece.parent)];
        OffsetPoint d = parent.b - parent.a, mid = parent.a + piece.tmid * d;
        // The winding on the right, probed beside the middle of the piece,
        // nearer to it than any other segment comes.
        OffsetPoint normal = rightNormal(unit(d));
        double step = 0.4 * bands.clearance(mid, piece.parent, SIDE_STEP);
        int right = bands.winding(mid + step * normal);
        int left = right + piece.count;
        if (piece.count < 0)
            std::swap(left, right);
        if (!(right <= 0 && left > 0))
            continue;
        int u = int(key / keyBase), v = int(key % keyBase);
        if (!piece.parentUpward)
            std::swap(u, v);
        if (piece.count < 0)
            std::swap(u, v);
        outgoing[size_t(u)].push_back(int(edges.size()));
        edges.push_back({u, v});
    }

    // Step 5: trace the kept pieces into rings, turning as far left as
    // possible where several leave one point, so that rings touching at a
    // point stay apart and none crosses itself.
    std::vector<char> used(edges.size(), 0);
    size_t resultPoints = 0;
    for (size_t e0 = 0; e0 < edges.size(); ++e0) {
        if (used[e0])
            continue;
        std::vector<OffsetPoint> ring;
        int start = edges[e0].first;
        size_t e = e0;
        bool closed = false;
        for (size_t guard = 0; guard <= edges.size(); ++guard) {
            used[e] = 1;
            ring.push_back(vertices[size_t(edges[e].first)]);
            int at = edges[e].second;
            if (at == start) {
                closed = true;
                break;
            }
            OffsetPoint back = vertices[size_t(edges[e].first)] - vertices[size_t(at)];
            double backAngle = std::atan2(back.y, back.x);
            int best = -1;
            double bestTurn = 10;
            for (int cand : outgoing[size_t(at)]) {
                if (used[size_t(cand)])
                    continue;
                OffsetPoint d = vertices[size_t(edges[size_t(cand)].second)] - vertices[size_t(at)];
                double turn = backAngle - std::atan2(d.y, d.x);
                while (turn <= 0)
                    turn += 2 * M_PI;
                while (turn > 2 * M_PI)
                    turn -= 2 * M_PI;
                if (turn < bestTurn) {
                    bestTurn = turn;
                    best = cand;
                }
            }
            if (best < 0)
                break;
            e = size_t(best);
        }
        if (!closed)
            continue;
        dropCollinear(ring);
        OffsetRing r;
        r.points = std::move(ring);
        if (r.points.size() < 3)
            continue;
        double a2 = offsetarea2(r);
        if (std::fabs(a2) < 2 * minArea)
            continue;
        r.depth = a2 > 0 ? 0 : 1;
        resultPoints += r.points.size() + 1;
        if (resultPoints > size_t(OFFSET_RESULT_POINTS))
            return OffsetStatus::Full;
        result.push_back(std::move(r));
    }
    return OffsetStatus::Ok;
}
