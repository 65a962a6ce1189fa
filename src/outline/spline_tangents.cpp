#include "outline/spline_tangents.h"

#include "outline/fortran_array.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_contour.h"
#include "outline/spline_tangent_memo.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Vec {
    double x = 0, y = 0;
};

Vec unitOf(double dx, double dy, double* length = nullptr)
{
    double len = std::sqrt(dx * dx + dy * dy);
    if (length)
        *length = len;
    if (len == 0)
        return {1, 0};
    return {dx / len, dy / len};
}

// Thomas algorithm over one coordinate; a, b, c the sub-, main and
// super-diagonal, d the right side; the solution replaces d.
void solveTridiagonal(std::vector<double>& a, std::vector<double>& b, std::vector<double>& c,
                      std::vector<double>& d)
{
    size_t n = b.size();
    for (size_t i = 1; i < n; ++i) {
        double m = b[i - 1] != 0 ? a[i] / b[i - 1] : 0;
        b[i] -= m * c[i - 1];
        d[i] -= m * d[i - 1];
    }
    for (size_t i = n; i-- > 0;) {
        double v = d[i] - (i + 1 < n ? c[i] * d[i + 1] : 0);
        d[i] = b[i] != 0 ? v / b[i] : 0;
    }
}

// The same for two right sides of one matrix (the x and the y parts): the
// elimination is the one solveTridiagonal makes for each, done once.
void solveTridiagonal2(const std::vector<double>& a, std::vector<double>& b, const std::vector<double>& c,
                       std::vector<double>& d, std::vector<double>& e)
{
    size_t n = b.size();
    for (size_t i = 1; i < n; ++i) {
        double m = b[i - 1] != 0 ? a[i] / b[i - 1] : 0;
        b[i] -= m * c[i - 1];
        d[i] -= m * d[i - 1];
        e[i] -= m * e[i - 1];
    }
    for (size_t i = n; i-- > 0;) {
        double v = d[i] - (i + 1 < n ? c[i] * d[i + 1] : 0);
        double w = e[i] - (i + 1 < n ? c[i] * e[i + 1] : 0);
        d[i] = b[i] != 0 ? v / b[i] : 0;
        e[i] = b[i] != 0 ? w / b[i] : 0;
    }
}

// Cyclic tridiagonal system (Sherman-Morrison): alpha couples the last row
// to the first unknown, beta the first row to the last unknown.
void solveCyclic(const std::vector<double>& a, const std::vector<double>& b, const std::vector<double>& c,
                 double alpha, double beta, const std::vector<double>& r, std::vector<double>& x)
{
    // Scratch kept between calls: tangents are solved for every curve run
    // of every glyph, and the allocations cost more than the solving.
    thread_local std::vector<double> bb, aa, cc, bb2, aa2, cc2, z;
    size_t n = b.size();
    double gamma = -b[0];
    bb.assign(b.begin(), b.end());
    aa.assign(a.begin(), a.end());
    cc.assign(c.begin(), c.end());
    x.assign(r.begin(), r.end());
    bb[0] = b[0] - gamma;
    bb[n - 1] = b[n - 1] - alpha * beta / gamma;
    bb2.assign(bb.begin(), bb.end());
    aa2.assign(aa.begin(), aa.end());
    cc2.assign(cc.begin(), cc.end());
    solveTridiagonal(aa, bb, cc, x);
    z.assign(n, 0.0);
    z[0] = gamma;
    z[n - 1] = alpha;
    solveTridiagonal(aa2, bb2, cc2, z);
    double fact = (x[0] + beta * x[n - 1] / gamma) / (1 + z[0] + beta * z[n - 1] / gamma);
    for (size_t i = 0; i < n; ++i)
        x[i] -= fact * z[i];
}

// Whether every double within a relative 2^-39 of q, a quotient of
// magnitude 1 at most, rounds to the float that q rounds to: q lies in the
// normal range of floats (a zero is left to the exact path) and no nearer
// than 2^14 units of its last place to a midpoint between two floats (where
// the 29 bits the rounding drops are 2^28).
bool clearOfFloatMidpoints(double q)
{
    uint64_t bits;
    std::memcpy(&bits, &q, sizeof bits);
    const uint64_t DROPPED = (uint64_t(1) << 29) - 1, MIDPOINT = uint64_t(1) << 28, NEAR = uint64_t(1) << 14;
    // The exponent with the sign shifted out, against that of 2^-120; the
    // dropped bits moved so that those near the midpoint come first.
    const uint64_t SMALLEST = uint64_t(1023 - 120) << 53;
    return (bits << 1) >= SMALLEST && ((bits + NEAR - MIDPOINT) & DROPPED) > 2 * NEAR;
}

