// Search and split primitives on point lists: nearest point and segment, feet
// of perpendiculars on lines and cubic segments, the de Casteljau split,
// contour bounds, index stepping, copying and compacting. Point indexes
// count from 0.
#pragma once

#include <cstdint>

// Returns -1 when no point is near enough; distance may be null.
int nearest_point(int count, const int16_t* kinds, const float* x, const float* y, float px, float py,
                  float* distance);
// Looks through all contours; not_found is 1 and segment -1 when no segment has a perpendicular
// foot.
void nearseg_(const int* count, const int16_t* kinds, const float* x, const float* y, const float* px,
              const float* py, float* t, int* segment, int* not_found);
// The distance comes back without a sign, unlike that of segdist_.
void nearsegc_(const int* contour, const int* count, const int16_t* kinds, const float* x, const float* y,
               const float* px, const float* py, float* t, int* segment, float* distance, int* not_found);
void segdist_(const float* qx, const float* qy, const float* ax, const float* ay, const float* bx, const float* by,
              float* distance, float* ux, float* uy, int* outside);
void lineproj_(const float* qx, const float* qy, const float* ax, const float* ay, const float* bx,
               const float* by, float* distance, float* ux, float* uy, float* fx, float* fy, int* where);
// normal is positive with Q to the left of the curve's direction, tangential with Q ahead of the
// curve point.
void beznormal_(const float* x, const float* y, const float* qx, const float* qy, const float* t, float* normal,
                float* tangential);
void bezfoot_(const float* qx, const float* qy, const float* x, const float* y, float* t, float* normal,
              float* tangential);
// x and y hold four values, xo and yo receive five: the two outer ends are left out.
void bezsplit_(const float* x, const float* y, const float* t, float* xo, float* yo);
// start may lie inside a contour, and the next one is then found. Both results are -1 when no
// start follows.
void contrange_(const int* count, const int16_t* kinds, const int* start, int* first, int* last);
// Returns 0 when found, otherwise 1 with the outputs untouched.
int find_contour(int index, const int16_t* table, int* first, int* last, int* contour);
void copy_points(int count, const int16_t* kinds, const float* x, const float* y, int* out_count,
                 int16_t* out_kinds, float* out_x, float* out_y);
void dropzero_(int* count, int16_t* kinds, float* x, float* y);
int nextind(int first, int last, int direction, int index);
float angdiff_(const float* a, const float* b);
