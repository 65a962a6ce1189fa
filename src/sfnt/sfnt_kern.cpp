/*
 * Converts a 'kern' table between its file bytes and a structure in memory, and orders pairs and
 * subtables. SfntExtIntKern reads the table header and has decodeSubtable fill one entry after the
 * other; SfntIntExtKern measures and checks the subtables first, then writes them into one block.
 * Subtable data keeps the file's layout, with 16-bit fields in the machine's byte order where the
 * format is handled and raw bytes elsewhere. Both directions must agree on which bytes are words;
 * for state tables stateTableParts decides that for both.
 */
#include "sfnt/sfnt_kern.h"

#include "sfnt/sfnt_cursor.h"
#include "sfnt/sfnt_diagnostics.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Through memcpy, since a field in a byte block need not be aligned for a uint16_t.
void putNative(uint8_t* dest, uint16_t v) { std::memcpy(dest, &v, 2); }
uint16_t getNative(const uint8_t* src)
{
    uint16_t v;
    std::memcpy(&v, src, 2);
    return v;
}

// A run of the body treated alike: with words set its 16-bit fields change byte order, otherwise
// its bytes are copied as they are.
struct StatePart {
    uint32_t offset;
    uint32_t length;
    bool words;
};

// The parts of a format-1 state table body; word(offset) reads a header or
// class table word (0 outside the body). Parts are clamped to the body.
std::vector<StatePart> stateTableParts(uint32_t bodyLength, const std::function<uint16_t(uint32_t)>& word)
{
    std::vector<StatePart> parts;
    auto add = [&](uint64_t offset, uint64_t length, bool words) {
        // Tested before the subtraction below, which would wrap for an offset past the body.
        if (offset >= bodyLength)
            return;
        if (length > bodyLength - offset)
            length = bodyLength - offset;
        // A word run has an even length, so the loops that step by two never reach past it.
        if (words)
            length &= ~uint64_t(1);
        if (length)
            parts.push_back({uint32_t(offset), uint32_t(length), words});
    };
    // The header comes through word() because the reader has it in file order and the writer in
    // machine order.
    uint16_t stateSize = word(0), classTable = word(2), stateArray = word(4);
    uint16_t entryTable = word(6), valueTable = word(8);
    add(0, 10, true);
    add(classTable, 4, true);
    // The second word of the class table counts its glyphs, and each has a one-byte class after
    // the four-byte head.
    add(uint64_t(classTable) + 4, word(uint32_t(classTable) + 2), false);
    // Only whole rows count: a state array at 20, entries at 50 and a state size of 4 give 30 / 4
    // = 7 rows, 28 bytes. A zero state size must not reach the division.
    if (stateSize && entryTable > stateArray)
        add(stateArray, uint64_t((entryTable - stateArray) / stateSize) * stateSize, false);
    if (valueTable > entryTable)
        add(entryTable, uint64_t(valueTable) - entryTable, true);
    // No field gives the size of the value table, so it takes the rest of the body.
    add(valueTable, bodyLength > valueTable ? bodyLength - valueTable : 0, true);
    return parts;
}

