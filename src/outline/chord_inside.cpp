/*
 * Decides whether a chord runs outside the filled area by cutting it up and testing one point per
 * piece. The contours are first flattened into one list of directed edges, which every later step
 * reads. Each crossing of an edge with the chord gives a cut, and the midpoint of each long enough
 * stretch between sorted cuts is tested by winding number, then by distance to the nearest edge.
 */
#include "outline/chord_inside.h"

#include "outline/pxb_buffer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Steps a cubic segment is flattened in: finer than the stretches the test
// weighs on glyph-sized curves.
constexpr int CURVE_STEPS = 32;

struct Edge {
    double x0, y0, x1, y1;
};

// The contours as closed polylines.
std::vector<Edge> flatten(int n, const int16_t* kinds, const float* x, const float* y)
{
    std::vector<Edge> edges;
    for (int first = 0; first < n;) {
        int end = first + 1;
        while (end < n && kinds[end] != PXB_KIND_START)
            ++end;
        double px = x[first], py = y[first];
        auto lineTo = [&](double qx, double qy) {
            // Repeated points add no edge, so a contour of one point leaves nothing behind.
            if (qx != px || qy != py)
                edges.push_back({px, py, qx, qy});
            px = qx;
            py = qy;
        };
        for (int i = first + 1; i < end; ++i) {
            if (kinds[i] == PXB_KIND_CONTROL && i + 2 < end && kinds[i + 1] == PXB_KIND_CONTROL) {
                // The curve's start is copied because lineTo moves px and py at every step.
                const double x0 = px, y0 = py;
                for (int s = 1; s <= CURVE_STEPS; ++s) {
                    const double t = double(s) / CURVE_STEPS, u = 1 - t;
                    lineTo(u * u * u * x0 + 3 * u * u * t * x[i] + 3 * u * t * t * x[i + 1] + t * t * t * x[i + 2],
                           u * u * u * y0 + 3 * u * u * t * y[i] + 3 * u * t * t * y[i + 1] + t * t * t * y[i + 2]);
                }
                i += 2;
            } else {
                lineTo(x[i], y[i]);
            }
        }
        lineTo(x[first], y[first]);
        first = end;
    }
    return edges;
}

int winding(const std::vector<Edge>& edges, double px, double py)
{
    int w = 0;
    for (const Edge& e : edges) {
        const double side = (e.x1 - e.x0) * (py - e.y0) - (px - e.x0) * (e.y1 - e.y0);
        // An edge counts at its lower end but not at its upper one, so a vertex level with the
        // point is not counted twice and horizontal edges drop out.
        if (e.y0 <= py) {
            if (e.y1 > py && side > 0)
                ++w;
        } else if (e.y1 <= py && side < 0) {
            --w;
        }
    }
    return w;
}

double distanceToEdges(const std::vector<Edge>& edges, double px, double py)
{
    double best = INFINITY;
    for (const Edge& e : edges) {
        const double dx = e.x1 - e.x0, dy = e.y1 - e.y0, len2 = dx * dx + dy * dy;
        const double t = len2 > 0 ? std::clamp(((px - e.x0) * dx + (py - e.y0) * dy) / len2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(e.x0 + t * dx - px, e.y0 + t * dy - py));
    }
    return best;
}

} // namespace

bool chordLeavesOutline(int n, const int16_t* kinds, const float* x, const float* y, double ax, double ay, double bx,
                        double by, double tolerance)
{
    const std::vector<Edge> edges = flatten(n, kinds, x, y);
    const double cx = bx - ax, cy = by - ay, length = std::hypot(cx, cy);
    // Written as a negation so that a not-a-number length also ends here.
    if (edges.empty() || !(length > tolerance))
        return false;
    // The places where the outline crosses or touches the line part it into
    // stretches that lie wholly inside or wholly outside.
    std::vector<double> cuts{0.0, 1.0};
    for (const Edge& e : edges) {
        const double ex = e.x1 - e.x0, ey = e.y1 - e.y0, d = cx * ey - cy * ex;
        if (d == 0)
            continue;
        // t is the place along the chord, s along the edge: for the chord (0,0) to (10,0) and the
        // edge (4,-1) to (4,1), d is 20, t 0.4 and s 0.5.
        const double t = ((e.x0 - ax) * ey - (e.y0 - ay) * ex) / d, s = ((e.x0 - ax) * cy - (e.y0 - ay) * cx) / d;
        if (t > 0 && t < 1 && s >= 0 && s <= 1)
            cuts.push_back(t);
    }
    std::sort(cuts.begin(), cuts.end());
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        // A chord through a shared vertex is cut there twice; the empty stretch between is skipped
        // here.
        if ((cuts[i + 1] - cuts[i]) * length <= tolerance)
            continue;
        const double t = (cuts[i] + cuts[i + 1]) / 2, px = ax + t * cx, py = ay + t * cy;
        if (winding(edges, px, py) == 0 && distanceToEdges(edges, px, py) > tolerance)
            return true;
    }
    return false;
}
