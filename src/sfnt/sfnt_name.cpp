/*
 * Reads a format 0 'name' table into records that own their strings, and writes such records back
 * as a table. The reader checks the header, then the room for all records, then each string, and
 * on failure frees what it has built. The writer leaves the struct untouched: it sorts a list of
 * indices, sizes the block and lays the strings out one after another in sorted order. Both
 * directions use SfntNameIsUnicode to decide whether a string's byte pairs are converted, so a
 * record's platform and encoding must agree with its bytes.
 */
#include "sfnt/sfnt_name.h"

#include "sfnt/sfnt_cursor.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

// Every encoding of platform 0 counts, but on platform 3 only encodings 1 and 10; strings of other
// pairs are copied byte for byte.
bool SfntNameIsUnicode(uint16_t platformId, uint16_t encodingId)
{
    return platformId == 0 || (platformId == 3 && (encodingId == 1 || encodingId == 10));
}

// Compares platform, encoding, language and name in that order; the first difference decides.
// String contents play no part, so two records with the same four ids are equal.
int SfntCompareNameRecord(const void* a, const void* b)
{
    auto* x = static_cast<const SfntNameRecord*>(a);
    auto* y = static_cast<const SfntNameRecord*>(b);
    const uint16_t kx[] = {x->platformId, x->encodingId, x->languageId, x->nameId};
    const uint16_t ky[] = {y->platformId, y->encodingId, y->languageId, y->nameId};
    for (int i = 0; i < 4; ++i)
        if (kx[i] != ky[i])
            return kx[i] < ky[i] ? -1 : 1;
    return 0;
}

namespace {

// The header ends with the offset of the string storage.
constexpr uint32_t kStringOffsetAt = SfntFieldsEnd(kSfntNameHeaderFields);
// Two stored fields of 2 bytes and the string offset make 6 bytes.
constexpr uint32_t kHeaderLength = kStringOffsetAt + 2;
// A record: its identifying fields, then the string's length and offset.
constexpr uint32_t kLengthAt = SfntFieldsEnd(kSfntNameRecordIdFields);
// Four ids of 2 bytes, then the length and the offset, make 12 bytes.
constexpr uint32_t kRecordLength = kLengthAt + 4;

// Big-endian pairs to native units and back are the same swap; an odd last
// byte stays as it is.
void copyString(uint8_t* dest, const uint8_t* src, uint16_t length, bool unicode, bool toTable)
{
    if (length == 0)
        return;  // an empty string may come without any bytes
    if (!unicode) {
        std::memcpy(dest, src, length);
        return;
    }
    // With 5 bytes, the pairs at 0 and 2 are converted and the byte at 4 is copied after the loop.
    // Units move through memcpy because a byte pointer promises no 16-bit alignment.
    uint32_t i = 0;
    for (; i + 1 < length; i += 2) {
        if (toTable) {
            uint16_t unit;
            std::memcpy(&unit, src + i, 2);
            SfntPutUShort(unit, dest + i);
        } else {
            uint16_t unit = SfntGetUShort(src + i);
            std::memcpy(dest + i, &unit, 2);
        }
    }
    if (i < length)
        dest[i] = src[i];
}

} // namespace

