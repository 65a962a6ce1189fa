/*
 * Converts the glyph metric tables between table bytes and allocated structs, with a reader, a
 * writer and a free routine for each table. Readers pass their result through an out pointer that
 * is null after a failure; writers clear the block and length first and set them only on success.
 * The 'hmtx' and 'vmtx' bytes carry no counts, so the caller must supply the glyph and long metric
 * counts both ways, while 'VORG' stores its own. 'VORG' entries must be sorted with
 * SfntCompareVorgEntry before SfntVorgRemoveDuplicates runs.
 */
#include "sfnt/sfnt_metrics.h"

#include "sfnt/sfnt_cursor.h"

#include <cstdlib>
#include <iterator>

namespace {

// The field lists end with a two-byte field at offset 6 for the header and at 2 for an entry, so
// these come to 8 and 4 bytes.
constexpr uint32_t kVorgHeader = SfntFieldsEnd(kSfntVorgHeaderFields);
constexpr uint32_t kVorgEntry = SfntFieldsEnd(kSfntVorgEntryFields);

void clearOut(uint8_t** block, uint32_t* length)
{
    if (block)
        *block = nullptr;
    if (length)
        *length = 0;
}

// A zero length still asks for 4 bytes, so that a null result can only mean that the allocation
// failed. The writers report the unpadded length, not the size allocated here.
uint8_t* newBlock(uint64_t length)
{
    return static_cast<uint8_t*>(SfntCalloc(static_cast<size_t>(SfntPad4(length) ? SfntPad4(length) : 4)));
}

} // namespace

SfntResult SfntExtIntHmtx(const uint8_t* bytes, uint32_t length, uint16_t numGlyphs, uint16_t numberLongMetrics,
                          SfntHmtxMetric** metrics)
{
    if (!metrics)
        return SFNT_ERR_BAD_DATA;
    *metrics = nullptr;
    // With no long metric there would be no advance width for the glyphs to take over.
    if (numberLongMetrics == 0 || numberLongMetrics > numGlyphs)
        return SFNT_ERR_BAD_DATA;
    auto* out = static_cast<SfntHmtxMetric*>(SfntCalloc(sizeof(SfntHmtxMetric) * numGlyphs));
    if (!out)
        return SFNT_ERR_MEMORY;
    SfntCursor c(bytes, length);
    // Lives outside the loop so that the last long advance carries on. With 5 glyphs and 3 long
    // metrics, glyphs 3 and 4 read only a bearing and take the advance of glyph 2.
    uint16_t advance = 0;
    for (uint32_t i = 0; i < numGlyphs; ++i) {
        if (i < numberLongMetrics)
            advance = c.u16();
        out[i].advanceWidth = advance;
        out[i].lsb = c.s16();
    }
    // One check after the loop covers all the reads; until it passes, the caller's pointer stays
    // null.
    if (!c.ok()) {
        std::free(out);
        return SFNT_ERR_BAD_DATA;
    }
    *metrics = out;
    return SFNT_OK;
}

SfntResult SfntIntExtHmtx(const SfntHmtxMetric* metrics, uint16_t numGlyphs, uint16_t numberLongMetrics,
                          uint8_t** block, uint32_t* length)
{
    clearOut(block, length);
    if (!block || !length || numberLongMetrics > numGlyphs || (!metrics && numGlyphs))
        return SFNT_ERR_BAD_DATA;
    // Two bytes of advance for each long metric and two of bearing for each glyph: 5 glyphs with 3
    // long metrics give 6 + 10 = 16 bytes.
    uint64_t size = 2 * uint64_t(numberLongMetrics) + 2 * uint64_t(numGlyphs);
    uint8_t* out = newBlock(size);
    if (!out)
        return SFNT_ERR_MEMORY;
    uint8_t* p = out;
    for (uint32_t i = 0; i < numGlyphs; ++i) {
        // Advances past the long metrics are not written, so the caller must choose
        // numberLongMetrics such that the remaining glyphs share the last long advance.
        if (i < numberLongMetrics) {
            SfntPutUShort(metrics[i].advanceWidth, p);
            p += 2;
        }
        SfntPutUShort(uint16_t(metrics[i].lsb), p);
        p += 2;
    }
    *block = out;
    *length = uint32_t(size);
    return SFNT_OK;
}

