/*
 * Turns the 'head', 'hhea', 'vhea' and 'maxp' tables into heap records and back by pairing each
 * record type with its field array and passing both to the shared fixed-table codec. Three of them
 * differ only in type and array; 'maxp' has two sizes, so it picks its field count from a length
 * that its record carries from decoding to encoding. The caller releases each record with the
 * matching free function.
 */
#include "sfnt/sfnt_head.h"

#include "sfnt/sfnt_fields.h"

#include <cstdlib>
#include <iterator>

namespace {

// N is deduced from the array, so the field count follows any entry added or removed.
template <class Record, size_t N>
SfntResult decode(const uint8_t* bytes, uint32_t length, const SfntField (&fields)[N], Record** record)
{
    return SfntDecodeFixed(bytes, length, fields, N, sizeof(Record), reinterpret_cast<void**>(record));
}

template <class Record, size_t N>
SfntResult encode(const Record* record, const SfntField (&fields)[N], uint8_t** block, uint32_t* length)
{
    return SfntEncodeFixed(record, fields, N, SfntFieldsLength(fields, N), block, length);
}

// The 6-byte table holds the fields of part 0 only.
size_t maxpFieldCount(uint32_t length)
{
    // Length 6 gives 2 fields, version and numGlyphs; any other length gives all 15.
    return SfntFieldsThrough(kSfntMaxpFields, std::size(kSfntMaxpFields), length == 6 ? 0 : 1);
}

template <class Record>
void release(Record** record)
{
    // Clearing the caller's pointer makes a second release harmless.
    if (record) {
        std::free(*record);
        *record = nullptr;
    }
}

} // namespace

SfntResult SfntExtIntHead(const uint8_t* bytes, uint32_t length, SfntHead** head)
{
    return decode(bytes, length, kSfntHeadFields, head);
}

SfntResult SfntIntExtHead(const SfntHead* head, uint8_t** block, uint32_t* length)
{
    return encode(head, kSfntHeadFields, block, length);
}

void SfntFreeHead(SfntHead** head) { release(head); }

SfntResult SfntExtIntHhea(const uint8_t* bytes, uint32_t length, SfntHhea** hhea)
{
    return decode(bytes, length, kSfntHheaFields, hhea);
}

SfntResult SfntIntExtHhea(const SfntHhea* hhea, uint8_t** block, uint32_t* length)
{
    return encode(hhea, kSfntHheaFields, block, length);
}

void SfntFreeHhea(SfntHhea** hhea) { release(hhea); }

SfntResult SfntExtIntVhea(const uint8_t* bytes, uint32_t length, SfntVhea** vhea)
{
    return decode(bytes, length, kSfntVheaFields, vhea);
}

SfntResult SfntIntExtVhea(const SfntVhea* vhea, uint8_t** block, uint32_t* length)
{
    return encode(vhea, kSfntVheaFields, block, length);
}

void SfntFreeVhea(SfntVhea** vhea) { release(vhea); }

SfntResult SfntExtIntMaxp(const uint8_t* bytes, SfntMaxp** maxp, uint32_t length)
{
    if (!maxp)
        return SFNT_ERR_BAD_DATA;
    SfntResult r = SfntDecodeFixed(bytes, length, kSfntMaxpFields, maxpFieldCount(length), sizeof(SfntMaxp),
                                   reinterpret_cast<void**>(maxp));
    // Set by hand because length has no entry in kSfntMaxpFields; SfntIntExtMaxp needs it.
    if (r == SFNT_OK)
        (*maxp)->length = length;
    return r;
}

SfntResult SfntIntExtMaxp(const SfntMaxp* maxp, uint16_t numGlyphs, uint8_t** block, uint32_t* length)
{
    // With no record there is no length to read, so zero fields are passed.
    if (!maxp)
        return SfntEncodeFixed(nullptr, kSfntMaxpFields, 0, 0, block, length);
    // The new glyph count goes into a copy, leaving the caller's record unchanged.
    SfntMaxp copy = *maxp;
    copy.numGlyphs = numGlyphs;
    size_t count = maxpFieldCount(maxp->length);
    return SfntEncodeFixed(&copy, kSfntMaxpFields, count, SfntFieldsLength(kSfntMaxpFields, count), block, length);
}

void SfntFreeMaxp(SfntMaxp** maxp) { release(maxp); }
