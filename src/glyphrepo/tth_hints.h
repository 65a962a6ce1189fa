// The hint table of a TrueType glyph description and the routines that the
// instruction generator and the hint text writer share to read it.
#pragma once

#include "outline/pxb_glyph_records.h"

#include <cstdint>

// One record of a description's hint table. Its entries are `count` groups of
// tthHintValuesPerEntry(type) values each, stored one after the other.
struct TthHintRecord {
    uint16_t type;     // one of TthHintType; 0 and unknown types are ignored
    int16_t count;     // entries
    int16_t* values;   // count * tthHintValuesPerEntry(type) values; not owned
};

enum TthHintType : uint16_t {
    TTH_HINT_NONE = 0,
    TTH_HINT_Y_ALIGN = 1,          // point
    TTH_HINT_X_ALIGN = 2,          // point
    TTH_HINT_Y_ZONE_ANCHOR = 3,    // point, zone
    TTH_HINT_Y_LINK = 4,           // target, reference, stem
    TTH_HINT_X_LINK = 5,           // target, reference, stem
    TTH_HINT_Y_MARK = 6,           // point
    TTH_HINT_X_MARK = 7,           // point
    TTH_HINT_Y_CVT_ANCHOR = 8,     // point, CVT index
    TTH_HINT_Y_SINGLE_LINK = 9,    // target, reference, stem
    TTH_HINT_X_SINGLE_LINK = 10,   // target, reference, stem
    TTH_HINT_LINK_11 = 11,         // target, reference, stem (sorted only)
    TTH_HINT_LINK_12 = 12,         // target, reference, stem (sorted only)
    TTH_HINT_X_CLASS2 = 13,        // point
    TTH_HINT_Y_CLASS2 = 14,        // point, zone
    TTH_HINT_PAIR = 15,            // first point, second point, unused, zone
    TTH_HINT_SIDE_A = 20,          // point
    TTH_HINT_SIDE_B = 21,          // point
};

// Values per entry of a record type; 0 for types that carry no entries the
// generator knows (those records are ignored).
int tthHintValuesPerEntry(uint16_t type);
// Which values of an entry are description point indices, a bit per value
// position; 0 for types whose values never index the points.
unsigned tthHintPointFields(uint16_t type);
// True for the record types whose entries are (target, reference, stem) links.
bool tthIsLinkType(uint16_t type);

// Description point index -> TrueType point number. A contour's closing
// point, which repeats its start, gets the contour's first TrueType number.
int32_t tthGlyphPointNumber(const PXB_GLYPH_DESC* description, int32_t index);
// TrueType point number -> the description index that holds its position.
int32_t tthDescriptionIndex(const PXB_GLYPH_DESC* description, int32_t number);

// Link order of two (target, reference, stem) entries: -1 when a defines the
// point that b starts from, 1 the other way round, 0 otherwise. Not a total
// order, so tthSortLinks sorts stably with it.
int tthLinkOrder(const int16_t* a, const int16_t* b);
// Sorts a link record's entries in place so that links defining a point come
// before links starting from it. 0 when sorted; 1, doing nothing, for a record
// that is not a link record (or is null).
int tthSortLinks(TthHintRecord* record);
