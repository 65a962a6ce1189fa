// What the instruction generator learns about a glyph's points before it
// writes code: per-point analysis marks (kept beside the description, whose
// kinds stay untouched), the alignment match and the candidate points.
#pragma once

#include "glyphrepo/tth_hints.h"
#include "outline/pxb_glyph_records.h"

#include <cstdint>
#include <vector>

enum TthPointMark : uint16_t {
    TTH_MARK_X = 0x0010,            // class 1 in x (type 7 points, type 10 targets)
    TTH_MARK_Y = 0x0020,            // class 1 in y (type 6 points, type 9 targets)
    TTH_MARK_Y_CLASS2 = 0x0040,     // class 2 in y, never aligned in y
    TTH_MARK_X_CLASS2 = 0x0080,     // class 2 in x, never aligned in x
    TTH_MARK_PAIR_X = 0x0100,       // second point of a pair
    TTH_MARK_PAIR_Y = 0x0200,       // first point of a pair
    TTH_MARK_SINGLE_TARGET = 0x0400,
    TTH_MARK_CVT_PENDING = 0x0800,  // type 8 point not anchored yet
    TTH_MARK_RUN_BEFORE = 0x1000,   // last point before a run of weightless points
    TTH_MARK_RUN_AFTER = 0x2000,    // first point after such a run
    TTH_MARK_WEIGHTLESS = 0x4000,
    TTH_MARK_PAIR_RUN = 0x8000,     // on the contour run between the two points of a pair
};

enum : int { TTH_DIRECTION_X = 0, TTH_DIRECTION_Y = 1 };

// The glyph as the generator sees it. Built by tthGlyphStateInit from a
// description whose hint table and contours have been checked.
struct TthGlyphState {
    const PXB_HINT_SET* hintSet = nullptr;
    PXB_GLYPH_DESC* description = nullptr;
    int32_t pointCount = 0;          // description points
    int16_t zoneCount = 0;           // zone heights of the description's zone set
    const int16_t* zoneHeights = nullptr;
    std::vector<uint16_t> marks;     // analysis marks per description point
    // A contour's first and closing points stand for one TrueType point and
    // share their marks: twin[i] is the other of the two, or i itself.
    std::vector<int32_t> twin;
    std::vector<uint8_t> closing;    // 1 for a contour's closing point
};

// Checks that the description's contours and every point its hint table names
// lie inside its points; 0, else TTH_ERR_BAD_HINTS.
int16_t tthCheckDescription(const PXB_HINT_SET* hintSet, const PXB_GLYPH_DESC* description);
// Sets up the state of a checked description (marks all clear). False when
// memory runs out.
bool tthGlyphStateInit(TthGlyphState* state, const PXB_HINT_SET* hintSet, PXB_GLYPH_DESC* description);

void tthAnalyzePoints(TthGlyphState* state);
void tthClearPointMarks(TthGlyphState* state);
// Sets or clears marks on a point and on its twin.
void tthSetMark(TthGlyphState* state, int32_t point, uint16_t mark);
void tthClearMark(TthGlyphState* state, int32_t point, uint16_t mark);

float tthCoordinate(const TthGlyphState* state, int direction, int32_t point);
bool tthPointMatches(const TthGlyphState* state, int direction, int32_t point, float coordinate);
bool tthIsCandidate(const TthGlyphState* state, int direction, int32_t point);
int tthPointClass(const TthGlyphState* state, int direction, int32_t point);

// The first record of a type in the hint table, or null.
TthHintRecord* tthFirstRecord(const PXB_GLYPH_DESC* description, uint16_t type);
