#include "algorithms/curve_fit.h"
#include "algorithms/point_kinds.h"

#include "outline/bezier_fit.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

namespace {

// Point kinds of the working outline and of the result.
enum : int16_t {
    KIND_JOIN = 10014,   // a curve point the fit must end a segment on
    OUT_ON_CURVE = 15,
    OUT_CONTROL = 14,
};

enum : int {
    SAMPLE_CAPACITY = 512,   // samples of one segment
    SAMPLES_PER_CHORD = 5,   // sample intervals per chord of the segment
    NO_INPUT_POINT = -1,     // result or sample index of a point between input points
    PERIODIC_SWEEPS = 64,    // Gauss-Seidel sweeps of the periodic tangent spline
};

const double SHORT_CHORD = 0.1;          // a chord up to this long gets weight 1 in the tangent spline
const double BIARC_MIN_SINE = 0.0015;    // a tangent closer to its chord has no biarc
const double BIARC_MIN_COSINE = 0.1;     // nor has one that leaves the chord steeply
const double PARALLEL_SINE = 0.001;      // tangents this close to parallel have no apex
const double STRAIGHT_TURN = 0.001;      // a cubic turning less than this is straight
const double MAX_SHAPE = 0.75;           // fullest conic a piece may take
const double SHORT_SHAPE = 0.48;         // shape of a one-interval piece
const double NO_FIT_ERROR = 99;          // error of a piece no conic can take
const double SNAP_COMPONENT = 0.999;     // an extreme tangent this close to an axis is put on it
const double TURN_FACTOR = 0.7;          // damping of the tangent correction
const double NO_TURN = 0.01;             // the correction leaves smaller turns alone
const double CONIC_WEIGHT_MIN = 0.001;   // a smaller apex weight is no curve
// Relative margin by which a squared conic distance must lie under the
// squared tolerance to count as within it unmeasured: rounding moves either
// form by a few parts in 1e16.
const double WITHIN_MARGIN = 1e-6;
const double SQUARE_FLOOR = 1e-280;    // squares this small may have lost digits
const double SQUARE_CEILING = 1e300;   // squares this large may overflow
const float FOLD_LIMIT = 3.14159f;
const float FULL_TURN = 6.28318f;

struct Vec {
    double x = 0, y = 0;
};

double cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }

// Nearest integer, halves away from zero.
double roundnear(double v) { return v >= 0 ? std::floor(v + 0.5) : -std::floor(-v + 0.5); }

// The angle folded once into -pi .. pi.
float anglefold(float a)
{
    if (a < -FOLD_LIMIT)
        return a + FULL_TURN;
    if (a > FOLD_LIMIT)
        return a - FULL_TURN;
    return a;
}

// Length and unit direction from p to q; (1, 0) for a chord of length 0.
Vec chordunit(Vec p, Vec q, double* length)
{
    double dx = q.x - p.x, dy = q.y - p.y;
    *length = std::hypot(dx, dy);
    if (*length == 0)
        return {1, 0};
    return {dx / *length, dy / *length};
}

// Length and unit direction from p to q; length 0 and (1, 0) when shorter
// than 0.1, where a direction means nothing in result units.
Vec unitdir(Vec p, Vec q, double* length)
{
    Vec u = chordunit(p, q, length);
    if (*length < SHORT_CHORD) {
        *length = 0;
        return {1, 0};
    }
    return u;
}

Vec normalised(Vec v, Vec fallback)
{
    double len = std::hypot(v.x, v.y);
    if (!(len > 0) || !std::isfinite(len))
        return fallback;
    return {v.x / len, v.y / len};
}

// Sense of the biarc over a chord with unit direction u and end tangents t0,
// t1: +1 turning left, -1 turning right, 0 when the tangents do not lie on
// opposite sides of the chord or leave it too flat or too steep for two arcs.
int biarcsign(Vec u, Vec t0, Vec t1, double* s0, double* s1, double* c0, double* c1)
{
    double a = cross(u, t0), b = cross(u, t1);
    *s0 = std::fabs(a);
    *s1 = std::fabs(b);
    *c0 = dot(u, t0);
    *c1 = dot(u, t1);
    if (a * b < 0 && *s0 >= BIARC_MIN_SINE && *s1 >= BIARC_MIN_SINE && *c0 >= BIARC_MIN_COSINE &&
        *c1 >= BIARC_MIN_COSINE)
        return a > 0 ? -1 : 1;
    return 0;
}