// The solved tangent (vx, vy) made a unit vector in float: each part
// divided by hypot(vx, vy), unless that is 0. The plain length
// sqrt(vx^2 + vy^2) is within a few units in the last place of the true
// length, as hypot is (glibc's to 1), so the quotients by either lie within
// a relative 2^-50 of each other: where those by the plain length round to
// the same floats whatever lies within 2^-39 of them, they are the floats
// the division by hypot gives, at a fraction of its cost. (A sum of
// squares between 2^-1000 and 2^1000 leaves the larger part's square
// clear of underflow and overflow.)
void unitTangent(double vx, double vy, float* tx, float* ty)
{
    const double squares = vx * vx + vy * vy;
    if (squares > 0x1p-1000 && squares < 0x1p1000) {
        const double len = std::sqrt(squares);
        const double qx = vx / len, qy = vy / len;
        if (clearOfFloatMidpoints(qx) && clearOfFloatMidpoints(qy)) {
            *tx = float(qx);
            *ty = float(qy);
            return;
        }
    }
    const double len = std::hypot(vx, vy);
    if (len > 0) {
        vx /= len;
        vy /= len;
    }
    *tx = float(vx);
    *ty = float(vy);
}

double weightOf(double length)
{
    return length > 0.1 ? 1 / length : 1;
}

// The unit chord from one point of a correction run to the next as unitOf
// gives it in float, and the chord back from the next point (the sweep
// back): the negated one, but for parts whose difference is zero, which keep
// the sign their own difference gives them, and a chord of no length, which
// points along +x either way.
struct Chord {
    float x = 0, y = 0, backX = 0, backY = 0;
};

Chord chordOf(float dx, float dy, float backDx, float backDy)
{
    double len;
    const Vec u = unitOf(dx, dy, &len);
    Chord c{float(u.x), float(u.y), 1.0f, 0.0f};
    if (len != 0) {
        c.backX = dx == 0 ? float(backDx / len) : -c.x;
        c.backY = dy == 0 ? float(backDy / len) : -c.y;
    }
    return c;
}

// The turn tanrot_ makes, inline for the correction sweep, which asks for
// it at most points of every run and mostly gets no turn. Returns whether
// the tangent turned.
inline int turnTangent(float sign, float a1, float a2, float b1, float b2, float* tx, float* ty)
{
    float f = 0.7f * sign;
    float p = f * (a1 - a2);
    float q = f * (b1 - b2);
    float sigma = 0.7f * (p + q);
    float h = f * sigma;
    if (h >= 0) {
        if (h < 0.01f)
            return 0;
        if (h > f * q)
            sigma = q;
    } else {
        if (h > -0.01f)
            return 0;
        if (f * p > h)
            sigma = p;
    }
    // A sine beyond 1 has no angle: turn by a right angle at most.
    sigma = std::fmax(-1.0f, std::fmin(1.0f, sigma));
    float c = std::sqrt(1 - sigma * sigma);
    float nx = *tx * c - *ty * sigma;
    float ny = *tx * sigma + *ty * c;
    *tx = nx;
    *ty = ny;
    return 1;
}

