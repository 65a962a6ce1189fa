#include "algorithms/offset_fit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double CORNER_TURN = 0.6;     // radians: a sharper turn between two edges is a corner
constexpr double STRAIGHT_SPAN = 0.5;   // a span within this of its chord is written as a line
constexpr int MAX_SPLIT_DEPTH = 32;     // splits of one span
constexpr int NEWTON_ROUNDS = 4;        // reparametrisations before a span is split
constexpr int CHECK_SAMPLES = 16;       // samples per cubic segment for the crossing check
constexpr double FIT_EDGE_STEP = 30.0;  // longest edge the fit measures only at its ends
constexpr int MAX_EDGE_PIECES = 1000;   // pieces of one divided edge

OffsetPoint add(OffsetPoint a, OffsetPoint b) { return {a.x + b.x, a.y + b.y}; }
OffsetPoint sub(OffsetPoint a, OffsetPoint b) { return {a.x - b.x, a.y - b.y}; }
OffsetPoint mul(double s, OffsetPoint a) { return {s * a.x, s * a.y}; }
double dot(OffsetPoint a, OffsetPoint b) { return a.x * b.x + a.y * b.y; }
double cross(OffsetPoint a, OffsetPoint b) { return a.x * b.y - a.y * b.x; }
double norm(OffsetPoint a) { return std::hypot(a.x, a.y); }
OffsetPoint unit(OffsetPoint a)
{
    double l = norm(a);
    return l > 0 ? OffsetPoint{a.x / l, a.y / l} : OffsetPoint{1, 0};
}
int sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

struct Cubic {
    OffsetPoint p[4];
    OffsetPoint at(double t) const
    {
        double u = 1 - t;
        return add(add(mul(u * u * u, p[0]), mul(3 * u * u * t, p[1])), add(mul(3 * u * t * t, p[2]), mul(t * t * t, p[3])));
    }
    OffsetPoint d1(double t) const
    {
        double u = 1 - t;
        return add(add(mul(3 * u * u, sub(p[1], p[0])), mul(6 * u * t, sub(p[2], p[1]))), mul(3 * t * t, sub(p[3], p[2])));
    }
    OffsetPoint d2(double t) const
    {
        return add(mul(6 * (1 - t), add(sub(p[2], mul(2, p[1])), p[0])), mul(6 * t, add(sub(p[3], mul(2, p[2])), p[1])));
    }
};

class SpanFitter {
public:
    SpanFitter(const std::vector<OffsetPoint>& q, double tolerance, std::vector<FitPoint>& out)
        : m_q(q), m_tol2(tolerance * tolerance), m_out(out)
    {
    }

    // Fits points first .. last; t1 leaves first forwards, t2 leaves last
    // backwards.
    void fit(size_t first, size_t last, OffsetPoint t1, OffsetPoint t2, int depth)
    {
        if (last - first < 2 || straight(first, last)) {
            m_out.push_back({FIT_KIND_ON_CURVE, m_q[last].x, m_q[last].y});
            return;
        }
        std::vector<double> u = chordParameters(first, last);
        Cubic c = generate(first, last, u, t1, t2);
        size_t worst = first;
        double err = maxError(first, last, c, u, worst);
        for (int round = 0; round < NEWTON_ROUNDS && err >= m_tol2 && err < 16 * m_tol2; ++round) {
            reparametrise(first, last, c, u);
            c = generate(first, last, u, t1, t2);
            err = maxError(first, last, c, u, worst);
        }
        if (err < m_tol2 || depth >= MAX_SPLIT_DEPTH) {
            m_out.push_back({FIT_KIND_CONTROL, c.p[1].x, c.p[1].y});
            m_out.push_back({FIT_KIND_CONTROL, c.p[2].x, c.p[2].y});
            m_out.push_back({FIT_KIND_ON_CURVE, c.p[3].x, c.p[3].y});
            return;
        }
        worst = std::clamp(worst, first + 1, last - 1);
        OffsetPoint center = unit(sub(m_q[worst - 1], m_q[worst + 1]));
        fit(first, worst, t1, center, depth + 1);
        fit(worst, last, mul(-1, center), t2, depth + 1);
    }

private:
    bool straight(size_t first, size_t last) const
    {
        OffsetPoint a = m_q[first], d = sub(m_q[last], a);
        double l = norm(d);
        if (l == 0)
            return false;
        for (size_t i = first + 1; i < last; ++i) {
            OffsetPoint v = sub(m_q[i], a);
            double t = dot(v, d) / (l * l);
            if (t < 0 || t > 1 || std::fabs(cross(d, v)) / l > STRAIGHT_SPAN)
                return false;
        }
        return true;
    }

