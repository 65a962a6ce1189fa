#include "algorithms/contouring_guard.h"
#include "algorithms/contouring_constants.h"
#include "algorithms/contouring_untangle.h"
#include "algorithms/point_kinds.h"
#include "outline/bezier_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace contouring_detail {

namespace {

const size_t CN_GUARD_RUN = 4;

} // namespace

OffsetGuard::OffsetGuard(const int16_t* kinds, const float* x, const float* y, int n, float facx, float facy,
                         float reach)
    : reach_(reach), chords_(outlineChords(kinds, x, y, n, facx, facy)), bounds_(boundsOf(chords_)),
      runs_{runBoundsOf(bounds_)}
{
    runs_[1] = runBoundsOf(runs_[0]);
    runs_[2] = runBoundsOf(runs_[1]);
}

std::vector<OffsetGuard::Bounds> OffsetGuard::boundsOf(const std::vector<std::pair<Point, Point>>& chords)
{
    std::vector<Bounds> bounds;
    bounds.reserve(chords.size());
    for (const auto& [a, b] : chords)
        bounds.push_back({std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)});
    return bounds;
}

std::vector<OffsetGuard::Bounds> OffsetGuard::runBoundsOf(const std::vector<Bounds>& bounds)
{
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<Bounds> runs((bounds.size() + CN_GUARD_RUN - 1) / CN_GUARD_RUN, Bounds{inf, -inf, inf, -inf});
    for (size_t i = 0; i < bounds.size(); ++i) {
        const Bounds& b = bounds[i];
        Bounds& run = runs[i / CN_GUARD_RUN];
        // A box with a NaN can pass a window that its run's box, the NaN
        // left out, would not: the run that holds one passes every window.
        if (!(b.x0 <= b.x1 && b.y0 <= b.y1)) {
            run = {-inf, inf, -inf, inf};
            continue;
        }
        run.x0 = std::min(run.x0, b.x0);
        run.x1 = std::max(run.x1, b.x1);
        run.y0 = std::min(run.y0, b.y0);
        run.y1 = std::max(run.y1, b.y1);
    }
    return runs;
}

std::vector<std::pair<Point, Point>> OffsetGuard::outlineChords(const int16_t* kinds, const float* x, const float* y,
                                                                int n, float facx, float facy)
{
    std::vector<std::pair<Point, Point>> chords;
    for (int start = 0, end = 0; start < n; start = end) {
        end = start + 1;
        while (end < n && kinds[end] != KIND_START)
            ++end;
        // A contour of one or two points (a mark left in a glyph) fills
        // nothing, and nothing is offset from it.
        if (end - start < 3)
            continue;
        Point last{x[start] * facx, y[start] * facy};
        auto add = [&](float px, float py) {
            const Point p{px * facx, py * facy};
            chords.push_back({last, p});
            last = p;
        };
        for (int i = start + 1; i < end;) {
            if (kinds[i] == KIND_CONTROL && i + 2 < end) {
                // The cubic from point i - 1, counted from 1 as i.
                for (int k = 1; k <= CN_GUARD_STEPS; ++k) {
                    const float t = float(k) / CN_GUARD_STEPS;
                    float px = 0, py = 0;
                    bezpoint_(x, y, &i, &t, &px, &py);
                    add(px, py);
                }
                i += 3;
            } else {
                add(x[i], y[i]);
                ++i;
            }
        }
        add(x[start], y[start]);
    }
    return chords;
}

namespace {

// The largest float not above v and the smallest not below it: a float
// lies above v exactly where it lies above floatBelow(v), and below v
// exactly where it lies below floatAbove(v), so that a float compared with
// them needs no widening to double.
float floatBelow(double v)
{
    const float f = float(v);
    return double(f) > v ? std::nextafter(f, -std::numeric_limits<float>::infinity()) : f;
}
float floatAbove(double v)
{
    const float f = float(v);
    return double(f) < v ? std::nextafter(f, std::numeric_limits<float>::infinity()) : f;
}

} // namespace

