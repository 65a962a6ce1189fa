#include "algorithms/contour_nesting.h"
#include "algorithms/point_kinds.h"

#include "algorithms/contouring_params.h"

#include "outline/pxb_contour.h"
#include "outline/spline_tangents.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

namespace {


// The dense polyline has room for this many points per outline point.
const int POLYLINE_POINTS_PER_POINT = 100;
// The polyline's step is this fraction of the outline's larger side.
const float STEPS_PER_SIDE = 100.0f;
// Below this size (both sides) the standard depths are good enough.
const float SMALLEST_SIDE = 10.0f;
// Sample points per contour of the standard and of the dense depth count.
const int STANDARD_SAMPLES = 5;
const int DENSE_SAMPLES = 20;
// The tangent arrays reach a little past the last point.
const int TANGENT_SLACK = 10;

// The boxes of a cubic outline's polyline are those of its points, grown
// by this much of their reach (plus one unit), far more than the rounding
// of a sample; beyond this reach they are taken from the polyline.
const double BOX_MARGIN = 1e-6;
const double BOX_REACH_LIMIT = 1e30;

// cnsordnest_ status when the polyline is full.
const int POLYLINE_FULL = 1;

int contourCount(const int16_t* table)
{
    return std::max(0, (contour_get_split(table) - CONTOUR_TABLE_HEAD) / CONTOUR_WORDS);
}

int16_t& depthWord(int16_t* table, int c)
{
    return table[CONTOUR_TABLE_HEAD + CONTOUR_WORDS * (c - 1) + 3];
}

// The flattened outline: every contour as a dense polyline whose start keeps
// kind 12 and whose other points carry 13.
class Polyline {
public:
    // The room is left uninitialised: only the appended points are ever
    // read, and clearing a room of a hundred points per outline point cost
    // more than the flattening itself.
    explicit Polyline(int outline_points)
        : capacity_(int(std::min<long>(long(std::max(outline_points, 1)) * POLYLINE_POINTS_PER_POINT,
                                       long(CN_WORK_POINTS) * POLYLINE_POINTS_PER_POINT))),
          kinds_(std::make_unique_for_overwrite<int16_t[]>(size_t(capacity_))),
          x_(std::make_unique_for_overwrite<float[]>(size_t(capacity_))),
          y_(std::make_unique_for_overwrite<float[]>(size_t(capacity_)))
    {
    }
    // The open box points into the polyline itself.
    Polyline(const Polyline&) = delete;
    Polyline& operator=(const Polyline&) = delete;

    // False, and nothing written, when the polyline is full (it keeps its
    // count below the capacity, as inspoints_ does). Without TakeBox the
    // point is left out of its contour's box, which boxOutline fills.
    template <bool TakeBox = true>
    bool append(int16_t kind, float px, float py)
    {
        if (count_ + 1 >= capacity_)
            return false;
        kinds_[size_t(count_)] = kind;
        x_[size_t(count_)] = px;
        y_[size_t(count_)] = py;
        ++count_;
        // The boxes of the depth count are taken here, while the point is
        // at hand, rather than by a second walk of the whole polyline.
        if (kind == KIND_START) {
            boxes_.contours.emplace_back();
            boxes_.contours.back().first = count_;
            open_ = &boxes_.contours.back();
        }
        if constexpr (TakeBox)
            open_->take(px, py);
        return true;
    }
    // The boxes of a polyline appended without them, from the outline it
    // flattens (whose contours it holds in order): every point of a cubic
    // or a line lies within the box of the outline points it is drawn from,
    // up to the rounding of the sums, which the margin covers. Such a box
    // can only be larger than the polyline's own, which the depth count
    // allows: a sample it takes in is tested against the contour's edges.
    // Where the outline's numbers are not all finite, or so large that a
    // sample's rounding might reach infinity, the table walks the polyline
    // for its boxes instead.
    void boxOutline(const int16_t* kinds, const float* x, const float* y, int n)
    {
        boxesTaken_ = false;
        ContourBox* open = &boxes_.lead;
        size_t next = 0;
        for (int i = 0; i < n; ++i) {
            if (kinds[i] == KIND_START) {
                if (next >= boxes_.contours.size())
                    return;
                open = &boxes_.contours[next++];
            }
            open->take(x[i], y[i]);
        }
        if (next != boxes_.contours.size())
            return;
        auto widen = [](ContourBox& b) {
            if (!b.finite)
                return false;
            if (b.x0 > b.x1)
                return true;  // no point
            const double reach = std::max({std::fabs(b.x0), std::fabs(b.x1), std::fabs(b.y0), std::fabs(b.y1)});
            if (!(reach <= BOX_REACH_LIMIT))
                return false;
            const double margin = BOX_MARGIN * (1 + reach);
            b.x0 = float(b.x0 - margin);
            b.x1 = float(b.x1 + margin);
            b.y0 = float(b.y0 - margin);
            b.y1 = float(b.y1 + margin);
            return true;
        };
        if (!widen(boxes_.lead))
            return;
        for (ContourBox& b : boxes_.contours)
            if (!widen(b))
                return;
        boxesTaken_ = true;
    }
    float lastX() const { return x_[size_t(count_ - 1)]; }
    float lastY() const { return y_[size_t(count_ - 1)]; }
    int count() const { return count_; }