// Turns the tangent t so that the arcs on both sides of its point bend more
// alike; sense sigma, sines s0, s1 of the chord before and s0n, s1n of the
// chord after.
void tanturn(double sigma, double s0, double s1, double s0n, double s1n, Vec* t)
{
    double b = TURN_FACTOR * sigma;
    double c = b * (s0 - s1), d = b * (s0n - s1n);
    double e = TURN_FACTOR * (c + d);
    double f = b * e;
    if (std::fabs(f) < NO_TURN)
        return;
    double sine;
    if (f >= 0)
        sine = f > b * d ? d : e;
    else
        sine = f < b * c ? c : e;
    sine = std::fmax(-1.0, std::fmin(1.0, sine));
    double cosine = std::sqrt(1 - sine * sine);
    *t = {t->x * cosine - t->y * sine, t->x * sine + t->y * cosine};
}

// The two arcs of one chord, ready for sampling.
struct Biarc {
    int sigma = 0;          // 0: no biarc, the chord is taken straight
    double r0 = 0, r1 = 0;  // signed radii (negative for a right turn)
    Vec c0, c1;             // centres
    double len0 = 0, len1 = 0;
    float ang0 = 0, angu = 0;  // directions of the first tangent and of the chord
};

Biarc biarcOf(Vec p0, Vec t0, Vec p1, Vec t1, Vec u, double chord)
{
    Biarc b;
    double s0, s1, c0, c1;
    int sigma = biarcsign(u, t0, t1, &s0, &s1, &c0, &c1);
    // A chord of length 0 or tangents that are not unit enough to keep both
    // arcs finite are taken straight rather than divided by zero.
    if (sigma == 0 || !(chord > 0) || !(1 - c0 > 0) || !(1 - c1 > 0))
        return b;
    double f = (1 - c1) / (1 - c0);
    double r1 = chord / (f * s0 + s1), r0 = f * r1;
    if (!(r0 > 0) || !(r1 > 0) || !std::isfinite(r0) || !std::isfinite(r1))
        return b;
    b.sigma = sigma;
    b.r0 = sigma * r0;
    b.r1 = sigma * r1;
    b.c0 = {p0.x - b.r0 * t0.y, p0.y + b.r0 * t0.x};
    b.c1 = {p1.x - b.r1 * t1.y, p1.y + b.r1 * t1.x};
    b.len0 = r0 * std::atan2(s0, c0);
    b.len1 = r1 * std::atan2(s1, c1);
    b.ang0 = float(std::atan2(t0.y, t0.x));
    b.angu = float(std::atan2(u.y, u.x));
    return b;
}

// Point and tangent at arc length t along the biarc.
void biarcPoint(const Biarc& b, double t, Vec* p, Vec* tangent)
{
    double theta, r;
    Vec c;
    if (t <= b.len0) {
        theta = anglefold(float(b.sigma * t / std::fabs(b.r0) + b.ang0));
        r = b.r0;
        c = b.c0;
    } else {
        theta = anglefold(float(b.sigma * (t - b.len0) / std::fabs(b.r1) + b.angu));
        r = b.r1;
        c = b.c1;
    }
    *p = {c.x + r * std::sin(theta), c.y - r * std::cos(theta)};
    *tangent = {std::cos(theta), std::sin(theta)};
}

// The samples of one segment: position, tangent and the input point each
// sample stands on.
struct Samples {
    double x[SAMPLE_CAPACITY], y[SAMPLE_CAPACITY], tx[SAMPLE_CAPACITY], ty[SAMPLE_CAPACITY];
    int index[SAMPLE_CAPACITY];
    Vec at(int i) const { return {x[i], y[i]}; }
    Vec tangent(int i) const { return {tx[i], ty[i]}; }
};

// P1 and P2' of the cubic that draws the conic from p0 to p2 with apex
// offset a (apex - p0), shape rho and chord d (p2 - p0).
void conictocubic(Vec p0, Vec a, double rho, Vec d, Vec* p1, Vec* p2c)
{
    double k = 4.0 / 3.0 * rho;
    *p1 = {p0.x + k * a.x, p0.y + k * a.y};
    *p2c = {p0.x + d.x + k * (a.x - d.x), p0.y + d.y + k * (a.y - d.y)};
}

bool apexinside(Vec a, Vec d) { return dot(a, d) >= 0 && dot(d, {d.x - a.x, d.y - a.y}) >= 0; }