double OffsetGuard::nearest(Point p, double within, Point* foot) const
{
    double best = std::min(within, double(reach_));
    // The window around p that a box must meet to be measured, the nearest
    // so far and CN_BOX_SLACK out on every side: a box outside it lies
    // further along one axis than the measure below would take, and most
    // boxes do. Its sides are taken as the floats that tell the float
    // sides of a box the same.
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    auto frame = [&] {
        const double reachable = best + CN_BOX_SLACK;
        x0 = floatAbove(p.x - reachable);
        x1 = floatBelow(p.x + reachable);
        y0 = floatAbove(p.y - reachable);
        y1 = floatBelow(p.y + reachable);
    };
    frame();
    // The chords the grid names come in its order, and the first of the
    // nearest of them gives the foot; which chords nearer than the first
    // nearest do not matter. Where no chord of the outline at all passes
    // the tests below at the first nearest, none that the grid names
    // does: nothing changes, whatever the order.
    if (!anyNearer(p, best, x0, x1, y0, y1))
        return best;
    if (!grid_)
        grid_.emplace(chords_, reach_, reach_);
    grid_->near(p, [&](int k) {
        Point f{};
        double d = 0;
        if (nearer(p, k, best, x0, x1, y0, y1, &f, &d)) {
            best = d;
            *foot = f;
            frame();
        }
    });
    return best;
}

bool OffsetGuard::nearer(Point p, int k, double best, float x0, float x1, float y0, float y1, Point* foot,
                         double* d) const
{
    const Bounds& box = bounds_[size_t(k)];
    if (box.x0 > x1 || box.x1 < x0 || box.y0 > y1 || box.y1 < y0)
        return false;
    // A chord whose box lies further than the nearest so far (by more
    // than the foot's rounding to float) is further itself.
    const double bx = std::max({double(box.x0) - p.x, 0.0, double(p.x) - box.x1});
    const double by = std::max({double(box.y0) - p.y, 0.0, double(p.y) - box.y1});
    const double reachable = best + CN_BOX_SLACK;
    if (bx * bx + by * by > reachable * reachable)
        return false;
    const Point a = chords_[size_t(k)].first, b = chords_[size_t(k)].second;
    const Point f = chordfoot(p, a, b);
    const double dx = double(p.x) - f.x, dy = double(p.y) - f.y;
    // Most chords lie clearly further than the nearest so far: the
    // square tells without the root (with a margin far above rounding,
    // so that a chord the root would take is never passed over).
    if (dx * dx + dy * dy > best * best * CN_SQUARE_MARGIN)
        return false;
    *d = std::hypot(dx, dy);
    *foot = f;
    return *d < best;
}

bool OffsetGuard::anyNearer(Point p, double best, float x0, float x1, float y0, float y1) const
{
    // A run whose box lies outside the window holds no box that meets it.
    auto outside = [&](const Bounds& box) { return box.x0 > x1 || box.x1 < x0 || box.y0 > y1 || box.y1 < y0; };
    // The runs of runs[level] that run r of the level above holds.
    auto held = [&](size_t level, size_t r) {
        return std::pair{r * CN_GUARD_RUN, std::min(runs_[level].size(), (r + 1) * CN_GUARD_RUN)};
    };
    for (size_t r2 = 0; r2 < runs_[2].size(); ++r2) {
        if (outside(runs_[2][r2]))
            continue;
        for (auto [r1, end1] = held(1, r2); r1 < end1; ++r1) {
            if (outside(runs_[1][r1]))
                continue;
            for (auto [r0, end0] = held(0, r1); r0 < end0; ++r0) {
                if (outside(runs_[0][r0]))
                    continue;
                const size_t end = std::min(chords_.size(), (r0 + 1) * CN_GUARD_RUN);
                for (size_t k = r0 * CN_GUARD_RUN; k < end; ++k) {
                    Point f{};
                    double d = 0;
                    if (nearer(p, int(k), best, x0, x1, y0, y1, &f, &d))
                        return true;
                }
            }
        }
    }
    return false;
}