// One sweep of the tangent correction over the n points of a run in sweep
// order; chord(j) the unit chord from point j to point j + 1 in that order.
// kind and incoming, when given, hold for each point its kind and the
// tangent arriving at it (taken when the point after the current one is a
// corner).
template <typename ChordAt>
void correctionSweep(size_t n, ChordAt chord, const int16_t* kind, std::vector<float>& tX, std::vector<float>& tY,
                     const std::vector<Vec>* incoming)
{
    if (n < 3)
        return;
    float prevX = tX[0], prevY = tY[0];
    float cbx, cby;
    chord(0, &cbx, &cby);
    // The check of the leg before point j is the check of the leg after
    // point j - 1 whenever that point kept its tangent and the tangent of
    // point j was taken as it stands: the same chord and tangents, so the
    // same sign and the same sines (the turn takes those).
    bool carried = false;
    int carriedSign = 0;
    float carriedA = 0, carriedB = 0;
    for (size_t j = 1; j + 1 < n; ++j) {
        float cax, cay;
        chord(j, &cax, &cay);
        float tjx = tX[j], tjy = tY[j];
        float tnx = tX[j + 1], tny = tY[j + 1];
        const bool arriving = incoming && kind[j + 1] == PXB_KIND_ON;
        if (arriving) {
            tnx = float((*incoming)[j + 1].x);
            tny = float((*incoming)[j + 1].y);
        }
        // legcheck_'s sines are the turn's a1, a2 (before) and b1, b2
        // (after): the moduli of the same cross products.
        float a1 = carriedA, a2 = carriedB, b1, b2, d0, d1;
        int sb = carriedSign, sa = 0;
        if (!carried)
            legcheck_(&cbx, &cby, &prevX, &prevY, &tjx, &tjy, &a1, &a2, &d0, &d1, &sb);
        legcheck_(&cax, &cay, &tjx, &tjy, &tnx, &tny, &b1, &b2, &d0, &d1, &sa);
        bool moved = false;
        if (sb != 0 && sa == 0) {
            tX[j] = tX[j + 1] = cax;
            tY[j] = tY[j + 1] = cay;
            moved = true;
        } else if (sb != 0 && sa != 0 && (sb > 0) == (sa > 0)) {
            float s = float(sb);
            moved = turnTangent(s, a1, a2, b1, b2, &tjx, &tjy) != 0;
            tX[j] = tjx;
            tY[j] = tjy;
        }
        carried = !moved && !arriving;
        carriedSign = sa;
        carriedA = b1;
        carriedB = b2;
        prevX = tX[j];
        prevY = tY[j];
        cbx = cax;
        cby = cay;
    }
}

// The chords from point i to point i + 1 (1-based, i from *from or one
// before it, to *to - 1) and, at a tangent point closing the range, the
// chord to its successor. Returns the last point whose chord was written.
int writeChords(const int* from, const int* to, const int* first, const int* last, const int16_t* kinds,
                const float* x, const float* y, float* chx, float* chy, float* chlen)
{
    auto K = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    auto CX = f1(chx);
    auto CY = f1(chy);
    auto CL = f1(chlen);
    auto chord = [&](int i, int j) {
        double len;
        Vec u = unitOf(double(X[j]) - X[i], double(Y[j]) - Y[i], &len);
        CX[i] = float(u.x);
        CY[i] = float(u.y);
        CL[i] = float(len);
    };
    int start = *from;
    if (K[start] == PXB_KIND_SMOOTH && start > *first)
        --start;
    for (int i = start; i <= *to - 1; ++i)
        chord(i, i + 1);
    if (K[*to] == PXB_KIND_SMOOTH) {
        int succ = (*to >= *last || K[*to + 1] <= PXB_KIND_START) ? *first + 1 : *to + 1;
        if (succ != *to) {
            chord(*to, succ);
            return *to;
        }
    }
    return *to - 1;
}

