/*
 * Decodes a 'cmap' table, maps between codes and glyphs, and prints the subtables. ExtIntCmapTable
 * splits the table and rejects counts that exceed their subtable; the listing routines index the
 * bodies directly and depend on those checks having passed. The code and glyph lookups use the
 * first decoded subtable of a format and return 0 for no match, while the selector lookups walk
 * the format 14 records. dumpCmapTable decodes, opens the file and sends each record through
 * listEntry.
 */
#include "dumper/dump_cmap.h"
#include "sfnt/sfnt_records.h"

#include "sfnt/sfnt_cursor.h"

#include <cstdlib>

// ---------------------------------------------------------------- decoder

namespace {

// Words of a 16-bit body that a lookup needs: refuses tables whose counts
// point past their own length.
bool words16Fit(const SfntCmapRawSubtable& e)
{
    const uint16_t* w = static_cast<const uint16_t*>(e.body);
    const uint32_t n = e.bodySize / 2;
    switch (e.format) {
    // The body is 256 keys followed by subheaders of four words. A key is eight times its
    // subheader's index, so a largest key of 16 means three subheaders and 256 + 12 = 268 words.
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
        // Four search words, one pad word and four arrays of segCount words. With w[0] = 6 there
        // are 3 segments and 17 words are needed.
        const uint32_t segCount = w[0] / 2;
        return 5 + uint64_t(segCount) * 4 <= n;
    }
    case 6:
        // The size test has to come first, because w[1], the entry count, may only be read when
        // two words exist.
        return n >= 2 && 2 + uint64_t(w[1]) <= n;
    default:
        return true;
    }
}

// Format 12: the groups the lookups and listing walk must all be there.
bool groupsFit(const SfntCmapRawSubtable& e)
{
    // The length test keeps the subtraction from wrapping. Groups take three 32-bit words after a
    // 16-byte header: a length of 40 leaves 6 words and admits 2 groups. The product is formed in
    // 64 bits so a huge count cannot overflow.
    return e.length >= 16 && uint64_t(e.groupCount) * 3 <= (e.length - 16) / 4;
}

} // namespace

// A memory error keeps its meaning; any other split error becomes bad data. When a later check
// fails, *cmap is not released here, so the caller has to dispose of it on that path too.
DumpResult ExtIntCmapTable(const uint8_t* bytes, uint32_t length, SfntCmapRaw** cmap)
{
    const SfntResult rc = SfntCmapSplitWith(bytes, length, SfntCmapSplitMode::Listing, cmap);
    if (rc != SFNT_OK)
        return rc == SFNT_ERR_MEMORY ? DUMP_ERR_MEMORY : DUMP_ERR_BAD_DATA;
    for (uint16_t i = 0; i < (*cmap)->numTables; ++i) {
        const SfntCmapRawSubtable& e = (*cmap)->records[i];
        // A subtable without a decoded body has nothing to check and does not fail the whole
        // table; listEntry reports it as not implemented.
        if (!e.body)
            continue;
        if ((e.format == 12 && !groupsFit(e)) || !words16Fit(e))
            return DUMP_ERR_BAD_DATA;
    }
    return DUMP_OK;
}

// ---------------------------------------------------------------- lookups