    // Builds the polyline's table with the dense depth count and copies each
    // contour's depth into the outline's table where it differs; set tells
    // whether it did. Returns the status of the build.
    int refine(int16_t* table, bool* set) const
    {
        *set = false;
        const int contours = contourCount(table);
        std::vector<int16_t> dense(size_t(CONTOUR_WORDS * (contours + 1) + CONTOUR_TABLE_HEAD), 0);
        const int size = int(dense.size());
        int status = 0;
        // Only the depths are read: the polyline's directions are not
        // worked out.
        contour_table_build(kinds_.get(), x_.get(), y_.get(), &count_, dense.data(), &size, DENSE_SAMPLES, &status,
                            false, boxesTaken_ ? &boxes_ : nullptr);
        // The polyline has the outline's contours in the same order; should
        // the counts ever differ the depths cannot be matched up.
        if (status != 0 || contourCount(dense.data()) != contours)
            return status;
        for (int c = 1; c <= contours; ++c)
            if (depthWord(table, c) != depthWord(dense.data(), c))
                depthWord(table, c) = depthWord(dense.data(), c);
        *set = true;
        return status;
    }

private:
    int capacity_;
    int count_ = 0;
    std::unique_ptr<int16_t[]> kinds_;
    std::unique_ptr<float[]> x_, y_;
    OutlineBoxes boxes_;
    ContourBox* open_ = &boxes_.lead;
    bool boxesTaken_ = true;
};

// The step of the polyline: a hundredth of the outline's larger side, or 0
// when the outline is too small to be worth it.
float polylineStep(const int16_t* kinds, const float* x, const float* y, const int* n)
{
    float xmin, xmax, ymin, ymax;
    kminmax_(kinds, x, n, &xmin, &xmax);
    kminmax_(kinds, y, n, &ymin, &ymax);
    const float side = std::max(xmax - xmin, ymax - ymin);
    if (!(side >= SMALLEST_SIDE))
        return 0;
    return side / STEPS_PER_SIDE;
}

// --- Cubic outlines ---------------------------------------------------------

enum class Walk { Done, Full, Strange };

// Samples of the cubic s .. s + 3 at parameter steps of about h along its
// chord, then its end point.
bool appendCubic(Polyline& poly, const float* X, const float* Y, int s, float h)
{
    const double x0 = X[s], y0 = Y[s], x1 = X[s + 1], y1 = Y[s + 1];
    const double x2 = X[s + 2], y2 = Y[s + 2], x3 = X[s + 3], y3 = Y[s + 3];
    const double chord = std::hypot(x3 - x0, y3 - y0);
    const double w = std::sqrt(1.5 * chord * chord);
    if (w > 0) {
        const double dt = h / w;
        for (int k = 1; k * dt < 1; ++k) {
            const double t = k * dt, u = 1 - t;
            const double a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
            if (!poly.append<false>(KIND_CORNER, float(a * x0 + b * x1 + c * x2 + d * x3),
                             float(a * y0 + b * y1 + c * y2 + d * y3)))
                return false;
        }
    }
    return poly.append<false>(KIND_CORNER, X[s + 3], Y[s + 3]);
}

// Points every h along the line from the last polyline point to (px, py),
// then that point.
bool appendLine(Polyline& poly, float px, float py, float h)
{
    const double x0 = poly.lastX(), y0 = poly.lastY();
    const double length = std::hypot(px - x0, py - y0);
    if (length > 0) {
        const double ux = (px - x0) / length, uy = (py - y0) / length;
        for (int k = 1; k * double(h) < length; ++k)
            if (!poly.append<false>(KIND_CORNER, float(x0 + k * h * ux), float(y0 + k * h * uy)))
                return false;
    }
    return poly.append<false>(KIND_CORNER, px, py);
}

Walk flattenCubicOutline(Polyline& poly, const int16_t* kinds, const float* x, const float* y, int n, float h)
{
    const int16_t* K = kinds - 1;
    const float* X = x - 1;
    const float* Y = y - 1;
    if (!poly.append<false>(K[1], X[1], Y[1]))
        return Walk::Full;
    int o = 2;
    while (o <= n) {
        if (K[o] == KIND_CURVE) {
            // A cubic: its start, two controls and an on-curve end, nothing
            // else.
            const int s = o - 1;
            int e = o;
            while (e <= n && K[e] == KIND_CURVE)
                ++e;
            if (e > n || K[e] < KIND_CORNER || K[e] > KIND_TANGENT)
                --e;
            if (e - s != 3) {
                poly.append<false>(KIND_CORNER, X[e], Y[e]);
                return Walk::Strange;
            }
            if (!appendCubic(poly, X, Y, s, h))
                return Walk::Full;
            o = e + 1;
        } else if (K[o] == KIND_START) {
            if (!poly.append<false>(KIND_START, X[o], Y[o]))
                return Walk::Full;
            ++o;
        } else {
            if (!appendLine(poly, X[o], Y[o], h))
                return Walk::Full;
            ++o;
        }
    }
    return Walk::Done;
}

// --- Sordan outlines --------------------------------------------------------

// The copy of a Sordan outline being flattened, with its tangents.
struct SordanFlattening {
    std::vector<int16_t> kinds;
    std::vector<float> x, y;
    std::vector<float> tx, ty, scratch, chx, chy, chlen;
    Polyline poly;
    float h = 0;

