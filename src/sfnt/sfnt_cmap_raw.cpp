/*
 * Splits a 'cmap' table into one record per subtable: its header fields, and the rest as a body in
 * native words or file bytes. SfntCmapSplitWith reads the directory, works out how many bytes each
 * subtable may use and hands that range to splitSubtable, which settles the length and copies the
 * body through readBody. The helpers free nothing when they fail: what they attached stays in the
 * record, and SfntCmapSplitWith releases the whole with SfntCmapFreeRaw.
 */
#include "sfnt/sfnt_cmap_raw.h"

#include "sfnt/sfnt_cursor.h"

#include <cstdlib>
#include <cstring>
#include <vector>

// Bytes in front of the body. The 12 is made up of a 16-bit format, a skipped 16-bit field and
// 32-bit length and language. An unknown format counts just its format field, so its body starts
// at byte 2.
uint32_t SfntCmapSubtableHeaderSize(uint16_t format)
{
    switch (format) {
    case 0: case 2: case 4: case 6: case 14: return 6;
    case 8: case 10: case 12: return 12;
    default: return 2;
    }
}

// Header included: format 0 needs 6 + 256 glyph bytes = 262, format 12 needs 12 + 4 for the group
// count = 16. No value is below the header size, so testing against it also catches a header cut
// short.
uint32_t SfntCmapSubtableMinLength(uint16_t format)
{
    switch (format) {
    case 0: return 262;
    case 2: return 526;
    case 4: return 16;
    case 6: return 10;
    case 8: return 8208;
    case 10: return 20;
    case 12: return 16;
    case 14: return 10;
    default: return 2;
    }
}

void SfntCmapFreeRaw(SfntCmapRaw** raw)
{
    if (!raw || !*raw)
        return;
    SfntCmapRaw* r = *raw;
    // After a split that failed halfway, arrays not yet built are null, hence the pointer tests in
    // both loops. Inner arrays go before the arrays that hold them.
    for (uint32_t i = 0; r->records && i < r->numTables; ++i) {
        SfntCmapRawSubtable& e = r->records[i];
        for (uint32_t k = 0; e.selectors && k < e.selectorCount; ++k) {
            std::free(e.selectors[k].ranges);
            std::free(e.selectors[k].mappings);
        }
        std::free(e.selectors);
        std::free(e.body);
    }
    std::free(r->records);
    std::free(r);
    *raw = nullptr;
}

