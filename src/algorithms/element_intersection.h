// Where two elements of the overlap removal meet. Each element carries a
// band of half-width 0.1 unit around it (a strip with caps for a line); where
// one element runs inside the other's band the two form a zone, reported by
// its ends on each element and the exact crossing point inside it, if any.
// Arguments by address; the result comes back in one record.
#pragma once

enum : int { SECT_MAX_POINTS = 6 };

// Point types.
enum : int {
    SECT_REJECTED = 0,       // a crossing inside a zone that lies outside the zone on one element
    SECT_CROSSING = 1,       // the crossing point of a clean crossing zone
    SECT_ZONE_CROSSING = 5,  // a crossing point inside any other zone
    SECT_CLEAN_LOWER = 10,   // lower end of a clean crossing zone
    SECT_CLEAN_UPPER = 11,   // upper end of a clean crossing zone
    SECT_ZONE_LOWER = 15,    // lower end of any other zone
    SECT_ZONE_UPPER = 16,    // upper end of any other zone
};

// End codes of zone ends: where the zone end lies on this element.
enum : int {
    SECT_END_LEFT_EDGE = 1,    // it crosses the other element's band edge on that element's left
    SECT_END_RIGHT_EDGE = 2,   // ... on its right
    SECT_END_START_CAP = 3,    // it meets the cap at the other element's start
    SECT_END_END_CAP = 4,      // ... at its end
    SECT_END_MOVED_TO_START = 10,  // added: moved to this element's own start
    SECT_END_MOVED_TO_END = 20,    // added: moved to this element's own end
};

// End codes of crossing points.
enum : int { SECT_INSIDE = 0, SECT_BEFORE_START = 1, SECT_BEYOND_END = 2 };

// One element pair's meeting points, zone by zone; column 0 belongs to
// element 1, column 1 to element 2.
struct SECT_RESULT {
    int npt = 0;
    float ptx[SECT_MAX_POINTS][2] = {};
    float pty[SECT_MAX_POINTS][2] = {};
    float ptdist[SECT_MAX_POINTS][2] = {};  // position along the element
    int pttype[SECT_MAX_POINTS] = {};
    int ptend[SECT_MAX_POINTS][2] = {};
    int ptgrp[SECT_MAX_POINTS] = {};
};

// Two lines, from (x1, y1) to (x2, y2) and from (x3, y3) to (x4, y4).
void linlinsect_(const float* x1, const float* y1, const float* x2, const float* y2, const float* x3, const float* y3,
                 const float* x4, const float* y4, SECT_RESULT* result);

// A line from (x1, y1) to (x2, y2) and an arc from (x3, y3) to (x4, y4)
// about (cx, cy) with signed radius r (above 0 counter-clockwise); the line
// is element 1. At most two zones.
void linarcsect_(const float* x1, const float* y1, const float* x2, const float* y2, const float* x3, const float* y3,
                 const float* x4, const float* y4, const float* cx, const float* cy, const float* r,
                 SECT_RESULT* result);

// Two arcs, each from its start to its end about its centre with a signed
// radius (above 0 counter-clockwise). At most two zones.
void arcarcsect_(const float* x1, const float* y1, const float* x2, const float* y2, const float* cx1,
                 const float* cy1, const float* r1, const float* x3, const float* y3, const float* x4, const float* y4,
                 const float* cx2, const float* cy2, const float* r2, SECT_RESULT* result);
