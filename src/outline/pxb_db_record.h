// The structured character of the chunked font database: a character's
// metrics, contours and points together with its 26 typed tables, whose
// elements refer to rows of the font's FORT and FOGL pair tables. Reading
// loads one from the database's read block, writing builds the write block
// from one, and a character read from one database can be saved into another:
// its pair-table references are then carried over into the target's tables.
#pragma once

#include "pxb_db.h"

#include <cstdint>

enum : int {
    XW_TABLE_TYPES = 26,
    XW_NO_REFERENCE = 0xFFFF,
    XW_PAIR_GROWTH = 10,
};

struct XW_CONTOUR {
    int32_t last;  // index of the contour's last point, from 0
    int16_t direction;
    int16_t depth;
    int16_t reserved;
};

struct XW_TYPED_TABLE {
    uint16_t type;
    uint16_t element_size;  // bytes
    uint16_t count;         // elements in use
    int16_t* data;          // count * element_size / 2 words
    uint32_t capacity;      // elements the data holds
};

// The pair tables a character's references point into, copied when the
// character is read, so that the character stays usable after its source
// database was closed.
struct XW_PAIR_SOURCE {
    uint64_t database;  // serial of the database read from; 0 for none
    XW_PAIR_TABLE pairs[2];
};

struct XW_CHAR {
    uint32_t number;
    int loaded;
    uint32_t point_count;
    float advance, lsb, width, rsb, xmin, xmax, ymin, ymax;
    int contour_count;
    int contour_capacity;
    XW_CONTOUR* contours;
    int point_capacity;
    int16_t* kinds;
    float* x;
    float* y;
    XW_TYPED_TABLE tables[XW_TABLE_TYPES];  // types 1 to 26 in order
    XW_PAIR_SOURCE source;
};

enum XWRecordOpCode : int {
    XW_RECORD_READ = 1,
    XW_RECORD_NEXT = 2,
    XW_RECORD_REPLACE = 3,
    XW_RECORD_ADD = 4,
    XW_RECORD_APPEND = 5,
    XW_RECORD_DELETE = 6,
    XW_RECORD_PREV = 7,
};

// Null when memory runs out.
XW_CHAR* XWNewChar(int contour_capacity, int point_capacity);
// Releases the arrays; the record itself stays with the caller.
void XWFreeChar(XW_CHAR* ch);
// Releases the arrays and the record, and nulls the pointer.
void XWDeleteStructuredChar(XW_CHAR** ch);
int XWCharHasTables(const XW_CHAR* ch);
// Bytes of one element of a typed table; 1 for a type outside 1-26.
int XWElementSize(int type);

// The character from the database's read block. Status 0, 17 (memory) or 61
// when the record's own counts disagree with its sections.
int XWReadChar(const XW_DATABASE* db, XW_CHAR* ch);
// The write block from the character; rounds its points in place and moves
// its box to xmin 0. Status 0, 17, or 30 when the character has no 16-bit
// form (a value beyond any scale, a table too large for its item).
int XWWriteChar(XW_CHAR* ch, XW_DATABASE* db);
// A copy of the character's typed tables whose references point into the
// target's pair tables; rows missing there are appended.
int XWRemapTables(const XW_CHAR* ch, XW_DATABASE* target, XW_TYPED_TABLE* copy);
// The first row of the table equal to (first, second), appended when absent.
int XWFindOrAddPair(XW_PAIR_TABLE* table, int16_t first, int16_t second, int* row);

// Reads (1 number, 2 next, 7 previous) from the first database into the
// second handle's structured character, saves (3 replace or add, 4 add new,
// 5 append) the first handle's structured character into the second
// database, or deletes (6) from the first database.
int XWRecordOp(const int* op, uint32_t* number, XW_DATABASE** first, XW_DATABASE** second);
// The handle's own structured character, made on first use; null when memory
// runs out.
XW_CHAR* XWHandleChar(XW_DATABASE* db);