// Largest estimated distance of the samples 0 .. n - 1 (from s0) from the
// conic with apex offset a and apex weight c, as far as the fit needs it: it
// only asks whether the piece lies within tolerance. A sample whose squared
// estimate lies under the squared tolerance by a margin far wider than the
// rounding of either form is within tolerance whatever its root rounds to,
// and skips the root; the others are measured. The result is the largest
// distance where that exceeds the tolerance, else a distance within it.
double conicerror(int n, const Samples& s, int s0, Vec a, double c, double tolerance)
{
    Vec p0 = s.at(s0);
    Vec d = {s.x[s0 + n] - p0.x, s.y[s0 + n] - p0.y};
    double h = 2 * (d.x * a.y - d.y * a.x);
    if (h == 0)
        return 0;
    double m = d.x - 2 * a.x, o = d.y - 2 * a.y;
    double r = (1 - c * c) / (c * c);
    double t = -(m * o + r * d.x * d.y) / h;
    double u = (o * o + r * d.y * d.y) / h;
    double v = (m * m + r * d.x * d.x) / h;
    const double within = tolerance > 0 ? tolerance * tolerance * (1 - WITHIN_MARGIN) : 0;
    double error = 0;
    for (int i = 0; i < n; ++i) {
        double qx = s.x[s0 + i] - p0.x, qy = s.y[s0 + i] - p0.y;
        double f = v * qy * qy + u * qx * qx + 2 * t * qx * qy + 2 * a.x * qy - 2 * a.y * qx;
        double gx = 2 * (a.y - u * qx - t * qy), gy = 2 * (v * qy + a.x + t * qx);
        // Only where the squares neither overflow nor lose digits to
        // underflow is their rounding as small as the margin assumes.
        const double g2 = gx * gx + gy * gy, bound = within * g2;
        if (g2 >= SQUARE_FLOOR && bound >= SQUARE_FLOOR && bound <= SQUARE_CEILING && f * f <= bound)
            continue;
        double g = std::hypot(gx, gy);
        // A sample where the estimate has no gradient cannot be measured: it
        // counts as far off unless it lies on the conic.
        double e = g > 0 ? std::fabs(f) / g : (f == 0 ? 0 : NO_FIT_ERROR);
        if (e > error)
            error = e;
    }
    return error;
}

// Apex, shape and error (as far as conicerror measures it against the
// tolerance) of the conic through the samples s0 .. s0 + n with the end
// tangents t0, t1. rho 0 is a straight piece.
void conicshape(int n, const Samples& s, int s0, Vec t0, Vec t1, double tolerance, Vec* a, double* rho,
                double* error)
{
    *rho = 0;
    *error = 0;
    Vec p0 = s.at(s0);
    Vec d = {s.x[s0 + n] - p0.x, s.y[s0 + n] - p0.y};
    double t01 = t0.x * t1.y - t0.y * t1.x;
    if (std::fabs(t01) <= PARALLEL_SINE) {
        if (dot(t0, t1) < 0) {
            *error = NO_FIT_ERROR;
            *rho = 1;
        }
        return;
    }
    double g = (t1.y * d.x - t1.x * d.y) / t01;
    *a = {g * t0.x, g * t0.y};
    double w = (d.x * a->y - d.y * a->x) / 2;
    double U = 0, V = 0;
    for (int i = 1; i < n; ++i) {
        double qx = s.x[s0 + i] - p0.x, qy = s.y[s0 + i] - p0.y;
        double D = (a->y * qx - a->x * qy) / 2, E = (qy * d.x - qx * d.y) / 2;
        U += 4 * D * (w - D - E);
        V += E * E;
    }
    // A piece whose apex lies outside its chord's span is refused when
    // longer than three intervals and taken straight otherwise, so its error
    // is never looked at and is not measured.
    const bool inside = apexinside(*a, d);
    if (U != 0 && V != 0) {
        double k = V / U;
        double c = k < 0 ? 1 : std::sqrt(k);
        if (c > CONIC_WEIGHT_MIN) {
            // A conic fuller than the fullest shape is measured as that one.
            *rho = c / (c + 1);
            if (*rho > MAX_SHAPE) {
                c = 3;
                *rho = MAX_SHAPE;
            }
            if (inside)
                *error = conicerror(n, s, s0, *a, c, tolerance);
        }
    }
    if (!inside) {
        if (n > 3)
            *error = NO_FIT_ERROR;
        else
            *rho = 0;
    }
}

// Largest distance of the samples s0 .. s0 + n from the line through the
// first and the last (from the first when they coincide).
double chorddeviation(int n, const Samples& s, int s0)
{
    const Vec p0 = s.at(s0);
    double len;
    const Vec u = chordunit(p0, s.at(s0 + n), &len);
    double worst = 0;
    for (int i = 1; i < n; ++i) {
        const Vec q = {s.x[s0 + i] - p0.x, s.y[s0 + i] - p0.y};
        worst = std::max(worst, len > 0 ? std::fabs(cross(u, q)) : std::hypot(q.x, q.y));
    }
    return worst;
}