    SordanFlattening(const int16_t* k, const float* px, const float* py, int n)
        : kinds(k, k + n), x(px, px + n), y(py, py + n), tx(size_t(n + TANGENT_SLACK)), ty(tx.size()),
          scratch(tx.size()), chx(tx.size()), chy(tx.size()), chlen(tx.size()), poly(n)
    {
        // The offset passes leave marks in the kinds; the flattening needs
        // the shape they stand for.
        for (int16_t& kind : kinds)
            kind = cnbasekind(kind);
    }
    int16_t& K(int i) { return kinds[size_t(i - 1)]; }
    float X(int i) const { return x[size_t(i - 1)]; }
    float Y(int i) const { return y[size_t(i - 1)]; }
    float TX(int i) const { return tx[size_t(i - 1)]; }
    float TY(int i) const { return ty[size_t(i - 1)]; }
};

float foldAngle(double a)
{
    const double pi = 3.14159265358979323846;
    while (a > pi)
        a -= 2 * pi;
    while (a < -pi)
        a += 2 * pi;
    return float(a);
}

// The span from point i to point i + 1 of a curve run as two circular arcs
// meeting where their direction equals the chord's, sampled every h; false
// when the tangents do not allow it (the caller then takes the chord).
bool appendBiarc(SordanFlattening& w, int i, float length, float ux, float uy, bool* full)
{
    const float t0x = w.TX(i), t0y = w.TY(i), t1x = w.TX(i + 1), t1y = w.TY(i + 1);
    float c0 = 0, c1 = 0, d0 = 0, d1 = 0;
    int sense = 0;
    legcheck_(&ux, &uy, &t0x, &t0y, &t1x, &t1y, &c0, &c1, &d0, &d1, &sense);
    if (sense == 0)
        return false;
    const double q = (1.0 - d1) / (1.0 - d0);
    double r2 = length / (q * c0 + c1);
    double r1 = q * r2;
    if (r1 == 0 || r2 == 0 || !std::isfinite(r1) || !std::isfinite(r2))
        return false;
    const double b0 = std::atan2(c0, d0), b1 = std::atan2(c1, d1);
    const double s0 = r1 * b0, s1 = r2 * b1, total = s0 + s1;
    if (sense < 0) {
        r1 = -r1;
        r2 = -r2;
    }
    const double cx0 = w.X(i) - r1 * t0y, cy0 = w.Y(i) + r1 * t0x;
    const double cx1 = w.X(i + 1) - r2 * t1y, cy1 = w.Y(i + 1) + r2 * t1x;
    const int steps = nint_(total / w.h);
    // The directions the arcs start in are taken when a sample first needs
    // them: most spans are shorter than a few steps, and many have no
    // sample on one arc or on either.
    double a0 = 0, ac = 0;
    bool haveA0 = false, haveAc = false;
    for (int a = 1; a <= steps; ++a) {
        const double d = a * double(w.h);
        double phi, cx, cy, r;
        if (d <= s0) {
            if (!haveA0) {
                a0 = std::atan2(t0y, t0x);
                haveA0 = true;
            }
            phi = sense * (d / s0) * b0 + a0;
            cx = cx0, cy = cy0, r = r1;
        } else if (d < total) {
            if (!haveAc) {
                ac = std::atan2(uy, ux);
                haveAc = true;
            }
            phi = sense * ((d - s0) / s1) * b1 + ac;
            cx = cx1, cy = cy1, r = r2;
        } else {
            break;
        }
        phi = foldAngle(phi);
        if (!w.poly.append(KIND_CORNER, float(cx + r * std::sin(phi)), float(cy - r * std::cos(phi)))) {
            *full = true;
            return true;
        }
    }
    return true;
}

// Points s to e - 1 of a curve run of the contour starting at f, each
// followed by the samples of its span to the next point.
bool cnflatrun_(SordanFlattening& w, int f, int s, int e)
{
    for (int i = s; i <= e - 1; ++i) {
        if (!w.poly.append(i == f ? KIND_START : KIND_CORNER, w.X(i), w.Y(i)))
            return false;
        float length = 0, ux = 0, uy = 0;
        const float x0 = w.X(i), y0 = w.Y(i), x1 = w.X(i + 1), y1 = w.Y(i + 1);
        unitvec_(&x0, &y0, &x1, &y1, &length, &ux, &uy);
        bool full = false;
        if (appendBiarc(w, i, length, ux, uy, &full)) {
            if (full)
                return false;
            continue;
        }
        const int k = nint_(length / w.h);
        for (int q = 1; q <= k - 1; ++q)
            if (!w.poly.append(KIND_CORNER, x0 + float(q) * (x1 - x0) / float(k), y0 + float(q) * (y1 - y0) / float(k)))
                return false;
    }
    return true;
}

// One Sordan contour f .. l into the polyline: lines by length, curve runs
// by biarcs. False when the polyline is full.
bool cnflatcont_(SordanFlattening& w, int f, int l)
{
    if (l <= f)
        return w.poly.append(w.K(f), w.X(f), w.Y(f));
    int i = f + 1;
    for (;;) {
        bool line = true;
        if (w.K(i) == KIND_CURVE) {
            const int s = i - 1;
            if (i == l) {
                // A run that only reaches the closing point has no end
                // inside the contour: the closing point ends a line.
                w.K(l) = KIND_CORNER;
            } else {
                while (i < l && w.K(i) == KIND_CURVE)
                    ++i;
                const int e = i;
                splinetan_(&s, &e, &f, &l, w.kinds.data(), w.x.data(), w.y.data(), w.tx.data(), w.ty.data(),
                           w.scratch.data(), w.chx.data(), w.chy.data(), w.chlen.data());
                if (!cnflatrun_(w, f, s, e))
                    return false;
                line = false;
            }
        }
        if (line) {
            const int p = i - 1;
            if (!w.poly.append(p == f ? int(w.K(f)) : int(KIND_CORNER), w.X(p), w.Y(p)))
                return false;
            if (w.h <= 0)
                return true;
            const float x0 = w.X(p), y0 = w.Y(p), x1 = w.X(i), y1 = w.Y(i);
            const float length = std::hypot(x1 - x0, y1 - y0);
            const int k = nint_(length / w.h);
            for (int q = 1; q <= k && float(q) * w.h < length; ++q)
                if (!w.poly.append(KIND_CORNER, x0 + float(q) * (x1 - x0) / float(k),
                                   y0 + float(q) * (y1 - y0) / float(k)))
                    return false;
        }
        ++i;
        if (i > l)
            return w.poly.append(KIND_CORNER, w.X(l), w.Y(l));
    }
}

} // namespace