// tancorr_ over the run S .. E, which writes the tangents it starts from
// over cpx, cpy of its points: here only over those of the points from
// firstWritten on (splinetan_ keeps its chords in the others).
void correctTangents(int S, int E, const int16_t* kinds, const float* x, const float* y, float* tx, float* ty,
                     float* scratch, float* cpx, float* cpy, int firstWritten)
{
    auto K = f1(kinds);
    auto TX = f1(tx);
    auto TY = f1(ty);
    auto SC = f1(scratch);
    if (E <= S)
        return;
    size_t n = size_t(E - S + 1);
    thread_local std::vector<float> fx, fy, bx, by;
    thread_local std::vector<Vec> incoming;
    thread_local std::vector<Chord> chords;
    fx.resize(n);
    fy.resize(n);
    bx.resize(n);
    by.resize(n);
    incoming.resize(n);
    chords.resize(n);
    for (size_t m = 0; m < n; ++m) {
        int i = S + int(m);
        fx[m] = TX[i];
        fy[m] = TY[i];
        if (i >= firstWritten) {
            cpx[i - 1] = TX[i];
            cpy[i - 1] = TY[i];
        }
        // Only the sweep's corners take the tangent arriving at them.
        if (K[i] == PXB_KIND_ON)
            incoming[m] = i - 2 >= 1 ? Vec{SC[i - 2], SC[i - 1]} : Vec{TX[i], TY[i]};
        if (m + 1 < n)
            chords[m] = chordOf(x[i] - x[i - 1], y[i] - y[i - 1], x[i - 1] - x[i], y[i - 1] - y[i]);
    }
    correctionSweep(
        n, [](size_t j, float* cx, float* cy) { *cx = chords[j].x, *cy = chords[j].y; }, &K[S], fx, fy, &incoming);
    // Backward: the points in reverse order with the tangents turned round,
    // over the chords turned round.
    for (size_t m = 0; m < n; ++m) {
        bx[m] = -TX[E - int(m)];
        by[m] = -TY[E - int(m)];
    }
    correctionSweep(
        n,
        [n](size_t j, float* cx, float* cy) { *cx = chords[n - 2 - j].backX, *cy = chords[n - 2 - j].backY; },
        nullptr, bx, by, nullptr);
    for (size_t m = 0; m < n; ++m) {
        int i = S + int(m);
        float sx = fx[m] - bx[n - 1 - m], sy = fy[m] - by[n - 1 - m];
        float len = std::sqrt(sx * sx + sy * sy);
        if (len > 0) {
            TX[i] = sx / len;
            TY[i] = sy / len;
        } else {
            TX[i] = 0;
            TY[i] = 1;
        }
    }
    if (K[E] != PXB_KIND_CONTROL && E - 2 >= 1) {
        SC[E - 2] = TX[E];
        SC[E - 1] = TY[E];
    }
}

} // namespace

void unit_tangent(double vx, double vy, float* tx, float* ty)
{
    unitTangent(vx, vy, tx, ty);
}

void chords_(const int* from, const int* to, const int* first, const int* last, const int16_t* kinds,
             const float* x, const float* y, float* chx, float* chy, float* chlen)
{
    writeChords(from, to, first, last, kinds, x, y, chx, chy, chlen);
}

void splinetanc_(const int* s, const int* e, const float* x, const float* y, float* tx, float* ty,
                 float* scratch, float* chlen)
{
    auto X = f1(x);
    auto Y = f1(y);
    auto TX = f1(tx);
    auto TY = f1(ty);
    int m = *e - *s;
    if (m <= 0)
        return;
    thread_local std::vector<Vec> u;
    thread_local std::vector<double> r, solvedX, solvedY, A, B, C, RX, RY;
    u.assign(size_t(m), Vec{});
    r.assign(size_t(m), 0.0);
    for (int k = 0; k < m; ++k) {
        int i = *s + k;
        double len;
        u[size_t(k)] = unitOf(double(X[i + 1]) - X[i], double(Y[i + 1]) - Y[i], &len);
        r[size_t(k)] = weightOf(len);
        chlen[i - 1] = float(len);
    }
    solvedX.assign(size_t(m), 0.0);
    solvedY.assign(size_t(m), 0.0);
    if (m < 3) {
        // Too few points for a cycle: each point takes its chords' mean.
        for (int k = 0; k < m; ++k) {
            const Vec& a = u[size_t((k + m - 1) % m)];
            const Vec& b = u[size_t(k)];
            solvedX[size_t(k)] = r[size_t((k + m - 1) % m)] * a.x + r[size_t(k)] * b.x;
            solvedY[size_t(k)] = r[size_t((k + m - 1) % m)] * a.y + r[size_t(k)] * b.y;
        }
    } else {
        A.assign(size_t(m), 0.0);
        B.assign(size_t(m), 0.0);
        C.assign(size_t(m), 0.0);
        RX.assign(size_t(m), 0.0);
        RY.assign(size_t(m), 0.0);
        for (int k = 0; k < m; ++k) {
            size_t p = size_t((k + m - 1) % m), q = size_t(k);
            A[q] = r[p];
            B[q] = 2 * (r[p] + r[q]);
            C[q] = r[q];
            RX[q] = 3 * (r[p] * u[p].x + r[q] * u[q].x);
            RY[q] = 3 * (r[p] * u[p].y + r[q] * u[q].y);
        }
        double alpha = C[size_t(m - 1)], beta = A[0];
        solveCyclic(A, B, C, alpha, beta, RX, solvedX);
        solveCyclic(A, B, C, alpha, beta, RY, solvedY);
    }
    for (int k = 0; k < m; ++k) {
        double len = std::hypot(solvedX[size_t(k)], solvedY[size_t(k)]);
        int i = *s + k;
        if (len > 0) {
            TX[i] = float(solvedX[size_t(k)] / len);
            TY[i] = float(solvedY[size_t(k)] / len);
        } else {
            // A cusp with no direction: take the chord leaving the point.
            TX[i] = float(u[size_t(k)].x);
            TY[i] = float(u[size_t(k)].y);
        }
        scratch[i - 1] = 0;
    }
    TX[*e] = TX[*s];
    TY[*e] = TY[*s];
}