// One conic piece over the samples s0 .. s0 + n. Returns its error: -1 for a
// straight piece (no controls), above the tolerance when rejected, else the
// error with the controls in p1, p2.
double fitconic(int n, const Samples& s, int s0, Vec* p1, Vec* p2, double tolerance, double scale)
{
    Vec a;
    double rho, error;
    conicshape(n, s, s0, s.tangent(s0), s.tangent(s0 + n), tolerance, &a, &rho, &error);
    // A piece is straight only where its samples lie on its chord: parallel
    // end tangents also close an S-bend (a round corner after a curve), and
    // a line there would cut the bend off.
    if (rho <= 0)
        return chorddeviation(n, s, s0) > tolerance ? tolerance + 1 : -1;
    if (rho > MAX_SHAPE)
        error = tolerance + 1;
    if (error > tolerance)
        return error;
    Vec p0 = s.at(s0), p3 = s.at(s0 + n);
    conictocubic(p0, a, rho, {p3.x - p0.x, p3.y - p0.y}, p1, p2);
    // A cubic that is straight once in whole result units is written as a
    // line.
    float qx[4], qy[4];
    const Vec q[4] = {p0, *p1, *p2, p3};
    for (int i = 0; i < 4; ++i) {
        qx[i] = float(roundnear(q[i].x * scale));
        qy[i] = float(roundnear(q[i].y * scale));
    }
    double len;
    Vec q0 = {qx[0], qy[0]};
    Vec d1 = unitdir(q0, {qx[1], qy[1]}, &len);
    Vec d2 = unitdir(q0, {qx[2], qy[2]}, &len);
    Vec d3 = unitdir(q0, {qx[3], qy[3]}, &len);
    if (std::fabs(cross(d1, d3)) < STRAIGHT_TURN && std::fabs(cross(d2, d3)) < STRAIGHT_TURN)
        return -1;
    // The walk of a hundred tangents runs only where the end tangents leave
    // the answer open.
    if (bezturn_exceeds(qx, qy, 1, float(STRAIGHT_TURN)))
        return error;
    const int one = 1;
    float turn = 0;
    bezturn_(qx, qy, &one, &turn);
    if (std::fabs(turn) < STRAIGHT_TURN)
        return -1;
    return error;
}

// One sample interval: the controls of the conic of shape 0.48 under the
// meeting point of the two tangents, or false for a straight piece.
bool fitshort(const Samples& s, int s0, Vec* p1, Vec* p2)
{
    float x[2] = {float(s.x[s0]), float(s.x[s0 + 1])}, y[2] = {float(s.y[s0]), float(s.y[s0 + 1])};
    float t0x = float(s.tx[s0]), t0y = float(s.ty[s0]), t1x = float(s.tx[s0 + 1]), t1y = float(s.ty[s0 + 1]);
    float ax = 0, ay = 0, shape = 0;
    if (raysect_(1, x, y, &t0x, &t0y, &t1x, &t1y, &ax, &ay, &shape) != 1)
        return false;
    Vec p0 = s.at(s0), p3 = s.at(s0 + 1);
    conictocubic(p0, {ax - p0.x, ay - p0.y}, SHORT_SHAPE, {p3.x - p0.x, p3.y - p0.y}, p1, p2);
    return true;
}

// Work of the tangent spline and smoothing of one run, kept from run to
// run so that each takes no memory of its own.
struct RunWork {
    std::vector<Vec> a, b, c, d;
    std::vector<double> wa, wc;
};

// The contour being fitted: its points, the work arrays and the result.
struct FitContour {
    int16_t* kinds;
    std::vector<int16_t> marks;  // the kinds of first .. last with their join marks
    const float* x;
    const float* y;
    float* work;
    float* tx;
    float* ty;
    float* chlen;
    float* chx;
    float* chy;
    int first, last;
    double scale, tolerance;
    int16_t* outKinds;
    float* outX;
    float* outY;
    int* outIndex;
    int capacity;
    int* count;
    RunWork* run;
    int status = 0;

    Vec at(int k) const { return {x[k], y[k]}; }
    Vec tangent(int k) const { return {tx[k], ty[k]}; }
    void setTangent(int k, Vec t)
    {
        tx[k] = float(t.x);
        ty[k] = float(t.y);
    }
    Vec chord(int k) const { return {chx[k], chy[k]}; }
    bool isCurve(int k) const { return kinds[k] == KIND_CURVE; }
    bool isJoin(int k) const { return !marks.empty() && marks[size_t(k - first)] == KIND_JOIN; }

