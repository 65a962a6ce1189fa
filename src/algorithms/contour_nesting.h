// Exact nesting depths of a contour table: the table is built the standard
// way (a few sample points per contour), then every contour is flattened into
// a dense polyline and the depths are counted again on up to 20 points per
// contour. qdmbegenau for cubic outlines, cnsordnest_ for Sordan outlines.
// Arguments by address, points from 1, status last.
#pragma once

#include <cstdint>

void qdmbegenau(int16_t* kinds, float* x, float* y, const int* n, int16_t* table, const int* table_size,
                int* status);
void cnsordnest_(int16_t* kinds, float* x, float* y, const int* n, int16_t* table, const int* table_size,
                 int* status);

// The standard table build, and the same with 20 sample points per contour.
void cncontab_(const int16_t* kinds, const float* x, const float* y, const int* n, int16_t* table,
               const int* table_size, int* status);
void cncontab20_(const int16_t* kinds, const float* x, const float* y, const int* n, int16_t* table,
                 const int* table_size, int* status);