// Reads the subtable at the cursor into s and sets next to where the following one starts. On
// failure s.data may already be allocated; the caller frees it with the whole table.
SfntResult decodeSubtable(SfntCursor& table, uint16_t tableVersion, SfntKernSubtable& s, uint64_t& next)
{
    uint64_t start = table.pos();
    uint32_t header = SfntKernSubtableHeaderSize(tableVersion);
    if (tableVersion == 0) {
        s.version = table.u16();
        s.length = table.u16();
        s.coverage = table.u16();
        // Version 0 keeps the format in the high byte of the coverage word, version 1 in the low
        // byte.
        s.format = s.coverage >> 8;
    } else {
        s.length = table.u32();
        s.coverage = table.u16();
        s.tupleIndex = table.u16();
        s.format = s.coverage & 0xFF;
    }
    if (!table.ok())
        return SFNT_ERR_BAD_DATA;
    SfntCursor body = table.at(table.pos());
    if (s.format == 0) {
        uint16_t nPairs = body.u16();
        // Eight bytes of search header and six for each pair. The check against the body comes
        // before the allocation, so a false pair count costs no memory.
        uint64_t size = 8 + 6 * uint64_t(nPairs);
        if (!body.ok() || size > body.size())
            return SFNT_ERR_BAD_DATA;
        s.data = static_cast<uint8_t*>(SfntCalloc(static_cast<size_t>(size)));
        if (!s.data)
            return SFNT_ERR_MEMORY;
        body.seek(0);
        for (uint64_t i = 0; i < size; i += 2)
            putNative(s.data + i, body.u16());
        // A version-0 subtable is stepped over by its pairs, since its 16-bit
        // length field cannot hold a large body.
        next = tableVersion == 0 ? start + header + size : start + s.length;
        return SFNT_OK;
    }
    // Keeps the unsigned subtraction below from wrapping.
    if (s.length < header)
        return SFNT_ERR_BAD_DATA;
    uint32_t bodyLength = s.length - header;
    const uint8_t* src = body.peek(bodyLength);
    if (!src && bodyLength)
        return SFNT_ERR_BAD_DATA;
    // An empty body still gets one byte, because SfntIntExtKern refuses a subtable whose data is
    // null.
    s.data = static_cast<uint8_t*>(SfntCalloc(bodyLength ? bodyLength : 1));
    if (!s.data)
        return SFNT_ERR_MEMORY;
    // Format 2 is turned as words from end to end; an odd last byte has no partner and is copied
    // as it is.
    if (s.format == 2) {
        for (uint32_t i = 0; i + 1 < bodyLength; i += 2)
            putNative(s.data + i, SfntGetUShort(src + i));
        if (bodyLength & 1)
            s.data[bodyLength - 1] = src[bodyLength - 1];
    } else if (s.format == 1 && tableVersion == 1) {
        auto word = [&](uint32_t at) -> uint16_t { return at + 2 <= bodyLength ? SfntGetUShort(src + at) : 0; };
        // Bytes that belong to no part are not copied.
        for (const StatePart& p : stateTableParts(bodyLength, word)) {
            if (p.words)
                for (uint32_t i = 0; i < p.length; i += 2)
                    putNative(s.data + p.offset + i, SfntGetUShort(src + p.offset + i));
            else
                std::memcpy(s.data + p.offset, src + p.offset, p.length);
        }
    } else {
        // Other formats, and format 1 in a version-0 table, stay in file order; the writer copies
        // them back the same way.
        if (bodyLength)
            std::memcpy(s.data, src, bodyLength);
    }
    next = start + s.length;
    return SFNT_OK;
}

} // namespace

// On success the caller owns *kern and releases it with SfntFreeKern; on failure *kern is null,
// since each error path frees what was built so far.
SfntResult SfntExtIntKern(const uint8_t* bytes, uint32_t length, SfntKern** kern)
{
    if (!kern)
        return SFNT_ERR_BAD_DATA;
    auto* out = static_cast<SfntKern*>(SfntCalloc(sizeof(SfntKern)));
    *kern = out;
    if (!out)
        return SFNT_ERR_MEMORY;
    SfntCursor table(bytes, length);
    out->version = table.u16();
    uint32_t nTables = 0;
    if (out->version == 0) {
        nTables = table.u16();
    } else if (out->version == 1) {
        out->versionLow = table.u16();
        nTables = table.u32();
    } else {
        SfntFreeKern(kern);
        return SFNT_ERR_BAD_DATA;
    }
    uint32_t header = SfntKernSubtableHeaderSize(out->version);
    // Every subtable needs at least its header: refuses absurd counts early.
    if (!table.ok() || !table.has(uint64_t(nTables) * header)) {
        SfntFreeKern(kern);
        return SFNT_ERR_BAD_DATA;
    }
    if (nTables) {
        out->subtables = static_cast<SfntKernSubtable*>(SfntCalloc(sizeof(SfntKernSubtable) * nTables));
        if (!out->subtables) {
            SfntFreeKern(kern);
            return SFNT_ERR_MEMORY;
        }
    }
    // Set once the array exists, since SfntFreeKern walks this many entries; those not decoded yet
    // must have null data.
    out->nTables = nTables;
    for (uint32_t i = 0; i < nTables; ++i) {
        uint64_t next = 0;
        SfntResult r = decodeSubtable(table, out->version, out->subtables[i], next);
        // The last subtable has no follower, so its end is not sought.
        if (r == SFNT_OK && i + 1 < nTables && !table.seek(next))
            r = SFNT_ERR_BAD_DATA;
        if (r != SFNT_OK) {
            SfntFreeKern(kern);
            return r;
        }
    }
    return SFNT_OK;
}