void SfntFreeHmtx(SfntHmtxMetric** metrics)
{
    if (metrics) {
        std::free(*metrics);
        *metrics = nullptr;
    }
}

SfntResult SfntExtIntVmtx(const uint8_t* bytes, uint32_t length, SfntVmtx** vmtx, uint16_t numGlyphs,
                          uint16_t numberOfLongVerMetrics)
{
    if (!vmtx)
        return SFNT_ERR_BAD_DATA;
    *vmtx = nullptr;
    // Zero long metrics are accepted here, unlike in 'hmtx': the table then holds bearings alone
    // and both long arrays stay null.
    if (numberOfLongVerMetrics > numGlyphs)
        return SFNT_ERR_BAD_DATA;
    auto* out = static_cast<SfntVmtx*>(SfntCalloc(sizeof(SfntVmtx)));
    if (!out)
        return SFNT_ERR_MEMORY;
    *vmtx = out;
    uint32_t n = numberOfLongVerMetrics;
    uint32_t trailing = uint32_t(numGlyphs) - n;
    if (n) {
        out->advanceHeight = static_cast<uint16_t*>(SfntCalloc(2 * n));
        out->topSideBearing = static_cast<int16_t*>(SfntCalloc(2 * n));
    }
    if (trailing)
        out->trailingTopSideBearing = static_cast<int16_t*>(SfntCalloc(2 * trailing));
    // Null is an error only for an array whose count is not zero. SfntFreeVmtx can release the
    // half-built struct, since free accepts null members.
    if ((n && (!out->advanceHeight || !out->topSideBearing)) || (trailing && !out->trailingTopSideBearing)) {
        SfntFreeVmtx(vmtx);
        return SFNT_ERR_MEMORY;
    }
    SfntCursor c(bytes, length);
    for (uint32_t i = 0; i < n; ++i) {
        out->advanceHeight[i] = c.u16();
        out->topSideBearing[i] = c.s16();
    }
    for (uint32_t i = 0; i < trailing; ++i)
        out->trailingTopSideBearing[i] = c.s16();
    if (!c.ok()) {
        SfntFreeVmtx(vmtx);
        return SFNT_ERR_BAD_DATA;
    }
    return SFNT_OK;
}

SfntResult SfntIntExtVmtx(const SfntVmtx* vmtx, uint16_t numGlyphs, uint16_t numberOfLongVerMetrics,
                          uint8_t** block, uint32_t* length)
{
    clearOut(block, length);
    if (!vmtx || !block || !length || numberOfLongVerMetrics > numGlyphs)
        return SFNT_ERR_BAD_DATA;
    uint32_t n = numberOfLongVerMetrics;
    uint32_t trailing = uint32_t(numGlyphs) - n;
    if ((n && (!vmtx->advanceHeight || !vmtx->topSideBearing)) || (trailing && !vmtx->trailingTopSideBearing))
        return SFNT_ERR_BAD_DATA;
    // A long metric takes 4 bytes and a trailing bearing 2, so 10 glyphs with 4 long metrics give
    // 16 + 12 = 28 bytes.
    uint64_t size = 4 * uint64_t(n) + 2 * uint64_t(trailing);
    uint8_t* out = newBlock(size);
    if (!out)
        return SFNT_ERR_MEMORY;
    uint8_t* p = out;
    for (uint32_t i = 0; i < n; ++i, p += 4) {
        SfntPutUShort(vmtx->advanceHeight[i], p);
        SfntPutUShort(uint16_t(vmtx->topSideBearing[i]), p + 2);
    }
    for (uint32_t i = 0; i < trailing; ++i, p += 2)
        SfntPutUShort(uint16_t(vmtx->trailingTopSideBearing[i]), p);
    *block = out;
    *length = uint32_t(size);
    return SFNT_OK;
}

// Frees the three arrays before the struct that points to them, then clears the caller's pointer,
// so a second call does nothing.
void SfntFreeVmtx(SfntVmtx** vmtx)
{
    if (!vmtx || !*vmtx)
        return;
    std::free((*vmtx)->advanceHeight);
    std::free((*vmtx)->topSideBearing);
    std::free((*vmtx)->trailingTopSideBearing);
    std::free(*vmtx);
    *vmtx = nullptr;
}

