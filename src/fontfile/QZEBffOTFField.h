// Field descriptions of table records, the data that drives the structure
// and list nodes of the tables: each field names its value node, its value
// type code, its access and where it lives in the C record. Loading makes one
// value per field in table order; storing moves the writable ones back. A
// table's structure or row list is then a field list, not code.
//
//   const QZEBffField kGaspRow[] = {
//       QZEBFF_FIELD(SfntGaspRange, rangeMaxPPEM, "rangeMaxPPEM", UShort, QZEBffField::Edit),
//       QZEBFF_FIELD(SfntGaspRange, rangeGaspBehavior, "rangeGaspBehavior", UShort,
//                    QZEBffField::Edit | QZEBffField::Hex),
//   };
//
// The type is a value type of the data tree (QZEBffValidator::TypeCode,
// named without its class); an integer field's member must have the byte
// size of its type, which the field macros check at compile time. Members
// narrower than 32 bits are sign-extended when the C member is signed.
//
// A fixed record that the codec describes (sfnt/sfnt_fields.h) takes its
// fields from that description, so that the table and the nodes are read by
// the same list:
//
//   constexpr auto kFields = QZEBffFieldsOf(kSfntHeadFields);
#pragma once

#include "datatree/QZEBffValidator.h"
#include "sfnt/sfnt_fields.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

class QZEBffNode;

struct QZEBffField {
    enum Flag : uint16_t {
        ReadOnly = 0x01,   // access 1: derived by the system (versions, counts, offsets)
        Edit = 0x02,       // access 2: the user edits it; written back by store
        Hex = 0x04,        // shown in hexadecimal
        Keep = 0x08,       // read-only, but written back (counts that lists keep in step)
        Bytes = 0x10,      // a byte string of size bytes inside the record
        Text = 0x20,       // a char* member holding a C-heap string
        Inherit = 0x40,    // access 0: the node's own access
    };

    const char* name;
    uint8_t type;
    uint16_t flags;
    uint32_t offset;       // byte offset of the member in the record
    uint8_t size;          // byte size of the member
    bool isSigned;
    // Fields present only in some versions: shown when this returns true for
    // the record. Null: always.
    bool (*present)(const void* record) = nullptr;

    int access() const { return (flags & Edit) ? 2 : (flags & Inherit) ? 0 : 1; }
    bool writesBack() const { return (flags & (Edit | Keep)) != 0; }
    bool hex() const { return (flags & Hex) != 0; }

    // The integer value of the field in record.
    int32_t read(const void* record) const;
};

#define QZEBFF_MEMBER_TYPE(Record, member) std::remove_reference_t<decltype(static_cast<Record*>(nullptr)->member)>

// The codec's named types are the data tree's value types by number.
constexpr QZEBffValidator::TypeCode QZEBffTypeCode(SfntType type)
{
    return QZEBffValidator::TypeCode(uint8_t(type));
}
static_assert(QZEBffTypeCode(SfntType::CharArray) == QZEBffValidator::CharArray
              && QZEBffTypeCode(SfntType::Char) == QZEBffValidator::Char
              && QZEBffTypeCode(SfntType::Char1) == QZEBffValidator::Char1
              && QZEBffTypeCode(SfntType::Byte) == QZEBffValidator::Byte
              && QZEBffTypeCode(SfntType::Short) == QZEBffValidator::Short
              && QZEBffTypeCode(SfntType::Char2) == QZEBffValidator::Char2
              && QZEBffTypeCode(SfntType::FWord) == QZEBffValidator::FWord
              && QZEBffTypeCode(SfntType::F2Dot14) == QZEBffValidator::F2Dot14
              && QZEBffTypeCode(SfntType::UShort) == QZEBffValidator::UShort
              && QZEBffTypeCode(SfntType::UFWord) == QZEBffValidator::UFWord
              && QZEBffTypeCode(SfntType::UInt24) == QZEBffValidator::UInt24
              && QZEBffTypeCode(SfntType::Long) == QZEBffValidator::Long
              && QZEBffTypeCode(SfntType::Char4) == QZEBffValidator::Char4
              && QZEBffTypeCode(SfntType::Fixed) == QZEBffValidator::Fixed
              && QZEBffTypeCode(SfntType::LongDateTime) == QZEBffValidator::LongDateTime
              && QZEBffTypeCode(SfntType::ULong) == QZEBffValidator::ULong);