    // The tangent arriving at point k: its own at a curve point, the stored
    // incoming tangent at the point that ends a run.
    Vec arriving(int k) const
    {
        if (isCurve(k) || k < 2)
            return tangent(k);
        return {work[k - 2], work[k - 1]};
    }

    // Appends one result point unless the result arrays are full.
    bool write(int16_t kind, double px, double py, int index)
    {
        if (*count >= capacity || *count < 0) {
            status = FIT_STATUS_FULL;
            return false;
        }
        outKinds[*count] = kind;
        outX[*count] = float(px * scale);
        outY[*count] = float(py * scale);
        if (outIndex)
            outIndex[*count] = index;
        ++*count;
        return true;
    }

    // The point a chord leaving k runs to: across the closing point to the
    // one after the contour's start; -1 when there is none.
    int pointAfter(int k) const
    {
        int next = (k >= last || kinds[k + 1] == KIND_START) ? first + 1 : k + 1;
        return next <= last && next != k ? next : -1;
    }

    void fitchords(int from, int to);
    void splineTangents(int s, int e);
    void closedtangents(int s, int e);
    void tansmooth(int s, int e);
    void fittangents(int s, int e);
    int chordturn(int k) const;
    void samplerun(int f, int h, Samples* samples) const;
    bool fitsamples(int n, const Samples& samples);
    bool fitrun(int s, int e);
};

// Unit chords and their lengths over from .. to; a tangent-point start also
// takes the chord arriving at it, a tangent-point end the chord leaving it
// (across the closing point to the one after the contour's start).
void FitContour::fitchords(int from, int to)
{
    auto set = [&](int k, int next) {
        double len;
        Vec u = chordunit(at(k), at(next), &len);
        chx[k] = float(u.x);
        chy[k] = float(u.y);
        chlen[k] = float(len);
    };
    int start = kinds[from] == KIND_TANGENT && from > first ? from - 1 : from;
    int end = to - 1;
    for (int k = start; k < to; ++k)
        set(k, k + 1);
    if (kinds[to] == KIND_TANGENT && pointAfter(to) >= 0) {
        set(to, pointAfter(to));
        end = to;
    }
    // A chord of length 0 (a repeated point) has no direction of its own:
    // it takes that of the chord before it, or after it at the start. Its
    // stand-in direction (1, 0) would pull the spline's tangents that way and
    // would not turn round with the run when the run is walked backwards.
    int known = -1;
    for (int k = start; k <= end; ++k) {
        if (chlen[k] > 0) {
            if (known < 0)
                for (int j = start; j < k; ++j) {
                    chx[j] = chx[k];
                    chy[j] = chy[k];
                }
            known = k;
        } else if (known >= 0) {
            chx[k] = chx[known];
            chy[k] = chy[known];
        }
    }
}

// Weight of a chord in the tangent spline: its inverse length, 1 for a chord
// of 0.1 or less (the periodic spline: for a chord shorter than 0.1).
double chordWeight(float length) { return length > SHORT_CHORD ? 1 / double(length) : 1; }
double periodicWeight(float length) { return length < SHORT_CHORD ? 1 : 1 / double(length); }

// Tangent spline of an open run: a tridiagonal system over the chords,
// solved forwards with its factors in the spline work and backwards in place.
void FitContour::splineTangents(int s, int e)
{
    std::vector<Vec>& rhs = run->a;
    rhs.assign(size_t(e - s + 1), Vec{});
    auto R = [&](int k) -> Vec& { return rhs[size_t(k - s)]; };
    // A contour that starts on a tangent point carries that kind on its
    // closing point: the run leaves the start along the contour's last
    // chord, as it does from any other tangent point.
    double closingLength = 0;
    const Vec closingChord = s == first && kinds[last] == KIND_TANGENT && last - 1 > first
                                 ? chordunit(at(last - 1), at(last), &closingLength)
                                 : Vec{1, 0};
    if (kinds[s] == KIND_TANGENT && s > first) {
        R(s) = chord(s - 1);
        work[s] = 0;
    } else if (closingLength > 0) {
        R(s) = closingChord;
        work[s] = 0;
    } else {
        Vec u = chord(s);
        R(s) = {1.5 * u.x, 1.5 * u.y};
        work[s] = 0.5f;
    }
    for (int p = s + 1; p < e; ++p) {
        double a = chordWeight(chlen[p - 1]), c = chordWeight(chlen[p]);
        double b = 2 * (a + c);
        double den = b - a * work[p - 1];
        Vec u0 = chord(p - 1), u1 = chord(p);
        work[p] = float(c / den);
        R(p) = {(3 * (a * u0.x + c * u1.x) - a * R(p - 1).x) / den,
                (3 * (a * u0.y + c * u1.y) - a * R(p - 1).y) / den};
    }
    if (kinds[e] == KIND_TANGENT && pointAfter(e) >= 0) {
        R(e) = chord(e);
    } else {
        Vec u = chord(e - 1);
        double den = 2 - work[e - 1];
        R(e) = {(3 * u.x - R(e - 1).x) / den, (3 * u.y - R(e - 1).y) / den};
    }
    for (int p = e - 1; p >= s; --p)
        R(p) = {R(p).x - work[p] * R(p + 1).x, R(p).y - work[p] * R(p + 1).y};
    for (int p = s; p <= e; ++p)
        setTangent(p, normalised(R(p), {1, 0}));
}

