/*
 * Turns the bytes of an embedded bitmap location table into a tree of heap records.
 * ExtIntEblcTable reads the header and the size records, follows the offset in each size record to
 * its array of glyph ranges, and passes each range to readIndexSubTable, which reads the data its
 * index format calls for. The tree is attached to the caller's pointer before anything is read, so
 * a failed decode leaves a partial tree there for freeEblcTable to release.
 */
#include "dumper/dump_eblc_decode.h"

#include "sfnt/sfnt_base.h"
#include "sfnt/sfnt_cursor.h"

#include <cstdlib>

namespace {

// A count of 0 still asks for one element, so a null result means that memory ran out and not that
// the list was empty.
template <class T>
T* allocArray(uint64_t count)
{
    return static_cast<T*>(SfntCalloc(static_cast<size_t>(count ? count : 1) * sizeof(T)));
}

int16_t readIndexSubTable(const SfntCursor& array, const EblcIndexSubTableArray& entry, EblcIndexSubTable& sub)
{
    // The offset counts from the start of the size record's range array, not from the start of the
    // table.
    SfntCursor c = array.at(entry.additionalOffsetToIndexSubtable);
    sub.indexFormat = c.u16();
    sub.imageFormat = c.u16();
    sub.imageDataOffset = c.u32();
    if (!c.ok())
        return SFNT_ERR_BAD_DATA;
    // A reversed range must be refused before the subtraction below, which could otherwise wrap to
    // a huge slot count.
    if (entry.lastGlyphIndex < entry.firstGlyphIndex)
        return SFNT_ERR_BAD_DATA;
    // One slot for each glyph and one more for the end of the last image: glyphs 10 to 12 give 12
    // - 10 + 2 = 4 slots.
    uint64_t slots = uint64_t(entry.lastGlyphIndex) - entry.firstGlyphIndex + 2;
    switch (sub.indexFormat) {
    case 1:
        // The bytes must be present before memory is taken for them; 4 slots need 16 bytes here
        // and 8 in format 3.
        if (!c.has(4 * slots))
            return SFNT_ERR_BAD_DATA;
        sub.offsets32 = allocArray<uint32_t>(slots);
        if (!sub.offsets32)
            return SFNT_ERR_MEMORY;
        for (uint64_t k = 0; k < slots; ++k)
            sub.offsets32[k] = c.u32();
        break;
    case 3:
        if (!c.has(2 * slots))
            return SFNT_ERR_BAD_DATA;
        sub.offsets16 = allocArray<uint16_t>(slots);
        if (!sub.offsets16)
            return SFNT_ERR_MEMORY;
        for (uint64_t k = 0; k < slots; ++k)
            sub.offsets16[k] = c.u16();
        break;
    case 2:
        sub.format2 = allocArray<EblcIndexFormat2>(1);
        if (!sub.format2)
            return SFNT_ERR_MEMORY;
        sub.format2->imageSize = c.u32();
        c.bytes(&sub.format2->bigMetrics, 8);
        break;
    case 5: {
        sub.format5 = allocArray<EblcIndexFormat5>(1);
        if (!sub.format5)
            return SFNT_ERR_MEMORY;
        EblcIndexFormat5& f = *sub.format5;
        f.imageSize = c.u32();
        c.bytes(&f.bigMetrics, 8);
        f.numGlyphs = c.u32();
        // The glyph codes must fit the room the glyph range gives them.
        if (!c.ok() || f.numGlyphs > slots || !c.has(2 * uint64_t(f.numGlyphs)))
            return SFNT_ERR_BAD_DATA;
        f.glyphCodeArray = allocArray<uint16_t>(slots);
        if (!f.glyphCodeArray)
            return SFNT_ERR_MEMORY;
        for (uint32_t k = 0; k < f.numGlyphs; ++k)
            f.glyphCodeArray[k] = c.u16();
        break;
    }
    default:
        break;
    }
    return c.ok() ? int16_t(SFNT_OK) : int16_t(SFNT_ERR_BAD_DATA);
}

} // namespace

int16_t ExtIntEblcTable(const uint8_t* bytes, uint32_t length, EblcTable** table)
{
    if (!table)
        return SFNT_ERR_BAD_DATA;
    auto* out = allocArray<EblcTable>(1);
    *table = out;
    if (!out)
        return SFNT_ERR_MEMORY;
    SfntCursor t(bytes, length);
    out->version = t.u32();
    uint32_t numSizes = t.u32();
    // A size record takes 48 bytes: 16 for four words, 24 for two sets of line metrics, 4 for two
    // glyph indices and 4 single bytes. Testing the total keeps a false count from causing a huge
    // allocation.
    if (!t.ok() || !t.has(48 * uint64_t(numSizes)))
        return SFNT_ERR_BAD_DATA;
    out->sizes = allocArray<EblcBitmapSizeTable>(numSizes);
    if (!out->sizes)
        return SFNT_ERR_MEMORY;
    out->numSizes = numSizes;
    for (uint32_t i = 0; i < numSizes; ++i) {
        EblcBitmapSizeTable& s = out->sizes[i];
        s.indexSubTableArrayOffset = t.u32();
        s.indexTablesSize = t.u32();
        uint32_t count = t.u32();
        s.colorRef = t.u32();
        t.bytes(&s.hori, 12);
        t.bytes(&s.vert, 12);
        s.startGlyphIndex = t.u16();
        s.endGlyphIndex = t.u16();
        s.ppemX = t.u8();
        s.ppemY = t.u8();
        s.bitDepth = t.u8();
        s.flags = t.s8();
        SfntCursor array = t.at(s.indexSubTableArrayOffset);
        if (!t.ok() || !array.has(8 * uint64_t(count)))
            return SFNT_ERR_BAD_DATA;
        s.indexSubTableArray = allocArray<EblcIndexSubTableArray>(count);
        s.indexSubTables = allocArray<EblcIndexSubTable>(count);
        if (!s.indexSubTableArray || !s.indexSubTables)
            return SFNT_ERR_MEMORY;
        // Stored once both arrays exist, because freeEblcTable uses it as the loop bound over the
        // subtables.
        s.numberOfIndexSubTables = count;
        // A second cursor walks the entries, since array has to stay at the start as the base of
        // the subtable offsets.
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
            // glyphCodeArray is reached through format5, so format5 needs its own null test and
            // must be freed after it.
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
