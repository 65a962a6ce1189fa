// Codec of the naming table 'name' (format 0).
#pragma once

#include "sfnt/sfnt_base.h"
#include "sfnt/sfnt_fields.h"

struct SfntNameRecord {
    uint16_t platformId;
    uint16_t encodingId;
    uint16_t languageId;
    uint16_t nameId;
    uint16_t length;       // bytes of the string
    // Owned copy of the string. UTF-16 strings (SfntNameIsUnicode) are held
    // as native 16-bit units, an odd last byte unchanged; others as bytes.
    uint8_t* nameString;
};

struct SfntName {
    uint16_t format;
    uint16_t numberOfRecords;
    SfntNameRecord* records;
};

// The header fields the record keeps; the table's string offset follows
// them and is derived when the table is written. numberOfRecords follows the
// records and is not edited.
inline constexpr SfntField kSfntNameHeaderFields[] = {
    SFNT_FIELD(SfntName, format, 0, UShort, SfntDerived),
    SFNT_FIELD(SfntName, numberOfRecords, 2, UShort, SfntDerived),
};
// The identifying fields of a name record, its sort key; the string's
// length and offset follow them in the table.
inline constexpr SfntField kSfntNameRecordIdFields[] = {
    SFNT_FIELD_NAMED(SfntNameRecord, platformId, "platformID", 0, UShort, SfntEdit),
    SFNT_FIELD_NAMED(SfntNameRecord, encodingId, "encodingID", 2, UShort, SfntEdit),
    SFNT_FIELD_NAMED(SfntNameRecord, languageId, "languageID", 4, UShort, SfntEdit),
    SFNT_FIELD_NAMED(SfntNameRecord, nameId, "nameID", 6, UShort, SfntEdit),
};

bool SfntNameIsUnicode(uint16_t platformId, uint16_t encodingId);
int SfntCompareNameRecord(const void* a, const void* b);

// 7015 for no bytes or a format other than 0; 7006 for a record or string
// outside the table.
SfntResult SfntExtIntName(const uint8_t* bytes, uint32_t length, SfntName** name);
// Writes the records sorted and the strings unshared. 7006 when the string
// storage would need offsets above 0xFFFF.
SfntResult SfntIntExtName(const SfntName* name, uint8_t** block, uint32_t* length);
void SfntFreeName(SfntName** name);
