#include "dumper/dump_cmap.h"

#include "sfnt/sfnt_cursor.h"

#include <cstdlib>

// ---------------------------------------------------------------- release

void SfntCmapFreeRaw(SfntCmapRaw** cmap)
{
    if (!cmap || !*cmap)
        return;
    SfntCmapRaw* raw = *cmap;
    for (uint32_t i = 0; raw->entries && i < raw->numTables; ++i) {
        SfntCmapRawEntry& e = raw->entries[i];
        for (uint32_t k = 0; e.selectorRecords && k < e.numSelectorRecords; ++k) {
            std::free(e.selectorRecords[k].ranges);
            std::free(e.selectorRecords[k].mappings);
        }
        std::free(e.selectorRecords);
        std::free(e.body);
    }
    std::free(raw->entries);
    std::free(raw);
    *cmap = nullptr;
}

// ---------------------------------------------------------------- decoder

namespace {

// Bytes of a block of n elements of the given size, refused when it cannot
// be allocated in one piece.
void* allocArray(uint64_t count, uint64_t size)
{
    const uint64_t bytes = count * size;
    if (count != 0 && bytes / count != size)
        return nullptr;
    if (bytes > 0x7FFFFFFFu)
        return nullptr;
    return zebmalloc(static_cast<int32_t>(bytes));
}

// A default or non-default UVS table: a 32-bit count, then count entries of
// entrySize bytes, each read by read(cursor, entry). The count is kept only
// once the entries are allocated.
template <typename Entry, typename Read>
DumpResult decodeUvsTable(SfntCursor c, uint32_t entrySize, Entry** entries, uint32_t* count, Read read)
{
    const uint32_t n = c.u32();
    if (!c.ok() || uint64_t(n) * entrySize > c.remaining())
        return DUMP_ERR_BAD_DATA;
    *entries = static_cast<Entry*>(allocArray(n, sizeof(Entry)));
    if (!*entries)
        return DUMP_ERR_MEMORY;
    *count = n;
    for (uint32_t j = 0; j < n; ++j)
        read(c, (*entries)[j]);
    return DUMP_OK;
}

DumpResult decodeFormat14(SfntCursor sub, SfntCmapRawEntry& e)
{
    sub.seek(2);
    e.length32 = sub.u32();
    e.numSelectorRecords = sub.u32();
    if (!sub.ok())
        return DUMP_ERR_BAD_DATA;
    // Each selector record takes 11 bytes: a count beyond the data is refused
    // before anything is allocated for it.
    if (uint64_t(e.numSelectorRecords) * 11 > sub.remaining()) {
        e.numSelectorRecords = 0;
        return DUMP_ERR_BAD_DATA;
    }
    e.selectorRecords = static_cast<SfntCmapUvsRecord*>(allocArray(e.numSelectorRecords, sizeof(SfntCmapUvsRecord)));
    if (!e.selectorRecords) {
        e.numSelectorRecords = 0;
        return DUMP_ERR_MEMORY;
    }
    for (uint32_t k = 0; k < e.numSelectorRecords; ++k) {
        SfntCmapUvsRecord& r = e.selectorRecords[k];
        r.varSelector = sub.u24();
        r.defaultUVSOffset = sub.u32();
        r.nonDefaultUVSOffset = sub.u32();
        if (!sub.ok())
            return DUMP_ERR_BAD_DATA;
        if (r.defaultUVSOffset != 0) {
            if (DumpResult rc = decodeUvsTable(sub.at(r.defaultUVSOffset), 4, &r.ranges, &r.numUnicodeValueRanges,
                                               [](SfntCursor& d, SfntCmapUvsRange& range) {
                                                   range.startUnicodeValue = d.u24();
                                                   range.additionalCount = d.u8();
                                               }))
                return rc;
        }
        if (r.nonDefaultUVSOffset != 0) {
            if (DumpResult rc = decodeUvsTable(sub.at(r.nonDefaultUVSOffset), 5, &r.mappings, &r.numUVSMappings,
                                               [](SfntCursor& m, SfntCmapUvsMapping& mapping) {
                                                   mapping.unicodeValue = m.u24();
                                                   mapping.glyphID = m.u16();
                                               }))
                return rc;
        }
    }
    return DUMP_OK;
}

DumpResult decodeFormat12(SfntCursor sub, SfntCmapRawEntry& e)
{
    sub.seek(4);
    e.length32 = sub.u32();
    e.language32 = sub.u32();
    e.numGroups = sub.u32();
    if (!sub.ok() || e.length32 < 16 || e.length32 > sub.size())
        return DUMP_ERR_BAD_DATA;
    const uint32_t words = (e.length32 - 16) / 4;
    if (uint64_t(e.numGroups) * 3 > words)
        return DUMP_ERR_BAD_DATA;
    uint32_t* body = static_cast<uint32_t*>(allocArray(words, 4));
    if (!body)
        return DUMP_ERR_MEMORY;
    e.body = body;
    e.bodySize = words * 4;
    for (uint32_t i = 0; i < words; ++i)
        body[i] = sub.u32();
    return sub.ok() ? DUMP_OK : DUMP_ERR_BAD_DATA;
}

// Words of a 16-bit body that a lookup needs: refuses tables whose counts
// point past their own length.
bool words16Fit(const SfntCmapRawEntry& e)
{
    const uint16_t* w = static_cast<const uint16_t*>(e.body);
    const uint32_t n = e.bodySize / 2;
    switch (e.format) {
    case 2: {
        if (n < 256)
            return false;
        uint32_t maxKey = 0;
        for (int k = 0; k < 256; ++k)
            maxKey = w[k] > maxKey ? w[k] : maxKey;
        return 256 + (uint64_t(maxKey / 8) + 1) * 4 <= n;
    }
    case 4: {
        if (n < 4)
            return false;
        const uint32_t segCount = w[0] / 2;
        return 5 + uint64_t(segCount) * 4 <= n;
    }
    case 6:
        return n >= 2 && 2 + uint64_t(w[1]) <= n;
    default:
        return true;
    }
}

DumpResult decodeFormat16(SfntCursor sub, SfntCmapRawEntry& e)
{
    sub.seek(2);
    e.length = sub.u16();
    e.language = sub.u16();
    if (!sub.ok())
        return DUMP_ERR_BAD_DATA;
    const bool known = e.format == 0 || e.format == 2 || e.format == 4 || e.format == 6;
    if (!known)
        return DUMP_OK;  // listed as not supported; its bytes are not needed
    // A stated length past the end of the table is cut to the bytes there
    // (some fonts overstate it); the counts inside must still fit.
    const uint32_t length = e.length <= sub.size() ? e.length : static_cast<uint32_t>(sub.size());
    if (length < 6)
        return DUMP_ERR_BAD_DATA;
    if (e.format == 0 && length < 6 + 256)
        return DUMP_ERR_BAD_DATA;
    const uint32_t size = e.format == 0 ? 256u : uint32_t(length - 6) & ~1u;
    uint8_t* body = static_cast<uint8_t*>(zebmalloc(static_cast<int32_t>(size)));
    if (!body)
        return DUMP_ERR_MEMORY;
    e.body = body;
    e.bodySize = size;
    if (e.format == 0) {
        sub.bytes(body, 256);
    } else {
        uint16_t* w = reinterpret_cast<uint16_t*>(body);
        for (uint32_t i = 0; i < size / 2; ++i)
            w[i] = sub.u16();
    }
    if (!sub.ok() || !words16Fit(e))
        return DUMP_ERR_BAD_DATA;
    return DUMP_OK;
}

} // namespace