    std::vector<double> chordParameters(size_t first, size_t last) const
    {
        std::vector<double> u(last - first + 1, 0.0);
        for (size_t i = first + 1; i <= last; ++i)
            u[i - first] = u[i - first - 1] + norm(sub(m_q[i], m_q[i - 1]));
        double total = u.back();
        for (double& v : u)
            v = total > 0 ? v / total : 0;
        return u;
    }

    // Least-squares lengths of the two end tangents (the standard fit with
    // fixed end tangent directions); a degenerate or backward solution falls
    // back to a third of the chord.
    Cubic generate(size_t first, size_t last, const std::vector<double>& u, OffsetPoint t1, OffsetPoint t2) const
    {
        OffsetPoint p0 = m_q[first], p3 = m_q[last];
        double c00 = 0, c01 = 0, c11 = 0, x0 = 0, x1 = 0;
        for (size_t i = first; i <= last; ++i) {
            double t = u[i - first], s = 1 - t;
            double b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
            OffsetPoint a0 = mul(b1, t1), a1 = mul(b2, t2);
            c00 += dot(a0, a0);
            c01 += dot(a0, a1);
            c11 += dot(a1, a1);
            OffsetPoint rest = sub(m_q[i], add(mul(b0 + b1, p0), mul(b2 + b3, p3)));
            x0 += dot(a0, rest);
            x1 += dot(a1, rest);
        }
        double chord = norm(sub(p3, p0)), det = c00 * c11 - c01 * c01;
        double al = chord / 3, ar = chord / 3;
        if (std::fabs(det) > 1e-12) {
            al = (x0 * c11 - x1 * c01) / det;
            ar = (c00 * x1 - c01 * x0) / det;
        }
        if (al < 1e-6 * chord || ar < 1e-6 * chord || al > chord || ar > chord)
            al = ar = chord / 3;
        return Cubic{{p0, add(p0, mul(al, t1)), add(p3, mul(ar, t2)), p3}};
    }

    double maxError(size_t first, size_t last, const Cubic& c, const std::vector<double>& u, size_t& worst) const
    {
        double err = 0;
        worst = (first + last) / 2;
        for (size_t i = first + 1; i < last; ++i) {
            OffsetPoint d = sub(c.at(u[i - first]), m_q[i]);
            double e = dot(d, d);
            if (e > err) {
                err = e;
                worst = i;
            }
        }
        return err;
    }

    void reparametrise(size_t first, size_t last, const Cubic& c, std::vector<double>& u) const
    {
        for (size_t i = first + 1; i < last; ++i) {
            double t = u[i - first];
            OffsetPoint d = sub(c.at(t), m_q[i]), q1 = c.d1(t), q2 = c.d2(t);
            double den = dot(q1, q1) + dot(d, q2);
            if (std::fabs(den) > 1e-12)
                u[i - first] = std::clamp(t - dot(d, q1) / den, 0.0, 1.0);
        }
    }

    const std::vector<OffsetPoint>& m_q;
    double m_tol2;
    std::vector<FitPoint>& m_out;
};

enum class Cut { None, Corner, Smooth };

}  // namespace

