// Small routines on parallel point arrays (16-bit kinds, float x and y)
// shared by the conversions, the point editing and the outline algorithms.
// Arguments by address, points from 1, status in the last argument.
#pragma once

#include <cstdint>

void mergepts_(int* count, int16_t* kinds, float* x, float* y, const float* tolerance);
void mkcontab_(const int16_t* kinds, const int* count, int16_t* table);
// Like mkcontab_, bounded by the table's size in words; status 17 when the
// contours do not all fit (the table then holds those that do).
void mkcontab_sized(const int16_t* kinds, int count, int16_t* table, int table_size, int* status);
void startcorner_(const int* first, const int* last, int16_t* kinds, float* x, float* y);
void addpoint_(const int* capacity, const float* scale, const int* kind, const float* x, const float* y,
               int* count, int16_t* kinds, float* xs, float* ys, int* status);
void r4copy_(const float* source, const int* n, float* destination);
void i2copy_(const int16_t* source, const int* n, int16_t* destination);
void r4rotate_(const int* first, const int* last, const int* new_first, float* values);
void i2rotate_(const int* first, const int* last, const int* new_first, int16_t* values);