DumpResult ExtIntCmapTable(const uint8_t* bytes, uint32_t length, SfntCmapRaw** cmap)
{
    *cmap = static_cast<SfntCmapRaw*>(SfntCalloc(sizeof(SfntCmapRaw)));
    if (!*cmap)
        return DUMP_ERR_MEMORY;
    SfntCmapRaw* raw = *cmap;
    SfntCursor c(bytes, length);
    raw->version = c.u16();
    const uint16_t numTables = c.u16();
    if (!c.ok() || uint64_t(numTables) * 8 > c.remaining())
        return DUMP_ERR_BAD_DATA;
    raw->entries = static_cast<SfntCmapRawEntry*>(allocArray(numTables, sizeof(SfntCmapRawEntry)));
    if (!raw->entries)
        return DUMP_ERR_MEMORY;
    raw->numTables = numTables;
    uint32_t* offsets = static_cast<uint32_t*>(allocArray(numTables, 4));
    if (!offsets)
        return DUMP_ERR_MEMORY;
    for (uint16_t i = 0; i < numTables; ++i) {
        raw->entries[i].platformID = c.u16();
        raw->entries[i].encodingID = c.u16();
        offsets[i] = c.u32();
    }
    DumpResult result = DUMP_OK;
    for (uint16_t i = 0; i < numTables && result == DUMP_OK; ++i) {
        SfntCmapRawEntry& e = raw->entries[i];
        SfntCursor sub = c.at(offsets[i]);
        e.format = sub.u16();
        if (!sub.ok()) {
            result = DUMP_ERR_BAD_DATA;
            break;
        }
        if (e.format == 14)
            result = decodeFormat14(sub, e);
        else if (e.format == 12)
            result = decodeFormat12(sub, e);
        else
            result = decodeFormat16(sub, e);
    }
    std::free(offsets);
    return result;
}

