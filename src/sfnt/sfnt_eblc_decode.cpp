/*
 * Decodes the bitmap location table into nested arrays: strikes, their glyph ranges, and one index
 * subtable for each range. A single budget travels with the cursors, so every allocation at any
 * depth draws on the same allowance. Counts are checked against the remaining bytes before arrays
 * are allocated for them, and are stored only once their arrays exist. An early return therefore
 * leaves a partial table that freeEblcTable can walk.
 */
#include "sfnt/sfnt_eblc_decode.h"

#include "sfnt/sfnt_base.h"
#include "sfnt/sfnt_cursor.h"

#include <cstdlib>
#include <iterator>

namespace {

// 12 bytes, one for each field.
constexpr uint32_t kLineMetrics = SfntFieldsEnd(kSfntSbitLineMetricsFields);

// One line metrics record at the cursor; a short one fails the cursor.
void readLineMetrics(SfntCursor& c, SbitLineMetrics& metrics)
{
    if (const uint8_t* at = c.peek(kLineMetrics)) {
        SfntReadFields(at, kLineMetrics, kSfntSbitLineMetricsFields, std::size(kSfntSbitLineMetricsFields), &metrics);
        c.skip(kLineMetrics);
    }
}

// A zero-filled array charged to the reading's budget; null when the budget
// is spent (see spent()) or memory runs out.
template <class T>
T* allocArray(const SfntCursor& c, uint64_t count)
{
    // A count of 0 still allocates one element, so null is left to mean failure and an empty array
    // is not mistaken for one.
    const uint64_t bytes = (count ? count : 1) * sizeof(T);
    if (!c.charge(bytes))
        return nullptr;
    return static_cast<T*>(SfntCalloc(static_cast<size_t>(bytes)));
}

// Picks the error for a failed allocArray: bad data when the table asked for more than its
// allowance, otherwise out of memory. It reads the budget's present state, so it belongs directly
// after the failed call.
int16_t noRoom(const SfntCursor& c)
{
    return c.budget() && c.budget()->spent() ? int16_t(SFNT_ERR_BAD_DATA) : int16_t(SFNT_ERR_MEMORY);
}

// The offsets of index formats 1 (32-bit) and 3 (16-bit).
template <class T>
int16_t readOffsets(SfntCursor& c, uint64_t slots, T*& offsets, T (SfntCursor::*read)())
{
    // Tested before allocating, so a wide glyph range in a short table is refused without claiming
    // memory.
    if (!c.has(sizeof(T) * slots))
        return SFNT_ERR_BAD_DATA;
    offsets = allocArray<T>(c, slots);
    if (!offsets)
        return noRoom(c);
    for (uint64_t k = 0; k < slots; ++k)
        offsets[k] = (c.*read)();
    return c.ok() ? int16_t(SFNT_OK) : int16_t(SFNT_ERR_BAD_DATA);
}

// Reads one index subtable into a zero-filled sub. Parts allocated before a failure stay attached
// to it and are released with the whole table.
int16_t readIndexSubTable(const SfntCursor& array, const EblcIndexSubTableArray& entry, EblcIndexSubTable& sub)
{
    // The offset counts from the start of the strike's subtable array, not from the start of the
    // table.
    SfntCursor c = array.at(entry.additionalOffsetToIndexSubtable);
    sub.indexFormat = c.u16();
    sub.imageFormat = c.u16();
    sub.imageDataOffset = c.u32();
    if (!c.ok())
        return SFNT_ERR_BAD_DATA;
    // Needed before the subtraction below, which would wrap for a reversed range.
    if (entry.lastGlyphIndex < entry.firstGlyphIndex)
        return SFNT_ERR_BAD_DATA;
    // One slot for each glyph and one for the end of the last image: glyphs 10 to 12 need 12 - 10
    // + 2 = 4.
    uint64_t slots = uint64_t(entry.lastGlyphIndex) - entry.firstGlyphIndex + 2;
    // Only the offset formats return directly; the others meet at the final cursor check.
    switch (sub.indexFormat) {
    case 1:
        return readOffsets(c, slots, sub.offsets32, &SfntCursor::u32);
    case 3:
        return readOffsets(c, slots, sub.offsets16, &SfntCursor::u16);
    case 2:
        sub.format2 = allocArray<EblcIndexFormat2>(c, 1);
        if (!sub.format2)
            return noRoom(c);
        sub.format2->imageSize = c.u32();
        c.bytes(&sub.format2->bigMetrics, 8);
        break;
    case 5: {
        sub.format5 = allocArray<EblcIndexFormat5>(c, 1);
        if (!sub.format5)
            return noRoom(c);
        EblcIndexFormat5& f = *sub.format5;
        f.imageSize = c.u32();
        c.bytes(&f.bigMetrics, 8);
        f.numGlyphs = c.u32();
        // The glyph codes must fit the room the glyph range gives them.
        if (!c.ok() || f.numGlyphs > slots || !c.has(2 * uint64_t(f.numGlyphs)))
            return SFNT_ERR_BAD_DATA;
        // Room for the codes the subtable holds; its glyph range can be far
        // wider than that.
        f.glyphCodeArray = allocArray<uint16_t>(c, f.numGlyphs);
        if (!f.glyphCodeArray)
            return noRoom(c);
        for (uint32_t k = 0; k < f.numGlyphs; ++k)
            f.glyphCodeArray[k] = c.u16();
        break;
    }
    // An index format not handled here is no error: its three header values are kept and all four
    // part pointers stay null.
    default:
        break;
    }
    return c.ok() ? int16_t(SFNT_OK) : int16_t(SFNT_ERR_BAD_DATA);
}

} // namespace

