// Point and contour editing of an outline buffer: removing and appending
// contours, removing selected points, inserting a point, changing a point's
// label and the sense of rotation of contours. The buffer-level operations
// hand the buffer's arrays to the cores below.
#pragma once

#include "outline/pxb_buffer.h"

int pxb_remove_selected_contours(PXB_BUFFER* buffer);
int pxb_append_selected_contours(PXB_BUFFER* destination, PXB_BUFFER* source);
int pxb_remove_selected_points(PXB_BUFFER* buffer);
int pxb_insert_point(PXB_BUFFER* buffer, float x, float y);
int pxb_change_point_label(PXB_BUFFER* buffer, float x, float y);
int pxb_sense_of_rotation(PXB_BUFFER* buffer, int mode);

int pxb_splice_array(PXB_BUFFER* buffer, void** array, int length, int element_size, int position, int* count);
int pxb_splice_points(PXB_BUFFER* buffer, int position, int count);
int pxb_splice_selection(PXB_BUFFER* buffer, int position, int count);
int pxb_remove_contour(PXB_BUFFER* buffer, int contour);
int pxb_append_contour(PXB_BUFFER* destination, PXB_BUFFER* source, int destination_contour, int source_contour);

// Sense-of-rotation modes.
enum : int {
    ROTATION_REVERSE = 0,
    ROTATION_CLOCKWISE = 1,
    ROTATION_COUNTER_CLOCKWISE = 2,
    ROTATION_OUTER_CLOCKWISE = 3,
    ROTATION_OUTER_COUNTER_CLOCKWISE = 4,
    ROTATION_BY_KIND = 5,
};

// Cores over plain arrays. Those that add points take the buffer they work
// for, so that they can grow its arrays instead of writing past them.
int sense_of_rotation(int kind, int16_t* kinds, float* x, float* y, int16_t* table, int table_capacity,
                      const int32_t* contour_flags, int mode);
int change_point_label(PXB_BUFFER* buffer, float px, float py);
int insert_point(PXB_BUFFER* buffer, float px, float py);
int remove_selected_points(int kind, int* count, int16_t* kinds, float* x, float* y, int capacity, int16_t* table,
                           int table_capacity, const int32_t* point_flags);
void toggle_point_label(int16_t* kinds, float* x, float* y, const int16_t* table, int index, int corner);
void smoothpt_(int16_t* kinds, float* x, float* y, const int* point, const int* first, const int* last,
               const int* corner, int* status);
void linecurve_(int* count, int16_t* kinds, float* x, float* y, const float* px, const float* py);
void insertpt_(int* count, int16_t* kinds, float* x, float* y, const float* px, const float* py);
void removepts_(const int* refit, const int* count, const int16_t* kinds, const float* x, const float* y,
                int16_t* table, const int* table_capacity, int32_t* point_flags, int16_t* out_kinds, float* out_x,
                float* out_y, int* out_count);
void refit2_(const float* x, const float* y, float* out_x, float* out_y, int* status);