// ---------------------------------------------------------------- lookups

namespace {

const SfntCmapRawEntry* firstOfFormat(const SfntCmapRaw* cmap, uint16_t format)
{
    if (!cmap || !cmap->entries)
        return nullptr;
    for (uint16_t i = 0; i < cmap->numTables; ++i) {
        if (cmap->entries[i].format == format && cmap->entries[i].body)
            return &cmap->entries[i];
    }
    return nullptr;
}

// 16-bit body words with their count.
struct Words {
    const uint16_t* w = nullptr;
    uint32_t n = 0;
    uint16_t at(uint64_t i) const { return i < n ? w[i] : 0; }
    bool has(uint64_t i) const { return i < n; }
};

Words wordsOf(const SfntCmapRawEntry* e)
{
    Words words;
    if (e) {
        words.w = static_cast<const uint16_t*>(e->body);
        words.n = e->bodySize / 2;
    }
    return words;
}

} // namespace

uint16_t cmapGlyphToCode0(const SfntCmapRaw* cmap, uint16_t glyph)
{
    const SfntCmapRawEntry* e = firstOfFormat(cmap, 0);
    if (!e)
        return 0;
    const uint8_t* ids = static_cast<const uint8_t*>(e->body);
    for (uint16_t c = 0; c < 256; ++c) {
        if (ids[c] == glyph)
            return c;
    }
    return 0;
}

uint16_t cmapCodeToGlyph0(const SfntCmapRaw* cmap, uint16_t code)
{
    const SfntCmapRawEntry* e = firstOfFormat(cmap, 0);
    if (!e || code == 0 || code > 255)
        return 0;
    return static_cast<const uint8_t*>(e->body)[code];
}

uint16_t cmapGlyphToCode2(const SfntCmapRaw* cmap, uint16_t glyph)
{
    const Words b = wordsOf(firstOfFormat(cmap, 2));
    if (b.n < 256)
        return 0;
    uint32_t max = 0;
    for (int k = 0; k < 256; ++k)
        max = (b.w[k] >> 3) > max ? (b.w[k] >> 3) : max;
    for (uint32_t s = 0; s <= max; ++s) {
        const uint64_t header = 256 + 4 * uint64_t(s);
        if (!b.has(header + 3))
            break;
        const uint16_t firstCode = b.at(header);
        const uint16_t entryCount = b.at(header + 1);
        const int16_t idDelta = static_cast<int16_t>(b.at(header + 2));
        const uint64_t sub = header + 3 + b.at(header + 3) / 2;
        uint16_t code = 0;
        for (uint32_t j = 0; j < entryCount && b.has(sub + j); ++j) {
            if (int32_t(b.at(sub + j)) + idDelta == int32_t(glyph)) {
                uint32_t k = 0;
                while (k < 256 && (b.w[k] >> 3) != s)
                    ++k;
                if (k == 256)
                    k = 0;
                code = static_cast<uint16_t>(256 * k + firstCode + j);
                break;
            }
        }
        if (code != 0)
            return code;
    }
    return 0;
}

