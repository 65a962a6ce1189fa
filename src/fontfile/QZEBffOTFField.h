// Field descriptions of table records, the data that drives the structure
// and list nodes of the tables: each field names its value node, its value
// type code, its access and where it lives in the C record. Loading makes one
// value per field in table order; storing moves the writable ones back. A
// table's structure or row list is then a field list, not code.
//
//   const QZEBffField kGaspRow[] = {
//       QZEBFF_FIELD(SfntGaspRange, rangeMaxPPEM, "rangeMaxPPEM", 10, QZEBffField::Edit),
//       QZEBFF_FIELD(SfntGaspRange, rangeGaspBehavior, "rangeGaspBehavior", 10,
//                    QZEBffField::Edit | QZEBffField::Hex),
//   };
//
// Type codes are the value types of the data tree (3 CHAR ... 17 ULONG, 14
// CHAR(4) for tags, 15 Fixed); an integer field's member must have the byte
// size of its type code (checked when the field is loaded). Members narrower
// than 32 bits are sign-extended when the C member is signed.
#pragma once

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

#define QZEBFF_FIELD(Record, member, name, type, flags)                                                     \
    QZEBffField{name, uint8_t(type), uint16_t(flags), uint32_t(offsetof(Record, member)),                  \
                uint8_t(sizeof(QZEBFF_MEMBER_TYPE(Record, member))),                                        \
                std::is_signed_v<QZEBFF_MEMBER_TYPE(Record, member)>, nullptr}
// The same, shown only when present(record) holds.
#define QZEBFF_FIELD_IF(Record, member, name, type, flags, present)                                         \
    QZEBffField{name, uint8_t(type), uint16_t(flags), uint32_t(offsetof(Record, member)),                  \
                uint8_t(sizeof(QZEBFF_MEMBER_TYPE(Record, member))),                                        \
                std::is_signed_v<QZEBFF_MEMBER_TYPE(Record, member)>, present}
// A char array member shown as a byte string (type 2 CHAR[n]).
#define QZEBFF_BYTES(Record, member, name, flags)                                                           \
    QZEBffField{name, uint8_t(2), uint16_t((flags) | QZEBffField::Bytes), uint32_t(offsetof(Record, member)), \
                uint8_t(sizeof(QZEBFF_MEMBER_TYPE(Record, member))), false, nullptr}
// A char* member shown as text (type 1 CHAR*).
#define QZEBFF_TEXT(Record, member, name, flags)                                                            \
    QZEBffField{name, uint8_t(1), uint16_t((flags) | QZEBffField::Text), uint32_t(offsetof(Record, member)), \
                uint8_t(sizeof(char*)), false, nullptr}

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