// Tangent spline of a closed curve s .. e (e on s): the same rows wrapped
// around. The system is strictly diagonally dominant (each row's diagonal is
// twice its off-diagonal sum), so Gauss-Seidel halves the error per sweep at
// least and a fixed number of sweeps reaches float precision.
void FitContour::closedtangents(int s, int e)
{
    const int n = e - s;
    std::vector<Vec>& t = run->a;
    std::vector<Vec>& rhs = run->b;
    std::vector<double>& wa = run->wa;
    std::vector<double>& wc = run->wc;
    t.assign(static_cast<size_t>(n), Vec{});
    rhs.assign(static_cast<size_t>(n), Vec{});
    wa.assign(static_cast<size_t>(n), 0);
    wc.assign(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        int k = s + i, prev = s + (i + n - 1) % n;
        double a = periodicWeight(chlen[prev]), c = periodicWeight(chlen[k]);
        wa[size_t(i)] = a;
        wc[size_t(i)] = c;
        Vec u0 = chord(prev), u1 = chord(k);
        rhs[size_t(i)] = {3 * (a * u0.x + c * u1.x), 3 * (a * u0.y + c * u1.y)};
        t[size_t(i)] = {rhs[size_t(i)].x / (2 * (a + c)), rhs[size_t(i)].y / (2 * (a + c))};
    }
    for (int sweep = 0; sweep < PERIODIC_SWEEPS && n > 1; ++sweep) {
        for (int i = 0; i < n; ++i) {
            const Vec& before = t[size_t((i + n - 1) % n)];
            const Vec& after = t[size_t((i + 1) % n)];
            double a = wa[size_t(i)], c = wc[size_t(i)];
            double b = 2 * (a + c);
            t[size_t(i)] = {(rhs[size_t(i)].x - a * before.x - c * after.x) / b,
                            (rhs[size_t(i)].y - a * before.y - c * after.y) / b};
        }
    }
    for (int i = 0; i < n; ++i)
        setTangent(s + i, normalised(t[size_t(i)], {1, 0}));
    setTangent(e, tangent(s));
}

// Makes the tangents of s .. e turn consistently: a forward pass over the
// interior points, the same pass over the reversed run, and the mean of both.
void FitContour::tansmooth(int s, int e)
{
    const int m = e - s + 1;
    if (m < 3)
        return;
    // One pass over the points 1 .. m - 2 with the unit chords u (chord i
    // from point i to i + 1) and the tangents t.
    auto pass = [m](const std::vector<Vec>& u, std::vector<Vec>& t) {
        auto sense = [&](int i, double* s0, double* s1) {
            double c0, c1;
            return biarcsign(u[size_t(i)], t[size_t(i)], t[size_t(i + 1)], s0, s1, &c0, &c1);
        };
        // s0, s1 are the sines of the chord before point i, taken after its
        // last change: where that chord has a biarc, nothing has moved its
        // tangents since.
        double s0, s1, s0n, s1n;
        int before = sense(0, &s0, &s1);
        for (int i = 1; i + 1 < m; ++i) {
            if (before == 0) {
                before = sense(i, &s0, &s1);
                continue;
            }
            int after = sense(i, &s0n, &s1n);
            if (after == before) {
                tanturn(before, s0, s1, s0n, s1n, &t[size_t(i)]);
                after = sense(i, &s0n, &s1n);
            } else if (after == 0) {
                t[size_t(i)] = t[size_t(i + 1)] = u[size_t(i)];
            }
            before = after;
            s0 = s0n;
            s1 = s1n;
        }
    };
    std::vector<Vec>& uf = run->a;
    std::vector<Vec>& ub = run->b;
    std::vector<Vec>& tf = run->c;
    std::vector<Vec>& tb = run->d;
    uf.assign(static_cast<size_t>(m - 1), Vec{});
    ub.assign(uf.size(), Vec{});
    tf.assign(static_cast<size_t>(m), Vec{});
    tb.assign(tf.size(), Vec{});
    for (int i = 0; i < m; ++i) {
        tf[size_t(i)] = tangent(s + i);
        tb[size_t(m - 1 - i)] = {-tx[s + i], -ty[s + i]};
    }
    for (int i = 0; i + 1 < m; ++i) {
        uf[size_t(i)] = chord(s + i);
        ub[size_t(m - 2 - i)] = {-chx[s + i], -chy[s + i]};
    }
    pass(uf, tf);
    pass(ub, tb);
    for (int i = 0; i < m; ++i) {
        const Vec& f = tf[size_t(i)];
        const Vec& b = tb[size_t(m - 1 - i)];
        setTangent(s + i, normalised({f.x - b.x, f.y - b.y}, {0, 1}));
    }
}

