#include "algorithms/element_builder.h"
#include "algorithms/point_kinds.h"

#include "algorithms/element_store.h"
#include "outline/pxb_contour.h"
#include "outline/spline_tangents.h"

#include <cmath>
#include <vector>

namespace {


// Arc pairs with a radius outside these bounds are drawn as a line.
const float SMALLEST_RADIUS = 10.0f;
const float LARGEST_RADIUS = 100000.0f;

// The chord from one point of a run to the next with the unit tangents at
// its ends, and what legcheck_ finds of them.
struct Chord {
    float length = 0;
    float ux = 1, uy = 0;
    float t1x = 1, t1y = 0;  // tangent at the chord's start
    float t2x = 1, t2y = 0;  // tangent at its end
    float c1 = 0, c2 = 0;    // cross products with the chord, as magnitudes
    float d1 = 0, d2 = 0;    // dot products with the chord
    int sense = 0;           // 0 no arc pair; -1 clockwise; +1 counter-clockwise

    void measure(const float* x, const float* y, int from, int to)
    {
        unitvec_(&x[from - 1], &y[from - 1], &x[to - 1], &y[to - 1], &length, &ux, &uy);
    }
    void check()
    {
        d1 = d2 = 0;
        legcheck_(&ux, &uy, &t1x, &t1y, &t2x, &t2y, &c1, &c2, &d1, &d2, &sense);
    }
};

// Ends the contour open in the store: its first element takes the kind of
// the closing point; a contour of fewer than three elements is dropped.
int closeOpenContour(ElementStore& store, int closing_kind)
{
    int f = store.cend(store.nc) + 1;
    if (store.ne - f <= 1) {
        store.ne = f - 1;
        return 0;
    }
    store.elpkind(f) = closing_kind;
    return store.closeContour();
}

} // namespace

void biarcs_(ElementStore& store, const int* ra, const int* rb, const int16_t* kinds, const float* x, const float* y,
             const float* tx, const float* ty, int* status)
{
    *status = 0;
    const int a = *ra, b = *rb;
    auto line_from = [&](int j) {
        if (store.addLine(x[j - 1], y[j - 1], kinds[j - 1]) != 0)
            *status = 1;
    };
    if (b - a <= 1) {
        line_from(a);
        return;
    }
    Chord current, next;
    current.measure(x, y, a, a + 1);
    current.t1x = tx[a - 1];
    current.t1y = ty[a - 1];
    current.t2x = tx[a];
    current.t2y = ty[a];
    current.check();
    int j = a;
    for (int i = a + 1; i <= b && *status == 0; ++i) {
        // 1: the next chord, with the tangents at i and i + 1.
        if (i != b) {
            next.measure(x, y, i, i + 1);
            next.t1x = current.t2x;
            next.t1y = current.t2y;
            next.t2x = tx[i];
            next.t2y = ty[i];
            next.check();
        }
        // 3: the shared tangent at i may turn so that both chords make arcs.
        if (current.sense != 0 && i != b) {
            if (next.sense == 0) {
                // The next chord is a straight line: both its tangents run
                // along it, and so does the one this chord ends with.
                current.t2x = next.t1x = next.t2x = next.ux;
                current.t2y = next.t1y = next.t2y = next.uy;
                current.check();
            } else if (next.sense == current.sense) {
                float sense = float(current.sense);
                float t2x = current.t2x, t2y = current.t2y;
                int turned = 0;
                tanrot_(&sense, &current.c1, &current.c2, &next.c1, &next.c2, &t2x, &t2y, &turned);
                if (turned) {
                    current.t2x = next.t1x = t2x;
                    current.t2y = next.t1y = t2y;
                    next.check();
                    current.check();
                }
            }
        }
        bool pair = current.sense != 0;
        float r1 = 0, r2 = 0;
        if (pair) {
            // 4: the arc pair's radii.
            float k = (1 - current.d2) / (1 - current.d1);
            float den = k * current.c1 + current.c2;
            r1 = den > 0 ? current.length / den : 0;
            r2 = k * r1;
            pair = r1 >= SMALLEST_RADIUS && r2 >= SMALLEST_RADIUS && r1 <= LARGEST_RADIUS && r2 <= LARGEST_RADIUS;
        }
        if (!pair) {
            // 5: a line.
            line_from(j);
        } else {
            if (current.sense == -1) {
                r1 = -r1;
                r2 = -r2;
            }
            float px = x[j - 1], py = y[j - 1];
            float c1x = px + r2 * -current.t1y, c1y = py + r2 * current.t1x;
            float jx = c1x + r2 * current.uy, jy = c1y + r2 * -current.ux;
            float c2x = jx + r1 * -current.uy, c2y = jy + r1 * current.ux;
            if (store.addArc(px, py, c1x, c1y, r2, kinds[j - 1]) != 0 || store.addArc(jx, jy, c2x, c2y, r1, 0) != 0)
                *status = 1;
        }
        // 6: shift to the next chord.
        j = i;
        current = next;
    }
}