void splinetan_(const int* s, const int* e, const int* first, const int* last, const int16_t* kinds,
                const float* x, const float* y, float* tx, float* ty, float* scratch, float* chx, float* chy,
                float* chlen)
{
    auto K = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    auto TX = f1(tx);
    auto TY = f1(ty);
    auto SC = f1(scratch);
    auto CX = f1(chx);
    auto CY = f1(chy);
    auto CL = f1(chlen);
    int S = *s, E = *e, F = *first, L = *last;
    if (E <= S)
        return;
    SplineTangentMemo* memo = SplineTangentMemo::active();
    if (memo && memo->replay(S, E, F, L, kinds, x, y, tx, ty, scratch, chx, chy, chlen))
        return;
    bool samePoint = X[S] == X[E] && Y[S] == Y[E];
    if (K[E] == PXB_KIND_CONTROL && K[S] == PXB_KIND_START && samePoint) {
        splinetanc_(s, e, x, y, tx, ty, scratch, chlen);
        tancorr_(s, e, kinds, x, y, tx, ty, scratch, chx, chy);
        chords_(s, e, first, last, kinds, x, y, chx, chy, chlen);
    } else {
        const int lastChord = writeChords(s, e, first, last, kinds, x, y, chx, chy, chlen);
        int m = E - S + 1;
        // Every entry the solve reads is set below (the elimination reads
        // no A[0] and no C of the last row): the scratch is not cleared.
        thread_local std::vector<double> A, B, C, RX, RY;
        A.resize(size_t(m));
        B.resize(size_t(m));
        C.resize(size_t(m));
        RX.resize(size_t(m));
        RY.resize(size_t(m));
        // The weight of the chord after point k is that of the chord
        // before point k + 1: one division per chord.
        double before = weightOf(CL[S]);
        for (int k = S + 1; k < E; ++k) {
            size_t q = size_t(k - S);
            const double after = weightOf(CL[k]);
            A[q] = before;
            B[q] = 2 * (before + after);
            C[q] = after;
            RX[q] = 3 * (before * CX[k - 1] + after * CX[k]);
            RY[q] = 3 * (before * CY[k - 1] + after * CY[k]);
            before = after;
        }
        auto fixStart = [&](double vx, double vy) { B[0] = 1; C[0] = 0; RX[0] = vx; RY[0] = vy; };
        if (K[S] == PXB_KIND_SMOOTH) {
            Vec arriving;
            if (S > F) {
                arriving = {CX[S - 1], CY[S - 1]};
            } else {
                arriving = unitOf(double(X[S]) - X[L - 1], double(Y[S]) - Y[L - 1]);
            }
            fixStart(arriving.x, arriving.y);
        } else if (K[S] == PXB_KIND_CONTROL) {
            fixStart(TX[S], TY[S]);
        } else {
            B[0] = 2;
            C[0] = 1;
            RX[0] = 3 * CX[S];
            RY[0] = 3 * CY[S];
        }
        size_t z = size_t(m - 1);
        if (K[E] == PXB_KIND_SMOOTH) {
            A[z] = 0; B[z] = 1; RX[z] = CX[E]; RY[z] = CY[E];
        } else if (K[E] == PXB_KIND_CONTROL && E != L && K[E + 1] > 12) {
            A[z] = 0; B[z] = 1; RX[z] = TX[E]; RY[z] = TY[E];
        } else {
            A[z] = 1; B[z] = 2; RX[z] = 3 * CX[E - 1]; RY[z] = 3 * CY[E - 1];
        }
        solveTridiagonal2(A, B, C, RX, RY);
        for (int k = S; k <= E; ++k)
            unitTangent(RX[size_t(k - S)], RY[size_t(k - S)], &TX[k], &TY[k]);
        if (K[E] == PXB_KIND_ON && E - 2 >= 1) {
            SC[E - 2] = TX[E];
            SC[E - 1] = TY[E];
        }
        // tancorr_ would write its tangents over the chords of S .. E; the
        // chords written above stay as they are (the points did not move),
        // as a second walk would make them again.
        correctTangents(S, E, kinds, x, y, tx, ty, scratch, chx, chy, lastChord + 1);
    }
    bool closesContour = E == L || K[E + 1] <= PXB_KIND_START;
    if (K[E] == PXB_KIND_ON && closesContour && samePoint) {
        TX[E] = TX[F];
        TY[E] = TY[F];
    }
    if (memo)
        memo->record(S, E, F, L, kinds, x, y, tx, ty, scratch, chx, chy, chlen);
}