void cncontab_(const int16_t* kinds, const float* x, const float* y, const int* n, int16_t* table,
               const int* table_size, int* status)
{
    contour_table_build(kinds, x, y, n, table, table_size, STANDARD_SAMPLES, status);
}

void cncontab20_(const int16_t* kinds, const float* x, const float* y, const int* n, int16_t* table,
                 const int* table_size, int* status)
{
    contour_table_build(kinds, x, y, n, table, table_size, DENSE_SAMPLES, status);
}

void qdmbegenau(int16_t* kinds, float* x, float* y, const int* n, int16_t* table, const int* table_size,
                int* status)
{
    // The dense count gives every contour its depth when it runs to the
    // end: the standard count is made only where it does not.
    contour_table_build(kinds, x, y, n, table, table_size, 0, status);
    bool dense = false;
    auto refine = [&] {
        if (*status != 0 || *n <= 1)
            return;
        try {
            Polyline poly(*n);
            const float h = polylineStep(kinds, x, y, n);
            if (h <= 0)
                return;
            // A polyline that would overflow its room keeps the standard
            // depths, as does data the walk does not understand.
            const Walk walk = flattenCubicOutline(poly, kinds, x, y, *n, h);
            if (walk == Walk::Strange) {
                std::printf("qdnbegenau: strange data\n");
                std::fflush(stdout);
            }
            if (walk != Walk::Done)
                return;
            poly.boxOutline(kinds, x, y, *n);
            const int refined = poly.refine(table, &dense);
            if (refined != 0) {
                std::printf("qdmbegenau: bad status qdmxq %d \n", refined);
                std::fflush(stdout);
            }
        } catch (const std::bad_alloc&) {
            std::printf("info: qdmbegenau giving up (malloc failed), using standard result \n");
            std::fflush(stdout);
        }
    };
    refine();
    if (!dense) {
        int standard = 0;
        qdmxq_(kinds, x, y, n, table, table_size, &standard);
    }
}