static_assert(int(SfntDerived) == int(QZEBffField::ReadOnly) && int(SfntEdit) == int(QZEBffField::Edit)
              && int(SfntHex) == int(QZEBffField::Hex) && int(SfntKeep) == int(QZEBffField::Keep));

// The width of an integer member of the type, checked at compile time.
#define QZEBFF_CHECKED_WIDTH(type, Record, member) \
    SfntCheckedWidth<SfntType(QZEBffValidator::type), sizeof(QZEBFF_MEMBER_TYPE(Record, member))>()

#define QZEBFF_FIELD(Record, member, name, type, flags) QZEBFF_FIELD_IF(Record, member, name, type, flags, nullptr)
// The same, shown only when present(record) holds.
#define QZEBFF_FIELD_IF(Record, member, name, type, flags, present)                                         \
    QZEBffField{name, uint8_t(QZEBffValidator::type), uint16_t(flags), uint32_t(offsetof(Record, member)),  \
                QZEBFF_CHECKED_WIDTH(type, Record, member), std::is_signed_v<QZEBFF_MEMBER_TYPE(Record, member)>, \
                present}
// A char array member shown as a byte string (CHAR[n]).
#define QZEBFF_BYTES(Record, member, name, flags)                                                           \
    QZEBffField{name, uint8_t(QZEBffValidator::CharArray), uint16_t((flags) | QZEBffField::Bytes),          \
                uint32_t(offsetof(Record, member)), uint8_t(sizeof(QZEBFF_MEMBER_TYPE(Record, member))), false,  \
                nullptr}
// A char* member shown as text (CHAR*).
#define QZEBFF_TEXT(Record, member, name, flags)                                                            \
    QZEBffField{name, uint8_t(QZEBffValidator::CharPtr), uint16_t((flags) | QZEBffField::Text),             \
                uint32_t(offsetof(Record, member)), uint8_t(sizeof(char*)), false, nullptr}

// The node field of a codec field; present decides whether a field of a later
// part is shown (null: always).
constexpr QZEBffField QZEBffFieldOf(const SfntField& field, bool (*present)(const void* record) = nullptr)
{
    return QZEBffField{field.name,
                       uint8_t(QZEBffTypeCode(field.type)),
                       uint16_t(field.access | (field.isBytes ? QZEBffField::Bytes : 0)),
                       field.recordOffset,
                       field.size,
                       field.isSigned != 0,
                       field.part == 0 ? nullptr : present};
}

// The node fields of a codec description. presentByPart[p] decides whether
// the fields of part p are shown; the fields of part 0 always are.
template <size_t N, size_t P = 1>
constexpr std::array<QZEBffField, N> QZEBffFieldsOf(const SfntField (&fields)[N],
                                                    bool (*const (&presentByPart)[P])(const void*) = {nullptr})
{
    std::array<QZEBffField, N> out{};
    for (size_t i = 0; i < N; ++i)
        out[i] = QZEBffFieldOf(fields[i], fields[i].part < P ? presentByPart[fields[i].part] : nullptr);
    return out;
}

namespace QZEBffFields {

// One update call per present field, in order, from record (nothing without
// a record). Runs inside the caller's prepareUpdate/finishUpdate.
void update(QZEBffNode* node, const QZEBffField* fields, size_t count, const void* record);
// Creates each field's value once (list rows); existing ones are kept.
void createValues(QZEBffNode* node, const QZEBffField* fields, size_t count);
// Sets the values made by createValues from record (a list row).
void setValues(QZEBffNode* node, const QZEBffField* fields, size_t count, const void* record);
// Moves every written-back field's value child into record. false when a
// value refused (the message is the data tree's).
bool store(QZEBffNode* node, const QZEBffField* fields, size_t count, void* record);

} // namespace QZEBffFields
