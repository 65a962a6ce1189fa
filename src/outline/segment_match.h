// Quadratic contours to cubic ones, and the matching of a cubic result back
// onto the quadratic segments it came from. Point indexes from 0.
#pragma once

#include <cstdint>

enum : int { SEG_UNKNOWN = 0, SEG_LINE = 1, SEG_CURVE = 2 };
enum : int { SEG_FIRST = 1, SEG_LAST = 2 };

struct BE_SEGMENT {
    int type;
    int flags;
    float xa, ya, xe, ye;
    float xc1, yc1, xc2, yc2;
};

struct QQ_SEGMENT {
    int type;
    int flags;
    float xa, ya, xe, ye;
    float xc, yc;
};

int conic2bezier(const int16_t* kinds, const float* x, const float* y, int count, int16_t* out_kinds,
                 float* out_x, float* out_y, int* out_count, int out_capacity);
int conic2bezier_contour(const int16_t* kinds, const float* x, const float* y, int first, int last,
                         int16_t* out_kinds, float* out_x, float* out_y, int* out_count);
void conic_to_cubic_controls(float px, float py, float qx, float qy, float ex, float ey, float* c1x, float* c1y,
                             float* c2x, float* c2y);

int next_contour_range(int count, const int16_t* kinds, int from, int* first, int* last);
BE_SEGMENT* be_contour_segments(BE_SEGMENT* list, int first, int last, const int16_t* kinds, const float* x,
                                const float* y);
BE_SEGMENT* be_segments(BE_SEGMENT* list, int count, const int16_t* kinds, const float* x, const float* y);
QQ_SEGMENT* qq_contour_segments(QQ_SEGMENT* list, int first, int last, const int16_t* kinds, const float* x,
                                const float* y);
QQ_SEGMENT* qq_segments(QQ_SEGMENT* list, int count, const int16_t* kinds, const float* x, const float* y);
int compare_segments(const BE_SEGMENT* a, const BE_SEGMENT* b);
// Maps each result segment onto the quadratic segment of the cubic copy it
// equals; returns the number of output segments. matched, when given,
// tells for each result segment whether it found one (else its output is a
// single quadratic through the crossing of its end tangents).
int match_segments(const BE_SEGMENT* result, int result_count, const BE_SEGMENT* copy, const QQ_SEGMENT* quad,
                   int copy_count, QQ_SEGMENT* out, bool* matched = nullptr);
// Quadratic pieces that follow the cubic a c1 c2 e within a quarter of the
// caller's unit: the control and end of each (out_x, out_y room for 64
// values), the last end e itself. Returns the number of pieces (1 to 32).
int cubic_as_quadratics(float xa, float ya, float xc1, float yc1, float xc2, float yc2, float xe, float ye,
                        float* out_x, float* out_y);
void print_be_segments(const char* title, const BE_SEGMENT* list, int count);
void print_qq_segments(const char* title, const QQ_SEGMENT* list, int count);

// A result curve that matches no segment of the copy comes as quadratic
// pieces (cubic_as_quadratics). Writes at most out_capacity points. A result whose segments each close a
// contour of their own needs up to three output points per segment, so the
// caller cannot size the output from the result count alone: 1 when the
// matched points do not fit (out_count then holds what was written), else 0.
int segmatch(const int* result_count, const int16_t* result_kinds, const float* result_x, const float* result_y,
             const int* quad_count, const int16_t* quad_kinds, const float* quad_x, const float* quad_y,
             const int* cubic_count, const int16_t* cubic_kinds, const float* cubic_x, const float* cubic_y,
             int* out_count, int16_t* out_kinds, float* out_x, float* out_y, int out_capacity);
