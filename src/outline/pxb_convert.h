// Conversions between outline kinds: Sordan and quadratic outlines into cubic
// Bezier form, implied on-curve points of quadratic outlines, smooth marks of
// cubic outlines, scaling.
#pragma once

#include "outline/pxb_buffer.h"

int pxb_sordan_to_bezier(PXB_BUFFER* buffer, int units_per_em);
int pxb_qspline_to_bezier(PXB_BUFFER* buffer, int units_per_em);
void pxb_cntobe(PXB_BUFFER* buffer);
void pxb_scale(PXB_BUFFER* buffer, bool with_metrics, float sx, float sy);
int pxb_add_implied_points(PXB_BUFFER* buffer);
int pxb_remove_implied_points(PXB_BUFFER* buffer);
int pxb_mark_smooth_points(PXB_BUFFER* buffer);

// Array level. qsplinetobe_ takes the capacity of the caller's arrays as its
// last argument: the cubic form has up to three times the points of the
// quadratic one, and is refused with 17 when it does not fit.
int qsplinetobe_(int16_t* kinds, float* x, float* y, int* count, const int* char_number, const float* advance,
                 float* header, int16_t* table, const int* table_capacity, const char* target_kind,
                 int target_units, int source_units, int* table_status, int capacity);
void qtobe_(const int16_t* table, const int16_t* kinds, const float* x, const float* y, int16_t* out_kinds,
            float* out_x, float* out_y, const int* out_capacity, int* out_count, int* status);
void qsegtobe_(const float* p0x, const float* p0y, const float* cx, const float* cy, const float* p2x,
               const float* p2y, float* c1x, float* c1y, float* c2x, float* c2y);
void conic_to_cubic(int16_t* kinds, float* x, float* y, int index);
int add_implied_points(int* count, int16_t* kinds, float* x, float* y, int capacity);
int remove_implied_points(int* count, int16_t* kinds, float* x, float* y);
// A quadratic point list as the font draws it, for the steps that read a
// contour's start as on the curve: the implied points made explicit
// (add_implied_points, its codes), then each contour that starts off the
// curve (its closing point a control) started again at the on-curve point
// after that control, the control moved to the contour's end. The points
// keep their number and shape.
int start_contours_on_curve(int* count, int16_t* kinds, float* x, float* y, int capacity);
void mark_smooth_points(int16_t* kinds, float* x, float* y, const int16_t* table);
// Rounds the horizontal metrics in header entries 8-11 so that the three
// parts add up to the advance.
void round_metrics(float* header);
