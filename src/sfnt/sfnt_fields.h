// One description of a fixed-layout record's fields, used to decode and to
// encode its table and to show it as nodes: each field names its byte
// position in the table, its place and width in the record, the value it is
// shown as (name, named type, access) and the part of the table it belongs
// to. Integers are big-endian in the table and native in the record; byte
// fields are copied as they stand. A member's width is checked against its
// named type where the field is described.
#pragma once

#include "sfnt/sfnt_base.h"

#include <cstddef>
#include <type_traits>

// The value types of the fields, numbered as the data tree's value types.
enum class SfntType : uint8_t {
    CharArray = 2, Char = 3, Char1 = 4, Byte = 5, Short = 6, Char2 = 7, FWord = 8, F2Dot14 = 9, UShort = 10,
    UFWord = 11, UInt24 = 12, Long = 13, Char4 = 14, Fixed = 15, LongDateTime = 16, ULong = 17,
};

// Bytes of a member holding a value of the type; 0 for byte strings (any).
constexpr unsigned SfntTypeWidth(SfntType type)
{
    switch (type) {
    case SfntType::Char: case SfntType::Char1: case SfntType::Byte:
        return 1;
    case SfntType::Short: case SfntType::Char2: case SfntType::FWord: case SfntType::F2Dot14:
    case SfntType::UShort: case SfntType::UFWord:
        return 2;
    case SfntType::UInt24:
        return 3;
    case SfntType::Long: case SfntType::Char4: case SfntType::Fixed: case SfntType::LongDateTime:
    case SfntType::ULong:
        return 4;
    case SfntType::CharArray:
        break;
    }
    return 0;
}

// The member's width, refused at compile time when it does not hold the type.
template <SfntType type, size_t width>
constexpr uint8_t SfntCheckedWidth()
{
    static_assert(SfntTypeWidth(type) == 0 || SfntTypeWidth(type) == width,
                  "the member's width does not match the field's type");
    return uint8_t(width);
}

// How a field is shown: the system derives it (Derived) or the user edits it
// (Edit), in hexadecimal (Hex); Keep writes a derived field back.
enum SfntAccess : uint16_t { SfntDerived = 0x01, SfntEdit = 0x02, SfntHex = 0x04, SfntKeep = 0x08 };

struct SfntField {
    const char* name;     // the shown value's name
    uint16_t tableOffset;
    uint16_t recordOffset;
    uint8_t size;         // 1, 2 or 4 for integers, any count for byte fields
    uint8_t isBytes;      // copied unconverted
    SfntType type;
    uint16_t access;      // SfntAccess bits
    uint8_t isSigned;     // the shown value widens the member with sign
    // 0: in every form of the table; otherwise the later version or longer
    // form that adds it. The fields are listed with their parts ascending.
    uint8_t part;
};

#define SFNT_MEMBER_TYPE(Record, member) std::remove_reference_t<decltype(static_cast<Record*>(nullptr)->member)>

#define SFNT_FIELD_NAMED(Record, member, name, tableOffset, type, access)                                        \
    SfntField{name, uint16_t(tableOffset), uint16_t(offsetof(Record, member)),                                   \
              SfntCheckedWidth<SfntType::type, sizeof(SFNT_MEMBER_TYPE(Record, member))>(), 0, SfntType::type,   \
              uint16_t(access), std::is_signed_v<SFNT_MEMBER_TYPE(Record, member)>, 0}
#define SFNT_FIELD(Record, member, tableOffset, type, access) \
    SFNT_FIELD_NAMED(Record, member, #member, tableOffset, type, access)
#define SFNT_BYTES(Record, member, tableOffset, access)                                                         \
    SfntField{#member, uint16_t(tableOffset), uint16_t(offsetof(Record, member)),                                \
              uint8_t(sizeof(SFNT_MEMBER_TYPE(Record, member))), 1, SfntType::CharArray, uint16_t(access), 0, 0}

// A field of a later part of the table.
constexpr SfntField SfntInPart(uint8_t part, SfntField field)
{
    field.part = part;
    return field;
}
// A field shown with the other sign than its member's; for the codec's rows
// and for the node rows of records described outside the codec alike.
template <class Field>
constexpr Field SfntShownSigned(Field field)
{
    field.isSigned = 1;
    return field;
}
template <class Field>
constexpr Field SfntShownUnsigned(Field field)
{
    field.isSigned = 0;
    return field;
}

// The end of the last field of a description, at compile time: the length
// of a record in the table (a list row, a header).
template <size_t N>
constexpr uint32_t SfntFieldsEnd(const SfntField (&fields)[N])
{
    uint32_t end = 0;
    for (const SfntField& f : fields)
        if (uint32_t(f.tableOffset) + f.size > end)
            end = uint32_t(f.tableOffset) + f.size;
    return end;
}

// The leading fields of the parts up to part: the fields of that form.
size_t SfntFieldsThrough(const SfntField* fields, size_t count, uint8_t part);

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
