/*
 * Keeps two ways of writing a table, chosen by the version in the decoded record. Parsing runs the
 * codec and, for a version above kLastWholeVersion, also copies the raw bytes into asRead_.
 * Building hands that copy back for such a version and leaves the others to the base node's codec
 * path.
 */
#include "tables/QZEBffOS2Node.h"

#include "sfnt/sfnt_os2.h"
#include "tables/QZEBffOS2Struct.h"

#include <cstdlib>
#include <cstring>

QZEBffOS2Node::QZEBffOS2Node(QZEBffNode* parent, const char* name, int access)
    : QZEBffStructTableNode(parent, name, access)
{
    setEditFlags(editFlags() | EditRemove);
}

SfntResult QZEBffOS2Node::parseTable(const uint8_t* bytes, uint32_t length)
{
    // Cleared before decoding, so a failed parse or one of an older version leaves no earlier
    // table's bytes for buildTable to return.
    asRead_.clear();
    const SfntResult rc = QZEBffStructTableNode::parseTable(bytes, length);
    const auto* os2 = static_cast<const SfntOs2*>(intern());
    if (rc == SFNT_OK && os2 && os2->version > QZEBffOS2Struct::kLastWholeVersion)
        asRead_ = QByteArray(reinterpret_cast<const char*>(bytes), int(length));
    return rc;
}

SfntResult QZEBffOS2Node::buildTable(uint8_t** bytes, uint32_t* length)
{
    const auto* os2 = static_cast<const SfntOs2*>(intern());
    // The record's present version decides: with a limit of 5, version 5 is encoded from the
    // record and version 6 takes the kept bytes.
    if (!os2 || os2->version <= QZEBffOS2Struct::kLastWholeVersion)
        return QZEBffStructTableNode::buildTable(bytes, length);
    *bytes = nullptr;
    *length = 0;
    // A later version set by an edit has no bytes to keep: the codec would
    // write a table too short for the version it names.
    if (asRead_.isEmpty())
        return SFNT_ERR_UNSUPPORTED;
    *bytes = static_cast<uint8_t*>(std::malloc(size_t(asRead_.size())));
    if (!*bytes)
        return SFNT_ERR_MEMORY;
    std::memcpy(*bytes, asRead_.constData(), size_t(asRead_.size()));
    *length = uint32_t(asRead_.size());
    return SFNT_OK;
}

const QMetaObject* QZEBffOS2Node::structClass() const
{
    return &QZEBffOS2Struct::staticMetaObject;
}

QZEBffOTFTabStruct* QZEBffOS2Node::createStruct(void* record)
{
    return new QZEBffOS2Struct(this, "Struct", record);
}
