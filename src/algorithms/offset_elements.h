// The element pass of one offset contour: the contour becomes a list of
// straight lines and circular arcs (a biarc per curve chord), is split at
// every self-crossing, and only the pieces that belong to the offset are
// turned back into points. Arguments by address, points from 1, status last;
// static work storage, not reentrant.
//
// Element list (entries from 1): skind holds base kind + 16 * element type,
// sx, sy the point where the element ends (for a start entry the contour's
// start point); for an arc, dx, dy (w7, w8) hold its start point minus its
// centre and r (w9) its radius. A contour is a start entry, its elements and
// a last entry at the start point.
#pragma once

#include <cstdint>

enum : int {
    ELEM_START = 1,      // contour start (only with base kind 12)
    ELEM_LINE = 2,       // straight line from the previous entry
    ELEM_ARC_CW = 3,     // clockwise arc
    ELEM_ARC_CCW = 4,    // counter-clockwise arc
    ELEM_TYPE_UNIT = 16, // code = base kind + ELEM_TYPE_UNIT * type
    ELEM_START_CODE = 12 + 16 * 1,
    ELEM_SCRATCH = 30000, // entries of the pass's scratch kinds and start list
};

// The pass for contour F..L of the working outline; L becomes the last point
// of the result contours and piece_count their number. Status 1 when the
// element list or the outline is full (the outline then keeps the contour),
// 2 when there are more pieces or contours than the piece limit.
void elempass_(const int* capacity, int* count, int16_t* kinds, float* x, float* y, float* frame1,
               const int* elem_capacity, int* elem_count, int16_t* skind, float* sx, float* sy, float* frame2,
               float* w6, float* w4, float* w5, float* w1, float* w2, float* w3, float* w7, float* w8, float* w9,
               const int* F, int* L, const int* direction, const int* depth, int* piece_count,
               const int* piece_limit, int* status);

// Tangents of the n points, then their element list.
void ptstoelem_(const int* n, const float* frame1, const float* x, const float* y, const int16_t* kinds,
                const int* elem_capacity, int* elem_count, float* frame2, float* sx, float* sy, int16_t* skind,
                float* chlen, float* chx, float* chy, float* tx, float* ty, float* work, float* w7, float* w8,
                float* w9, const int* limit, int* status);
// The element list of n points with known tangents (status 1 list full, 2 no
// contour start or more than the limit).
void biarcelems_(const int* n, const float* x, const float* y, const int16_t* kinds, const int* elem_capacity,
                 int* elem_count, float* sx, float* sy, int16_t* skind, const float* chlen, const float* chx,
                 const float* chy, const float* tx, const float* ty, const float* work, float* w7, float* w8,
                 float* w9, const int* limit, int* status);
// Splits every contour of the list at its self-crossings and keeps the
// pieces that belong to the result; piece_count is the number left.
void elemsplit_(const int* capacity, const int* elem_capacity, int* elem_count, int16_t* skind, float* sx, float* sy,
                float* s1, float* s2, float* s3, float* s4, float* s5, float* w7, float* w8, float* w9,
                const int* direction, const int* depth, const int* limit, int* piece_count, int16_t* scratch_kinds,
                int* status);
// Runs selfsplit_ on every contour of the list, the new ones included; stops
// once there are more pieces than the limit.
void splitall_(const int* capacity, const int* elem_capacity, int* elem_count, int16_t* skind, float* sx, float* sy,
               float* s1, float* s2, float* s3, float* s4, float* s5, float* w7, float* w8, float* w9,
               const int* limit, int* piece_count, int16_t* scratch_kinds, int* status);
// start = first start entry after position; end = the entry before the next
// start entry, or the last entry (start beyond the list when there is none).
void nextpiece_(const int* position, const int* elem_count, const int16_t* skind, int* start, int* end);
// Splits the contour start..end at its crossings; end becomes the end of the
// first piece, new_count the number of contours split off behind it.
void selfsplit_(const int* capacity, const int* elem_capacity, int* elem_count, int16_t* skind, float* sx,
                float* sy, float* s1, float* s2, float* s3, float* s4, float* s5, float* w7, float* w8, float* w9,
                const int* start, int* end, int* new_count, int16_t* scratch_kinds, int* status);
// Crossing of the elements a0 -> a1 and b0 -> b1; X, Y hold the last crossing
// on entry and the new one when status is 0 (1: none).
void elemcross_(const float* sx, const float* sy, const int16_t* skind, const float* w7, const float* w8,
                const float* w9, const int* a0, const int* a1, const int* b0, const int* b1, float* X, float* Y,
                int* status);
// Splits the contour start..end at the crossing X of a0 -> a1 and b0 -> b1
// into two contours, the second behind the first; status 1 (list unchanged)
// when the list cannot hold them.
void splitat_(const int* capacity, const int* elem_capacity, int* elem_count, int16_t* skind, float* sx, float* sy,
              int16_t* scratch_kinds, float* s1, float* s2, float* s3, float* s4, float* s5, float* w7, float* w8,
              float* w9, const int* a0, const int* a1, const int* b0, const int* b1, const float* X, const float* Y,
              const int* start, int* end, int* status);
// Where a piece of a growing offset that runs the contour's way and is
// narrower than the widest such piece crosses the widest one (the two crossed
// twice and were parted at one crossing only), joins the two at the other
// crossing and splits the joined piece again: the selection would leave the
// narrower one out and keep the widest one's shortcut across the other's
// crossings. piece_count follows the list.
void joincrossing(const int* capacity, const int* elem_capacity, int* elem_count, int16_t* skind, float* sx,
                  float* sy, float* s1, float* s2, float* s3, float* s4, float* s5, float* w7, float* w8, float* w9,
                  const float* direction, const int* limit, int* piece_count, int16_t* scratch_kinds, int* status);
// Where a piece of a shrinking offset that runs the contour's way (kept)
// crosses one that runs against it (dropped), the two crossed twice and were
// parted at one crossing only: joins the two at the other crossing and
// splits the joined piece again, as joincrossing does, or the kept piece
// would keep what the dropped one cuts from it. piece_count follows the list.
void joinshrinking(const int* capacity, const int* elem_capacity, int* elem_count, int16_t* skind, float* sx,
                   float* sy, float* s1, float* s2, float* s3, float* s4, float* s5, float* w7, float* w8, float* w9,
                   const float* direction, const int* limit, int* piece_count, int16_t* scratch_kinds, int* status);
// Deletes the pieces that do not belong to the result of an offset of the
// contour with the given direction and depth sign; status 2 when there are
// more pieces than the limit.
void selectpieces_(int* elem_count, int16_t* skind, float* sx, float* sy, float* w7, float* w8, float* w9,
                   const int* piece_count, const float* direction, const int* depth_sign, const int* limit,
                   int* status);
// Keeps every entry with a base kind above 0 as a point with that kind.
void elemtopts_(const int* elem_count, const float* frame2, const float* sx, const float* sy, const int16_t* skind,
                int* count, float* frame1, float* xout, float* yout, int16_t* kout);
// Lists the contour starts (ended by 0) and starts every contour at a corner,
// else at a tangent point; status 2 when there are more than the limit.
void startall_(int16_t* kinds, float* x, float* y, const int* count, const int* limit, int* starts, int* status);
// Merges near points of every contour of more than four points; count
// shrinks by the points deleted.
void cleanall_(int16_t* kinds, float* x, float* y, int* count, float* chlen, float* chx, float* chy,
               const int* limit, int* starts, int* status);