namespace {

// The walk over the points that both variants share; tangents(ra, rb, ist)
// fills the unit tangents of the curve run from point ra to point rb.
template <typename Tangents>
void buildWalk(ElementStore& store, int count, int16_t* kinds, float* x, float* y, float* tx, float* ty, int close,
               int* status, Tangents tangents)
{
    *status = 0;
    int ist = 1;
    auto kind = [&](int i) { return kinds[i - 1]; };
    auto record_start = [&](int i) {
        store.elx(store.ne + 1) = x[i - 1];
        store.ely(store.ne + 1) = y[i - 1];
    };
    for (int i = 1; i <= count && *status == 0; ++i) {
        // 1: the first point of an empty store starts a contour.
        if (store.ne == 0 && i == 1)
            kinds[0] = KIND_START;
        int k = kind(i);
        // 2: a contour start closes the contour before it.
        if (k == KIND_START || i == 1) {
            ist = i;
            if (k != KIND_START)
                continue;
            if (store.ne >= store.capacity()) {
                *status = 1;
                return;
            }
            record_start(i);
            if (i > 1) {
                int dropped_to = store.cend(store.nc);
                *status = closeOpenContour(store, kind(i - 1));
                if (store.ne == dropped_to)
                    record_start(i);
            }
            continue;
        }
        if (k == KIND_CURVE) {
            // 3: a run of curve points, from the point before it to the point
            // that ends it (its last curve point when a start follows).
            int ra = i - 1;
            while (i < count && kind(i + 1) == KIND_CURVE)
                ++i;
            bool start_follows = false;
            if (i < count) {
                ++i;
                if (kind(i) < KIND_CORNER || kind(i) > KIND_TANGENT) {
                    start_follows = kind(i) == KIND_START;
                    --i;
                }
            }
            int rb = i;
            int f = store.cend(store.nc) + 1;
            if ((start_follows || (rb == count && close == 1)) && f <= store.capacity()) {
                x[rb - 1] = store.elx(f);
                y[rb - 1] = store.ely(f);
            }
            if (rb - ra > 1)
                tangents(ra, rb, ist);
            biarcs_(store, &ra, &rb, kinds, x, y, tx, ty, status);
            continue;
        }
        if (k == KIND_CORNER || k == KIND_TANGENT) {
            // 4: a line from the point before.
            if (store.addLine(x[i - 2], y[i - 2], kind(i - 1)) != 0)
                *status = 1;
        }
        // 5: other kinds are skipped.
    }
    if (*status == 0 && close == 1 && count >= 1)
        *status = closeOpenContour(store, kind(count));
}

void unitOrKeep(float* x, float* y)
{
    float len = std::sqrt(*x * *x + *y * *y);
    if (len > 0) {
        *x /= len;
        *y /= len;
    }
}

} // namespace

void buildelem_(ElementStore& store, const int* n, int16_t* kinds, float* x, float* y, float* tx, float* ty,
                float* tw, float* cw1, float* cw2, float* cw3, const int* close, int* status)
{
    const int count = *n;
    buildWalk(store, count, kinds, x, y, tx, ty, *close, status, [&](int ra, int rb, int ist) {
        int last = count;
        splinetan_(&ra, &rb, &ist, &last, kinds, x, y, tx, ty, tw, cw1, cw2, cw3);
    });
}

void buildelem2_(ElementStore& store, const int* n, int16_t* kinds, float* x, float* y, float* tx, float* ty,
                 float* tw, const int* close, int* status)
{
    const int count = *n;
    buildWalk(store, count, kinds, x, y, tx, ty, *close, status, [&](int ra, int rb, int ist) {
        const int16_t start = KIND_START, curve = KIND_CURVE, tangent = KIND_TANGENT;
        runtan_(&ra, &rb, &count, kinds, x, y, tx, ty, tw, &start, &curve, &tangent, &ist);
    });
}

