// Contours of lines and circular arcs from a Sordan point list: straight
// stretches between corner and tangent points become line elements, every
// run of curve points a chain of arc pairs (biarcs) that meet the points'
// tangents, with a line wherever no sound arc pair exists. The contours are
// appended to an element store behind those it holds. Arguments by address,
// points from 1, status in the last argument: 0, or 1 when the store is full
// (it then holds a partial set, which the caller must not use).
#pragma once

#include <cstdint>

class ElementStore;

// n points in kinds, x, y; tx, ty, tw receive the tangents of curve runs and
// cw1 to cw3 the chords (each at least n floats); close 1 closes the last
// contour at the end of the list. kinds(1) becomes 12 when the store is
// empty; a curve run that closes its contour has its end point moved onto
// the contour's start.
void buildelem_(ElementStore& store, const int* n, int16_t* kinds, float* x, float* y, float* tx, float* ty,
                float* tw, float* cw1, float* cw2, float* cw3, const int* close, int* status);

// The same with the tangents of a curve run from runtan_, as the division of
// an outline into operands builds its elements.
void buildelem2_(ElementStore& store, const int* n, int16_t* kinds, float* x, float* y, float* tx, float* ty,
                 float* tw, const int* close, int* status);

// Unit tangents of the curve run from point ra to point rb of n points, from
// the natural cubic spline through them by chord length; a run closing a
// smooth loop takes the mean tangent at both ends, a run ending on a tangent
// point the direction of the straight segment there. tw holds at least n
// floats of work.
void runtan_(const int* ra, const int* rb, const int* n, const int16_t* kinds, const float* x, const float* y,
             float* tx, float* ty, float* tw, const int16_t* start_kind, const int16_t* curve_kind,
             const int16_t* tangent_kind, const int* contour_start);
// Second derivatives (mx, my) of that spline at the run's points, a the
// sweep factors.
void runspline_(const int* ra, const int* rb, const float* x, const float* y, float* mx, float* my, float* a);
// Tangents at the run's points from the second derivatives.
void runtanspl_(const int* ra, const int* rb, const float* x, const float* y, const float* mx, const float* my,
                float* tx, float* ty);

// Elements for the curve run from point ra to point rb, given unit tangents
// tx, ty at each of its points.
void biarcs_(ElementStore& store, const int* ra, const int* rb, const int16_t* kinds, const float* x, const float* y,
             const float* tx, const float* ty, int* status);