namespace {

// Requires a body as well as the format, so callers may dereference the body of any hit. Later
// subtables of the same format are not consulted, whatever their platform.
const SfntCmapRawSubtable* firstOfFormat(const SfntCmapRaw* cmap, uint16_t format)
{
    if (!cmap || !cmap->records)
        return nullptr;
    for (uint16_t i = 0; i < cmap->numTables; ++i) {
        if (cmap->records[i].format == format && cmap->records[i].body)
            return &cmap->records[i];
    }
    return nullptr;
}

// 16-bit body words with their count.
struct Words {
    const uint16_t* w = nullptr;
    uint32_t n = 0;
    // Reading past the end gives 0, which the lookups treat as no glyph. The 64-bit index lets
    // callers add offsets from the font without wrapping.
    uint16_t at(uint64_t i) const { return i < n ? w[i] : 0; }
    bool has(uint64_t i) const { return i < n; }
};

// The groups of a format 12 body (after its nGroups word) and how many the
// body holds of those counted.
const uint32_t* groupsOf(const SfntCmapRawSubtable& e, uint64_t& count)
{
    // The first word is the group count, so it is taken off before dividing: a 28-byte body has 7
    // words and holds 2 groups. An empty body gives a count of 0 and a null pointer, and loops
    // bounded by the count never touch it.
    const uint64_t words = e.body ? e.bodySize / 4 : 0;
    const uint64_t held = words ? (words - 1) / 3 : 0;
    count = held < e.groupCount ? held : e.groupCount;
    return words ? static_cast<const uint32_t*>(e.body) + 1 : nullptr;
}

// A null entry gives an empty Words, so the size test in each lookup also handles a missing
// subtable.
Words wordsOf(const SfntCmapRawSubtable* e)
{
    Words words;
    if (e) {
        words.w = static_cast<const uint16_t*>(e->body);
        words.n = e->bodySize / 2;
    }
    return words;
}

} // namespace

// Returns the lowest code with this glyph. A result of 0 can mean code 0 or no match. The counter
// is 16 bits wide so that it can reach 256 and end the loop.
uint16_t cmapGlyphToCode0(const SfntCmapRaw* cmap, uint16_t glyph)
{
    const SfntCmapRawSubtable* e = firstOfFormat(cmap, 0);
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
    const SfntCmapRawSubtable* e = firstOfFormat(cmap, 0);
    // Code 0 is answered without a lookup, and codes above 255 lie outside the byte array.
    if (!e || code == 0 || code > 255)
        return 0;
    return static_cast<const uint8_t*>(e->body)[code];
}

// Searches every subheader's slice of the glyph array and rebuilds the code from the slice
// position. If key 0x81 is 16 it names subheader 2; with a first code of 0x40, a hit at j = 3
// gives 0x8143.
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
        // The range offset counts bytes from its own word, the fourth of the subheader. For
        // subheader 0 that word is 259, so an offset of 10 leads to word 264.
        const uint64_t sub = header + 3 + b.at(header + 3) / 2;
        uint16_t code = 0;
        for (uint32_t j = 0; j < entryCount && b.has(sub + j); ++j) {
            if (int32_t(b.at(sub + j)) + idDelta == int32_t(glyph)) {
                uint32_t k = 0;
                // Finds the first high byte whose key names this subheader. If none does, the code
                // is built with high byte 0.
                while (k < 256 && (b.w[k] >> 3) != s)
                    ++k;
                if (k == 256)
                    k = 0;
                code = static_cast<uint16_t>(256 * k + firstCode + j);
                break;
            }
        }
        // Code 0 stands for no hit, so the search moves on to the next subheader.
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
    // A key is eight times the subheader index and a subheader has four words, so half the key is
    // the word distance: key 16 gives 256 + 8 = 264, the third subheader.
    const uint64_t header = 256 + b.w[hi] / 2;
    if (!b.has(header + 3))
        return 0;
    const uint16_t firstCode = b.at(header);
    const uint16_t entryCount = b.at(header + 1);
    const int16_t idDelta = static_cast<int16_t>(b.at(header + 2));
    // The sum is formed in 32 bits, since first code plus count may exceed 65535.
    if (lo < firstCode || uint32_t(lo) >= uint32_t(firstCode) + entryCount)
        return 0;
    const uint64_t index = header + 3 + b.at(header + 3) / 2 + (lo - firstCode);
    if (!b.has(index))
        return 0;
    return static_cast<uint16_t>(b.at(index) + idDelta);
}