// Tangents and chords of the run s .. e; at a point e that ends the run the
// tangent is also stored as its incoming tangent.
void FitContour::fittangents(int s, int e)
{
    bool sameEnds = x[e] == x[s] && y[e] == y[s];
    fitchords(s, e);
    if (sameEnds && isCurve(e) && kinds[s] == KIND_START)
        closedtangents(s, e);
    else
        splineTangents(s, e);
    tansmooth(s, e);
    // The chords depend on the points alone, which the tangents leave as
    // they are: those taken above still hold.
    if (!isCurve(e)) {
        bool endsContour = e == last || kinds[e + 1] == KIND_START;
        if (kinds[e] == KIND_CORNER && endsContour && sameEnds)
            setTangent(e, tangent(first));
        if (e >= 2) {
            work[e - 2] = tx[e];
            work[e - 1] = ty[e];
        }
    }
}

// Sense of the biarc of the chord k -> k + 1, 0 when it has none.
int FitContour::chordturn(int k) const
{
    double s0, s1, c0, c1;
    return biarcsign(chord(k), tangent(k), arriving(k + 1), &s0, &s1, &c0, &c1);
}

// Samples of the points f .. h: each point, then four samples along the
// biarc of its chord (along the chord when it has no biarc).
void FitContour::samplerun(int f, int h, Samples* out) const
{
    int j = 0;
    bool straight = false;
    auto put = [&](Vec p, Vec t, int index) {
        out->x[j] = p.x;
        out->y[j] = p.y;
        out->tx[j] = t.x;
        out->ty[j] = t.y;
        out->index[j] = index;
        ++j;
    };
    for (int k = f; k < h; ++k) {
        put(at(k), tangent(k), k);
        Vec p0 = at(k), p1 = at(k + 1), u = chord(k);
        Biarc b = biarcOf(p0, tangent(k), p1, arriving(k + 1), u, chlen[k]);
        straight = b.sigma == 0;
        for (int q = 1; q < SAMPLES_PER_CHORD; ++q) {
            double frac = double(q) / double(SAMPLES_PER_CHORD);
            if (straight) {
                put({p0.x + frac * (p1.x - p0.x), p0.y + frac * (p1.y - p0.y)}, u, NO_INPUT_POINT);
            } else {
                Vec p, t;
                biarcPoint(b, frac * (b.len0 + b.len1), &p, &t);
                put(p, t, NO_INPUT_POINT);
            }
        }
    }
    Vec last = straight && j > 0 ? Vec{out->tx[j - 1], out->ty[j - 1]} : arriving(h);
    put(at(h), last, h);
}

// Writes the cubic points of the samples 0 .. n: the whole rest as one conic
// piece when it fits, else shorter and shorter pieces from its start.
bool FitContour::fitsamples(int n, const Samples& samples)
{
    int start = 0;
    while (start < n) {
        int end = n, tries = 1;
        Vec p1, p2;
        bool controls;
        for (;;) {
            int span = end - start;
            if (span == 1) {
                controls = fitshort(samples, start, &p1, &p2);
                break;
            }
            double error = fitconic(span, samples, start, &p1, &p2, tolerance, scale);
            if (error <= tolerance) {
                controls = error >= 0;
                break;
            }
            // Try the rest in halves, thirds, ...; the end always moves back,
            // so the tries end at a single interval at worst.
            ++tries;
            int next = start + int(std::floor(double(n - start) / tries + 0.5));
            if (next >= end)
                next = end - 1;
            end = next < start + 1 ? start + 1 : next;
        }
        if (controls && (!write(OUT_CONTROL, p1.x, p1.y, NO_INPUT_POINT) ||
                         !write(OUT_CONTROL, p2.x, p2.y, NO_INPUT_POINT)))
            return false;
        if (!write(OUT_ON_CURVE, samples.x[end], samples.y[end], samples.index[end]))
            return false;
        start = end;
    }
    return true;
}