uint16_t cmapCodeToGlyph2(const SfntCmapRaw* cmap, uint16_t code)
{
    const Words b = wordsOf(firstOfFormat(cmap, 2));
    if (b.n < 256)
        return 0;
    const uint16_t hi = code >> 8;
    const uint16_t lo = code & 0xFF;
    const uint64_t header = 256 + b.w[hi] / 2;
    if (!b.has(header + 3))
        return 0;
    const uint16_t firstCode = b.at(header);
    const uint16_t entryCount = b.at(header + 1);
    const int16_t idDelta = static_cast<int16_t>(b.at(header + 2));
    if (lo < firstCode || uint32_t(lo) >= uint32_t(firstCode) + entryCount)
        return 0;
    const uint64_t index = header + 3 + b.at(header + 3) / 2 + (lo - firstCode);
    if (!b.has(index))
        return 0;
    return static_cast<uint16_t>(b.at(index) + idDelta);
}

uint16_t cmapGlyphToCode4(const SfntCmapRaw* cmap, uint16_t glyph)
{
    const Words b = wordsOf(firstOfFormat(cmap, 4));
    if (b.n < 4)
        return 0;
    const uint32_t segCount = b.w[0] / 2;
    const uint64_t endAt = 4, startAt = 5 + uint64_t(segCount), deltaAt = 5 + 2 * uint64_t(segCount),
                   rangeAt = 5 + 3 * uint64_t(segCount), arrayAt = 5 + 4 * uint64_t(segCount);
    if (arrayAt > b.n)
        return 0;

    for (uint32_t j = 0; j < segCount; ++j) {
        const uint16_t delta = b.at(deltaAt + j);
        if (delta == 0)
            continue;
        const uint16_t c = static_cast<uint16_t>(glyph - delta);
        if (b.at(startAt + j) <= c && c <= b.at(endAt + j)) {
            if (c != 0)
                return c;
            break;
        }
    }

    int32_t n = -1;
    for (uint64_t i = arrayAt; i < b.n; ++i) {
        if (b.w[i] == glyph) {
            n = static_cast<int32_t>(i - arrayAt);
            break;
        }
    }
    if (n < 0)
        return 0;
    for (uint32_t j = 0; j < segCount; ++j) {
        const uint16_t range = b.at(rangeAt + j);
        if (range == 0)
            continue;
        const int16_t f = static_cast<int16_t>(range / 2 + j - segCount);
        const int16_t last = static_cast<int16_t>(f + b.at(endAt + j) - b.at(startAt + j));
        if (f <= n && n <= last)
            return static_cast<uint16_t>(b.at(startAt + j) + n - f);
    }
    return 0;
}

uint16_t cmapCodeToGlyph4(const SfntCmapRaw* cmap, uint16_t code)
{
    const Words b = wordsOf(firstOfFormat(cmap, 4));
    if (b.n < 4)
        return 0;
    const uint32_t segCount = b.w[0] / 2;
    const uint64_t endAt = 4, startAt = 5 + uint64_t(segCount), deltaAt = 5 + 2 * uint64_t(segCount),
                   rangeAt = 5 + 3 * uint64_t(segCount);
    if (5 + 4 * uint64_t(segCount) > b.n)
        return 0;
    for (uint32_t j = 0; j < segCount; ++j) {
        const uint16_t start = b.at(startAt + j);
        if (start <= code && code <= b.at(endAt + j)) {
            const uint16_t range = b.at(rangeAt + j);
            if (range == 0)
                return static_cast<uint16_t>(code + b.at(deltaAt + j));
            return b.at(rangeAt + j + range / 2 + (code - start));
        }
    }
    return 0;
}

uint32_t cmapGlyphToCode(const SfntCmapRaw* cmap, uint16_t glyph)
{
    const SfntCmapRawEntry* e = firstOfFormat(cmap, 12);
    if (!e)
        return cmapGlyphToCode4(cmap, glyph);
    const uint32_t* g = static_cast<const uint32_t*>(e->body);
    const uint64_t groups = e->bodySize / 12 < e->numGroups ? e->bodySize / 12 : e->numGroups;
    for (uint64_t i = 0; i < groups; ++i) {
        const uint32_t startCode = g[3 * i], endCode = g[3 * i + 1], startGlyph = g[3 * i + 2];
        if (startGlyph <= glyph && glyph <= startGlyph + endCode - startCode)
            return glyph + startCode - startGlyph;
    }
    return 0;
}

