/*
 * Converts the 'cvt ' and 'gasp' tables between big-endian table bytes and allocated records. Each
 * reader stores its zero-filled record through the caller's pointer first and, on a later failure,
 * releases it through the matching free function, which also nulls that pointer. Each writer
 * clears its outputs before checking arguments, then hands the caller a new block and its length
 * only on success. The gasp side goes through field lists shared by both directions, while the cvt
 * side is a plain run of 16-bit values.
 */
#include "sfnt/sfnt_cvtgasp.h"

#include "sfnt/sfnt_cursor.h"

#include <cstdlib>
#include <iterator>

namespace {

// Both sizes come out as 4, since each field list ends with a 16-bit field at offset 2.
constexpr uint32_t kGaspHeader = SfntFieldsEnd(kSfntGaspHeaderFields);
constexpr uint32_t kGaspRange = SfntFieldsEnd(kSfntGaspRangeFields);

} // namespace

SfntResult SfntExtIntCvt(const uint8_t* bytes, SfntCvt** cvt, uint32_t length)
{
    if (!cvt)
        return SFNT_ERR_BAD_DATA;
    auto* out = static_cast<SfntCvt*>(SfntCalloc(sizeof(SfntCvt)));
    *cvt = out;
    if (!out)
        return SFNT_ERR_MEMORY;
    SfntCursor c(bytes, length);
    uint32_t count = length / 2;
    if (count) {
        out->values = static_cast<int16_t*>(SfntCalloc(sizeof(int16_t) * count));
        if (!out->values) {
            SfntFreeCvt(cvt);
            return SFNT_ERR_MEMORY;
        }
    }
    // Set only once the array exists, so a record never claims values it has no room for.
    out->count = count;
    for (uint32_t i = 0; i < count; ++i)
        out->values[i] = c.s16();
    // A table of 0 or 1 bytes has no values to read, so the cursor state is ignored and the result
    // is an empty record.
    if (!c.ok() && count) {
        SfntFreeCvt(cvt);
        return SFNT_ERR_BAD_DATA;
    }
    return SFNT_OK;
}

SfntResult SfntIntExtCvt(const SfntCvt* cvt, uint8_t** block, uint32_t* length)
{
    if (block)
        *block = nullptr;
    if (length)
        *length = 0;
    if (!cvt || !block || !length || (cvt->count && !cvt->values))
        return SFNT_ERR_BAD_DATA;
    // Computed in 64 bits because a count of 0x80000000 would double to 0 in 32. The limit below
    // leaves room for the padding.
    uint64_t size = 2 * uint64_t(cvt->count);
    if (size > UINT32_MAX - 4)
        return SFNT_ERR_BAD_DATA;
    // The block is padded but the reported length is not: 3 values give a block of 8 bytes and a
    // length of 6. An empty table still gets 4 bytes, so the caller receives a real block.
    auto* out = static_cast<uint8_t*>(SfntCalloc(static_cast<size_t>(size ? SfntPad4(size) : 4)));
    if (!out)
        return SFNT_ERR_MEMORY;
    for (uint32_t i = 0; i < cvt->count; ++i)
        SfntPutUShort(uint16_t(cvt->values[i]), out + 2 * uint64_t(i));
    *block = out;
    *length = uint32_t(size);
    return SFNT_OK;
}

void SfntFreeCvt(SfntCvt** cvt)
{
    if (!cvt || !*cvt)
        return;
    std::free((*cvt)->values);
    std::free(*cvt);
    *cvt = nullptr;
}

SfntResult SfntExtIntGasp(const uint8_t* bytes, uint32_t length, SfntGasp** gasp)
{
    if (!gasp)
        return SFNT_ERR_BAD_DATA;
    auto* out = static_cast<SfntGasp*>(SfntCalloc(sizeof(SfntGasp)));
    *gasp = out;
    if (!out)
        return SFNT_ERR_MEMORY;
    // The header is read into a temporary so that out->numRanges stays 0 until the ranges are
    // allocated.
    SfntGasp header{};
    // The length must cover every announced range before anything is allocated: 2 ranges need 4 +
    // 2 * 4 = 12 bytes. The loop below relies on this and does not check its reads.
    if (!SfntReadFields(bytes, length, kSfntGaspHeaderFields, std::size(kSfntGaspHeaderFields), &header)
        || uint64_t(length) < kGaspHeader + kGaspRange * uint64_t(header.numRanges)) {
        SfntFreeGasp(gasp);
        return SFNT_ERR_BAD_DATA;
    }
    out->version = header.version;
    const uint16_t count = header.numRanges;
    if (count) {
        out->ranges = static_cast<SfntGaspRange*>(SfntCalloc(sizeof(SfntGaspRange) * count));
        if (!out->ranges) {
            SfntFreeGasp(gasp);
            return SFNT_ERR_MEMORY;
        }
    }
    out->numRanges = count;
    for (uint32_t i = 0; i < count; ++i)
        SfntReadFields(bytes + kGaspHeader + kGaspRange * i, kGaspRange, kSfntGaspRangeFields,
                       std::size(kSfntGaspRangeFields), &out->ranges[i]);
    return SFNT_OK;
}

SfntResult SfntIntExtGasp(const SfntGasp* gasp, uint8_t** block, uint32_t* length)
{
    if (block)
        *block = nullptr;
    if (length)
        *length = 0;
    if (!gasp || !block || !length || (gasp->numRanges && !gasp->ranges))
        return SFNT_ERR_BAD_DATA;
    // At most 4 + 4 * 65535 = 262144, so 32 bits suffice, and the size is a multiple of 4 without
    // padding.
    uint32_t size = kGaspHeader + kGaspRange * uint32_t(gasp->numRanges);
    auto* out = static_cast<uint8_t*>(SfntCalloc(size));
    if (!out)
        return SFNT_ERR_MEMORY;
    SfntWriteFields(gasp, kSfntGaspHeaderFields, std::size(kSfntGaspHeaderFields), out);
    for (uint32_t i = 0; i < gasp->numRanges; ++i)
        SfntWriteFields(&gasp->ranges[i], kSfntGaspRangeFields, std::size(kSfntGaspRangeFields),
                        out + kGaspHeader + kGaspRange * i);
    *block = out;
    *length = size;
    return SFNT_OK;
}

void SfntFreeGasp(SfntGasp** gasp)
{
    if (!gasp || !*gasp)
        return;
    std::free((*gasp)->ranges);
    std::free(*gasp);
    *gasp = nullptr;
}

// Comparison in the form qsort expects, ascending by the upper ppem limit; ranges with the same
// limit compare equal.
int SfntCompareGaspRange(const void* a, const void* b)
{
    uint16_t x = static_cast<const SfntGaspRange*>(a)->rangeMaxPPEM;
    uint16_t y = static_cast<const SfntGaspRange*>(b)->rangeMaxPPEM;
    return x < y ? -1 : x > y ? 1 : 0;
}