// Writes the table into a new block that the caller owns. The block is padded to four bytes, but
// *length leaves the padding out. On failure the outputs that were given are null and zero.
SfntResult SfntIntExtKern(const SfntKern* kern, uint8_t** block, uint32_t* length)
{
    if (block)
        *block = nullptr;
    if (length)
        *length = 0;
    if (!kern || !block || !length || (kern->version != 0 && kern->version != 1))
        return SFNT_ERR_BAD_DATA;
    if (kern->nTables && !kern->subtables)
        return SFNT_ERR_BAD_DATA;
    const uint16_t v = kern->version;
    const uint32_t header = SfntKernSubtableHeaderSize(v);
    if (v == 0 && kern->nTables > 0xFFFF)
        return SFNT_ERR_BAD_DATA;
    // Lengths in 64 bits; a subtable length that its field cannot hold is
    // refused rather than written cut, except for a large version-0
    // format-0 subtable: readers step over it by its pair count, so it is
    // written with its length wrapped, as other font tools write it.
    std::vector<uint64_t> lengths(kern->nTables);
    uint64_t total = v == 0 ? 4 : 8;
    for (uint32_t i = 0; i < kern->nTables; ++i) {
        const SfntKernSubtable& s = kern->subtables[i];
        if (!s.data)
            return SFNT_ERR_BAD_DATA;
        // The pair count decides the size of format 0 and its stored length is ignored, so pairs
        // can be added or removed without updating it. Version 1 gets six more bytes for a closing
        // entry.
        if (s.format == 0)
            lengths[i] = header + 8 + 6 * uint64_t(getNative(s.data)) + (v == 1 ? 6 : 0);
        else if (s.length < header)
            return SFNT_ERR_BAD_DATA;
        else
            lengths[i] = s.length;
        if (lengths[i] > (v == 0 ? 0xFFFFu : UINT32_MAX) && !(v == 0 && s.format == 0))
            return SFNT_ERR_BAD_DATA;
        total += lengths[i];
    }
    // Leaves room for the padding, so the padded size still fits 32 bits.
    if (total > UINT32_MAX - 4)
        return SFNT_ERR_BAD_DATA;
    auto* out = static_cast<uint8_t*>(SfntCalloc(static_cast<size_t>(SfntPad4(total))));
    if (!out)
        return SFNT_ERR_MEMORY;
    uint8_t* p = out;
    SfntPutUShort(v, p);
    if (v == 0) {
        SfntPutUShort(uint16_t(kern->nTables), p + 2);
        p += 4;
    } else {
        SfntPutUShort(kern->versionLow, p + 2);
        SfntPutULong(kern->nTables, p + 4);
        p += 8;
    }
    for (uint32_t i = 0; i < kern->nTables; ++i) {
        const SfntKernSubtable& s = kern->subtables[i];
        if (v == 0) {
            // With a 6-byte header 10920 pairs take 65534 bytes and fit; 10921 take 65540, and the
            // field reads 4.
            if (lengths[i] > 0xFFFF)
                SfntDiagnostic("[WARNING] 'kern' subtable of %u pairs is longer than 65535 bytes; its length field "
                            "wraps.\n",
                            unsigned(getNative(s.data)));
            SfntPutUShort(s.version, p);
            SfntPutUShort(uint16_t(lengths[i]), p + 2);
            // The format byte comes from s.format, not from the coverage word, so a changed format
            // is written even if coverage still holds the old one.
            SfntPutUShort(uint16_t((s.format << 8) | (s.coverage & 0xFF)), p + 4);
        } else {
            SfntPutULong(uint32_t(lengths[i]), p);
            SfntPutUShort(uint16_t((s.coverage & 0xFF00) | (s.format & 0xFF)), p + 4);
            SfntPutUShort(s.tupleIndex, p + 6);
        }
        uint8_t* body = p + header;
        // Taken from the full length, not from the wrapped field.
        uint32_t bodyLength = uint32_t(lengths[i]) - header;
        if (s.format == 0) {
            uint16_t nPairs = getNative(s.data);
            uint32_t power = 1, log = 0;
            // Finds the largest power of two not above the pair count, for the binary search
            // fields. Five pairs give power 4 and log 2, so the fields become 24, 2 and 6. The
            // stored search fields are not used.
            while (power * 2 <= nPairs) {
                power *= 2;
                ++log;
            }
            SfntPutUShort(nPairs, body);
            SfntPutUShort(nPairs ? uint16_t(6 * power) : 0, body + 2);
            SfntPutUShort(nPairs ? uint16_t(log) : 0xFFFF, body + 4);
            SfntPutUShort(nPairs ? uint16_t(6 * (nPairs - power)) : 0, body + 6);
            for (uint32_t k = 0; k < 3 * uint32_t(nPairs); ++k)
                SfntPutUShort(getNative(s.data + 8 + 2 * k), body + 8 + 2 * k);
            if (v == 1) {
                // The closing entry has 0xFFFF for both glyphs; its third word is not written
                // here.
                uint8_t* end = body + 8 + 6 * uint32_t(nPairs);
                SfntPutUShort(0xFFFF, end);
                SfntPutUShort(0xFFFF, end + 2);
            }
        } else if (s.format == 2) {
            for (uint32_t k = 0; k + 1 < bodyLength; k += 2)
                SfntPutUShort(getNative(s.data + k), body + k);
            if (bodyLength & 1)
                body[bodyLength - 1] = s.data[bodyLength - 1];
        } else if (s.format == 1 && v == 1) {
            // The same layout as in decodeSubtable, but read from words already in machine order.
            auto word = [&](uint32_t at) -> uint16_t { return at + 2 <= bodyLength ? getNative(s.data + at) : 0; };
            for (const StatePart& part : stateTableParts(bodyLength, word)) {
                if (part.words)
                    for (uint32_t k = 0; k < part.length; k += 2)
                        SfntPutUShort(getNative(s.data + part.offset + k), body + part.offset + k);
                else
                    std::memcpy(body + part.offset, s.data + part.offset, part.length);
            }
        } else {
            std::memcpy(body, s.data, bodyLength);
        }
        // Moves by the full length even where the field wrapped; otherwise the next subtable would
        // overwrite this one's pairs.
        p += lengths[i];
    }
    *block = out;
    *length = uint32_t(total);
    return SFNT_OK;
}

