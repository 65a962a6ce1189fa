// The parameter block and the join-point list shared by the routines of the
// contouring package. contouring_ fills both afresh at every call; the offset
// pass, the loop removal, the element pass and the fit read them. Static
// storage: the package runs on the GUI thread only and is not reentrant.
#pragma once

#include <cstdint>

enum : int {
    CN_SET_COUNT = 6,          // distance sets of one call
    CN_JOIN_CAPACITY = 10000,  // join points of one call
    CN_WORK_POINTS = 10000,    // points of the working outline and its work arrays
    CN_PIECE_LIMIT = 1000,     // result contours of one offset contour, contour starts
};

// Marks carried in the kind of a point while the offset passes run.
enum : int16_t {
    CN_MARK_JOIN = 10014,           // curve point on an on-curve point of the input: kept in place
    CN_MARK_INNER_PAIR = 1013,      // second point of an inner corner pair
    CN_MARK_BEND_CURVE = 1014,      // sharp bend on a curve point
    CN_MARK_BEND_TANGENT = 1015,    // sharp bend on a tangent point
    CN_MARK_OFFSET = 1000,          // a mark above this is the base kind plus this
};

struct CNPAR {
    float xdist;      // x distance of the current pass, internal units, not negative
    float ydist;      // y distance of the current pass
    float dsign;      // side of the current pass: +1 outward, -1 inward
    int cornmode;     // 1 mitred corners, 0 round corners
    int ovlrem;       // 1: loops, self-crossings and overlaps are removed
    int cnw5;         // read by no corner mode contouring sets
    float cnw6;       // read by no corner mode contouring sets
    float minarea;    // contours of smaller area are dropped
    float picktol;    // tolerance of the intersection point picker
    float mergetol1;  // merge distance of the offset clean-up (corners)
    float mergetol2;  // merge distance of the offset clean-up (other kinds)
    float colintol;   // collinear-point tolerance of the tidy step
    float sectol;     // coincidence tolerance of the segment intersection
    float partol;     // parallel tolerance of the segment intersection
    float cnw14;      // read by no routine
    float boxtol;     // margin of the box test before a segment intersection
    float facx, facy; // x and y factors of the call
    float dset[CN_SET_COUNT][3];  // per set: sign, x distance, y distance (internal units)
};

struct CNJOIN {
    float jx[CN_JOIN_CAPACITY];
    float jy[CN_JOIN_CAPACITY];
    int nj;
};

extern CNPAR cnpar;
extern CNJOIN cnjoin;

// Base kind of a point whose kind may carry a mark.
inline int16_t cnbasekind(int16_t kind)
{
    if (kind == CN_MARK_JOIN)
        return 14;
    if (kind > CN_MARK_OFFSET)
        return int16_t(kind - CN_MARK_OFFSET);
    return kind;
}