uint16_t cmapCodeToGlyph(const SfntCmapRaw* cmap, uint32_t code)
{
    const SfntCmapRawEntry* e = firstOfFormat(cmap, 12);
    if (!e)
        return code > 0xFFFF ? 0 : cmapCodeToGlyph4(cmap, static_cast<uint16_t>(code));
    const uint32_t* g = static_cast<const uint32_t*>(e->body);
    const uint64_t groups = e->bodySize / 12 < e->numGroups ? e->bodySize / 12 : e->numGroups;
    for (uint64_t i = 0; i < groups; ++i) {
        const uint32_t startCode = g[3 * i], endCode = g[3 * i + 1], startGlyph = g[3 * i + 2];
        if (startCode <= code && code <= endCode)
            return static_cast<uint16_t>(startGlyph + code - startCode);
    }
    return 0;
}

int cmapDefaultSelectors(const SfntCmapRaw* cmap, uint32_t code, uint32_t* selectors, int capacity,
                         int* count)
{
    *count = 0;
    for (uint16_t i = 0; cmap && cmap->entries && i < cmap->numTables; ++i) {
        const SfntCmapRawEntry& e = cmap->entries[i];
        if (e.format != 14 || !e.selectorRecords)
            continue;
        for (uint32_t k = 0; k < e.numSelectorRecords; ++k) {
            const SfntCmapUvsRecord& r = e.selectorRecords[k];
            if (r.defaultUVSOffset == 0 || !r.ranges)
                continue;
            for (uint32_t j = 0; j < r.numUnicodeValueRanges; ++j) {
                const SfntCmapUvsRange& range = r.ranges[j];
                if (range.startUnicodeValue <= code && code <= range.startUnicodeValue + range.additionalCount) {
                    if (*count >= capacity)
                        return 1;
                    selectors[(*count)++] = r.varSelector;
                }
            }
        }
    }
    return 0;
}

int cmapNonDefaultSelectors(const SfntCmapRaw* cmap, uint32_t code, uint32_t* selectors,
                            uint32_t* glyphs, int capacity, int* count)
{
    *count = 0;
    for (uint16_t i = 0; cmap && cmap->entries && i < cmap->numTables; ++i) {
        const SfntCmapRawEntry& e = cmap->entries[i];
        if (e.format != 14 || !e.selectorRecords)
            continue;
        for (uint32_t k = 0; k < e.numSelectorRecords; ++k) {
            const SfntCmapUvsRecord& r = e.selectorRecords[k];
            if (r.nonDefaultUVSOffset == 0 || !r.mappings)
                continue;
            for (uint32_t j = 0; j < r.numUVSMappings; ++j) {
                if (r.mappings[j].unicodeValue == code) {
                    if (*count >= capacity)
                        return 1;
                    selectors[*count] = r.varSelector;
                    glyphs[*count] = r.mappings[j].glyphID;
                    ++*count;
                }
            }
        }
    }
    return 0;
}

// ---------------------------------------------------------------- listing

