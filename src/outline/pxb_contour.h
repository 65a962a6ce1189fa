// Contour table and contour geometry helpers shared by the outline library and
// the outline algorithms. Every argument by address, positions from 1, status
// in the last argument.
//
// Contour table: words 0 and 1 hold N = 6 * contours + 2 as hi * 2048 + lo
// (lo in 1..2048); then per contour: start 2f + 1 (f the 1-based first point)
// as hi/lo, direction (+1 ccw, -1 cw, 0 open), nesting depth, 0, point count.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

enum : int {
    CONTOUR_WORDS = 6,
    CONTOUR_TABLE_HEAD = 2,
    CONTOUR_SPLIT = 2048,
};

// Encodes value as hi * 2048 + lo with lo in 1..2048 into two words.
void contour_put_split(int16_t* words, int value);
int contour_get_split(const int16_t* words);

void qdmxq_(const int16_t* kinds, const float* x, const float* y, const int* n, int16_t* table,
            const int* table_size, int* status);
// qdmxq_ with the depths counted on up to `samples` points per contour
// (1 to 20; qdmxq_ takes 5): denser outlines nest more exactly. With
// samples 0 the depths are not counted and are all 0 (for a caller that
// counts them another way). Without directions, every contour's direction
// word is 0 (for a caller that reads the depths alone).
void contour_table_build(const int16_t* kinds, const float* x, const float* y, const int* n, int16_t* table,
                         const int* table_size, int samples, int* status, bool directions = true);

// The exact box of points taken one by one (a point that is not a number
// leaves it as it was), and whether every point is finite.
struct ContourBox {
    int first = 0;  // 1-based
    float x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    bool finite = true;

    void take(float px, float py)
    {
        x0 = std::min(x0, px);
        x1 = std::max(x1, px);
        y0 = std::min(y0, py);
        y1 = std::max(y1, py);
        if (!std::isfinite(px) || !std::isfinite(py))
            finite = false;
    }
};

// The boxes of an outline taken while its points were written: lead holds
// the points before the first start, contours one box per start in order.
struct OutlineBoxes {
    ContourBox lead;
    std::vector<ContourBox> contours;
};

// contour_table_build with the boxes the depth count needs already taken
// from these very points (a box opened at each start), so that the points
// are not walked for them. A box may be larger than its contour's as long
// as it holds every point of it and is finite exactly when they all are:
// the depths come out the same, the boxes serving only to pass over
// samples that cannot lie inside.
void contour_table_build(const int16_t* kinds, const float* x, const float* y, const int* n, int16_t* table,
                         const int* table_size, int samples, int* status, bool directions,
                         const OutlineBoxes* boxes);
void getcont_(const int16_t* table, const int* i, int* direction, int* depth, int* first, int* last,
              int* status);
void revcont_(const int* a, const int* b, int16_t* kinds, float* x, float* y);
void kminmax_(const int16_t* kinds, const float* v, const int* n, float* min, float* max);
void minmax_(const float* v, const int* n, float* min, float* max);
void unitvec_(const float* x1, const float* y1, const float* x2, const float* y2, float* length, float* ux,
              float* uy);
void ptangle_(const int16_t* kinds, const float* x, const float* y, const int* i, const int* j, float* angle);
void contdir_(const int16_t* kinds, const float* x, const float* y, const int* first, const int* last,
              float* direction, int* status);
void contnest_(const float* x, const float* y, const int* first0, int16_t* table, const int* n);
void ptincont_(const float* x, const float* y, const int* first, const int* last, const float* px,
               const float* py, int* result);
void contarea_(const float* x, const float* y, const int* first, const int* last, float* area, int* status);

// Rounds half away from zero. Coordinates come from pasted outlines and
// files: a value beyond int (or not a number) saturates instead of leaving
// the conversion undefined.
inline int nint_(double v)
{
    const double r = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    if (!(r == r))
        return 0;
    if (r >= 2147483647.0)
        return 2147483647;
    if (r <= -2147483648.0)
        return -2147483647 - 1;
    return int(r);
}
