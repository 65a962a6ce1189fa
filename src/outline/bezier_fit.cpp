#include "outline/bezier_fit.h"

#include "outline/angles.h"
#include "outline/bezier_turn_memo.h"
#include "outline/fortran_array.h"
#include "outline/outline_search.h"
#include "outline/point_arrays.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_contour.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

char diagnostic[33] = "                                ";

void setDiagnostic(const char* text)
{
    std::snprintf(diagnostic, sizeof diagnostic, "%-32.32s", text);
}

struct P {
    double x, y;
};

P bez(const P c[4], double t)
{
    double s = 1 - t;
    double b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
    return {b0 * c[0].x + b1 * c[1].x + b2 * c[2].x + b3 * c[3].x, b0 * c[0].y + b1 * c[1].y + b2 * c[2].y + b3 * c[3].y};
}

} // namespace

const char* bezfit_diagnostic()
{
    return diagnostic;
}

void bezfit_(const int* n, const float* sx, const float* sy, const float* dist, const float* t0x,
             const float* t0y, const float* t1x, const float* t1y, const float* scale, const float* tolerance,
             float* error, float* out_x, float* out_y, int16_t* out_kinds)
{
    int N = *n;
    *error = BEZFIT_FAILED;
    if (N < 2) {
        setDiagnostic(" dETERMINAT(a) -> 0  IN bezier");
        return;
    }
    P p0{sx[0], sy[0]}, p3{sx[N - 1], sy[N - 1]};
    P T0{*t0x, *t0y}, T1{*t1x, *t1y};
    // Kept between calls: fitting runs for every stretch of every glyph.
    thread_local std::vector<double> u, nu;
    u.assign(size_t(N), 0.0);
    double total = 0;
    for (int k = 0; k < N - 1; ++k)
        total += dist[k];
    double run = 0;
    for (int k = 1; k < N; ++k) {
        run += dist[k - 1];
        u[size_t(k)] = total > 0 ? run / total : double(k) / (N - 1);
    }
    u[size_t(N - 1)] = 1;
    for (int iter = 0; iter < 25; ++iter) {
        // Least squares legs a, b for P1 = P0 + a T0, P2 = P3 - b T1.
        double c11 = 0, c12 = 0, c22 = 0, x1 = 0, x2 = 0;
        for (int k = 1; k < N - 1; ++k) {
            double t = u[size_t(k)], s = 1 - t;
            double b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
            P A1{T0.x * b1, T0.y * b1}, A2{-T1.x * b2, -T1.y * b2};
            P rest{sx[k] - (b0 + b1) * p0.x - (b2 + b3) * p3.x, sy[k] - (b0 + b1) * p0.y - (b2 + b3) * p3.y};
            c11 += A1.x * A1.x + A1.y * A1.y;
            c12 += A1.x * A2.x + A1.y * A2.y;
            c22 += A2.x * A2.x + A2.y * A2.y;
            x1 += A1.x * rest.x + A1.y * rest.y;
            x2 += A2.x * rest.x + A2.y * rest.y;
        }
        double det = c11 * c22 - c12 * c12;
        if (std::fabs(det) < 1e-8) {
            setDiagnostic(" dETERMINAT(a) -> 0  IN bezier");
            return;
        }
        double a = (x1 * c22 - c12 * x2) / det;
        double b = (c11 * x2 - c12 * x1) / det;
        if (a < 0 || b < 0) {
            setDiagnostic(" nEGATIVE LEG IN bezier");
            return;
        }
        double cr = T0.x * T1.y - T0.y * T1.x;
        if (cr != 0) {
            P d{p3.x - p0.x, p3.y - p0.y};
            double o = (d.x * T1.y - d.y * T1.x) / cr;
            double o2 = (d.x * T0.y - d.y * T0.x) / cr;
            if (o >= 0 && o <= a && o2 >= 0 && o2 <= b) {
                setDiagnostic(" cROSSING LEGS IN bezier");
                return;
            }
        }
        P c[4] = {p0, {p0.x + a * T0.x, p0.y + a * T0.y}, {p3.x - b * T1.x, p3.y - b * T1.y}, p3};
        double err = 0;
        bool converged = true;
        float cx[4], cy[4];
        for (int k = 0; k < 4; ++k) {
            cx[k] = float(c[k].x);
            cy[k] = float(c[k].y);
        }
        nu.assign(u.begin(), u.end());
        for (int k = 1; k < N - 1; ++k) {
            double t = u[size_t(k)];
            double previous = 0;
            for (int step = 0;; ++step) {
                float ft = float(t), qx = sx[k], qy = sy[k], d, g;
                beznormal_(cx, cy, &qx, &qy, &ft, &d, &g);
                double delta = 0;
                if (g < 0 && dist[k - 1] > 0)
                    delta = g * (u[size_t(k)] - u[size_t(k - 1)]) / dist[k - 1];
                else if (g > 0 && dist[k] > 0)
                    delta = g * (u[size_t(k + 1)] - u[size_t(k)]) / dist[k];
                if (previous != 0 && delta * previous < 0) {
                    delta /= 2;
                    previous = 0;
                } else if (previous == 0) {
                    previous = delta;
                }
                if (step >= 9) {
                    setDiagnostic(" nO CONVERGENCE IN bezier");
                    return;
                }
                t += delta;
                if (t <= 0 || t >= 1) {
                    setDiagnostic(" t OUTSIDE UNIT RANGE IN bezier");
                    return;
                }
                err = std::max(err, double(std::fabs(d)));
                if (std::fabs(delta) <= 0.001)
                    break;
                if (std::fabs(d) > *tolerance) {
                    converged = false;
                    continue;
                }
                break;
            }
            nu[size_t(k)] = t;
        }
        u.swap(nu);
        if (converged) {
            for (int k = 1; k <= 3; ++k) {
                out_x[k] = float(c[k].x * *scale);
                out_y[k] = float(c[k].y * *scale);
            }
            out_kinds[1] = PXB_KIND_CONTROL;
            out_kinds[2] = PXB_KIND_CONTROL;
            out_kinds[3] = PXB_KIND_SMOOTH;
            *error = float(err);
            return;
        }
    }
    setDiagnostic(" nO CONVERGENCE IN bezier");
}