bool OffsetGuard::apply(int16_t* kinds, float* x, float* y, int* n, int capacity, float distance, float tolerance,
                        bool shrinking) const
{
    // The lines traced at the distance can make the outline longer than it
    // was: without the room for them, the chords stay.
    std::vector<int16_t> outKinds;
    std::vector<Point> outPoints;
    bool changed = false;
    if (apply(kinds, x, y, *n, distance, tolerance, shrinking, true, &outKinds, &outPoints, &changed) &&
        int(outPoints.size()) > capacity) {
        outKinds.clear();
        outPoints.clear();
        changed = false;
        apply(kinds, x, y, *n, distance, tolerance, shrinking, false, &outKinds, &outPoints, &changed);
    }
    *n = int(outPoints.size());
    for (int i = 0; i < *n; ++i) {
        kinds[i] = outKinds[size_t(i)];
        x[i] = outPoints[size_t(i)].x;
        y[i] = outPoints[size_t(i)].y;
    }
    return changed;
}

bool OffsetGuard::apply(const int16_t* kinds, const float* x, const float* y, int n, float distance, float tolerance,
                        bool shrinking, bool trace, std::vector<int16_t>* outKinds, std::vector<Point>* outPoints,
                        bool* changedOut) const
{
    bool& changed = *changedOut;
    bool traced = false;
    const auto emit = [&](int16_t kind, Point p) {
        outKinds->push_back(kind);
        outPoints->push_back(p);
    };
    if (distance - tolerance <= 0 || distance + tolerance > reach_ || chords_.empty()) {
        for (int i = 0; i < n; ++i)
            emit(kinds[i], {x[i], y[i]});
        return false;
    }
    const double near = distance - tolerance;
    for (int start = 0, end = 0; start < n; start = end) {
        end = start + 1;
        while (end < n && kinds[end] != KIND_START)
            ++end;
        // Each point as it stays, or moved straight away from the outline's
        // nearest point out to the distance; where the outline is narrower
        // than twice the distance the point cannot move clear of it and is
        // stuck.
        std::vector<Point> moved;
        std::vector<bool> close;
        bool anyMoved = false, anyStuck = false;
        for (int i = start; i < end; ++i) {
            const Point p{x[i], y[i]};
            Point f{};
            const double d = nearest(p, near, &f);
            const bool tooClose = d < near && d > 0;
            close.push_back(tooClose);
            if (!tooClose) {
                moved.push_back(p);
                continue;
            }
            const double scale = distance / d;
            const Point q{float(f.x + (double(p.x) - f.x) * scale), float(f.y + (double(p.y) - f.y) * scale)};
            Point g{};
            const bool clear = nearest(q, near, &g) >= near;
            moved.push_back(clear ? q : p);
            anyMoved = anyMoved || clear;
            anyStuck = anyStuck || !clear;
        }
        const int count = end - start;
        const int closeCount = int(std::count(close.begin(), close.end(), true));
        if (closeCount == count) {
            changed = true;  // left out
            continue;
        }
        if (shrinking) {
            bool anyInside = false;
            for (int i = start; i < end && !anyInside; ++i)
                anyInside = !close[size_t(i - start)] && inside({x[i], y[i]});
            if (!anyInside) {
                changed = true;  // left out
                continue;
            }
        }
        // A stuck point is a spike loop removal left where the offsets of
        // two edges meet (Liberation Serif U+1F96 30 in); points that move
        // clear but cross their neighbours then are a tip run on past the
        // end of a stroke (U+03F5 30 in). Either way the contour goes on
        // without the close points if the chords that then bridge them keep
        // the distance and, once slivers thinner than half the tolerance are
        // cut off, it does not cross itself.
        const bool movedCrosses = anyMoved && cnlinecrosses(moved);
        // Fewer than three points at the distance, and the close ones cannot
        // move out to it: the contour bounds nothing of the offset. Growing,
        // the element pass keeps the twist of a curl's offset as a hole
        // (FreeSerif bn_t_ma1 60 out: 22,500 square units left open along
        // the curl, its points 0.04 units from the outline).
        if ((anyStuck || movedCrosses) && count - closeCount < 3) {
            changed = true;  // left out
            continue;
        }
        if ((anyStuck || movedCrosses) && count - closeCount >= 3) {
            std::vector<Point> ring;
            std::vector<int16_t> ringKinds;
            bool bridgesClear = true;
            double twiceArea = 0;
            for (int i = start; i < end; ++i) {
                const int k = i + 1 < end ? i + 1 : start;
                twiceArea += double(x[i]) * y[k] - double(x[k]) * y[i];
            }
            const bool insideLeft = twiceArea > 0;
            for (int i = 0; i < count && bridgesClear; ++i) {
                if (close[size_t(i)])
                    continue;
                ring.push_back({x[start + i], y[start + i]});
                ringKinds.push_back(kinds[start + i]);
                if (!close[size_t((i + 1) % count)])
                    continue;
                int j = (i + 1) % count;
                while (close[size_t(j)])
                    j = (j + 1) % count;
                const Point a{x[start + i], y[start + i]}, b{x[start + j], y[start + j]};
                bridgesClear = clearChord(a, b, near, tolerance);
                // Between two points at the distance the line at the
                // distance can turn away from the chord: growing, a hole
                // whose corner the close points held is bounded there by the
                // offsets of other parts of the outline, and the bare chord
                // cut the corner off (FreeSerif bn_nn_dda 60 out: 4.5 units
                // astray). The bridge follows the distance there, unless the
                // line runs along points the contour keeps elsewhere: the
                // contour then holds more than this one cut, and the chord
                // stays.
                if (bridgesClear && !shrinking && trace) {
                    const std::vector<Point> line = bridgeAtDistance(a, b, insideLeft, distance, tolerance, tolerance);
                    bool alongKept = false;
                    for (size_t q = 0; q < line.size() && !alongKept; ++q) {
                        const Point p = line[q];
                        if (std::hypot(double(p.x) - a.x, double(p.y) - a.y) < 2 * tolerance ||
                            std::hypot(double(p.x) - b.x, double(p.y) - b.y) < 2 * tolerance)
                            continue;
                        for (int m = 0; m < count && !alongKept; ++m)
                            alongKept = !close[size_t(m)] && m != i && m != j &&
                                        std::hypot(double(p.x) - x[start + m], double(p.y) - y[start + m]) < tolerance;
                    }
                    if (!alongKept)
                        for (const Point& p : line) {
                            ring.push_back(p);
                            ringKinds.push_back(int16_t(KIND_CURVE));
                            traced = true;
                        }
                }
            }
            // A closing point that repeats the start goes while the lobes
            // are cut, and comes back after: a corner where the start moved.
            const bool closes = count > 1 && x[end - 1] == x[start] && y[end - 1] == y[start];
            if (closes && !close[0]) {
                ring.pop_back();
                ringKinds.pop_back();
            }
            if (bridgesClear && ring.size() >= 3 && cnuntangle(&ring, &ringKinds, 0.5 * tolerance)) {
                changed = true;
                const bool sameStart = ring.front().x == x[start] && ring.front().y == y[start];
                if (closes) {
                    ring.push_back(ring.front());
                    ringKinds.push_back(sameStart ? kinds[end - 1] : int16_t(KIND_CORNER));
                }
                ringKinds.front() = KIND_START;
                for (size_t i = 0; i < ring.size(); ++i)
                    emit(ringKinds[i], ring[i]);
                continue;
            }
        }
        const bool move = anyMoved && !movedCrosses;
        changed = changed || move;
        for (int i = start; i < end; ++i)
            emit(kinds[i], move ? moved[size_t(i - start)] : Point{x[i], y[i]});
    }
    return traced;
}