void runspline_(const int* pra, const int* prb, const float* x, const float* y, float* mx, float* my, float* a)
{
    const int ra = *pra, rb = *prb;
    auto M = [&](float* m, int i) -> float& { return m[i - 1]; };
    M(mx, ra) = M(my, ra) = M(mx, rb) = M(my, rb) = 0;
    M(a, ra) = 0;
    float hp = 0, epx = 0, epy = 0;
    for (int i = ra; i <= rb - 1; ++i) {
        float dx = x[i] - x[i - 1], dy = y[i] - y[i - 1];
        float h = std::sqrt(dx * dx + dy * dy);
        float ex = 1, ey = 1;
        if (h > 0) {
            ex = dx / h;
            ey = dy / h;
        }
        if (i > ra) {
            float den = 2 * (hp + h) - hp * M(a, i - 1);
            float w = den != 0 ? 1 / den : 1;
            M(a, i) = w * h;
            M(mx, i) = (6 * (ex - epx) - M(mx, i - 1) * hp) * w;
            M(my, i) = (6 * (ey - epy) - M(my, i - 1) * hp) * w;
        }
        hp = h;
        epx = ex;
        epy = ey;
    }
    if (rb - ra > 2)
        for (int i = rb - 2; i >= ra + 1; --i) {
            M(mx, i) -= M(a, i) * M(mx, i + 1);
            M(my, i) -= M(a, i) * M(my, i + 1);
        }
}

void runtanspl_(const int* pra, const int* prb, const float* x, const float* y, const float* mx, const float* my,
                float* tx, float* ty)
{
    const int ra = *pra, rb = *prb;
    for (int i = ra; i <= rb - 1; ++i) {
        float dx = x[i] - x[i - 1], dy = y[i] - y[i - 1], q = (dx * dx + dy * dy) / 6;
        float sx = dx - q * (2 * mx[i - 1] + mx[i]), sy = dy - q * (2 * my[i - 1] + my[i]);
        if (sx != 0 || sy != 0) {
            unitOrKeep(&sx, &sy);
            tx[i - 1] = sx;
            ty[i - 1] = sy;
        }
        if (i == rb - 1) {
            float ex = dx + q * (2 * mx[rb - 1] + mx[rb - 2]), ey = dy + q * (2 * my[rb - 1] + my[rb - 2]);
            unitOrKeep(&ex, &ey);
            tx[rb - 1] = ex;
            ty[rb - 1] = ey;
        }
    }
}

void runtan_(const int* pra, const int* prb, const int* n, const int16_t* kinds, const float* x, const float* y,
             float* tx, float* ty, float* tw, const int16_t* start_kind, const int16_t* curve_kind,
             const int16_t* tangent_kind, const int* contour_start)
{
    const int ra = *pra, rb = *prb, count = *n, ist = *contour_start;
    if (rb - ra <= 1)
        return;
    // Second derivatives at the run's points; tw holds the sweep factors.
    std::vector<float> mx(std::size_t(count), 0.0f), my(std::size_t(count), 0.0f);
    runspline_(&ra, &rb, x, y, mx.data(), my.data(), tw);
    runtanspl_(&ra, &rb, x, y, mx.data(), my.data(), tx, ty);
    auto K = [&](int i) { return kinds[i - 1]; };
    const float ddx = x[rb - 1] - x[ra - 1], ddy = y[rb - 1] - y[ra - 1];
    if (K(rb) == *curve_kind && ddx * ddx + ddy * ddy <= 100) {
        // A closed smooth loop: both ends take the mean tangent.
        float sx = tx[ra - 1] + tx[rb - 1], sy = ty[ra - 1] + ty[rb - 1];
        unitOrKeep(&sx, &sy);
        tx[ra - 1] = tx[rb - 1] = sx;
        ty[ra - 1] = ty[rb - 1] = sy;
        return;
    }
    if (K(ra) == *tangent_kind) {
        int before = ra - 1;
        if (ra == ist) {
            // The contour's closing point stands for the point before.
            int last = ra;
            while (last + 1 <= count && K(last + 1) > *start_kind)
                ++last;
            before = last - 1;
        }
        if (before >= 1) {
            float dx = x[ra - 1] - x[before - 1], dy = y[ra - 1] - y[before - 1];
            if (dx != 0 || dy != 0) {
                unitOrKeep(&dx, &dy);
                tx[ra - 1] = dx;
                ty[ra - 1] = dy;
            }
        }
    }
    if (K(rb) == *tangent_kind) {
        int after = rb + 1 <= count && K(rb + 1) > *start_kind ? rb + 1 : ist + 1;
        if (after >= 1 && after <= count) {
            float dx = x[after - 1] - x[rb - 1], dy = y[after - 1] - y[rb - 1];
            if (dx != 0 || dy != 0) {
                unitOrKeep(&dx, &dy);
                tx[rb - 1] = dx;
                ty[rb - 1] = dy;
            }
        }
    }
}