namespace {

bool has16BitHeader(uint16_t format) { return format == 0 || format == 2 || format == 4 || format == 6; }

// A zero-filled block of count elements charged to the budget; null when the
// budget is spent, the size does not fit one block or memory runs out.
template <class T>
T* allocCharged(SfntReadBudget& budget, uint64_t count)
{
    const uint64_t bytes = count * sizeof(T);
    // Sizes past 0x7FFFFFFF would not survive the cast to int32_t below; they are refused without
    // charging the budget.
    if (bytes > 0x7FFFFFFFu || !budget.take(bytes))
        return nullptr;
    return static_cast<T*>(zebmalloc(static_cast<int32_t>(bytes)));
}

// A default or non-default UVS table: a 32-bit count, then count entries of
// entrySize bytes, each read by read(cursor, entry). The count is kept only
// once the entries are allocated.
template <typename Entry, typename Read>
SfntResult readUvsTable(SfntCursor c, uint32_t entrySize, SfntReadBudget& budget, Entry** entries, uint32_t* count,
                        Read read)
{
    const uint32_t n = c.u32();
    // The product needs 64 bits: a count of 0x40000001 with 4-byte entries would wrap to 4 and
    // pass. Once this holds, the loop below cannot run off the table.
    if (!c.ok() || uint64_t(n) * entrySize > c.remaining())
        return SFNT_ERR_BAD_DATA;
    *entries = allocCharged<Entry>(budget, n);
    if (!*entries)
        return budget.spent() ? SFNT_ERR_BAD_DATA : SFNT_ERR_MEMORY;
    *count = n;
    for (uint32_t j = 0; j < n; ++j)
        read(c, (*entries)[j]);
    return SFNT_OK;
}

// The selector records of a format 14 subtable; offsets count from the
// subtable's start.
SfntResult readSelectors(SfntCursor sub, SfntReadBudget& budget, SfntCmapRawSubtable& e)
{
    // The count sits at byte 6, after format and length, and record k at 10 + 11k, so the third
    // one starts at 32.
    sub.seek(6);
    const uint32_t count = sub.u32();
    if (!sub.ok() || uint64_t(count) * 11 > sub.remaining())
        return SFNT_ERR_BAD_DATA;
    e.selectors = allocCharged<SfntCmapUvsRecord>(budget, count);
    if (!e.selectors)
        return budget.spent() ? SFNT_ERR_BAD_DATA : SFNT_ERR_MEMORY;
    // Set before the loop so that SfntCmapFreeRaw reaches the tables of the records already read
    // when a later one fails.
    e.selectorCount = count;
    for (uint32_t k = 0; k < count; ++k) {
        SfntCmapUvsRecord& r = e.selectors[k];
        r.varSelector = sub.u24();
        r.defaultUVSOffset = sub.u32();
        r.nonDefaultUVSOffset = sub.u32();
        if (!sub.ok())
            return SFNT_ERR_BAD_DATA;
        // A zero offset means the selector has no such table. sub.at makes a separate cursor, so
        // sub itself stays at the next field.
        if (r.defaultUVSOffset != 0) {
            if (SfntResult rc = readUvsTable(sub.at(r.defaultUVSOffset), 4, budget, &r.ranges,
                                             &r.numUnicodeValueRanges, [](SfntCursor& d, SfntCmapUvsRange& range) {
                                                 range.startUnicodeValue = d.u24();
                                                 range.additionalCount = d.u8();
                                             }))
                return rc;
        }
        if (r.nonDefaultUVSOffset != 0) {
            if (SfntResult rc = readUvsTable(sub.at(r.nonDefaultUVSOffset), 5, budget, &r.mappings,
                                             &r.numUVSMappings, [](SfntCursor& m, SfntCmapUvsMapping& mapping) {
                                                 mapping.unicodeValue = m.u24();
                                                 mapping.glyphID = m.u16();
                                             }))
                return rc;
        }
    }
    return SFNT_OK;
}

// Copies the body of `size` bytes at the cursor into its form.
SfntResult readBody(SfntCursor c, uint32_t size, SfntCmapRawSubtable& e)
{
    const uint8_t* src = c.peek(size);
    // At least one byte is asked for, so a subtable that ends with its header still gets a body
    // and null means the allocation failed.
    e.body = SfntCalloc(size ? size : 1);
    if (!e.body)
        return SFNT_ERR_MEMORY;
    if (!src)
        return SFNT_OK;
    e.bodySize = size;
    // Whole bodies are turned into native words in one loop the compiler
    // can widen (a call per word cost a tenth of a collection's round trip).
    if (e.format == 2 || e.format == 4 || e.format == 6) {
        auto* w = static_cast<uint16_t*>(e.body);
        // High byte first: 0x01 0x02 becomes 0x0102, whatever the host's byte order. The division
        // rounds down, so 7 bytes give three words.
        for (uint32_t k = 0; k < size / 2; ++k)
            w[k] = uint16_t(src[2 * k] << 8 | src[2 * k + 1]);
    } else if (e.format == 12) {
        auto* w = static_cast<uint32_t*>(e.body);
        for (uint32_t k = 0; k < size / 4; ++k)
            w[k] = uint32_t(src[4 * k]) << 24 | uint32_t(src[4 * k + 1]) << 16 | uint32_t(src[4 * k + 2]) << 8 |
                   src[4 * k + 3];
    } else {
        std::memcpy(e.body, src, size);
    }
    return SFNT_OK;
}

// One subtable whose bytes start at c (available bytes long).
SfntResult splitSubtable(SfntCursor c, uint32_t available, bool knownLength, SfntCmapSplitMode mode,
                         SfntReadBudget& budget, SfntCmapRawSubtable& e)
{
    const bool listing = mode == SfntCmapSplitMode::Listing;
    if (available < 2 || !c.ok())
        return SFNT_ERR_BAD_DATA;
    e.format = c.u16();
    const uint32_t header = SfntCmapSubtableHeaderSize(e.format);
    // Formats 8 and 10 count as unknown too, which matters to listings alone; the codec reads them
    // further down.
    const bool unknown = !has16BitHeader(e.format) && e.format != 12 && e.format != 14;
    if (listing && unknown) {
        // Listed as not supported: only the two 16-bit fields are shown.
        e.length16 = c.u16();
        e.language16 = c.u16();
        return c.ok() ? SFNT_OK : SFNT_ERR_BAD_DATA;
    }
    uint32_t total = 0;
    if (has16BitHeader(e.format)) {
        e.length16 = c.u16();
        e.language16 = c.u16();
        e.length = e.length16;
        e.language = e.language16;
        // A listing cuts a stated 65535 to, say, the 40000 bytes present, while e.length keeps the
        // stated number.
        total = listing && e.length16 > available ? available : e.length16;
        if (listing && !c.ok())
            return SFNT_ERR_BAD_DATA;
    } else if (e.format == 8 || e.format == 10 || e.format == 12) {
        c.u16();
        e.length = c.u32();
        e.language = c.u32();
        total = e.length;
        if (listing) {
            // Reading the count here does not take it out of the body: c.at below counts from the
            // subtable's start, so it is still the first word there.
            e.groupCount = c.u32();
            if (!c.ok())
                return SFNT_ERR_BAD_DATA;
        }
    } else if (e.format == 14) {
        e.length = c.u32();
        total = listing && e.length > available ? available : e.length;
        if (listing) {
            // c is bounded by available, not by the stated length. With a stated length of 4 and
            // enough bytes present, the records are kept and the body stays null.
            if (SfntResult r = readSelectors(c, budget, e))
                return r;
            // The listing shows the records whatever the stated length.
            if (total < SfntCmapSubtableMinLength(e.format))
                return SFNT_OK;
        }
    } else if (knownLength) {
        // With no length field to go by, the subtable takes its whole range; when the table length
        // is unknown too, nothing bounds it and the format is refused.
        e.length = available;
        total = available;
    } else {
        return SFNT_ERR_UNSUPPORTED;
    }
    const uint32_t smallest = SfntCmapSubtableMinLength(e.format);
    // A listing measures what it will copy, the codec the bytes present. In codec mode a format 4
    // subtable stating 10 bytes among 40 passes and gets a 4-byte body, so users of a body must go
    // by bodySize.
    if ((listing ? total : available) < smallest)
        return SFNT_ERR_BAD_DATA;
    // The second test also keeps total - header from wrapping around.
    if (total > available || total < header)
        return SFNT_ERR_BAD_DATA;
    return readBody(c.at(header, total - header), total - header, e);
}

} // namespace

