// The glue between an outline buffer and the outline algorithms: Contouring,
// Hidden Lines and the T-Disconnector.
#pragma once

#include "outline/pxb_buffer.h"

// Parameters of the Contouring tool, in the buffer's units.
struct CN_PARAM {
    float distance_x[3];   // x offsets of up to three offset contours
    float distance_y[3];
    float factor_x;
    float factor_y;
    int keep_original;
    int cut_corners;
    int keep_baseline;
    int remove_overlaps;   // not handed to the algorithm
};

enum : int { GLUE_TABLE_WORDS = 1000, GLUE_WORK_POINTS = 30000, DISCONNECT_TABLE_WORDS = 10000 };
enum : int { DISCONNECT_MODE = 0x1148 };
// The T-disconnector's Sordan conversion places up to this many points on
// one cubic segment (one per tenth of its parameter range).
enum : int { DISCONNECT_SORDAN_POINTS_PER_SEGMENT = 10 };

// Returns 0, or 1 when it refuses the outline or fails; the buffer then
// keeps its points.
int pxb_contouring(PXB_BUFFER* buffer, int units, const CN_PARAM* params, const int32_t* contour_flags);
// Why the last pxb_contouring call on this thread returned 1: a reason of
// the algorithm (CN_REFUSAL_*, outline_algorithm_entries.h) or of the glue
// below, and the number it concerns (the limit met, the contour at fault
// from 1, or the points that belong to no contour); reason 0 after a call
// that succeeded.
struct PXB_CN_REFUSAL {
    int reason = 0;
    int value = 0;
};
enum : int {
    PXB_CN_REFUSAL_POINTS_OUTSIDE = 100,  // points ahead of the first contour (how many)
    PXB_CN_REFUSAL_CHOSEN_POINTS = 101,   // the chosen contours exceed the glue's work arrays (the limit)
    PXB_CN_REFUSAL_RESULT_ROOM = 102,     // the result exceeds the glue's work arrays (the limit)
};
PXB_CN_REFUSAL pxb_contouring_refusal();
// Operation codes of the Hidden Lines tool, as its radio buttons give them.
// The algorithm numbers the operations differently (0 intersection, 1
// "1 - 2", 2 "2 - 1", 3 union); pxb_hidden_lines translates.
enum : int { HL_TOOL_UNION = 0, HL_TOOL_INTERSECTION = 1, HL_TOOL_ONE_MINUS_TWO = 2, HL_TOOL_TWO_MINUS_ONE = 3 };

// What the glue refused before an algorithm ran, or found it failed on,
// so that the tool can say it: the reason, the contour at fault (from 1, in
// the glyph's order) and the limit met.
enum : int {
    GLUE_REFUSED_NOTHING = 0,
    GLUE_REFUSED_LOOSE_POINTS,     // points ahead of the glyph's first contour
    GLUE_REFUSED_COORDINATES,      // a point not finite or beyond 100 em
    GLUE_REFUSED_SELF_CROSSING,    // a contour crossing itself into loops running opposite ways
    GLUE_REFUSED_CONTOURS,         // more contours than the contour table holds (limit)
    GLUE_REFUSED_POINTS,           // more points than the work arrays hold (limit)
    GLUE_FAILED_COMBINATION,       // the overlap package failed on the chosen contours
    GLUE_FAILED_CUT,               // the T-disconnector failed on the chosen points
    GLUE_FAILED_MATCH,             // the result could not be mapped back onto the glyph's segments
    GLUE_REFUSED_CUT_OUTSIDE,      // the line between the two anchors leaves the glyph (the contour)
    GLUE_FAILED_SELF_CROSSING,     // the package failed on the loops of a contour crossing itself (the contour)
};
struct GlueRefusal {
    int reason = GLUE_REFUSED_NOTHING;
    int contour = 0;
    int limit = 0;
};

int pxb_hidden_lines(PXB_BUFFER* buffer, int operation, GlueRefusal* refusal = nullptr);
int pxb_t_disconnector(int kind, int* count, int16_t* kinds, float* x, float* y, const int* capacity,
                       const int32_t* point_flags, int overlap, GlueRefusal* refusal = nullptr);