void tangents_(const int* first, const int* last, const int16_t* kinds, const float* x, const float* y,
               float* tx, float* ty, float* scratch, float* chx, float* chy, float* chlen)
{
    auto K = f1(kinds);
    int F = *first, L = *last;
    if (F >= L)
        return;
    int s = F;
    while (s < L) {
        int e = s + 1;
        while (e < L && K[e] == PXB_KIND_CONTROL)
            ++e;
        if (e - s >= 2)
            splinetan_(&s, &e, first, last, kinds, x, y, tx, ty, scratch, chx, chy, chlen);
        s = e;
    }
    chords_(first, last, first, last, kinds, x, y, chx, chy, chlen);
}

void tancorr_(const int* s, const int* e, const int16_t* kinds, const float* x, const float* y, float* tx,
              float* ty, float* scratch, float* cpx, float* cpy)
{
    correctTangents(*s, *e, kinds, x, y, tx, ty, scratch, cpx, cpy, *s);
}

void tanrot_(const float* sign, const float* a1, const float* a2, const float* b1, const float* b2, float* tx,
             float* ty, int* turned)
{
    *turned = turnTangent(*sign, *a1, *a2, *b1, *b2, tx, ty);
}

void legcheck_(const float* cx, const float* cy, const float* t0x, const float* t0y, const float* t1x,
               const float* t1y, float* a, float* b, float* d0, float* d1, int* sign)
{
    float ca = *cx * *t0y - *cy * *t0x;
    float cb = *cx * *t1y - *cy * *t1x;
    *sign = 0;
    *a = std::fabs(ca);
    *b = std::fabs(cb);
    if (ca * cb > 0 || *a < 0.0015f || *b < 0.0015f)
        return;
    float dot0 = *cx * *t0x + *cy * *t0y;
    float dot1 = *cx * *t1x + *cy * *t1y;
    *d0 = dot0;
    *d1 = dot1;
    if (dot0 < 0.1f || dot1 < 0.1f)
        return;
    *sign = ca > 0 ? -1 : 1;
}

void legfit_(const float* p0x, const float* p0y, const float* t0x, const float* t0y, const float* p1x,
             const float* p1y, const float* t1x, const float* t1y, float* jx, float* jy, float* r0, float* c0x,
             float* c0y, float* r1, float* c1x, float* c1y, int* status)
{
    *status = 1;
    float L, cx, cy;
    unitvec_(p0x, p0y, p1x, p1y, &L, &cx, &cy);
    float a, b, d0 = 0, d1 = 0;
    int sign = 0;
    legcheck_(&cx, &cy, t0x, t0y, t1x, t1y, &a, &b, &d0, &d1, &sign);
    if (sign == 0)
        return;
    float g = a * (1 - d1) + b * (1 - d0);
    if (g == 0)
        return;
    float t1 = L * b * (1 - d0) / g;
    if (t1 == 0)
        return;
    float t0 = L - t1;
    if (t0 == 0)
        return;
    *r0 = float(sign) * t0 / a;
    *r1 = float(sign) * t1 / b;
    *c0x = *p0x + *r0 * -*t0y;
    *c0y = *p0y + *r0 * *t0x;
    *c1x = *p1x + *r1 * -*t1y;
    *c1y = *p1y + *r1 * *t1x;
    *jx = *c0x + *r0 * cy;
    *jy = *c0y + *r0 * -cx;
    *status = 0;
}
