// Font header and characters of the chunked font database in the outline
// buffer's forms: the font header record's words, and a character's header,
// contour table and point arrays packed into the four record sections with
// one integer scale.
#pragma once

#include "pxb_db.h"

#include <cstdint>

enum XWCharOpCode : int {
    XW_CHAR_READ = 1,
    XW_CHAR_NEXT = 2,
    XW_CHAR_REPLACE = 3,
    XW_CHAR_ADD = 4,
    XW_CHAR_APPEND = 5,
    XW_CHAR_DELETE = 6,
    XW_CHAR_PREV = 7,
    XW_CHAR_COMPARE = 8,
};

// Kinds of a stored point, carried by the signs of its two packed
// magnitudes: start and corner negate X, corner and tangent negate Y.
enum XWPointKindCode : int16_t {
    XW_KIND_START = 12,
    XW_KIND_CORNER = 13,
    XW_KIND_CURVE = 14,
    XW_KIND_TANGENT = 15,
};

inline int16_t XWPointKind(int16_t X, int16_t Y)
{
    if (X < 0 && Y < 0)
        return XW_KIND_CORNER;
    if (X < 0)
        return XW_KIND_START;
    if (Y < 0)
        return XW_KIND_TANGENT;
    return XW_KIND_CURVE;
}

// Writes the magnitudes X and Y (from 1) of a point of the kind; gives the
// byte after them.
inline uint8_t* XWPutPoint(const XW_DATABASE* db, uint8_t* at, int kind, int X, int Y)
{
    const bool negX = kind == XW_KIND_START || kind == XW_KIND_CORNER;
    const bool negY = kind == XW_KIND_CORNER || kind == XW_KIND_TANGENT;
    at = db->XWPut16(uint16_t(int16_t(negX ? -X : X)), at);
    return db->XWPut16(uint16_t(int16_t(negY ? -Y : Y)), at);
}

// Font header record words (72) from and into the database's font values.
void XWGetFontHeader(const XW_DATABASE* db, int16_t* words);
void XWSetFontHeader(const int16_t* words, XW_DATABASE* db);

// Header: the outline buffer's float header values 0-16; contour: the
// contour table words; kinds, x and y: the point arrays.
void XWCharOp(const int* op, XW_DATABASE** handle, int* number, float* header, int16_t* contour,
              const int* contour_capacity, int16_t* kinds, float* x, float* y, const int* point_capacity, int* status);

int OutlineToXWChar(XW_DATABASE* db, uint32_t number, float* header, const int16_t* contour, int contour_capacity,
                    float* x, const float* y, const int16_t* kinds, int point_capacity);
int XWCharToOutline(const XW_DATABASE* db, float* header, int16_t* contour, int contour_capacity, float* x, float* y,
                    int16_t* kinds, int point_capacity);
// 0 when the stored record of number equals the write block, else 1.
int XWCompareChar(XW_DATABASE* db, uint32_t number);
