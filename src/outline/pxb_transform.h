// Affine transforms of an outline's points, the neighbours and directions at
// one point, and the walk that reports the tangents of a Sordan outline.
#pragma once

#include "outline/pxb_buffer.h"

// x' = a x + c y + e, y' = b x + d y + f over points first..last (0-based).
void pxb_transform_range(PXB_BUFFER* buffer, int first, int last, bool update_header, float a, float b,
                         float c, float d, float e, float f);
void pxb_transform(PXB_BUFFER* buffer, bool update_header, float a, float b, float c, float d, float e,
                   float f);
void pxb_translate_range(PXB_BUFFER* buffer, int first, int last, bool update_header, float dx, float dy);
void pxb_translate(PXB_BUFFER* buffer, bool update_header, float dx, float dy);

int pxb_point_neighbours(PXB_BUFFER* buffer, int index, int* previous, int* next);
int pxb_point_tangents(PXB_BUFFER* buffer, int index, float* in_x, float* in_y, float* out_x, float* out_y);

// Receives each point of a Sordan outline with its tangent, outgoing
// direction and orientation sign.
using PXB_TANGENT_CALLBACK = int (*)(void* context, int contour, int index, int kind, float x, float y,
                                     float tx, float ty, float ox, float oy, float sign);

int pxb_sordan_point_tangents(PXB_BUFFER* buffer, void* context, PXB_TANGENT_CALLBACK callback);
int sordan_contour_tangents(void* context, int contour, int first, int last, int direction, int depth,
                            const int16_t* kinds, const float* x, const float* y, const float* tx,
                            const float* ty, PXB_TANGENT_CALLBACK callback);
float clamp_unit(float value);