void bezpoint_(const float* x, const float* y, const int* i, const float* t, float* px, float* py)
{
    const float* X = x + *i - 1;
    const float* Y = y + *i - 1;
    P c[4] = {{X[0], Y[0]}, {X[1], Y[1]}, {X[2], Y[2]}, {X[3], Y[3]}};
    P p = bez(c, *t);
    *px = float(p.x);
    *py = float(p.y);
}

namespace {

// The weights of the four points in the derivative at an inner t.
struct DerivativeWeights {
    double w0 = 0, w1 = 0, w2 = 0, w3 = 0;
    DerivativeWeights() = default;
    explicit DerivativeWeights(double t)
    {
        double s = 1 - t;
        w0 = -3 * s * s, w1 = 3 * (1 - 4 * t + 3 * t * t), w2 = 3 * (2 * t - 3 * t * t), w3 = 3 * t * t;
    }
    P of(const float* X, const float* Y) const
    {
        return {w0 * X[0] + w1 * X[1] + w2 * X[2] + w3 * X[3], w0 * Y[0] + w1 * Y[1] + w2 * Y[2] + w3 * Y[3]};
    }
};

P derivative(const float* X, const float* Y, double t)
{
    if (t == 0) {
        P d{double(X[1]) - X[0], double(Y[1]) - Y[0]};
        if (d.x == 0 && d.y == 0)
            d = {double(X[2]) - X[0], double(Y[2]) - Y[0]};
        return d;
    }
    if (t == 1) {
        P d{double(X[3]) - X[2], double(Y[3]) - Y[2]};
        if (d.x == 0 && d.y == 0)
            d = {double(X[3]) - X[1], double(Y[3]) - Y[1]};
        return d;
    }
    return DerivativeWeights(t).of(X, Y);
}

} // namespace

namespace {

float tangentAngle(const float* X, const float* Y, float t)
{
    P d = derivative(X, Y, t);
    return std::atan2(float(d.y), float(d.x));
}

} // namespace

void beztanang_(const float* x, const float* y, const int* i, const float* t, float* angle)
{
    *angle = tangentAngle(x + *i - 1, y + *i - 1, *t);
}