std::vector<Point> OffsetGuard::bridgeAtDistance(Point a, Point b, bool left, double distance, double tolerance,
                                                 double step) const
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, length = std::hypot(dx, dy);
    if (!(length > 0))
        return {};
    const int steps = std::clamp(int(std::ceil(length / step)), 2, CN_GUARD_BRIDGE_STEPS);
    const auto distanceAt = [&](double px, double py) {
        Point f{};
        return nearest({float(px), float(py)}, reach_, &f);
    };
    bool far = false;
    for (int k = 1; k < steps && !far; ++k) {
        const double t = double(k) / steps;
        far = distanceAt(a.x + t * dx, a.y + t * dy) > distance + tolerance;
    }
    if (!far)
        return {};
    // The normal away from the inside, and the way round from the far side:
    // the line leaves a along the side that the close points cut short,
    // away from b. The line turns at the corners where the offsets of two
    // parts of the outline meet, so that no tangent alone follows it.
    const double ux = (left ? dy : -dy) / length, uy = (left ? -dx : dx) / length;
    const double turn = ux * dy - uy * dx > 0 ? -1 : 1;
    const int ANGLES = 36;
    const double pi = std::acos(-1.0);
    // Where the sweep starts: the way back to the point before, which lies
    // at the distance; at a, the far side turned a right angle back.
    double fx = turn > 0 ? uy : -uy, fy = turn > 0 ? -ux : ux;
    double cx = a.x, cy = a.y;
    std::vector<Point> traced;
    for (int k = 0; k < 8 * steps; ++k) {
        const double base = std::atan2(fy, fx);
        const auto at = [&](double angle, double* px, double* py) {
            *px = cx + step * std::cos(base + turn * angle);
            *py = cy + step * std::sin(base + turn * angle);
            return distanceAt(*px, *py) <= distance;
        };
        // Just past a corner the way back can still lie on the near side:
        // the sweep finds the far side first, then the first near place.
        double lo = 0, hi = -1, px = 0, py = 0;
        for (int j = 1; j < ANGLES && hi < 0; ++j) {
            const double angle = 2 * pi * j / ANGLES;
            if (!at(angle, &px, &py))
                lo = angle;
            else if (lo > 0)
                hi = angle;
        }
        if (hi < 0)
            return {};
        for (int h = 0; h < 10; ++h) {
            const double mid = 0.5 * (lo + hi);
            (at(mid, &px, &py) ? hi : lo) = mid;
        }
        at(lo, &px, &py);
        fx = (cx - px) / step;
        fy = (cy - py) / step;
        cx = px;
        cy = py;
        if (std::hypot(double(b.x) - cx, double(b.y) - cy) <= step)
            return traced;
        traced.push_back({float(cx), float(cy)});
    }
    return {};
}