namespace {

// Rows of ten values: the label "   %3d:" opens each row, values follow as
// " %6d"; after the tenth the line ends and the next label follows at once.
// The caller ends the last row.
template <typename Value>
void valueRows(DumpFile& out, uint64_t count, int firstLabel, Value value)
{
    out.piecef("   %3d:", firstLabel);
    for (uint64_t i = 0; i < count; ++i) {
        out.piecef(" %6d", value(i));
        if (i % 10 == 9) {
            out.endLine();
            out.piecef("   %3d:", static_cast<int>(firstLabel + i + 1));
        }
    }
}

void listFormat0(DumpFile& out, const SfntCmapRawEntry& e)
{
    out.line("   GlyphIndexArray:");
    out.line("   ----------------");
    out.blank();
    const uint8_t* ids = static_cast<const uint8_t*>(e.body);
    valueRows(out, 256, 0, [&](uint64_t i) { return int(ids[i]); });
}

void listFormat2(DumpFile& out, const SfntCmapRawEntry& e)
{
    const uint16_t* w = static_cast<const uint16_t*>(e.body);
    const uint32_t n = e.bodySize / 2;
    out.line("   subHeaderKeys:");
    out.line("   --------------");
    out.blank();
    valueRows(out, 256, 0, [&](uint64_t i) { return int(w[i]); });
    out.endLine();
    out.blank();
    out.line("   subHeaders:");
    out.line("   -----------");
    out.blank();
    uint32_t maxKey = 0;
    for (int k = 0; k < 256; ++k)
        maxKey = w[k] > maxKey ? w[k] : maxKey;
    const uint32_t headers = maxKey / 8 + 1;  // the decoder checked they fit
    for (uint32_t s = 0; s < headers; ++s) {
        const uint16_t* h = w + 256 + 4 * s;
        out.linef("   %3d. first: %5d, count: %5d, idDelta: %5d, i dRangeOffset: %5d", static_cast<int>(s),
                  int(h[0]), int(h[1]), int(static_cast<int16_t>(h[2])), int(h[3]));
    }
    out.blank();
    out.line("   GlyphIndexArray:");
    out.line("   ----------------");
    out.blank();
    const uint32_t from = 256 + 4 * headers;
    valueRows(out, n - from, 0, [&](uint64_t i) { return int(w[from + i]); });
}

void listFormat4(DumpFile& out, const SfntCmapRawEntry& e)
{
    const uint16_t* w = static_cast<const uint16_t*>(e.body);
    const uint32_t n = e.bodySize / 2;
    const uint16_t segCount = w[0] / 2;
    out.linef("   SegCountX2:      %6d", int(w[0]));
    out.linef("   SearchRange:     %6d", int(w[1]));
    out.linef("   EntrySelector:   %6d", int(w[2]));
    out.linef("   RangeShift:      %6d", int(w[3]));
    out.blank();
    const uint16_t* endCode = w + 4;
    const uint16_t* startCode = w + 5 + segCount;
    const uint16_t* idDelta = w + 5 + 2 * segCount;
    const uint16_t* idRange = w + 5 + 3 * segCount;
    const uint32_t arrayAt = 5 + 4 * uint32_t(segCount);

    out.line("   EndCount [dec]:");
    out.line("   --------------- ");
    out.blank();
    valueRows(out, segCount, 0, [&](uint64_t i) { return int(endCode[i]); });
    out.endLine();
    out.blank();
    out.linef("   ReservedPad:     %6d", int(w[4 + segCount]));
    out.blank();
    out.line("   StartCount [dec]:");
    out.line("   -----------------");
    out.blank();
    valueRows(out, segCount, 0, [&](uint64_t i) { return int(startCode[i]); });
    out.endLine();
    out.blank();
    out.line("   IdDelta:");
    out.line("   --------");
    out.blank();
    valueRows(out, segCount, 0, [&](uint64_t i) { return int(static_cast<int16_t>(idDelta[i])); });
    out.endLine();
    out.blank();
    out.line("   RangeOffset:");
    out.line("   ------------");
    out.blank();
    valueRows(out, segCount, 0, [&](uint64_t i) { return int(idRange[i]); });
    out.endLine();
    out.blank();
    out.line("   GlyphIndexArray:");
    out.line("   ----------------");
    out.blank();
    valueRows(out, n - arrayAt, 0, [&](uint64_t i) { return int(w[arrayAt + i]); });
    out.endLine();
    out.blank();
}

void listFormat6(DumpFile& out, const SfntCmapRawEntry& e)
{
    const uint16_t* w = static_cast<const uint16_t*>(e.body);
    out.linef("   FirstCode:       %6d", int(w[0]));
    out.linef("   EntryCount:      %6d", int(w[1]));
    out.blank();
    out.line("   GlyphIdArray:");
    out.line("   -------------");
    out.blank();
    valueRows(out, w[1], w[0], [&](uint64_t i) { return int(w[2 + i]); });
}

void listFormat12(DumpFile& out, const SfntCmapRawEntry& e)
{
    out.linef("   Length:       %6d", static_cast<int>(e.length32));
    out.linef("   Language:     %6d", static_cast<int>(e.language32));
    out.linef("   NumOfGroups:  %6d", static_cast<int>(e.numGroups));
    out.blank();
    const uint32_t* g = static_cast<const uint32_t*>(e.body);
    for (uint32_t i = 0; i < e.numGroups; ++i) {
        const uint32_t start = g[3 * i], end = g[3 * i + 1], glyph = g[3 * i + 2];
        out.linef("       group %4d StrtCode: %5x EndCode: %5x StrtGID: %5d (#Glfs %d)", static_cast<int>(i),
                  start, end, static_cast<int>(glyph), static_cast<int>(end - start + 1));
    }
}

void listFormat14(DumpFile& out, const SfntCmapRawEntry& e)
{
    out.line("   CMAP Type 14 found.");
    out.line("   -------------------");
    out.linef("   Length (long) :     %6d", static_cast<int>(e.length32));
    out.linef("   NumVarSelectorRecords:     %6d", static_cast<int>(e.numSelectorRecords));
    out.blank();
    for (uint32_t n = 0; e.selectorRecords && n < e.numSelectorRecords; ++n) {
        const SfntCmapUvsRecord& r = e.selectorRecords[n];
        out.linef("        List of VarSelectorRecord #%d :  ", static_cast<int>(n));
        out.linef("        VarSelector:     %x", r.varSelector);
        out.linef("        defaultUVSOffset:     %d", static_cast<int>(r.defaultUVSOffset));
        out.linef("        nondefaultUVSOffset:     %d", static_cast<int>(r.nonDefaultUVSOffset));
        out.blank();
        if (r.defaultUVSOffset != 0) {
            out.line("            Listing of the DefaultUVS follows:");
            out.linef("            numUnicodeValueRanges:     %d", static_cast<int>(r.numUnicodeValueRanges));
            out.blank();
            for (uint32_t j = 0; r.ranges && j < r.numUnicodeValueRanges; ++j)
                out.linef("                #%d startUnicodeValue %x count %d", static_cast<int>(j),
                          r.ranges[j].startUnicodeValue, int(r.ranges[j].additionalCount));
        }
        if (r.nonDefaultUVSOffset != 0) {
            out.line("            Listing of the NonDefaultUVS follows:");
            out.linef("            numUVSMappings:     %d", static_cast<int>(r.numUVSMappings));
            for (uint32_t j = 0; r.mappings && j < r.numUVSMappings; ++j)
                out.linef("                #%d unicodeValue %x glyphID %d", static_cast<int>(j),
                          r.mappings[j].unicodeValue, int(r.mappings[j].glyphID));
        }
    }
}

void listEntry(DumpFile& out, const SfntCmapRawEntry& e, int index)
{
    out.blank();
    out.line("   --------------------");
    out.linef("   %d. Table", index + 1);
    out.line("   --------------------");
    out.blank();
    out.linef("   Platform ID:     %6d", int(e.platformID));
    out.linef("   Encoding ID:     %6d", int(e.encodingID));
    out.linef("   Format:          %6d", int(e.format));
    if (e.format != 12) {
        out.linef("   Length:          %6d", int(e.length));
        out.linef("   Version:         %6d", int(e.language));
        out.blank();
    }
    // Formats without a decoded body (8, 10, 13 and unknown ones) are named
    // as not supported and the listing goes on.
    if (e.format == 14)
        listFormat14(out, e);
    else if (e.body && e.format == 0)
        listFormat0(out, e);
    else if (e.body && e.format == 2)
        listFormat2(out, e);
    else if (e.body && e.format == 4)
        listFormat4(out, e);
    else if (e.body && e.format == 6)
        listFormat6(out, e);
    else if (e.body && e.format == 12)
        listFormat12(out, e);
    else {
        out.linef("   Format %d not implemented yet !", int(e.format));
        out.blank();
    }
    out.blank(2);
}

} // namespace

DumpResult dumpCmapTable(SfntFont* font, const char* dumpPath)
{
    const SfntTableEntry* entry = dumpFindTable(font, SFNT_TAG('c', 'm', 'a', 'p'));
    if (!entry)
        return DUMP_NO_CMAP;
    SfntCmapRaw* cmap = nullptr;
    const DumpResult rc = ExtIntCmapTable(entry->data, entry->length, &cmap);
    if (rc != DUMP_OK) {
        SfntCmapFreeRaw(&cmap);
        return rc;
    }
    DumpFile out;
    if (!out.open(dumpPath)) {
        SfntCmapFreeRaw(&cmap);
        return DUMP_ERR_OPEN;
    }
    out.banner("   * 'cmap' - character to glyph mapping  *");
    out.offsetLength(entry);
    out.linef("   version:       %8d", int(cmap->version));
    out.linef("   numTables:     %8d", int(cmap->numTables));
    out.blank();
    for (uint16_t i = 0; i < cmap->numTables; ++i)
        listEntry(out, cmap->entries[i], i);
    SfntCmapFreeRaw(&cmap);
    out.blank();
    return out.close();
}