namespace {

// A point's x and y parts as the two lanes of a vector, and the same in
// float.
typedef double Lanes __attribute__((vector_size(16)));
typedef float FloatLanes __attribute__((vector_size(8)));

// A tangent direction as tangentAngle hands it to atan2.
struct Direction {
    float x, y;
};

Direction directionAt(const float* X, const float* Y, float t)
{
    P d = derivative(X, Y, t);
    return {float(d.x), float(d.y)};
}

// Whether atan2 puts the direction in its upper half, angles 0 to pi (the
// sign of y decides, a zero's sign included).
bool upperHalf(Direction d)
{
    return !std::signbit(d.y);
}

// A step between tangents less than a quarter turn apart: its folded angle
// difference is the plain difference of the two atan2 angles, plus a whole
// turn where the step passes the seam of atan2 (the negative x axis) from
// the upper half to the lower, less one the other way. A step between the
// halves has both ends on one side of the y axis, so the sign of x tells
// whether it passes the seam or the positive x axis.
bool quarterStep(Direction u, Direction v)
{
    return double(u.x) * v.x + double(u.y) * v.y > 0;
}

int seamFolds(Direction u, Direction v)
{
    // Both in one half where the sign bits of y agree.
    uint32_t uy, vy;
    std::memcpy(&uy, &u.y, sizeof uy);
    std::memcpy(&vy, &v.y, sizeof vy);
    if (int32_t(uy ^ vy) >= 0 || u.x > 0)
        return 0;
    return upperHalf(u) ? 1 : -1;
}

// Whether the walk of bezturn_ provably takes every step as less than a
// quarter turn: the derivative is a convex mix of the three chords of the
// control polygon (times 3), so where each chord lies within 45 degrees of
// one direction w, clear of it by a margin far beyond the rounding of the
// samples (their double sums stray by less than 1e-13 of the largest
// coordinate, their floats by 2^-24 of themselves), every sampled tangent
// does, and any two of them are less than a right angle apart. The walk's
// sum is then its last angle less its first plus the whole turns of the
// seams it passes, which *folds gets: none where each chord's x is clearly
// positive or each chord's y clearly of one sign, as every sample's then
// is; where each chord's x is clearly negative, every step whose y changes
// sign passes the seam, one way or the other, and the passes add up to
// whether the last y is negative less whether the first is.
bool gentleTurn(const float* X, const float* Y, int* folds)
{
    double ax[3], ay[3], chords = 0, coordinates = 0;
    for (int k = 0; k < 3; ++k) {
        ax[k] = double(X[k + 1]) - X[k];
        ay[k] = double(Y[k + 1]) - Y[k];
        chords = std::max(chords, std::fabs(ax[k]) + std::fabs(ay[k]));
    }
    for (int k = 0; k < 4; ++k)
        coordinates = std::max({coordinates, std::fabs(double(X[k])), std::fabs(double(Y[k]))});
    // Clear of the rounding by far: relative to the chords (for the floats
    // of the samples), to the coordinates (for their sums), and clear of
    // underflow.
    const double CHORD_SHARE = 1e-6, COORDINATE_SHARE = 1e-10, LEAST = 1e-30;
    const double margin = CHORD_SHARE * chords + COORDINATE_SHARE * coordinates + LEAST;
    // The direction halfway between the end tangents.
    const double l0 = std::sqrt(ax[0] * ax[0] + ay[0] * ay[0]), l2 = std::sqrt(ax[2] * ax[2] + ay[2] * ay[2]);
    if (!(l0 > 0 && l2 > 0))
        return false;
    const double wx = ax[0] / l0 + ax[2] / l2, wy = ay[0] / l0 + ay[2] / l2;
    const double clearance = (std::fabs(wx) + std::fabs(wy)) * margin;
    bool right = true, left = true, up = true, down = true;
    for (int k = 0; k < 3; ++k) {
        if (!(ax[k] * wx + ay[k] * wy - std::fabs(ax[k] * wy - ay[k] * wx) > clearance))
            return false;
        right = right && ax[k] > margin;
        left = left && ax[k] < -margin;
        up = up && ay[k] > margin;
        down = down && ay[k] < -margin;
    }
    if (right || up || down) {
        *folds = 0;
        return true;
    }
    if (left) {
        // The first and last tangents are those of the end chords.
        *folds = int(std::signbit(float(ay[2]))) - int(std::signbit(float(ay[0])));
        return true;
    }
    return false;
}

} // namespace