// Works in two passes: first it undoes the delta of each segment that has one, then it looks for
// the glyph in the glyph array and finds the segment that reaches that position.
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
        // Subtraction modulo 65536 undoes the delta: glyph 36 with delta 65507 gives code 65. The
        // code counts only if it lies within the segment.
        const uint16_t c = static_cast<uint16_t>(glyph - delta);
        if (b.at(startAt + j) <= c && c <= b.at(endAt + j)) {
            if (c != 0)
                return c;
            break;
        }
    }

    // Position of the glyph's first occurrence, counted from the start of the glyph array; -1
    // means it is not there.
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
        // Converts the range offset, which counts from its own word, into a glyph array position.
        // With 4 segments, j = 1 and an offset of 6, f = 3 + 1 - 4 = 0, the first element. If that
        // segment starts at code 10, a glyph found at n = 2 has code 12.
        const int16_t f = static_cast<int16_t>(range / 2 + j - segCount);
        const int16_t last = static_cast<int16_t>(f + b.at(endAt + j) - b.at(startAt + j));
        if (f <= n && n <= last)
            return static_cast<uint16_t>(b.at(startAt + j) + n - f);
    }
    return 0;
}

// Scans the segments in order and answers from the first that contains the code, so it does not
// depend on the search words of the header.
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
            // Without a range offset the glyph is code plus delta modulo 65536: code 65 with delta
            // 65507 gives 36.
            if (range == 0)
                return static_cast<uint16_t>(code + b.at(deltaAt + j));
            // The offset starts at the segment's own range word. With 2 segments that word is 11
            // for j = 0, so an offset of 4 leads to word 13, where the glyph array begins. A
            // position past the body reads as 0.
            return b.at(rangeAt + j + range / 2 + (code - start));
        }
    }
    return 0;
}

// Format 4 is used only when there is no decoded format 12 subtable. Once format 12 exists its
// answer is final, even when it is 0.
uint32_t cmapGlyphToCode(const SfntCmapRaw* cmap, uint16_t glyph)
{
    const SfntCmapRawSubtable* e = firstOfFormat(cmap, 12);
    if (!e)
        return cmapGlyphToCode4(cmap, glyph);
    uint64_t groups = 0;
    const uint32_t* g = groupsOf(*e, groups);
    for (uint64_t i = 0; i < groups; ++i) {
        const uint32_t startCode = g[3 * i], endCode = g[3 * i + 1], startGlyph = g[3 * i + 2];
        // Codes and glyphs run in step within a group. For codes 0x1F600 to 0x1F60F starting at
        // glyph 500, glyph 503 gives 0x1F603.
        if (startGlyph <= glyph && glyph <= startGlyph + endCode - startCode)
            return glyph + startCode - startGlyph;
    }
    return 0;
}

uint16_t cmapCodeToGlyph(const SfntCmapRaw* cmap, uint32_t code)
{
    const SfntCmapRawSubtable* e = firstOfFormat(cmap, 12);
    // Format 4 holds 16-bit codes, so a larger code is refused here; the cast would otherwise turn
    // it into a different character.
    if (!e)
        return code > 0xFFFF ? 0 : cmapCodeToGlyph4(cmap, static_cast<uint16_t>(code));
    uint64_t groups = 0;
    const uint32_t* g = groupsOf(*e, groups);
    for (uint64_t i = 0; i < groups; ++i) {
        const uint32_t startCode = g[3 * i], endCode = g[3 * i + 1], startGlyph = g[3 * i + 2];
        if (startCode <= code && code <= endCode)
            return static_cast<uint16_t>(startGlyph + code - startCode);
    }
    return 0;
}

