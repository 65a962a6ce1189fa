// The overlap-removal package: Boolean combinations (intersection, "1 - 2",
// "2 - 1", union) of closed outlines made of lines and circular arcs, in the
// internal unit of 15000 per em. Two entries: hldrive_ divides one Sordan
// outline into operands (groups of shapes that do not overlap one another)
// and combines them from left to right; ovlremove_ combines two point lists
// once. All working data lives in one static work area, so the package is
// not reentrant (GUI thread only).
#pragma once

#include <cstdint>

enum : int {
    // Points of the working outline: a large ideograph laid over a copy of
    // itself (two glyphs of 950 quadratic points) takes some 12,000 in the
    // package's form; this holds what the glue's work arrays hold.
    OVERLAP_POINTS = 30000,
    OVERLAP_INPUT_CONTOURS = 500,    // contours of the input outline
    OVERLAP_HEADER_COUNT = 7,        // header word 8 (from 0): the point count
    OVERLAP_LOAD_FAILED = 20,        // ovlremove_: a set could not be loaded
    OVERLAP_COMBINE_FAILED = 22,     // ovlremove_: the combination failed
};

// mode 1, submode 0: the combining run. kinds, x, y hold the working outline
// (at least OVERLAP_POINTS entries each) and receive the result; work1 to
// work3 are float work arrays of at least OVERLAP_POINTS entries; header word 8 holds the point
// count on entry and receives the result's. Status 0, or 1 with the caller's
// arrays unchanged.
void hldrive_(const int* mode, const int* submode, const int* op, int16_t* kinds, float* x, float* y, float* work1,
              float* work2, float* work3, float* header, int* status);

// The same with arrays of capacity entries (at least OVERLAP_POINTS): the
// working form grows to the caller's room, and so does the result.
void hldriveSized(const int* mode, const int* submode, const int* op, int capacity, int16_t* kinds, float* x,
                  float* y, float* work1, float* work2, float* work3, float* header, int* status);

// Set 1 is points 1 .. split - 1, set 2 points split .. count; the result
// (at most capacity points) replaces them and count receives its size; frame
// words 1 and 2 receive the smallest and largest x of the result's boxes.
void ovlremove_(const int* op, const int* nlayer, const int* capacity, int* count, float* frame, int16_t* kinds,
                float* x, float* y, float* work1, float* work2, float* work3, float* work4, float* work5,
                float* work6, const int* split, int* status);

// The package's internal phases on its static work area.
void splitcont_(int* status);
void groupcont_(int* status);
void loadgroup_(const int* g);
void loadset_(const int* s, const int* n, float* frame, int16_t* kinds, float* x, float* y, float* tw1, float* tw2,
              float* tw3, float* cw1, float* cw2, float* cw3, int* status);
void combine_(int* status);
void combine2_(const int* capacity, int* count, float* frame, int16_t* kinds, float* x, float* y, int* status);