void bezturn_(const float* x, const float* y, const int* i, float* total)
{
    const float* X = x + *i - 1;
    const float* Y = y + *i - 1;
    P d0 = derivative(X, Y, 0), d1 = derivative(X, Y, 1);
    *total = 0;
    if ((d0.x == 0 && d0.y == 0) || (d1.x == 0 && d1.y == 0))
        return;
    // The turn is the sum of the folded differences of the tangent angles at
    // t = 0, 0.01, .. 1. Over steps of less than a quarter turn the sum
    // telescopes to the last angle less the first plus the whole turns of
    // the seams passed, so those steps need no angle: only the ends of each
    // run of them and the wider steps (near a cusp, where the fold is a
    // matter of rounding) are measured, as the plain walk measures them.
    const double twoPi = 6.283185307179586;
    double sum = 0;
    int folds = 0;
    // A gentle turn costs less than looking it up: the memo keeps the
    // walked ones (it gives back what the same points gave before).
    if (gentleTurn(X, Y, &folds)) {
        const Direction first = directionAt(X, Y, 0.0f), last = directionAt(X, Y, 1.0f);
        const float runStart = std::atan2(first.y, first.x);
        sum += double(std::atan2(last.y, last.x)) - runStart + twoPi * folds;
        *total = float(sum);
        return;
    }
    BezierTurnMemo* memo = BezierTurnMemo::active();
    if (memo && memo->find(X, Y, total))
        return;
    Direction previous = directionAt(X, Y, 0.0f);
    float runStart = std::atan2(previous.y, previous.x);
    auto step = [&](Direction d, bool quarter) {
        if (quarter) {
            folds += seamFolds(previous, d);
        } else {
            const float before = std::atan2(previous.y, previous.x), after = std::atan2(d.y, d.x);
            sum += double(before) - runStart + twoPi * folds + angle_diff(after, before);
            runStart = after;
            folds = 0;
        }
        previous = d;
    };
    // The inner steps take the x and the y part together, as the two lanes
    // of a vector: each lane rounds as the scalar sums of derivative() and
    // quarterStep do, in their order, so the directions and the tests are
    // the same to the bit.
    struct LaneWeights {
        Lanes w0, w1, w2, w3;
    };
    static const std::array<LaneWeights, 100> weights = [] {
        std::array<LaneWeights, 100> w{};
        for (int k = 1; k < 100; ++k) {
            const DerivativeWeights d(float(k) / 100);
            w[size_t(k)] = {Lanes{d.w0, d.w0}, Lanes{d.w1, d.w1}, Lanes{d.w2, d.w2}, Lanes{d.w3, d.w3}};
        }
        return w;
    }();
    const Lanes c0 = {X[0], Y[0]}, c1 = {X[1], Y[1]}, c2 = {X[2], Y[2]}, c3 = {X[3], Y[3]};
    Lanes previousWide = {previous.x, previous.y};
    for (int k = 1; k < 100; ++k) {
        const LaneWeights& w = weights[size_t(k)];
        const FloatLanes v = __builtin_convertvector(w.w0 * c0 + w.w1 * c1 + w.w2 * c2 + w.w3 * c3, FloatLanes);
        const Lanes wide = __builtin_convertvector(v, Lanes);
        const Lanes dot = previousWide * wide;
        step({v[0], v[1]}, dot[0] + dot[1] > 0);
        previousWide = wide;
    }
    const Direction last = directionAt(X, Y, 1.0f);
    step(last, quarterStep(previous, last));
    sum += double(std::atan2(previous.y, previous.x)) - runStart + twoPi * folds;
    *total = float(sum);
    if (memo)
        memo->keep(X, Y, *total);
}

bool bezturn_exceeds(const float* x, const float* y, int i, float bound)
{
    // bezturn_'s total, the sum of 100 folded differences of tangent
    // angles, is its last angle less its first plus whole turns: a fold
    // adds a whole turn to within 6e-6 (its constants), and rounding strays
    // by less than 5e-4 over the hundred steps, so the total lies within
    // 2e-3 of a1 - a0 + 2 pi m for some m. Where a1 - a0 lies further than
    // the margin from every whole turn the total cannot be small.
    const double MARGIN = 0.05;
    const float* X = x + i - 1;
    const float* Y = y + i - 1;
    P d0 = derivative(X, Y, 0), d1 = derivative(X, Y, 1);
    if ((d0.x == 0 && d0.y == 0) || (d1.x == 0 && d1.y == 0))
        return false;
    const double twoPi = 6.283185307179586;
    const double r = std::fmod(std::fabs(double(tangentAngle(X, Y, 1.0f)) - tangentAngle(X, Y, 0.0f)), twoPi);
    return std::min(r, twoPi - r) > double(bound) + MARGIN;
}