void offsetfit(const OffsetRing& ring, double tolerance, std::vector<FitPoint>& out)
{
    const auto& v = ring.points;
    const size_t n = v.size();
    if (n < 3)
        return;
    // The cuts: corners, and the points where the direction of travel turns
    // in x or in y (or a horizontal or vertical stretch begins or ends).
    std::vector<Cut> cut(n, Cut::None);
    size_t firstCut = n;
    for (size_t i = 0; i < n; ++i) {
        OffsetPoint in = sub(v[i], v[(i + n - 1) % n]), outDir = sub(v[(i + 1) % n], v[i]);
        double turn = std::atan2(std::fabs(cross(in, outDir)), dot(in, outDir));
        if (turn > CORNER_TURN)
            cut[i] = Cut::Corner;
        else if (sign(in.x) != sign(outDir.x) || sign(in.y) != sign(outDir.y))
            cut[i] = Cut::Smooth;
        if (cut[i] != Cut::None && firstCut == n)
            firstCut = i;
    }
    if (firstCut == n) {
        firstCut = 0;
        cut[0] = Cut::Smooth;
    }
    // The ring from its first cut, closed on a copy of it, with long edges
    // divided: the fit measures its error at the points, so a long edge
    // needs points along it to keep the curve on it.
    std::vector<OffsetPoint> q;
    std::vector<Cut> qcut;
    q.reserve(n + 1);
    for (size_t k = 0; k <= n; ++k) {
        OffsetPoint p = v[(firstCut + k) % n];
        if (k > 0) {
            OffsetPoint from = q.back();
            int pieces = std::min(MAX_EDGE_PIECES, int(std::ceil(norm(sub(p, from)) / FIT_EDGE_STEP)));
            for (int m = 1; m < pieces; ++m) {
                q.push_back(add(from, mul(double(m) / pieces, sub(p, from))));
                qcut.push_back(Cut::None);
            }
        }
        q.push_back(p);
        qcut.push_back(cut[(firstCut + k) % n]);
    }
    const size_t qn = q.size() - 1;  // the closing copy of the start
    auto smoothTangent = [&](size_t i) {
        // Forward tangent at a smooth cut, across it.
        OffsetPoint prev = i == 0 ? q[qn - 1] : q[i - 1], next = i == qn ? q[1] : q[i + 1];
        return unit(sub(next, prev));
    };
    out.push_back({FIT_KIND_START, q[0].x, q[0].y});
    SpanFitter fitter(q, tolerance, out);
    size_t start = 0;
    for (size_t i = 1; i <= qn; ++i) {
        if (qcut[i] == Cut::None)
            continue;
        OffsetPoint t1 = qcut[start] == Cut::Corner ? unit(sub(q[start + 1], q[start])) : smoothTangent(start);
        OffsetPoint t2 = qcut[i] == Cut::Corner ? unit(sub(q[i - 1], q[i])) : mul(-1, smoothTangent(i));
        fitter.fit(start, i, t1, t2, 0);
        start = i;
    }
}

bool offsetfitcrosses(const std::vector<FitPoint>& contour)
{
    std::vector<OffsetPoint> samples;
    OffsetPoint current{};
    for (size_t i = 0; i < contour.size(); ++i) {
        const FitPoint& p = contour[i];
        if (p.kind == FIT_KIND_CONTROL && i + 2 < contour.size() && contour[i + 1].kind == FIT_KIND_CONTROL) {
            Cubic c{{current, {p.x, p.y}, {contour[i + 1].x, contour[i + 1].y}, {contour[i + 2].x, contour[i + 2].y}}};
            for (int k = 1; k <= CHECK_SAMPLES; ++k)
                samples.push_back(c.at(double(k) / CHECK_SAMPLES));
            current = c.p[3];
            i += 2;
            continue;
        }
        current = {p.x, p.y};
        samples.push_back(current);
    }
    if (samples.size() > 1)
        samples.pop_back();  // the closing copy of the start
    return offsetcrosses(samples);
}