SfntResult SfntCmapSplitWith(const uint8_t* bytes, uint32_t length, SfntCmapSplitMode mode, SfntCmapRaw** raw)
{
    if (!raw)
        return SFNT_ERR_BAD_DATA;
    *raw = nullptr;
    if (!bytes)
        return SFNT_ERR_BAD_DATA;
    const bool knownLength = length != SFNT_CMAP_UNKNOWN_LENGTH;
    // Selector records are the one part that can name the same bytes many
    // times over.
    SfntReadBudget budget(length, 16, 4096);
    SfntCursor table(bytes, length);
    auto* out = static_cast<SfntCmapRaw*>(SfntCalloc(sizeof(SfntCmapRaw)));
    if (!out)
        return SFNT_ERR_MEMORY;
    out->version = table.u16();
    const uint16_t numTables = table.u16();
    // One check covers the whole directory: 3 tables need 24 bytes after the 4-byte header.
    if (!table.ok() || !table.has(8 * uint64_t(numTables))) {
        SfntCmapFreeRaw(&out);
        return SFNT_ERR_BAD_DATA;
    }
    out->records = static_cast<SfntCmapRawSubtable*>(SfntCalloc(sizeof(SfntCmapRawSubtable) * (numTables ? numTables : 1)));
    if (!out->records) {
        SfntCmapFreeRaw(&out);
        return SFNT_ERR_MEMORY;
    }
    out->numTables = numTables;
    // Gathered before any subtable is split, because the codec's limit for one depends on all the
    // others, in whatever order they come.
    std::vector<uint32_t> offsets(numTables);
    for (uint32_t i = 0; i < numTables; ++i) {
        out->records[i].platformID = table.u16();
        out->records[i].encodingID = table.u16();
        offsets[i] = table.u32();
    }
    for (uint32_t i = 0; i < numTables; ++i) {
        const uint32_t offset = offsets[i];
        // Available: up to the table end, for the codec only up to the next
        // greater offset.
        uint32_t available = offset < length ? length - offset : 0;
        // Equal offsets do not limit each other, so records can share a subtable. With offsets 20,
        // 20 and 100 in 300 bytes, the first two get 80 bytes each and the last 200. An offset at
        // or past the end leaves 0, which splitSubtable refuses.
        if (mode == SfntCmapSplitMode::Codec)
            for (uint32_t other : offsets)
                if (other > offset && other < length && other - offset < available)
                    available = other - offset;
        SfntResult r = splitSubtable(table.at(offset, available), available, knownLength, mode, budget,
                                     out->records[i]);
        // One bad subtable fails the whole split.
        if (r != SFNT_OK) {
            SfntCmapFreeRaw(&out);
            return r;
        }
    }
    *raw = out;
    return SFNT_OK;
}

SfntResult SfntCmapSplit(const uint8_t* bytes, SfntCmapRaw** raw, uint32_t length)
{
    return SfntCmapSplitWith(bytes, length, SfntCmapSplitMode::Codec, raw);
}