void beztangt_(const float* x, const float* y, const int* i, float* t, const float* lo, const float* hi,
               const float* turning, const float* target)
{
    float a = *lo, b = *hi;
    float sigma = *turning < 0 ? -1.0f : 1.0f;
    float T = (a + b) / 2;
    const float* X = x + *i - 1;
    const float* Y = y + *i - 1;
    for (int k = 0; k < 1000; ++k) {
        T = (a + b) / 2;
        float angle = tangentAngle(X, Y, T);
        float d = angle_diff(angle, *target);
        if (std::fabs(d) < 0.005f)
            break;
        if (d * sigma < 0)
            a = T;
        else
            b = T;
    }
    *t = T;
}

int raysect_(int n, const float* x, const float* y, const float* t0x, const float* t0y, const float* t1x,
             const float* t1y, float* cx, float* cy, float* shape)
{
    double dx = double(x[n]) - x[0], dy = double(y[n]) - y[0];
    double len = std::hypot(dx, dy);
    if (len == 0)
        return 0;
    double ex = dx / len, ey = dy / len;
    double T0x = *t0x, T0y = *t0y, T1x = *t1x, T1y = *t1y;
    if (std::fabs(T0x * ey - T0y * ex) <= 0.001 || std::fabs(ex * T1y - ey * T1x) <= 0.001)
        return 0;
    double t01 = T0x * T1y - T0y * T1x;
    if (t01 == 0)
        return 0;
    double c1 = dx * T1y - dy * T1x, c0 = dx * T0y - dy * T0x;
    if (!((c1 > 0 && c0 < 0) || (c1 < 0 && c0 > 0)))
        return 0;
    double m = c1 / t01;
    *cx = float(x[0] + m * T0x);
    *cy = float(y[0] + m * T0y);
    *shape = 0.48f;
    return 1;
}

int tangent_intersection(int n, const float* x, const float* y, const float* t0x, const float* t0y,
                         const float* t1x, const float* t1y, float* cx, float* cy, int16_t* flag)
{
    float shape;
    int r = raysect_(n, x, y, t0x, t0y, t1x, t1y, cx, cy, &shape);
    if (r == 1)
        *flag = 1;
    return r;
}

namespace {

const float DEG = 0.0174533f;

// Corner angle at 1-based point k of contour F..L; at the closing point the
// turn from its incoming chord into the start's outgoing one.
float cornerAngle(const int16_t* kinds, const float* x, const float* y, int k, int F, int L)
{
    if (k == F || k >= L) {
        float d1x = x[L - 1] - x[L - 2], d1y = y[L - 1] - y[L - 2];
        float d2x = x[F] - x[F - 1], d2y = y[F] - y[F - 1];
        if (L - 2 >= F - 1 && d1x == 0 && d1y == 0 && L - 3 >= F - 1) {
            d1x = x[L - 1] - x[L - 3];
            d1y = y[L - 1] - y[L - 3];
        }
        if (d2x == 0 && d2y == 0 && F + 1 <= L - 1) {
            d2x = x[F + 1] - x[F - 1];
            d2y = y[F + 1] - y[F - 1];
        }
        if ((d1x == 0 && d1y == 0) || (d2x == 0 && d2y == 0))
            return 3.1415925f;
        return std::fabs(std::atan2(d1x * d2y - d1y * d2x, d1x * d2x + d1y * d2y));
    }
    float a;
    ptangle_(kinds, x, y, &k, &k, &a);
    return a;
}

} // namespace

