// Moving the selected points of an outline: a plain move that keeps smooth
// points smooth, and a smooth move that stretches the adjoining curve runs.
#pragma once

#include "outline/pxb_buffer.h"

// The outline passes through as one buffer object here, while the functions below take it apart
// into arrays.
int pxb_shift_selected_points(PXB_BUFFER* buffer, float dx, float dy);
int pxb_shift_selected_points_smooth(PXB_BUFFER* buffer, float dx, float dy);

// The outline comes in as separate kinds, x and y arrays, all writable here, with table and
// point_flags handed in by the caller.
int shift_selected_points(int kind, int count, int16_t* kinds, float* x, float* y, int capacity, float dx, float dy,
                          int16_t* table, int table_capacity, int32_t* point_flags);
int shift_points_smooth(int kind, int count, int16_t* kinds, float* x, float* y, int capacity, float dx, float dy,
                        int16_t* table, int table_capacity, int32_t* point_flags);
int shift_point_smooth(int kind, int count, int16_t* kinds, float* x, float* y, int capacity, float dx, float dy,
                       int16_t* table, int table_capacity, int index);
// Kinds, coordinates and table are const here, so point_flags is the one array through which a
// wider selection can come back.
void extend_selection(const int16_t* kinds, const float* x, const float* y, const int16_t* table,
                      int32_t* point_flags);
// Scalars go in by pointer and nothing is returned, so a result can come back only through kinds,
// x, y and marks.
void stretchmove_(int16_t* kinds, float* x, float* y, const int* first, const int* last, const float* tx,
                  const float* ty, const int* point, int32_t* marks);
void resmooth_(int16_t* kinds, float* x, float* y, const int* point, const int* first, const int* last, int* status);
void stepind_(const int* first, const int* last, const int* direction, const int* index, int* result);
