// Building blocks of the CFF format shared by the reader and the writer:
// bounded INDEX access, DICT tokens, the description of every dictionary
// operator the records carry, and the predefined encodings.
#pragma once

#include "cff/cff_records.h"

#include <cstdint>
#include <string>
#include <vector>

// An INDEX inside a block of bytes. Every item is checked on access, so a
// corrupt offset is refused without being followed.
struct CffIndex {
    uint32_t count = 0;
    uint8_t offSize = 0;
    const uint8_t* offsets = nullptr; // count + 1 offsets
    const uint8_t* data = nullptr;    // byte before the first item (offsets are 1-based)
    uint32_t dataLength = 0;          // bytes of item data
};

// Parses an INDEX at pos; end receives the offset after it. CFF_OK or CFF_ERR_INDEX.
int CffParseIndex(const uint8_t* bytes, uint32_t length, uint32_t pos, CffIndex* index, uint32_t* end);
// Item i; false when i is beyond the count or its offsets are out of order or outside the data.
bool CffIndexItem(const CffIndex& index, uint32_t i, const uint8_t** item, uint32_t* itemLength);

// One operator of a DICT with its operands.
constexpr int CFF_DICT_MAX_OPERANDS = 48;
struct CffDictEntry {
    int op;              // 0..21, escaped operators 1200 + second byte
    int count;
    double operands[CFF_DICT_MAX_OPERANDS];
};
// Calls visit for every operator; CFF_ERR_DICT for bad data, or the first non-zero answer of visit.
template <typename Visit> int CffWalkDict(const uint8_t* bytes, uint32_t length, Visit visit);
int CffReadDictEntry(const uint8_t* bytes, uint32_t length, uint32_t* pos, CffDictEntry* entry);

constexpr int CffEscaped(int op) { return 1200 + op; }

// Where a dictionary operator's value lives in the records.
enum CffFieldKind : uint8_t {
    CFF_FIELD_SID,        // CffString
    CFF_FIELD_INT,        // int32_t
    CFF_FIELD_BOOL,       // int32_t
    CFF_FIELD_FLOAT,      // float
    CFF_FIELD_BBOX,       // float[4]
    CFF_FIELD_LONGS,      // counted int32 array
    CFF_FIELD_FLOATS,     // counted float array
    CFF_FIELD_DELTAS,     // counted float array, delta-encoded in the font
};
enum CffFieldRecord : uint8_t {
    CFF_IN_TOP,
    CFF_IN_FONT,      // the font dictionary (for a name-keyed font its Top DICT entries)
    CFF_IN_PRIVATE,
    CFF_IN_CID_TOP,   // top dictionary entries only a CID-keyed font writes
};
struct CffField {
    int op;
    CffFieldKind kind;
    CffFieldRecord record;
    uint16_t offset;      // in the record
    uint8_t capacity;     // array elements
};
const CffField* CffFields(size_t* count);
// The field's storage inside the top, font or Private record.
void* CffFieldPlace(const CffField& field, CffTopDictRecord* top, CffFontDictRecord* fd);

// The integer forms DICT data and charstrings share (one byte, two bytes, and
// 28 with a 16-bit value); false, and nothing written, outside int16.
bool CffPutShortInt(std::vector<uint8_t>& out, int32_t value);

// DICT encoding.
void CffPutDictNumber(std::vector<uint8_t>& out, double value);
void CffPutDictInt5(std::vector<uint8_t>& out, int32_t value);  // fixed 5-byte form for offsets
void CffPutDictOp(std::vector<uint8_t>& out, int op);
// The bytes of an INDEX of the items.
void CffPutIndex(std::vector<uint8_t>& out, const std::vector<std::string>& items);
void CffPutIndexOffsets(std::vector<uint8_t>& out, const std::vector<uint32_t>& itemEnds);

// The Top DICT's Encoding values that name a predefined encoding.
enum : uint32_t {
    CFF_ENCODING_STANDARD = 0,
    CFF_ENCODING_EXPERT = 1,
};
// Predefined encodings: the SID of a code, 0 when the code is not encoded.
uint16_t CffStandardEncodingSid(uint8_t code);
uint16_t CffExpertEncodingSid(uint8_t code);
// SID of a standard string, or -1.
int CffStandardSid(const char* name);

template <typename Visit> int CffWalkDict(const uint8_t* bytes, uint32_t length, Visit visit)
{
    uint32_t pos = 0;
    CffDictEntry entry;
    while (pos < length) {
        int r = CffReadDictEntry(bytes, length, &pos, &entry);
        if (r != CFF_OK)
            return r;
        r = visit(entry);
        if (r != CFF_OK)
            return r;
    }
    return CFF_OK;
}