SfntResult SfntExtIntName(const uint8_t* bytes, uint32_t length, SfntName** name)
{
    if (!name)
        return SFNT_ERR_BAD_DATA;
    auto* out = static_cast<SfntName*>(SfntCalloc(sizeof(SfntName)));
    *name = out;
    if (!out)
        return SFNT_ERR_MEMORY;
    // The format is read alone: any other than 0 is refused before the rest.
    SfntName header{};
    if (!bytes || !SfntReadFields(bytes, length, kSfntNameHeaderFields, 1, &header) || header.format != 0) {
        SfntFreeName(name);
        return SFNT_ERR_NAME_FORMAT;
    }
    SfntCursor table(bytes, length);
    const bool headerRead = SfntReadFields(bytes, length, kSfntNameHeaderFields, std::size(kSfntNameHeaderFields),
                                           &header);
    const uint16_t count = header.numberOfRecords;
    SfntCursor offsetField = table.at(kStringOffsetAt, 2);
    const uint16_t stringOffset = offsetField.u16();
    // Three records need 6 + 12 * 3 = 42 bytes. Once this holds, the record reads in the loop stay
    // inside the table.
    if (!headerRead || !offsetField.ok() || uint64_t(length) < kHeaderLength + kRecordLength * uint64_t(count)) {
        SfntFreeName(name);
        return SFNT_ERR_BAD_DATA;
    }
    if (count) {
        out->records = static_cast<SfntNameRecord*>(SfntCalloc(sizeof(SfntNameRecord) * count));
        if (!out->records) {
            SfntFreeName(name);
            return SFNT_ERR_MEMORY;
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        SfntNameRecord& r = out->records[i];
        const uint32_t at = kHeaderLength + kRecordLength * i;
        SfntReadFields(bytes + at, kRecordLength, kSfntNameRecordIdFields, std::size(kSfntNameRecordIdFields), &r);
        SfntCursor string = table.at(at + kLengthAt, 4);
        r.length = string.u16();
        const uint16_t offset = string.u16();
        out->numberOfRecords = uint16_t(i + 1);  // frees exactly what was read
        // Offsets count from the start of the storage, so storage at 42 and an offset of 10 lead
        // to byte 52. The sum is taken in 64 bits and cannot wrap. A null src is refused only for
        // a string that has bytes; an empty one may point anywhere.
        const uint8_t* src = table.at(uint64_t(stringOffset) + offset, r.length).peek(r.length);
        if (!src && r.length) {
            SfntFreeName(name);
            return SFNT_ERR_BAD_DATA;
        }
        // An empty string still gets one byte, so that null means a failed allocation.
        r.nameString = static_cast<uint8_t*>(SfntCalloc(r.length ? r.length : 1));
        if (!r.nameString) {
            SfntFreeName(name);
            return SFNT_ERR_MEMORY;
        }
        copyString(r.nameString, src, r.length, SfntNameIsUnicode(r.platformId, r.encodingId), false);
    }
    return SFNT_OK;
}

SfntResult SfntIntExtName(const SfntName* name, uint8_t** block, uint32_t* length)
{
    if (block)
        *block = nullptr;
    if (length)
        *length = 0;
    if (!name || !block || !length || (name->numberOfRecords && !name->records))
        return SFNT_ERR_BAD_DATA;
    uint32_t count = name->numberOfRecords;
    // Insertion order: equal keys keep their order.
    std::vector<uint32_t> order;
    // Insertion sort over indices: each record goes before the first one that is strictly greater,
    // or at the end. The work grows with the square of the record count.
    order.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        size_t at = order.size();
        for (size_t j = 0; j < order.size(); ++j) {
            if (SfntCompareNameRecord(&name->records[order[j]], &name->records[i]) > 0) {
                at = j;
                break;
            }
        }
        order.insert(order.begin() + long(at), i);
    }
    uint64_t stringOffset = kHeaderLength + kRecordLength * uint64_t(count);
    uint64_t storage = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const SfntNameRecord& r = name->records[i];
        if (r.length && !r.nameString)
            return SFNT_ERR_BAD_DATA;
        storage += r.length;
    }
    // The storage offset is itself a 16-bit field. At 6 + 12 * count bytes this allows up to 5460
    // records, which put the storage at 65526.
    if (stringOffset > 0xFFFF)
        return SFNT_ERR_BAD_DATA;
    uint64_t total = stringOffset + storage;
    // Leaves room for padding the total to a multiple of 4 within 32 bits.
    if (total > UINT32_MAX - 4)
        return SFNT_ERR_BAD_DATA;
    auto* out = static_cast<uint8_t*>(SfntCalloc(static_cast<size_t>(SfntPad4(total))));
    if (!out)
        return SFNT_ERR_MEMORY;
    SfntWriteFields(name, kSfntNameHeaderFields, std::size(kSfntNameHeaderFields), out);
    SfntPutUShort(uint16_t(stringOffset), out + kStringOffsetAt);
    uint32_t running = 0;
    uint8_t* rec = out + kHeaderLength;
    for (uint32_t k = 0; k < count; ++k, rec += kRecordLength) {
        const SfntNameRecord& r = name->records[order[k]];
        // Every string must start at a 16-bit offset into the storage.
        if (running > 0xFFFF) {
            std::free(out);
            return SFNT_ERR_BAD_DATA;
        }
        SfntWriteFields(&r, kSfntNameRecordIdFields, std::size(kSfntNameRecordIdFields), rec);
        SfntPutUShort(r.length, rec + kLengthAt);
        SfntPutUShort(uint16_t(running), rec + kLengthAt + 2);
        if (r.length)
            copyString(out + stringOffset + running, r.nameString, r.length,
                       SfntNameIsUnicode(r.platformId, r.encodingId), true);
        running += r.length;
    }
    *block = out;
    *length = uint32_t(total);
    return SFNT_OK;
}

// Frees strings up to numberOfRecords, so the count must never exceed the records whose pointers
// are set.
void SfntFreeName(SfntName** name)
{
    if (!name || !*name)
        return;
    if ((*name)->records)
        for (uint32_t i = 0; i < (*name)->numberOfRecords; ++i)
            std::free((*name)->records[i].nameString);
    std::free((*name)->records);
    std::free(*name);
    *name = nullptr;
}