// Accepts null and a table that was only partly read, and clears the caller's pointer, so a second
// call does nothing.
void SfntFreeKern(SfntKern** kern)
{
    if (!kern || !*kern)
        return;
    for (uint32_t i = 0; (*kern)->subtables && i < (*kern)->nTables; ++i)
        std::free((*kern)->subtables[i].data);
    std::free((*kern)->subtables);
    std::free(*kern);
    *kern = nullptr;
}

// Orders by left glyph, then by right: (3, 9) comes before (4, 1). The kerning value takes no
// part, so duplicate pairs compare equal and qsort may leave them in either order.
int SfntCompareKernPair(const void* a, const void* b)
{
    auto* x = static_cast<const SfntKernPair*>(a);
    auto* y = static_cast<const SfntKernPair*>(b);
    if (x->left != y->left)
        return x->left < y->left ? -1 : 1;
    if (x->right != y->right)
        return x->right < y->right ? -1 : 1;
    return 0;
}

// Goes by the stored length, not by the pair count of a format-0 subtable. Null, or a length that
// does not exceed the header, gives 0 instead of a wrapped difference.
uint32_t SfntKernSubtableDataLength(const SfntKernSubtable* subtable, uint16_t tableVersion)
{
    uint32_t header = SfntKernSubtableHeaderSize(tableVersion);
    return subtable && subtable->length > header ? subtable->length - header : 0;
}

namespace {

// Compares the coverage byte that does not hold the format, then the format itself; highByte says
// which byte that is.
int compareSubtables(const void* a, const void* b, bool highByte)
{
    auto* x = static_cast<const SfntKernSubtable*>(a);
    auto* y = static_cast<const SfntKernSubtable*>(b);
    uint16_t cx = highByte ? x->coverage >> 8 : x->coverage & 0xFF;
    uint16_t cy = highByte ? y->coverage >> 8 : y->coverage & 0xFF;
    if (cx != cy)
        return cx < cy ? -1 : 1;
    if (x->format != y->format)
        return x->format < y->format ? -1 : 1;
    return 0;
}

} // namespace

// Version 0 has its flags in the low byte: coverage 0x0201 and 0x0001 tie on 1, and format 0 then
// comes before format 2.
int SfntCompareKernSubtableV0(const void* a, const void* b) { return compareSubtables(a, b, false); }
// Version 1 has its flags in the high byte.
int SfntCompareKernSubtableV1(const void* a, const void* b) { return compareSubtables(a, b, true); }