// Puts the tangent on the axis it nearly follows.
void snapToAxis(double* tx, double* ty)
{
    if (std::fabs(*tx) > SNAP_COMPONENT) {
        *tx = *tx > 0 ? 1 : -1;
        *ty = 0;
    } else if (std::fabs(*ty) > SNAP_COMPONENT) {
        *ty = *ty > 0 ? 1 : -1;
        *tx = 0;
    }
}

bool oppositeSigns(double a, double b) { return a * b < 0; }

// Cuts the run s .. e into segments at join points, inflections and
// horizontal or vertical extremes and writes each as cubic points.
bool FitContour::fitrun(int s, int e)
{
    const bool whole = s == first && e == last;
    static Samples samples;
    int f = s, h = s;
    int segSense = chordturn(s), lastSense = segSense;
    bool startExtreme = whole;
    for (;;) {
        bool endExtreme = false;
        for (;;) {
            ++h;
            if (h == e || isJoin(h)) {
                endExtreme = whole && h == e;
                break;
            }
            int sense = chordturn(h);
            lastSense = sense;
            if (segSense == 0)
                segSense = sense;
            if (sense * segSense < 0 && h + 1 != e)
                break;  // inflection
            Vec u0 = chord(h - 1), u1 = chord(h);
            bool extreme = oppositeSigns(u0.y, u1.y) || oppositeSigns(u0.x, u1.x);
            if (!extreme && (u0.x == 0 || u0.y == 0) && h - 2 >= f) {
                Vec u2 = chord(h - 2);
                extreme = oppositeSigns(u1.y, u2.y) || oppositeSigns(u1.x, u2.x);
            }
            if (extreme) {
                endExtreme = true;
                break;
            }
        }
        const int points = h - f + 1;
        if (points == 2 && segSense == 0) {
            if (!write(OUT_ON_CURVE, x[h], y[h], h))
                return false;
        } else {
            const int n = SAMPLES_PER_CHORD * (points - 1);
            if (n >= SAMPLE_CAPACITY) {
                status = FIT_STATUS_FULL;
                return false;
            }
            samplerun(f, h, &samples);
            if (startExtreme)
                snapToAxis(&samples.tx[0], &samples.ty[0]);
            if (endExtreme)
                snapToAxis(&samples.tx[n], &samples.ty[n]);
            // Equal end tangents make a line only where the run lies on its
            // chord: a bend that turns back (a curve between two short
            // straight stretches of one direction) has them too.
            if (samples.tx[0] == samples.tx[n] && samples.ty[0] == samples.ty[n]
                && chorddeviation(n, samples, 0) <= tolerance) {
                if (!write(OUT_ON_CURVE, x[h], y[h], h))
                    return false;
            } else if (!fitsamples(n, samples)) {
                return false;
            }
        }
        if (h >= e)
            return true;
        f = h;
        startExtreme = endExtreme;
        segSense = lastSense;
    }
}

} // namespace

void fitcont_(const int* /*mode*/, const int* first, const int* last, const float* scale, int16_t* kinds,
              const float* x, const float* y, int16_t* out_kinds, float* out_x, float* out_y, const int* out_capacity,
              int* out_count, float* work, float* tx, float* ty, float* chlen, float* chx, float* chy,
              const float* tolerance, int* status, int* out_index)
{
    *status = 0;
    if (*first < 0 || *last < *first)
        return;
    thread_local RunWork run;
    FitContour c{kinds, {}, x, y, work, tx, ty, chlen, chx, chy, *first, *last, *scale, *tolerance,
                 out_kinds, out_x, out_y, out_index, *out_capacity, out_count, &run};

    // Keep the join marks in a copy; the walk itself sees plain curve
    // points. Without memory for the copy the fit goes on without the joins.
    try {
        c.marks.assign(kinds + *first, kinds + *last + 1);
    } catch (const std::bad_alloc&) {
        std::printf("malloc failed , not enough memory\n");
    }
    for (int k = *first; k < *last; ++k)
        if (kinds[k] == KIND_JOIN)
            kinds[k] = KIND_CURVE;

    int w = *first;
    while (w <= *last) {
        if (w == *first || kinds[w] != KIND_CURVE) {
            if (!c.write(kinds[w] == KIND_START ? int(KIND_START) : int(OUT_ON_CURVE), x[w], y[w], w))
                break;
            ++w;
            continue;
        }
        const int s = w - 1;
        int e = w;
        while (e < *last && kinds[e] == KIND_CURVE)
            ++e;
        c.fittangents(s, e);
        if (!c.fitrun(s, e))
            break;
        w = e + 1;
    }
    *status = c.status;
}