bool OffsetGuard::inside(Point p) const
{
    int winding = 0;
    for (size_t r = 0; r < runs_[0].size(); ++r) {
        // Chords that cross the line through p have an end at or below it
        // and one above it, and cross it right of p only if some end does.
        const Bounds& run = runs_[0][r];
        if (run.y0 > p.y || run.y1 <= p.y || run.x1 <= p.x)
            continue;
        const size_t last = std::min(chords_.size(), (r + 1) * CN_GUARD_RUN);
        for (size_t k = r * CN_GUARD_RUN; k < last; ++k) {
            const auto& [a, b] = chords_[k];
            if ((a.y <= p.y) == (b.y <= p.y))
                continue;
            const double t = (double(p.y) - a.y) / (double(b.y) - a.y);
            if (a.x + t * (double(b.x) - a.x) > p.x)
                winding += b.y > a.y ? 1 : -1;
        }
    }
    return winding != 0;
}

bool OffsetGuard::clearChord(Point a, Point b, double near, double step) const
{
    const double length = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    const int steps = std::clamp(int(std::ceil(length / step)), 2, CN_GUARD_BRIDGE_STEPS);
    for (int k = 1; k < steps; ++k) {
        const double t = double(k) / steps;
        const Point p{float(a.x + t * (double(b.x) - a.x)), float(a.y + t * (double(b.y) - a.y))};
        Point f{};
        if (nearest(p, near, &f) < near)
            return false;
    }
    return true;
}

} // namespace contouring_detail
