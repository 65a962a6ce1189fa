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