// Collects the selectors whose default ranges contain the code, in table order and without
// removing duplicates. The array must hold capacity entries. A result of 1 means a further match
// did not fit; the entries stored so far and *count remain valid.
int cmapDefaultSelectors(const SfntCmapRaw* cmap, uint32_t code, uint32_t* selectors, int capacity,
                         int* count)
{
    *count = 0;
    for (uint16_t i = 0; cmap && cmap->records && i < cmap->numTables; ++i) {
        const SfntCmapRawSubtable& e = cmap->records[i];
        if (e.format != 14 || !e.selectors)
            continue;
        for (uint32_t k = 0; k < e.selectorCount; ++k) {
            const SfntCmapUvsRecord& r = e.selectors[k];
            if (r.defaultUVSOffset == 0 || !r.ranges)
                continue;
            for (uint32_t j = 0; j < r.numUnicodeValueRanges; ++j) {
                const SfntCmapUvsRange& range = r.ranges[j];
                // additionalCount does not include the start: a start of 0x30 with 9 additional
                // covers the ten codes 0x30 to 0x39.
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

// Fills two parallel arrays, where selectors[i] together with the code yields glyphs[i]; both must
// hold capacity entries. A full array is reported with 1, as in cmapDefaultSelectors.
int cmapNonDefaultSelectors(const SfntCmapRaw* cmap, uint32_t code, uint32_t* selectors,
                            uint32_t* glyphs, int capacity, int* count)
{
    *count = 0;
    for (uint16_t i = 0; cmap && cmap->records && i < cmap->numTables; ++i) {
        const SfntCmapRawSubtable& e = cmap->records[i];
        if (e.format != 14 || !e.selectors)
            continue;
        for (uint32_t k = 0; k < e.selectorCount; ++k) {
            const SfntCmapUvsRecord& r = e.selectors[k];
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
    // The stop test ends a long array once the output allowance is spent, instead of formatting
    // values that would be refused.
    for (uint64_t i = 0; i < count && !out.stopped(); ++i) {
        out.piecef(" %6d", value(i));
        if (i % 10 == 9) {
            out.endLine();
            // The label belongs to the value after this one. A count that is a multiple of ten
            // therefore ends with a bare label: ten values from 0 leave "10:" open.
            out.piecef("   %3d:", static_cast<int>(firstLabel + i + 1));
        }
    }
}

void listFormat0(DumpFile& out, const SfntCmapRawSubtable& e)
{
    out.line("   GlyphIndexArray:");
    out.line("   ----------------");
    out.blank();
    const uint8_t* ids = static_cast<const uint8_t*>(e.body);
    valueRows(out, 256, 0, [&](uint64_t i) { return int(ids[i]); });
}

void listFormat2(DumpFile& out, const SfntCmapRawSubtable& e)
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
    // Must be computed exactly as in words16Fit, which guarantees that these headers lie inside
    // the body.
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
    // What follows the last subheader is the glyph array. The decoder's check makes n at least as
    // large as from, so the unsigned difference cannot wrap.
    const uint32_t from = 256 + 4 * headers;
    valueRows(out, n - from, 0, [&](uint64_t i) { return int(w[from + i]); });
}

void listFormat4(DumpFile& out, const SfntCmapRawSubtable& e)
{
    const uint16_t* w = static_cast<const uint16_t*>(e.body);
    const uint32_t n = e.bodySize / 2;
    const uint16_t segCount = w[0] / 2;
    out.linef("   SegCountX2:      %6d", int(w[0]));
    out.linef("   SearchRange:     %6d", int(w[1]));
    out.linef("   EntrySelector:   %6d", int(w[2]));
    out.linef("   RangeShift:      %6d", int(w[3]));
    out.blank();
    // The extra word from startCode onwards is the pad after the end codes. With 3 segments the
    // end codes start at word 4, the pad is word 7, and the start codes, deltas, range offsets and
    // glyph array begin at 8, 11, 14 and 17.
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
    // The array has no count of its own; it is whatever the body holds beyond the four segment
    // arrays.
    valueRows(out, n - arrayAt, 0, [&](uint64_t i) { return int(w[arrayAt + i]); });
    out.endLine();
    out.blank();
}

void listFormat6(DumpFile& out, const SfntCmapRawSubtable& e)
{
    const uint16_t* w = static_cast<const uint16_t*>(e.body);
    out.linef("   FirstCode:       %6d", int(w[0]));
    out.linef("   EntryCount:      %6d", int(w[1]));
    out.blank();
    out.line("   GlyphIdArray:");
    out.line("   -------------");
    out.blank();
    // Rows are labelled by character code: a first code of 32 gives the labels 32, 42 and so on.
    valueRows(out, w[1], w[0], [&](uint64_t i) { return int(w[2 + i]); });
}

void listFormat12(DumpFile& out, const SfntCmapRawSubtable& e)
{
    out.linef("   Length:       %6d", static_cast<int>(e.length));
    out.linef("   Language:     %6d", static_cast<int>(e.language));
    out.linef("   NumOfGroups:  %6d", static_cast<int>(e.groupCount));
    out.blank();
    uint64_t groups = 0;
    // The header above prints the declared group count, while the loop is bounded by the groups
    // the body really holds.
    const uint32_t* g = groupsOf(e, groups);
    for (uint32_t i = 0; i < groups && !out.stopped(); ++i) {
        const uint32_t start = g[3 * i], end = g[3 * i + 1], glyph = g[3 * i + 2];
        // The end code is inclusive, hence the + 1: 0x41 to 0x5A is 26 glyphs.
        out.linef("       group %4d StrtCode: %5x EndCode: %5x StrtGID: %5d (#Glfs %d)", static_cast<int>(i),
                  start, end, static_cast<int>(glyph), static_cast<int>(end - start + 1));
    }
}

void listFormat14(DumpFile& out, const SfntCmapRawSubtable& e)
{
    out.line("   CMAP Type 14 found.");
    out.line("   -------------------");
    out.linef("   Length (long) :     %6d", static_cast<int>(e.length));
    out.linef("   NumVarSelectorRecords:     %6d", static_cast<int>(e.selectorCount));
    out.blank();
    for (uint32_t n = 0; e.selectors && n < e.selectorCount; ++n) {
        const SfntCmapUvsRecord& r = e.selectors[n];
        out.linef("        List of VarSelectorRecord #%d :  ", static_cast<int>(n));
        out.linef("        VarSelector:     %x", r.varSelector);
        out.linef("        defaultUVSOffset:     %d", static_cast<int>(r.defaultUVSOffset));
        out.linef("        nondefaultUVSOffset:     %d", static_cast<int>(r.nonDefaultUVSOffset));
        out.blank();
        // The offset decides whether the section is printed, the pointer whether it has rows, so a
        // section that was not decoded still shows its count.
        if (r.defaultUVSOffset != 0) {
            out.line("            Listing of the DefaultUVS follows:");
            out.linef("            numUnicodeValueRanges:     %d", static_cast<int>(r.numUnicodeValueRanges));
            out.blank();
            // The count printed is the additional count, so 0 stands for a range of one code.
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

void listEntry(DumpFile& out, const SfntCmapRawSubtable& e, int index)
{
    out.blank();
    out.line("   --------------------");
    out.linef("   %d. Table", index + 1);
    out.line("   --------------------");
    out.blank();
    out.linef("   Platform ID:     %6d", int(e.platformID));
    out.linef("   Encoding ID:     %6d", int(e.encodingID));
    out.linef("   Format:          %6d", int(e.format));
    // Format 12 has 32-bit length and language fields, which listFormat12 prints itself.
    if (e.format != 12) {
        out.linef("   Length:          %6d", int(e.length16));
        out.linef("   Version:         %6d", int(e.language16));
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
        // Also reached by a format named above when its subtable has no decoded body, which is why
        // each of those branches except format 14 tests the body first.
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
    // Takes the decoded table before the result is tested, so the early returns below need no
    // release of their own.
    SfntCmapRawHolder cmap;
    const DumpResult rc = ExtIntCmapTable(entry->data, entry->length, cmap.out());
    if (rc != DUMP_OK)
        return rc;
    // Opened only after decoding succeeded, so a damaged table adds nothing to the dump.
    DumpFile out;
    if (!out.open(dumpPath))
        return DUMP_ERR_OPEN;
    out.banner("   * 'cmap' - character to glyph mapping  *");
    out.offsetLength(entry);
    out.linef("   version:       %8d", int(cmap->version));
    out.linef("   numTables:     %8d", int(cmap->numTables));
    out.blank();
    for (uint16_t i = 0; i < cmap->numTables; ++i)
        listEntry(out, cmap->records[i], i);
    out.blank();
    return out.close();
}
