/*
 * Moves fixed-layout records between big-endian table bytes and native structs by walking an array
 * of field descriptions. SfntDecodeFixed allocates a record and fills it through SfntReadFields;
 * SfntEncodeFixed allocates a block and fills it through SfntWriteFields. Reading checks the
 * table's length for each field, while writing leaves the block's size to the caller.
 */
#include "sfnt/sfnt_fields.h"

#include "sfnt/sfnt_cursor.h"

#include <cstdlib>
#include <cstring>

bool SfntReadFields(const uint8_t* bytes, uint32_t length, const SfntField* fields, size_t count, void* record)
{
    SfntCursor table(bytes, length);
    auto* out = static_cast<uint8_t*>(record);
    for (size_t i = 0; i < count; ++i) {
        const SfntField& f = fields[i];
        SfntCursor c = table.at(f.tableOffset, f.size);
        // A 2-byte field at table offset 34 needs a length of at least 36; with 35 the read stops
        // here and the later fields are not filled.
        if (!c.ok())
            return false;
        uint8_t* dest = out + f.recordOffset;
        if (f.isBytes) {
            c.bytes(dest, f.size);
        } else if (f.size == 1) {
            *dest = c.u8();
        } else if (f.size == 2) {
            uint16_t v = c.u16();
            std::memcpy(dest, &v, 2);
        } else {
            uint32_t v = c.u32();
            std::memcpy(dest, &v, 4);
        }
    }
    return true;
}

void SfntWriteFields(const void* record, const SfntField* fields, size_t count, uint8_t* block)
{
    auto* in = static_cast<const uint8_t*>(record);
    for (size_t i = 0; i < count; ++i) {
        const SfntField& f = fields[i];
        const uint8_t* src = in + f.recordOffset;
        uint8_t* dest = block + f.tableOffset;
        if (f.isBytes || f.size == 1) {
            std::memcpy(dest, src, f.size);
        } else if (f.size == 2) {
            uint16_t v;
            std::memcpy(&v, src, 2);
            SfntPutUShort(v, dest);
        } else {
            uint32_t v;
            std::memcpy(&v, src, 4);
            SfntPutULong(v, dest);
        }
    }
}

size_t SfntFieldsThrough(const SfntField* fields, size_t count, uint8_t part)
{
    // Counting ends at the first later part, so the ascending order matters: parts 0, 0, 1, 2 with
    // part 1 give 3.
    size_t n = 0;
    while (n < count && fields[n].part <= part)
        ++n;
    return n;
}

uint32_t SfntFieldsLength(const SfntField* fields, size_t count)
{
    // Takes the furthest end, not the last row's, so the rows may stand in any order.
    uint32_t end = 0;
    for (size_t i = 0; i < count; ++i)
        if (uint32_t(fields[i].tableOffset) + fields[i].size > end)
            end = uint32_t(fields[i].tableOffset) + fields[i].size;
    return end;
}

SfntResult SfntDecodeFixed(const uint8_t* bytes, uint32_t length, const SfntField* fields, size_t count,
                           size_t recordSize, void** record)
{
    if (!record)
        return SFNT_ERR_BAD_DATA;
    *record = SfntCalloc(recordSize);
    if (!*record)
        return SFNT_ERR_MEMORY;
    if (!SfntReadFields(bytes, length, fields, count, *record)) {
        std::free(*record);
        *record = nullptr;
        return SFNT_ERR_BAD_DATA;
    }
    return SFNT_OK;
}

SfntResult SfntEncodeFixed(const void* record, const SfntField* fields, size_t count, uint32_t tableLength,
                           uint8_t** block, uint32_t* length)
{
    if (block)
        *block = nullptr;
    if (length)
        *length = 0;
    if (!record || !block || !length)
        return SFNT_ERR_BAD_DATA;
    // The block is padded but the reported length is not: a tableLength of 54 allocates 56 bytes.
    // It must cover the furthest field, since nothing below checks that.
    auto* out = static_cast<uint8_t*>(SfntCalloc(static_cast<size_t>(SfntPad4(tableLength))));
    if (!out)
        return SFNT_ERR_MEMORY;
    SfntWriteFields(record, fields, count, out);
    *block = out;
    *length = tableLength;
    return SFNT_OK;
}
