// The T-disconnector: two chosen points of a glyph outline in Sordan form
// either cut their contour into two closed contours that overlap through the
// cut (a T junction drawn as one contour becomes two strokes), or join their
// two contours into one through a pair of bridges. The core keeps its state
// in records for one call and counts from 0 inside; its entries take their
// arguments by address and point and contour numbers from 1.
#pragma once

#include <cstdint>

enum : int {
    DISCO_OK = 0,
    DISCO_SAME_POINT = -1,
    DISCO_NEIGHBOURS = -2,
    DISCO_FULL = -3,
    DISCO_NO_TURNING_CORNER = -4,
    DISCO_NO_RAY_CROSSING = -5,
    DISCO_RAY_FAILED = -127,
    DISCO_NO_VARIANT = -128,
};

enum : int {
    DISCO_VARIANT_STRAIGHT_CUT = 0,  // the two-point assembly without overlap
    DISCO_VARIANT_TWO_POINTS = 4096,
    DISCO_VARIANT_ONE_POINT = 8192,
    DISCO_OPTION_BITS = 0xfff,
    DISCO_CONTOURS = 7000,  // per-contour arrays of 28000 bytes
};

// The outline record of one run; every array belongs to the caller.
struct DISCO_WORK {
    float* x;
    float* y;
    int16_t* kinds;
    float* t[6];  // unit tangent x, y; arriving store; unit chord x, y; chord length
    int* cend;    // per contour: the number (from 1) of its last point
    int* cdir;
    float *cxmin, *cxmax, *cymin, *cymax;
    int* ctest;
    int capacity;
    int n;
    int ncont;
    float* ox;
    float* oy;
    int16_t* ok;
    int nout;
    int nwork;
    int wstart;
};

// One chosen point: indices from 0.
struct DISCO_POINT {
    int index = 0, contour = 0, first = 0, last = 0;
    int16_t kind = 0;
    float x = 0, y = 0;
};

// The outline at one end of a bridge, walked in one direction.
struct DISCO_SIDE {
    float x = 0, y = 0;
    int16_t kind = 0;
    float lx = 1, ly = 0;  // leaving direction
    float ax = 1, ay = 0;  // arriving direction
    int before = 0, self = 0, after = 0;
    int16_t arrive_curved = 0, leave_curved = 0;
    float dot = 0, cross = 0;  // of one of its directions with the cut
};

struct DISCO_JOB {
    DISCO_WORK* work;
    int options = 0;
    int overlap = 0;
    int16_t nested = 0, same_direction = 0;
    DISCO_POINT a, b, c;
    DISCO_SIDE sa, sb;
    float vx = 1, vy = 0, length = 0;  // the cut
};

// Dot and cross product of two plane vectors.
inline float dot2_(float ux, float uy, float vx, float vy)
{
    return ux * vx + uy * vy;
}
inline float cross2_(float ux, float uy, float vx, float vy)
{
    return ux * vy - uy * vx;
}

int addoutpt_(DISCO_WORK* w, float x, float y, int16_t kind);
int addworkpt_(DISCO_WORK* w, float x, float y, int16_t kind);
int dupworkpt_(DISCO_WORK* w, int index, int16_t kind);
int copyrange_(DISCO_WORK* w, int from, int to);
int copystretch_(DISCO_WORK* w, const DISCO_POINT* p, int stop, int direction);
void ptinfo_(DISCO_WORK* w, const DISCO_POINT* p, DISCO_SIDE* side, int direction);
void dropcollinear_(int* count, const int* first, int* last, int16_t* kinds, float* x, float* y);
int discotwo_(DISCO_JOB* job);
// The one-point variant on the job's point A.
int discoone_(DISCO_JOB* job);

// Bridges (the first bridge point is A, the last B, in the work area).
int bridge_(DISCO_JOB* job);
int straightbridge_(DISCO_WORK* w, const DISCO_SIDE* a, const DISCO_SIDE* b, double d);
int curvedbridge_(DISCO_WORK* w, const DISCO_SIDE* a, const DISCO_SIDE* b, double d);
void quadpt_(const DISCO_SIDE* a, const DISCO_SIDE* b, const float c[2], float out[2], double t);
void lineisect_(const float p[2], const float d[2], const float q[2], const float e[2], float* x, float* y,
                int* status);

// Ray search: the distance from (px, py) along the unit direction to the
// nearest crossing with the outline (r's contour alone when r names one),
// 0 when there is none, -1 when a hit list overflows or a contour has fewer
// than two points; r receives the hit.
float raycast_(DISCO_WORK* w, float px, float py, float dx, float dy, DISCO_POINT* r);
void rayhits_(int16_t* kinds, const float* x, const float* y, const float* t1, const float* t2, const float* t3,
              const int* f, const int* l, const float* r1x, const float* r1y, const float* r2x, const float* r2y,
              int* segment, float* hx, float* hy, const int* size, int* count, int* status);
void onseg_(const float* px, const float* py, const float* qx, const float* qy, const float* x, const float* y,
            int* status);
void ptdist_(const float* x1, const float* y1, const float* x2, const float* y2, float* distance);

int discosub_(const int* capacity, int* cend, int* cdir, int* ctest, float* cxmin, float* cxmax, float* cymin,
              float* cymax, int16_t* kinds, int16_t* out_kinds, float* x, float* out_x, float* y, float* out_y,
              float* t1, float* t2, float* t3, float* t4, float* t5, float* t6, int* count, const int* contours,
              const int* mode, const int* overlap, const int* point1, const int* point2, const int* contour1,
              const int* contour2, int* status);