// Each strike is read together with its index subtables before the next one, and the first error
// ends the decoding.
int16_t ExtIntEblcTable(const uint8_t* bytes, uint32_t length, EblcTable** table)
{
    if (!table)
        return SFNT_ERR_BAD_DATA;
    // Index subtable arrays of several strikes can all name one large index
    // subtable: what the read form allocates is charged to an allowance of
    // bytes per table byte.
    SfntReadBudget budget(length, 16, 1 << 20);
    SfntCursor t(bytes, length, &budget);
    auto* out = allocArray<EblcTable>(t, 1);
    *table = out;
    // The allowance is at least a megabyte, more than this one record needs, so null here means
    // memory ran out.
    if (!out)
        return SFNT_ERR_MEMORY;
    out->version = t.u32();
    uint32_t numSizes = t.u32();
    // A strike record takes 48 bytes: four 32-bit values, two line metrics of 12, two 16-bit glyph
    // indexes and four single bytes.
    if (!t.ok() || !t.has(48 * uint64_t(numSizes)))
        return SFNT_ERR_BAD_DATA;
    out->sizes = allocArray<EblcBitmapSizeTable>(t, numSizes);
    if (!out->sizes)
        return noRoom(t);
    // The strikes are zero-filled, so those not reached when an error occurs hold null pointers
    // and can be freed like the rest.
    out->numSizes = numSizes;
    for (uint32_t i = 0; i < numSizes; ++i) {
        EblcBitmapSizeTable& s = out->sizes[i];
        s.indexSubTableArrayOffset = t.u32();
        s.indexTablesSize = t.u32();
        // Kept in a local until both arrays exist. If one allocation fails, the stored count is
        // still 0 and freeing does not step through subtables.
        uint32_t count = t.u32();
        s.colorRef = t.u32();
        readLineMetrics(t, s.hori);
        readLineMetrics(t, s.vert);
        s.startGlyphIndex = t.u16();
        s.endGlyphIndex = t.u16();
        s.ppemX = t.u8();
        s.ppemY = t.u8();
        s.bitDepth = t.u8();
        s.flags = t.s8();
        // A second cursor at the array's offset, so that t stays in place for the next strike
        // record.
        SfntCursor array = t.at(s.indexSubTableArrayOffset);
        // Each array entry takes 8 bytes: two 16-bit glyph indexes and a 32-bit offset.
        if (!t.ok() || !array.has(8 * uint64_t(count)))
            return SFNT_ERR_BAD_DATA;
        s.indexSubTableArray = allocArray<EblcIndexSubTableArray>(t, count);
        s.indexSubTables = allocArray<EblcIndexSubTable>(t, count);
        if (!s.indexSubTableArray || !s.indexSubTables)
            return noRoom(t);
        s.numberOfIndexSubTables = count;
        // The copy advances through the entries while array stays at the start, the base for the
        // subtable offsets.
        SfntCursor entries = array;
        for (uint32_t j = 0; j < count; ++j) {
            EblcIndexSubTableArray& e = s.indexSubTableArray[j];
            e.firstGlyphIndex = entries.u16();
            e.lastGlyphIndex = entries.u16();
            e.additionalOffsetToIndexSubtable = entries.u32();
            int16_t r = readIndexSubTable(array, e, s.indexSubTables[j]);
            if (r != SFNT_OK)
                return r;
        }
    }
    return SFNT_OK;
}

// Releases a complete or partial table from the inside out, since each count and pointer must be
// read before its owner is freed. Parts that were never allocated are null, which free ignores.
void freeEblcTable(EblcTable** table)
{
    if (!table || !*table)
        return;
    EblcTable* t = *table;
    for (uint32_t i = 0; t->sizes && i < t->numSizes; ++i) {
        EblcBitmapSizeTable& s = t->sizes[i];
        std::free(s.indexSubTableArray);
        for (uint32_t j = 0; s.indexSubTables && j < s.numberOfIndexSubTables; ++j) {
            EblcIndexSubTable& sub = s.indexSubTables[j];
            std::free(sub.offsets32);
            std::free(sub.offsets16);
            std::free(sub.format2);
            // The code array hangs on the format 5 part, so it has to go first.
            if (sub.format5)
                std::free(sub.format5->glyphCodeArray);
            std::free(sub.format5);
        }
        std::free(s.indexSubTables);
    }
    std::free(t->sizes);
    std::free(t);
    *table = nullptr;
}
