// Plane geometry of the outline algorithms: line, segment, circle and offset
// element intersections, points along elements, cubic inflections and
// tidying, signed line distance. Arguments by address, arrays from 1.
#pragma once

#include <cmath>
#include <cstdint>

// std::fmin and std::fmax as the C library gives them, without a call for
// ordered numbers: the smaller (larger) of two, the second when they are
// equal; numbers that do not compare go to the library.
inline float fminOrdered(float a, float b)
{
    return std::isunordered(a, b) ? std::fmin(a, b) : a < b ? a : b;
}
inline float fmaxOrdered(float a, float b)
{
    return std::isunordered(a, b) ? std::fmax(a, b) : a > b ? a : b;
}

struct GEO_TOLERANCES {
    float extent_tol;   // margin on an element's chord when picking a point
    float offset_tol;   // offset below which parallel lines are collinear
    float slope_tol;    // slope difference below which lines are parallel
    float window_tol;   // half-width of the segment windows
};

// The record the outline algorithms fill before they run.
extern GEO_TOLERANCES geo_tolerances;

void segsect_(const float* x1, const float* y1, const float* x2, const float* y2, const float* x3,
              const float* y3, const float* x4, const float* y4, float* xs, float* ys, int* status);
void segsectbox_(const float* x1, const float* y1, const float* x2, const float* y2, const float* x3,
                 const float* y3, const float* x4, const float* y4, float* xs, float* ys, int* status);
void circline_(const float* cx, const float* cy, const float* r, const float* x1, const float* y1,
               const float* x2, const float* y2, float* xa, float* ya, float* xb, float* yb, int* status);
void circsect_(const float* c1x, const float* c1y, const float* r1, const int* mode, const float* c2x,
               const float* c2y, const float* r2, float* xa, float* ya, float* xb, float* yb, int* status);
void pickpt_(const float* a1x, const float* a1y, const float* b1x, const float* b1y, const float* a2x,
             const float* a2y, const float* b2x, const float* b2y, const float* p1x, const float* p1y,
             const float* p2x, const float* p2y, float* xs, float* ys, int* status);
// Where the points lie that pickpt_ may take for a segment: within a disk
// about its middle, of twice the middle (sx, sy) and radius r; r is infinite
// (the reach unbounded) when the segment is too long or not finite.
struct PickReach {
    double sx, sy, r;
};
PickReach pickreach(float ax, float ay, float bx, float by);
// False only when no point can pass pickpt_'s test for two segments of these
// reaches, so that a caller may leave out the crossing it would test. The
// disks meet when the distance of the middles, |s2 - s1| / 2, is at most
// r1 + r2; an unbounded reach makes the right side infinite, and the test
// holds.
inline bool pickmeet(const PickReach& a, const PickReach& b)
{
    const double dx = b.sx - a.sx, dy = b.sy - a.sy, r = a.r + b.r;
    return !(dx * dx + dy * dy > 4 * r * r);
}
void elemsect_(const int16_t* kinds, const float* x, const float* y, const float* tx, const float* ty,
               const float* corner, const int* i1, const int* j1, const int* i2, const int* j2, float* xs,
               float* ys, int* status);
void elempoint_(const int* i, const int* n, const int* m, float* t, const int16_t* kinds, const float* x,
                const float* y, const float* tx, const float* ty, const float* corner, const float* ux,
                const float* uy, const float* chord, float* px, float* py, float* diry, float* dirx);
void bezinfl_(const float* x, const float* y, const int* i, int* found, float* t);
void bezsnap_(const int* i, float* x0, float* y0, float* x1, float* y1, float* x2, float* y2, float* x3,
              float* y3);
void linedist_(const float* px, const float* py, const float* x1, const float* y1, const float* x2,
               const float* y2, float* distance, float* ux, float* uy);
float angnorm_(const float* angle);
void i4copy_(const int32_t* source, const int* n, int32_t* destination);
