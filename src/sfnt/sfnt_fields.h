// One description of a fixed-layout table's fields, used to decode and to
// encode it: each field names its byte position in the table, its place in
// the record and its width. Integers are big-endian in the table and native
// in the record; byte fields are copied as they stand.
#pragma once

#include "sfnt/sfnt_base.h"

#include <cstddef>

struct SfntField {
    uint16_t tableOffset;
    uint16_t recordOffset;
    uint8_t size;     // 1, 2 or 4 for integers, any count for byte fields
    uint8_t isBytes;  // copied unconverted
};

#define SFNT_FIELD(Record, member, tableOffset) \
    SfntField{uint16_t(tableOffset), uint16_t(offsetof(Record, member)), uint8_t(sizeof(Record::member)), 0}
#define SFNT_BYTES(Record, member, tableOffset) \
    SfntField{uint16_t(tableOffset), uint16_t(offsetof(Record, member)), uint8_t(sizeof(Record::member)), 1}

// Reads every field from a table of length bytes; false (record untouched
// beyond the fields read) when a field lies past the end.
bool SfntReadFields(const uint8_t* bytes, uint32_t length, const SfntField* fields, size_t count, void* record);
// Writes every field into block, which must reach past the last field.
void SfntWriteFields(const void* record, const SfntField* fields, size_t count, uint8_t* block);
// The end of the last field: the table length the description covers.
uint32_t SfntFieldsLength(const SfntField* fields, size_t count);

// Decoder and encoder of a fixed-layout record by its description, in the
// library's calling convention. The decoder refuses a table shorter than the
// description (7006).
SfntResult SfntDecodeFixed(const uint8_t* bytes, uint32_t length, const SfntField* fields, size_t count,
                           size_t recordSize, void** record);
SfntResult SfntEncodeFixed(const void* record, const SfntField* fields, size_t count, uint32_t tableLength,
                           uint8_t** block, uint32_t* length);