void cnsordnest_(int16_t* kinds, float* x, float* y, const int* n, int16_t* table, const int* table_size,
                 int* status)
{
    // The dense count gives every contour its depth when it runs to the
    // end: the standard count is made only where it does not.
    contour_table_build(kinds, x, y, n, table, table_size, 0, status);
    bool dense = false;
    auto refine = [&] {
        if (*status != 0 || *n <= 1)
            return;
        try {
            SordanFlattening w(kinds, x, y, *n);
            w.h = polylineStep(kinds, x, y, n);
            if (w.h <= 0)
                return;
            const int contours = contourCount(table);
            for (int c = 1; c <= contours; ++c) {
                int direction = 0, depth = 0, f = 0, l = 0, st = 0;
                getcont_(table, &c, &direction, &depth, &f, &l, &st);
                if (st == 0 && (f < 1 || l > *n))
                    st = 1;
                if (st != 0) {
                    *status = st;
                    return;
                }
                // The flattening solves each curve run of the contour itself,
                // in the order tangents_ would, and reads the tangents of
                // those runs alone: what splinetan_ reads beyond the points
                // and kinds it writes first in the same call (the chords of
                // the run) or takes from runs solved before it (the start's
                // tangent, the incoming tangent kept at a corner), so a walk
                // of tangents_ first changes none of them.
                if (!cnflatcont_(w, f, l)) {
                    *status = POLYLINE_FULL;
                    return;
                }
            }
            w.poly.refine(table, &dense);
        } catch (const std::bad_alloc&) {
            // Without memory for the refinement the standard depths stand.
        }
    };
    refine();
    if (!dense) {
        int standard = 0;
        cncontab_(kinds, x, y, n, table, table_size, &standard);
    }
}
