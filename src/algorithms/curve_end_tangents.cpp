/*
 * Finds the direction in which a cubic of the input outline leaves one of its end points, given
 * that end and a second point the curve passes through. The first query walks the outline and
 * stores each usable cubic twice, once from either end, in a list indexed by the exact coordinates
 * of that end. Later queries look up the end and pick the stored curve nearest the second point.
 * Query points must be in the scaled coordinates.
 */
#include "algorithms/curve_end_tangents.h"

#include "algorithms/point_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A Sordan curve point lies on its input curve up to the float rounding of
// the curve's evaluation (internal units).
const double ON_CURVE = 0.5;
// The distance of a point from a curve is taken to this many chords of it.
const int CURVE_CHORDS = 128;

} // namespace

CurveEndTangents::CurveEndTangents(const int16_t* kinds, const float* x, const float* y, int n, float facx,
                                   float facy)
    : kinds_(kinds), x_(x), y_(y), n_(n), facx_(facx), facy_(facy)
{
}

// Kinds alone pick out a cubic: a point that is no control followed by two controls, with a fourth
// point before the next contour start.
void CurveEndTangents::gather()
{
    gathered_ = true;
    const int16_t* kinds = kinds_;
    const float *x = x_, *y = y_;
    const int n = n_;
    const float facx = facx_, facy = facy_;
    auto keep = [&](const float* px, const float* py) {
        // The direction at the first point: towards its control, or towards
        // the other control where the first one sits on it.
        double dx = double(px[1]) - px[0], dy = double(py[1]) - py[0];
        if (dx == 0 && dy == 0) {
            dx = double(px[2]) - px[0];
            dy = double(py[2]) - py[0];
        }
        const double len = std::hypot(dx, dy);
        // With both controls on the end point there is no direction to divide out, so the curve is
        // not kept under this end.
        if (!(len > 0))
            return;
        Curve c{};
        std::copy(px, px + 4, c.x);
        std::copy(py, py + 4, c.y);
        c.ux = float(dx / len);
        c.uy = float(dy / len);
        ends_.emplace(key(c.x[0], c.y[0]), int(curves_.size()));
        curves_.push_back(c);
    };
    int first = 0;
    while (first < n) {
        int end = first + 1;
        while (end < n && kinds[end] != KIND_START)
            ++end;
        for (int j = first; j + 3 < end; ++j) {
            if (kinds[j] == KIND_CONTROL || kinds[j + 1] != KIND_CONTROL || kinds[j + 2] != KIND_CONTROL)
                continue;
            float sx[4], sy[4], rx[4], ry[4];
            for (int k = 0; k < 4; ++k) {
                // The reversed copy puts the far end first, so the same code in keep yields the
                // direction leaving that end.
                sx[k] = rx[3 - k] = x[j + k] * facx;
                sy[k] = ry[3 - k] = y[j + k] * facy;
            }
            keep(sx, sy);
            keep(rx, ry);
            // With the loop's own step this lands on the curve's end point, which may begin the
            // next one: from 0 to 3.
            j += 2;
        }
        first = end;
    }
}

// Joins the bit patterns of both floats, so ends match only when exactly equal, without tolerance.
uint64_t CurveEndTangents::key(float x, float y)
{
    uint32_t bx, by;
    std::memcpy(&bx, &x, sizeof bx);
    std::memcpy(&by, &y, sizeof by);
    return (uint64_t(bx) << 32) | by;
}

double CurveEndTangents::distanceTo(const Curve& c, double px, double py)
{
    auto at = [&](double t, double* qx, double* qy) {
        const double u = 1 - t, a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
        *qx = a * c.x[0] + b * c.x[1] + d * c.x[2] + e * c.x[3];
        *qy = a * c.y[0] + b * c.y[1] + d * c.y[2] + e * c.y[3];
    };
    double best = HUGE_VAL, ax = c.x[0], ay = c.y[0];
    for (int k = 1; k <= CURVE_CHORDS; ++k) {
        double bx, by;
        at(double(k) / CURVE_CHORDS, &bx, &by);
        const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
        // Clamping keeps the foot on the chord: from (0,0) to (10,0), point (13,4) gives 1.3, cut
        // to 1, and distance 5.
        const double t = l2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / l2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(px - ax - t * dx, py - ay - t * dy));
        ax = bx;
        ay = by;
    }
    return best;
}

bool CurveEndTangents::leaving(float cx, float cy, float nx, float ny, float* ux, float* uy)
{
    if (!gathered_)
        gather();
    const auto [from, to] = ends_.equal_range(key(cx, cy));
    const Curve* found = nullptr;
    // Starting at the limit makes one comparison both reject curves too far away and keep the
    // nearest of several sharing this end.
    double nearest = ON_CURVE;
    for (auto it = from; it != to; ++it) {
        const Curve& c = curves_[size_t(it->second)];
        const double d = distanceTo(c, nx, ny);
        if (d <= nearest) {
            nearest = d;
            found = &c;
        }
    }
    if (!found)
        return false;
    *ux = found->ux;
    *uy = found->uy;
    return true;
}
