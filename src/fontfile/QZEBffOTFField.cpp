/*
 * Moves values between C records and value nodes, driven by field lists. A structure node loads
 * through update(), while list rows first get their nodes from createValues() and are then filled
 * by setValues(). store() goes the other way, for writable fields only. Value nodes are found by
 * field name, so a name must be unique within its node.
 */
#include "fontfile/QZEBffOTFField.h"

#include "datatree/QZEBffNode.h"
#include "datatree/QZEBffValue.h"

#include <cstring>

int32_t QZEBffField::read(const void* record) const
{
    const auto* at = static_cast<const uint8_t*>(record) + offset;
    switch (size) {
    case 1: {
        // The cast through int8_t extends the sign: byte 0xFE reads as -2 from a signed member and
        // as 254 from an unsigned one.
        uint8_t v;
        std::memcpy(&v, at, 1);
        return isSigned ? int32_t(int8_t(v)) : int32_t(v);
    }
    case 2: {
        uint16_t v;
        std::memcpy(&v, at, 2);
        return isSigned ? int32_t(int16_t(v)) : int32_t(v);
    }
    case 4: {
        uint32_t v;
        std::memcpy(&v, at, 4);
        // The bits are kept, so an unsigned value from 0x80000000 up comes back negative.
        return int32_t(v);
    }
    default:
        return 0;
    }
}

namespace QZEBffFields {

void update(QZEBffNode* node, const QZEBffField* fields, size_t count, const void* record)
{
    if (!record)
        return;
    const auto* base = static_cast<const uint8_t*>(record);
    for (size_t i = 0; i < count; ++i) {
        const QZEBffField& f = fields[i];
        // The test gets the whole record, since a field's presence can depend on another member
        // such as the version.
        if (f.present && !f.present(record))
            continue;
        if (f.flags & QZEBffField::Text) {
            const char* text = nullptr;
            std::memcpy(&text, base + f.offset, sizeof text);
            node->updateTextValue(f.name, QString::fromLatin1(text ? text : ""), f.access());
        } else if (f.flags & QZEBffField::Bytes) {
            node->updateBytesValue(f.name, f.size, base + f.offset, f.access());
        } else {
            node->updateIntValue(f.name, f.type, f.read(record), f.hex(), f.access());
        }
    }
}

void createValues(QZEBffNode* node, const QZEBffField* fields, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const QZEBffField& f = fields[i];
        // No record is at hand here, so even fields with a presence test get a node.
        if (node->valueChild(f.name))
            continue;
        if (f.flags & QZEBffField::Text)
            new QZEBffValue(node, QString(), f.name, f.access());
        else if (f.flags & QZEBffField::Bytes)
            new QZEBffValue(node, f.size, nullptr, f.name, f.access());
        else
            new QZEBffValue(node, f.type, 0, f.hex(), f.name, f.access());
    }
}

void setValues(QZEBffNode* node, const QZEBffField* fields, size_t count, const void* record)
{
    // Unlike update() and store(), this needs a non-null record.
    const auto* base = static_cast<const uint8_t*>(record);
    for (size_t i = 0; i < count; ++i) {
        const QZEBffField& f = fields[i];
        QZEBffValue* value = node->valueChild(f.name);
        if (!value)
            continue;
        if (f.flags & QZEBffField::Text) {
            const char* text = nullptr;
            std::memcpy(&text, base + f.offset, sizeof text);
            value->setText(QString::fromLatin1(text ? text : ""));
        } else if (f.flags & QZEBffField::Bytes) {
            value->setBytes(base + f.offset, f.size);
        } else {
            value->setInteger(f.read(record));
        }
    }
}

bool store(QZEBffNode* node, const QZEBffField* fields, size_t count, void* record)
{
    if (!record)
        return true;
    auto* base = static_cast<uint8_t*>(record);
    bool ok = true;
    for (size_t i = 0; i < count; ++i) {
        const QZEBffField& f = fields[i];
        // A field absent from this record is left untouched even if a value node of its name
        // exists.
        if (!f.writesBack() || (f.present && !f.present(record)))
            continue;
        QZEBffValue* value = node->valueChild(f.name);
        if (!value)
            continue;
        if (f.flags & QZEBffField::Text) {
            char* text = nullptr;
            std::memcpy(&text, base + f.offset, sizeof text);
            // The move stands before "&& ok" so that it still runs after an earlier refusal; one
            // bad value does not keep later fields from being stored.
            ok = QZEBff::moveValue(&text, value) && ok;
            // The move may change the pointer, so it is copied back into the record.
            std::memcpy(base + f.offset, &text, sizeof text);
        } else {
            ok = QZEBff::moveValue(base + f.offset, value, f.size) && ok;
        }
    }
    return ok;
}

} // namespace QZEBffFields