SfntResult SfntExtIntVorg(const uint8_t* bytes, uint32_t length, SfntVorg** vorg)
{
    if (!vorg)
        return SFNT_ERR_BAD_DATA;
    auto* out = static_cast<SfntVorg*>(SfntCalloc(sizeof(SfntVorg)));
    *vorg = out;
    if (!out)
        return SFNT_ERR_MEMORY;
    if (!SfntReadFields(bytes, length, kSfntVorgHeaderFields, std::size(kSfntVorgHeaderFields), out)) {
        SfntFreeVorg(vorg);
        return SFNT_ERR_BAD_DATA;
    }
    const uint32_t count = out->numVertOriginYMetrics;
    // Three entries need 8 + 4 * 3 = 20 bytes. This check bounds the entry reads below, which is
    // why their results are not tested.
    if (uint64_t(length) < kVorgHeader + kVorgEntry * uint64_t(count)) {
        SfntFreeVorg(vorg);
        return SFNT_ERR_BAD_DATA;
    }
    if (count) {
        out->entries = static_cast<SfntVorgEntry*>(SfntCalloc(sizeof(SfntVorgEntry) * count));
        if (!out->entries) {
            SfntFreeVorg(vorg);
            return SFNT_ERR_MEMORY;
        }
        for (uint32_t i = 0; i < count; ++i)
            SfntReadFields(bytes + kVorgHeader + kVorgEntry * i, kVorgEntry, kSfntVorgEntryFields,
                           std::size(kSfntVorgEntryFields), &out->entries[i]);
    }
    return SFNT_OK;
}

SfntResult SfntIntExtVorg(const SfntVorg* vorg, uint8_t** block, uint32_t* length)
{
    clearOut(block, length);
    if (!vorg || !block || !length || (vorg->numVertOriginYMetrics && !vorg->entries))
        return SFNT_ERR_BAD_DATA;
    uint64_t size = kVorgHeader + kVorgEntry * uint64_t(vorg->numVertOriginYMetrics);
    uint8_t* out = newBlock(size);
    if (!out)
        return SFNT_ERR_MEMORY;
    // The count goes out as the struct holds it, so numVertOriginYMetrics must match the entries
    // array before this call.
    SfntWriteFields(vorg, kSfntVorgHeaderFields, std::size(kSfntVorgHeaderFields), out);
    for (uint32_t i = 0; i < vorg->numVertOriginYMetrics; ++i)
        SfntWriteFields(&vorg->entries[i], kSfntVorgEntryFields, std::size(kSfntVorgEntryFields),
                        out + kVorgHeader + kVorgEntry * i);
    *block = out;
    *length = uint32_t(size);
    return SFNT_OK;
}

void SfntFreeVorg(SfntVorg** vorg)
{
    if (!vorg || !*vorg)
        return;
    std::free((*vorg)->entries);
    std::free(*vorg);
    *vorg = nullptr;
}

// Has the signature qsort expects. Only the glyph index counts, and qsort does not keep the order
// of equal elements, so which duplicate ends up first is not fixed.
int SfntCompareVorgEntry(const void* a, const void* b)
{
    uint16_t x = static_cast<const SfntVorgEntry*>(a)->glyphIndex;
    uint16_t y = static_cast<const SfntVorgEntry*>(b)->glyphIndex;
    return x < y ? -1 : x > y ? 1 : 0;
}

SfntResult SfntVorgRemoveDuplicates(SfntVorg* vorg)
{
    if (!vorg || !vorg->entries || vorg->numVertOriginYMetrics == 0)
        return SFNT_OK;
    // Index of the last entry kept. Glyphs 3, 3, 5, 5, 9 become 3, 5, 9 with write ending at 2,
    // hence the count of write + 1. Only neighbours are compared, so equal glyphs that are not
    // adjacent would both stay. The array keeps its allocated size.
    uint32_t write = 0;
    for (uint32_t read = 1; read < vorg->numVertOriginYMetrics; ++read) {
        if (vorg->entries[read].glyphIndex == vorg->entries[write].glyphIndex)
            continue;
        vorg->entries[++write] = vorg->entries[read];
    }
    vorg->numVertOriginYMetrics = uint16_t(write + 1);
    return SFNT_OK;
}