void betoxq_(const int16_t* table, const float* scale, const int16_t* kinds, const float* x, const float* y,
             int16_t* out_kinds, float* out_x, float* out_y, const int* capacity, int* out_count, int* status)
{
    *status = 0;
    *out_count = 0;
    auto K = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    auto emit = [&](int kind, float px, float py) {
        if (*status)
            return;
        addpoint_(capacity, scale, &kind, &px, &py, out_count, out_kinds, out_x, out_y, status);
        if (*status)
            --*out_count;
    };
    int contours = (contour_get_split(table) - CONTOUR_TABLE_HEAD) / CONTOUR_WORDS;
    std::vector<int> starts;
    std::vector<float> ts;
    for (int c = 1; c <= contours && *status == 0; ++c) {
        int dir, depth, F, L, st = 0;
        getcont_(table, &c, &dir, &depth, &F, &L, &st);
        if (st || L <= F)
            continue;
        starts.push_back(*out_count + 1);
        int k = F;
        float previousTurn = 0;
        // The turn of the next segment, measured for the inflection test,
        // is the turn of that segment when the walk gets there.
        int measuredSegment = 0;
        float measuredTurn = 0;
        while (k < L && *status == 0) {
            if (K[k + 1] == PXB_KIND_CONTROL && k + 3 <= L) {
                while (k < L && k + 3 <= L && K[k + 1] == PXB_KIND_CONTROL && *status == 0) {
                    int kind;
                    float angle = cornerAngle(kinds, x, y, k, F, L);
                    if (k == F)
                        kind = PXB_KIND_START;
                    else if (angle > 10 * DEG)
                        kind = PXB_KIND_ON;
                    else
                        kind = K[k] == PXB_KIND_SMOOTH ? PXB_KIND_CONTROL : PXB_KIND_SMOOTH;
                    emit(kind, X[k], Y[k]);
                    int f = k + 3;
                    float endAngle = cornerAngle(kinds, x, y, f, F, L);
                    float a0, w;
                    float zero = 0;
                    beztanang_(x, y, &k, &zero, &a0);
                    if (k == measuredSegment)
                        w = measuredTurn;
                    else
                        bezturn_(x, y, &k, &w);
                    int nextSeg = f >= L ? F : f;
                    bool inflEnd = false;
                    if (nextSeg + 3 <= L && K[nextSeg + 1] == PXB_KIND_CONTROL) {
                        float w2;
                        if (nextSeg == k) {
                            w2 = w;
                        } else {
                            bezturn_(x, y, &nextSeg, &w2);
                            measuredSegment = nextSeg;
                            measuredTurn = w2;
                        }
                        inflEnd = (w2 > 0 && w < 0) || (w2 < 0 && w > 0);
                    }
                    bool inflStart = k > F && K[k - 1] == PXB_KIND_CONTROL && kind == PXB_KIND_CONTROL
                        && ((previousTurn > 0 && w < 0) || (previousTurn < 0 && w > 0));
                    int m = std::max(nint_(std::fabs(w) / (30 * DEG)), 2);
                    ts.clear();
                    for (int j = 1; j <= m - 1; ++j) {
                        float target = a0 + float(j) * w / float(m), t, lo = 0, hi = 1;
                        beztangt_(x, y, &k, &t, &lo, &hi, &w, &target);
                        ts.push_back(t);
                    }
                    if ((kind == PXB_KIND_START || kind == PXB_KIND_ON || inflStart) && !ts.empty() && ts.front() > 0.12f)
                        ts.insert(ts.begin(), std::min(ts.front() / 2, 0.12f));
                    if ((endAngle > 10 * DEG || inflEnd) && !ts.empty() && ts.back() < 0.88f)
                        ts.push_back(std::max((ts.back() + 1) / 2, 0.88f));
                    for (float t : ts) {
                        float px, py;
                        bezpoint_(x, y, &k, &t, &px, &py);
                        emit(PXB_KIND_CONTROL, px, py);
                    }
                    previousTurn = w;
                    k += 3;
                }
                if (k < L)
                    emit(cornerAngle(kinds, x, y, k, F, L) <= 10 * DEG ? PXB_KIND_SMOOTH : PXB_KIND_ON, X[k], Y[k]);
                if (k < L)
                    ++k;
                continue;
            }
            emit(k == F ? PXB_KIND_START : PXB_KIND_ON, X[k], Y[k]);
            ++k;
        }
        int closing = PXB_KIND_ON;
        bool ctlAfter = K[F + 1] == PXB_KIND_CONTROL, ctlBefore = K[L - 1] == PXB_KIND_CONTROL;
        if ((ctlAfter || ctlBefore) && cornerAngle(kinds, x, y, F, F, L) <= 10 * DEG)
            closing = (ctlAfter && ctlBefore) ? PXB_KIND_CONTROL : PXB_KIND_SMOOTH;
        emit(closing, X[L], Y[L]);
    }
    if (*out_count > 1) {
        int n = *out_count;
        for (size_t s = 0; s < starts.size(); ++s) {
            int f = starts[s];
            int l = s + 1 < starts.size() ? starts[s + 1] - 1 : n;
            if (l > f)
                startcorner_(&f, &l, out_kinds, out_x, out_y);
        }
    }
}
