// Building an outline contour by contour into a buffer, and reading its
// contour table.
#pragma once

#include "outline/pxb_buffer.h"

// Building: pxb_begin, per contour one pxb_move_to and further points, then
// pxb_end. A failure is sticky: later building calls do nothing until the
// next pxb_begin.
void pxb_begin(PXB_BUFFER* buffer);
int pxb_reserve(PXB_BUFFER* buffer, int n, int required_state);
void pxb_move_to(PXB_BUFFER* buffer, float x, float y);
void pxb_append_point(PXB_BUFFER* buffer, float x, float y, int kind);
void pxb_line_to(PXB_BUFFER* buffer, float x, float y);
void pxb_append_control(PXB_BUFFER* buffer, float x, float y);
void pxb_curve_to(PXB_BUFFER* buffer, float x1, float y1, float x2, float y2, float x3, float y3);
void pxb_close_contour(PXB_BUFFER* buffer);
void pxb_end(PXB_BUFFER* buffer);

// Contour table readers. Contour numbers and point indices count from 0.
int pxb_contour_count(const PXB_BUFFER* buffer);
bool pxb_contour_info(PXB_BUFFER* buffer, int i, bool write, int* direction, int* depth, int* reserved,
                      int* count, int* first);
int pxb_contour_of_point(PXB_BUFFER* buffer, int index);
int pxb_contour_in_contour(PXB_BUFFER* buffer, int a, int b);
void pxb_contour_bbox(PXB_BUFFER* buffer, int i, float* xmin, float* xmax, float* ymin, float* ymax);
