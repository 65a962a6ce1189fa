#include "fontfile/QZEBffOTFExtTable.h"

#include "sfnt/sfnt_base.h"

#include <cstdlib>
#include <cstring>
#include <typeinfo>

QZEBffOTFExtTable::QZEBffOTFExtTable(QZEBffNode* parent, const char* name, int access)
    : QZEBffOTFTabNode(parent, name, access)
{
    setTagFromName(name);
    setEditFlags(editFlags() | EditRemove);
}

QZEBffOTFExtTable::~QZEBffOTFExtTable()
{
    QZEBffOTFExtTable::freeIntern();
}

SfntResult QZEBffOTFExtTable::parseTable(const uint8_t* bytes, uint32_t length)
{
    QZEBffOTFExtTable::freeIntern();
    auto* table = static_cast<OTFRawTable*>(std::calloc(1, sizeof(OTFRawTable)));
    if (!table)
        return SFNT_ERR_MEMORY;
    table->bytes = static_cast<uint8_t*>(std::malloc(length ? length : 1));
    if (!table->bytes) {
        std::free(table);
        return SFNT_ERR_MEMORY;
    }
    if (length && bytes)
        std::memcpy(table->bytes, bytes, length);
    table->length = length;
    raw = table;
    return SFNT_OK;
}

SfntResult QZEBffOTFExtTable::buildTable(uint8_t** bytes, uint32_t* length)
{
    *bytes = nullptr;
    *length = 0;
    if (!raw)
        return SFNT_OK;
    const uint64_t padded = SfntPad4(raw->length);
    auto* block = static_cast<uint8_t*>(SfntCalloc(size_t(padded ? padded : 4)));
    if (!block)
        return SFNT_ERR_MEMORY;
    if (raw->length)
        std::memcpy(block, raw->bytes, raw->length);
    *bytes = block;
    *length = raw->length;
    return SFNT_OK;
}

void QZEBffOTFExtTable::freeIntern()
{
    if (raw) {
        std::free(raw->bytes);
        std::free(raw);
    }
    raw = nullptr;
}

bool QZEBffOTFExtTable::mayHaveChildren()
{
    // The bytes are the whole content of a table without a node class of its
    // own; the derived nodes show their decoded tables as children. Knowing
    // it unloaded spares a view from copying a large table (a collection's
    // 'CFF ') just to learn that it has nothing to show below it.
    return typeid(*this) != typeid(QZEBffOTFExtTable);
}
