/*
 * Converts OS/2 and PCLT tables between their file bytes and native records, driven by the field
 * tables in the header. For OS/2 the version picks how many leading fields take part, and the same
 * count serves reading, writing and measuring. Bytes beyond the known fields travel in a
 * separately allocated tail, which is why that record needs its own free function.
 */
#include "sfnt/sfnt_os2.h"

#include "sfnt/sfnt_fields.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// Versions 3 and 4 add no fields; later versions add theirs after those of
// version 5.
constexpr uint8_t kLastKnownOs2Version = 5;

size_t fieldCount(uint16_t version)
{
    // Clamped before narrowing: version 0x0100 cast directly to uint8_t would become 0.
    uint8_t part = uint8_t(version < kLastKnownOs2Version ? version : kLastKnownOs2Version);
    return SfntFieldsThrough(kSfntOs2Fields, std::size(kSfntOs2Fields), part);
}

static_assert(offsetof(SfntPclt, Typeface) == 20 && offsetof(SfntPclt, StrokeWeight) == 50);

} // namespace

uint32_t SfntOs2Length(uint16_t version)
{
    return SfntFieldsLength(kSfntOs2Fields, fieldCount(version));
}

SfntResult SfntExtIntOs2(const uint8_t* bytes, uint32_t length, SfntOs2** os2)
{
    if (!os2)
        return SFNT_ERR_BAD_DATA;
    // Input too short to hold a version is treated as version 0 and left to the decoder's length
    // check.
    uint16_t version = length >= 2 && bytes ? SfntGetUShort(bytes) : 0;
    SfntResult r = SfntDecodeFixed(bytes, length, kSfntOs2Fields, fieldCount(version), sizeof(SfntOs2),
                                   reinterpret_cast<void**>(os2));
    if (r != SFNT_OK)
        return r;
    if (version == 0) {
        (*os2)->ulCodePageRange1 = 1;
        (*os2)->ulCodePageRange2 = 1;
    }
    // A version this codec does not know keeps its further bytes as read.
    uint32_t known = SfntOs2Length(version);
    // For example, version 6 with 108 bytes has 100 known bytes and a tail of 8.
    if (version > 5 && length > known) {
        (*os2)->tail = static_cast<uint8_t*>(SfntCalloc(length - known));
        if (!(*os2)->tail) {
            SfntFreeOs2(os2);
            return SFNT_ERR_MEMORY;
        }
        std::memcpy((*os2)->tail, bytes + known, length - known);
        (*os2)->tailLength = length - known;
    }
    return SFNT_OK;
}

SfntResult SfntIntExtOs2(const SfntOs2* os2, uint8_t** block, uint32_t* length)
{
    size_t count = os2 ? fieldCount(os2->version) : 0;
    uint64_t known = SfntFieldsLength(kSfntOs2Fields, count);
    // A tail is dropped once the version is 5 or lower.
    uint64_t tail = os2 && os2->version > 5 && os2->tail ? os2->tailLength : 0;
    if (known + tail > UINT32_MAX - 3)
        return SFNT_ERR_BAD_DATA;
    SfntResult r = SfntEncodeFixed(os2, kSfntOs2Fields, count, uint32_t(known + tail), block, length);
    if (r == SFNT_OK && tail)
        std::memcpy(*block + known, os2->tail, static_cast<size_t>(tail));
    return r;
}

void SfntFreeOs2(SfntOs2** os2)
{
    if (os2 && *os2) {
        // The tail pointer lives in the record, so it is freed first.
        std::free((*os2)->tail);
        std::free(*os2);
        *os2 = nullptr;
    }
}

SfntResult SfntExtIntPclt(const uint8_t* bytes, uint32_t length, SfntPclt** pclt)
{
    return SfntDecodeFixed(bytes, length, kSfntPcltFields, std::size(kSfntPcltFields), sizeof(SfntPclt),
                           reinterpret_cast<void**>(pclt));
}

SfntResult SfntIntExtPclt(const SfntPclt* pclt, uint8_t** block, uint32_t* length)
{
    // The last field is one byte at offset 53, giving 54; sizeof would be 56 because of alignment.
    return SfntEncodeFixed(pclt, kSfntPcltFields, std::size(kSfntPcltFields), 54, block, length);
}
