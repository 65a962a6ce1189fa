/*
 * Rewrites the glyph ids stored in one font table after a run of glyphs has been removed or
 * inserted. A caller builds an SfntGlyphRemap with removal or insertion and passes it to
 * SfntRenumberTable, which picks a handler by tag. The 'cmap', 'kern', 'VORG' and 'BASE' handlers
 * decode the table into a record, edit it and encode it again, while 'hdmx', 'LTSH' and 'EBLC' are
 * worked on as bytes. The input bytes stay untouched. A handler answers unchanged, changed or
 * refused; out is a result only when the answer is changed, and reason is filled only by a
 * refusal.
 */
#include "sfnt/sfnt_renumber.h"

#include "sfnt/sfnt_base.h"
#include "sfnt/sfnt_basetab.h"
#include "sfnt/sfnt_cmap.h"
#include "sfnt/sfnt_kern.h"
#include "sfnt/sfnt_metrics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Glyph ids are stored in 16 bits, but remap.map answers in 32, so an insertion can push an id
// past this limit. The handlers compare against it before they narrow: glyph 65530 moved up by 10
// gives 65540, which would otherwise be stored as 4.
constexpr uint32_t kMaxGlyphId = 0xFFFF;

// Tables that name glyphs in structures this library does not read: a glyph
// change would leave them pointing at other glyphs, so it is refused.
const char* const kRawGlyphTables[] = {
    "JSTF", "COLR", "SVG ", "sbix", "CBLC", "CBDT", "gvar", "HVAR", "VVAR", "morx", "mort", "kerx",
    "ankr", "bsln", "just", "lcar", "opbd", "prop", "Silf", "Gloc", "Glat", "MERG",
};

// Converts each name on every call and compares tags, so an entry must have the full four
// characters of a tag; that is why "SVG " ends in a space.
bool isRawGlyphTable(uint32_t tag)
{
    for (const char* name : kRawGlyphTables)
        if (SfntStringToTag(name) == tag)
            return true;
    return false;
}

// Font data is big-endian. Reading byte by byte works at any alignment and on any host; the caller
// checks beforehand that the bytes lie within the table.
uint16_t readU16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
uint32_t readU32(const uint8_t* p) { return (uint32_t(readU16(p)) << 16) | readU16(p + 2); }
// Stores the low 16 bits and silently drops the rest, so a glyph id or count must be checked
// against kMaxGlyphId before it comes here. 0x1234 is stored as 0x12, 0x34.
void writeU16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
void writeU32(uint8_t* p, uint32_t v)
{
    writeU16(p, v >> 16);
    writeU16(p + 2, v & 0xFFFF);
}

// Takes an encoder's C-heap block into *out.
void takeBlock(uint8_t* block, uint32_t length, std::vector<uint8_t>* out)
{
    // The block must not be null, which callers test along with the encoder's result. It comes
    // from malloc, hence std::free and not delete.
    out->assign(block, block + length);
    std::free(block);
}

// Sets the reason and returns the refused outcome, so that a handler can refuse in one statement.
// The text has no subject ("cannot be read"), so it reads on from a table name supplied by whoever
// shows it.
SfntRenumberOutcome refuse(std::string* reason, std::string text)
{
    *reason = std::move(text);
    return SFNT_RENUMBER_REFUSED;
}

std::string glyphText(uint32_t glyph) { return std::to_string(glyph); }

// --- 'cmap': every decoded subtable's mappings; a mapping to a removed glyph
// goes (its code then falls to the missing glyph, as an unmapped code does).
SfntRenumberOutcome renumberCmap(const uint8_t* bytes, uint32_t length, const SfntGlyphRemap& remap,
                                 std::vector<uint8_t>* out, std::string* reason)
{
    SfntCmap* cmap = nullptr;
    if (SfntFailed(SfntExtIntCmap(bytes, &cmap, length)) || !cmap) {
        SfntFreeCmap(&cmap);
        return refuse(reason, "cannot be read");
    }
    // The outcome moves from unchanged to changed and stays there; a refusal ends both loops at
    // once, so nothing later can overwrite it.
    SfntRenumberOutcome outcome = SFNT_RENUMBER_UNCHANGED;
    for (uint16_t s = 0; s < cmap->numTables && outcome != SFNT_RENUMBER_REFUSED; ++s) {
        SfntCmapSubtable& sub = cmap->subtables[s];
        // A raw subtable has no decoded mappings to edit. Keeping it as it is would leave its
        // codes on the old glyph ids, so the whole table is refused.
        if (sub.raw) {
            outcome = refuse(reason, "has a format " + std::to_string(sub.format) + " subtable that cannot be renumbered");
            break;
        }
        SfntCmapMapping& m = sub.mapping;
        uint32_t kept = 0;
        for (uint32_t i = 0; i < m.count; ++i) {
            SfntCmapMapItem item = m.items[i];
            // 0xFFFF in a variation subtable stands for the default glyph.
            if (!(sub.format == 14 && item.glyph == 0xFFFF)) {
                const uint32_t glyph = remap.map(item.glyph);
                // The removed marker is tested before the range, so that it drops the mapping and
                // is never judged as a glyph id.
                if (glyph == SfntGlyphRemap::kRemoved) {
                    outcome = SFNT_RENUMBER_CHANGED;
                    continue;
                }
                // Format 0 stores a glyph in one byte, so glyph 250 moved up by 10 no longer fits.
                // In format 14 a real glyph must not become 0xFFFF, because it would then read as
                // the default glyph: 65534 moved up by one is refused.
                if (glyph > kMaxGlyphId || (sub.format == 0 && glyph > 0xFF) ||
                    (sub.format == 14 && glyph == 0xFFFF)) {
                    outcome = refuse(reason, "cannot hold glyph " + glyphText(glyph) + " in its format " +
                                                 std::to_string(sub.format) + " subtable");
                    break;
                }
                if (glyph != item.glyph)
                    outcome = SFNT_RENUMBER_CHANGED;
                item.glyph = uint16_t(glyph);
            }
            // Items are compacted in place. kept never runs ahead of i, so no item is overwritten
            // before it has been read, and the remaining ones keep their order.
            m.items[kept++] = item;
        }
        m.count = std::min(m.count, kept);
    }
    if (outcome == SFNT_RENUMBER_CHANGED) {
        // The limit must follow the new glyph count before encoding, since the mappings now use
        // the new numbering.
        cmap->glyphLimit = remap.newCount();
        uint8_t* block = nullptr;
        uint32_t blockLength = 0;
        if (SfntFailed(SfntIntExtCmap(cmap, &block, &blockLength)) || !block)
            outcome = refuse(reason, "cannot be rebuilt");
        else
            takeBlock(block, blockLength, out);
    }
    SfntFreeCmap(&cmap);
    return outcome;
}

// --- 'kern': format 0 pairs of a version-0 table; a pair with a removed
// glyph goes. The class formats name glyph ranges that cannot be moved here.
SfntRenumberOutcome renumberKern(const uint8_t* bytes, uint32_t length, const SfntGlyphRemap& remap,
                                 std::vector<uint8_t>* out, std::string* reason)
{
    SfntKern* kern = nullptr;
    if (SfntFailed(SfntExtIntKern(bytes, length, &kern)) || !kern) {
        SfntFreeKern(&kern);
        return refuse(reason, "cannot be read");
    }
    SfntRenumberOutcome outcome = SFNT_RENUMBER_UNCHANGED;
    for (uint32_t s = 0; s < kern->nTables; ++s) {
        SfntKernSubtable& sub = kern->subtables[s];
        // Only format 0 of a version 0 table is edited. One subtable of another kind refuses the
        // whole table, even when earlier subtables have already been renumbered in the record.
        if (sub.format != 0 || kern->version != 0 || !sub.data) {
            outcome = refuse(reason, "has a format " + std::to_string(sub.format) + " subtable that cannot be renumbered");
            break;
        }
        SfntKernFormat0* head = SfntKernFormat0Header(&sub);
        SfntKernPair* pairs = SfntKernPairs(&sub);
        uint16_t kept = 0;
        for (uint16_t i = 0; i < head->nPairs; ++i) {
            const uint32_t left = remap.map(pairs[i].left);
            const uint32_t right = remap.map(pairs[i].right);
            // A pair needs both glyphs, so losing either side drops it.
            if (left == SfntGlyphRemap::kRemoved || right == SfntGlyphRemap::kRemoved) {
                outcome = SFNT_RENUMBER_CHANGED;
                continue;
            }
            if (left > kMaxGlyphId || right > kMaxGlyphId) {
                outcome = refuse(reason, "cannot hold glyph " + glyphText(std::max(left, right)));
                break;
            }
            if (left != pairs[i].left || right != pairs[i].right)
                outcome = SFNT_RENUMBER_CHANGED;
            // A shift keeps the pairs in their order.
            pairs[kept++] = SfntKernPair{uint16_t(left), uint16_t(right), pairs[i].value};
        }
        if (outcome == SFNT_RENUMBER_REFUSED)
            break;
        head->nPairs = kept;
        // The binary search fields depend on the number of pairs and are derived again from kept.
        // power becomes the largest power of two not above kept, and a pair takes 6 bytes. For 10
        // pairs, power is 8 and log 3, giving searchRange 48, entrySelector 3 and rangeShift 60 -
        // 48 = 12. With no pairs all three are 0.
        uint16_t power = 1, log = 0;
        while (kept && uint32_t(power) * 2 <= kept)
            power = uint16_t(power * 2), ++log;
        head->searchRange = kept ? uint16_t(power * 6) : 0;
        head->entrySelector = kept ? log : 0;
        head->rangeShift = kept ? uint16_t(kept * 6 - power * 6) : 0;
    }
    if (outcome == SFNT_RENUMBER_CHANGED) {
        uint8_t* block = nullptr;
        uint32_t blockLength = 0;
        if (SfntFailed(SfntIntExtKern(kern, &block, &blockLength)) || !block)
            outcome = refuse(reason, "cannot be rebuilt");
        else
            takeBlock(block, blockLength, out);
    }
    SfntFreeKern(&kern);
    return outcome;
}

// --- 'VORG': the origins of removed glyphs go, the others are renumbered.
SfntRenumberOutcome renumberVorg(const uint8_t* bytes, uint32_t length, const SfntGlyphRemap& remap,
                                 std::vector<uint8_t>* out, std::string* reason)
{
    SfntVorg* vorg = nullptr;
    if (SfntFailed(SfntExtIntVorg(bytes, length, &vorg)) || !vorg) {
        SfntFreeVorg(&vorg);
        return refuse(reason, "cannot be read");
    }
    SfntRenumberOutcome outcome = SFNT_RENUMBER_UNCHANGED;
    uint16_t kept = 0;
    for (uint16_t i = 0; i < vorg->numVertOriginYMetrics && vorg->entries; ++i) {
        const uint32_t glyph = remap.map(vorg->entries[i].glyphIndex);
        if (glyph == SfntGlyphRemap::kRemoved) {
            outcome = SFNT_RENUMBER_CHANGED;
            continue;
        }
        if (glyph > kMaxGlyphId) {
            outcome = refuse(reason, "cannot hold glyph " + glyphText(glyph));
            break;
        }
        if (glyph != vorg->entries[i].glyphIndex)
            outcome = SFNT_RENUMBER_CHANGED;
        // Written back into the same array at or before the position just read, so the entries
        // stay in glyph order.
        vorg->entries[kept++] = SfntVorgEntry{uint16_t(glyph), vorg->entries[i].vertOriginY};
    }
    if (outcome == SFNT_RENUMBER_CHANGED) {
        // The count is shortened before encoding; otherwise the leftover entries behind kept would
        // be written out as well.
        vorg->numVertOriginYMetrics = kept;
        uint8_t* block = nullptr;
        uint32_t blockLength = 0;
        if (SfntFailed(SfntIntExtVorg(vorg, &block, &blockLength)) || !block)
            outcome = refuse(reason, "cannot be rebuilt");
        else
            takeBlock(block, blockLength, out);
    }
    SfntFreeVorg(&vorg);
    return outcome;
}

// --- 'BASE': a format-2 coordinate names the glyph whose point it follows.
SfntRenumberOutcome renumberBaseCoord(SfntBaseCoord& coord, const SfntGlyphRemap& remap, std::string* reason)
{
    // Other coordinate formats carry no glyph id and so cannot be affected.
    if (coord.BaseCoordFormat != 2)
        return SFNT_RENUMBER_UNCHANGED;
    const uint32_t glyph = remap.map(coord.ReferenceGlyph);
    // A mapping or a pair can be dropped with its glyph, but a baseline cannot do without its
    // coordinate, so a removed reference glyph refuses the table.
    if (glyph == SfntGlyphRemap::kRemoved)
        return refuse(reason, "takes a baseline from glyph " + glyphText(coord.ReferenceGlyph));
    if (glyph > kMaxGlyphId)
        return refuse(reason, "cannot hold glyph " + glyphText(glyph));
    if (glyph == coord.ReferenceGlyph)
        return SFNT_RENUMBER_UNCHANGED;
    coord.ReferenceGlyph = uint16_t(glyph);
    return SFNT_RENUMBER_CHANGED;
}

SfntRenumberOutcome renumberBase(const uint8_t* bytes, uint32_t length, const SfntGlyphRemap& remap,
                                 std::vector<uint8_t>* out, std::string* reason)
{
    SfntBase* base = nullptr;
    if (SfntFailed(SfntExtIntBase(bytes, length, &base)) || !base) {
        SfntFreeBase(&base);
        return refuse(reason, "cannot be read");
    }
    SfntRenumberOutcome outcome = SFNT_RENUMBER_UNCHANGED;
    // Merges the result of one coordinate into that of the table. An unchanged coordinate does not
    // undo an earlier change, and after a refusal the remaining coordinates are skipped, which
    // keeps the first reason.
    auto note = [&](SfntBaseCoord& coord) {
        if (outcome == SFNT_RENUMBER_REFUSED)
            return;
        const SfntRenumberOutcome o = renumberBaseCoord(coord, remap, reason);
        if (o != SFNT_RENUMBER_UNCHANGED)
            outcome = o;
    };
    for (SfntBaseAxis* axis : {&base->HorizAxis, &base->VertAxis}) {
        for (uint16_t s = 0; s < axis->ScriptCount && axis->Scripts; ++s) {
            SfntBaseScript& script = axis->Scripts[s];
            for (uint16_t v = 0; v < script.BaseValueCount && script.BaseValues; ++v)
                note(script.BaseValues[v].Coord);
            for (uint16_t m = 0; m < script.MinMaxCount && script.MinMax; ++m) {
                note(script.MinMax[m].Min);
                note(script.MinMax[m].Max);
            }
        }
    }
    if (outcome == SFNT_RENUMBER_CHANGED) {
        uint8_t* block = nullptr;
        uint32_t blockLength = 0;
        if (SfntFailed(SfntIntExtBase(base, &block, &blockLength)) || !block)
            outcome = refuse(reason, "cannot be rebuilt");
        else
            takeBlock(block, blockLength, out);
    }
    SfntFreeBase(&base);
    return outcome;
}

// Rows of one byte per glyph, count rows after a header: the removed glyphs'
// rows go, new glyphs get fill.
void spliceRow(const uint8_t* row, uint32_t rowGlyphs, const SfntGlyphRemap& remap, const uint8_t* fill,
               std::vector<uint8_t>& to)
{
    // With a row of 10 glyphs, position 3 and count 2, a removal copies bytes 0-2 and 5-9, giving
    // 8; an insertion copies 0-2, adds two fill bytes and then copies 3-9, giving 12. A non-null
    // fill must hold remap.count bytes; it is read only for an insertion.
    const uint32_t at = std::min(remap.position, rowGlyphs);
    to.insert(to.end(), row, row + at);
    if (remap.insert) {
        for (uint32_t i = 0; i < remap.count; ++i)
            to.push_back(fill ? fill[i] : 0);
        to.insert(to.end(), row + at, row + rowGlyphs);
    } else {
        // Added in 64 bits, so that a large count cannot wrap round to a place before the cut.
        const uint32_t after = std::min<uint64_t>(uint64_t(at) + remap.count, rowGlyphs);
        to.insert(to.end(), row + after, row + rowGlyphs);
    }
}

// --- 'hdmx': one record per size, one width byte per glyph. New glyphs get
// their advance scaled to the size, rounded as a rasterizer without hints
// would give it.
SfntRenumberOutcome renumberHdmx(const uint8_t* bytes, uint32_t length, const SfntGlyphRemap& remap,
                                 std::vector<uint8_t>* out, std::string* reason)
{
    constexpr uint32_t kHeader = 8;
    constexpr uint32_t kRecordHeader = 2;
    if (length < kHeader)
        return refuse(reason, "cannot be read");
    const uint16_t records = readU16(bytes + 2);
    const uint32_t recordSize = readU32(bytes + 4);
    const uint32_t rowGlyphs = remap.oldCount;
    // Each record must hold its two header bytes and a width for every old glyph, and all records
    // must fit behind the table header. The product is taken in 64 bits because recordSize comes
    // from the file and could overflow 32.
    if (recordSize < kRecordHeader + rowGlyphs || uint64_t(records) * recordSize > length - kHeader)
        return refuse(reason, "does not hold a row for every glyph");
    // The widths of new glyphs can only be computed from their advances, and unitsPerEm is the
    // divisor below, so an insertion without either is refused before any output is written.
    if (remap.insert && (remap.insertedAdvances.size() < remap.count || remap.unitsPerEm == 0))
        return refuse(reason, "needs the widths of the new glyphs");
    const uint32_t newGlyphs = remap.newCount();
    // Records are padded to a multiple of 4 bytes: 101 glyphs need 2 + 101 = 103 bytes and take
    // 104. The size in the table header is rewritten to match, while the version and the record
    // count are kept.
    const uint32_t newRecordSize = (kRecordHeader + newGlyphs + 3) & ~3u;
    out->assign(bytes, bytes + kHeader);
    writeU32(out->data() + 4, newRecordSize);
    std::vector<uint8_t> fill(remap.insert ? remap.count : 0);
    for (uint16_t r = 0; r < records; ++r) {
        const uint8_t* record = bytes + kHeader + uint64_t(r) * recordSize;
        const uint8_t ppem = record[0];
        // Kept as an index and not as a pointer, because the appends below may reallocate the
        // output.
        const size_t start = out->size();
        out->push_back(ppem);
        out->push_back(record[1]);  // the widest width stays a bound: new glyphs count below
        for (uint32_t i = 0; i < fill.size(); ++i) {
            // Rounds to the nearest pixel. An advance of 1300 at 12 ppem and 2048 units per em is
            // 7.62 and gives 8, while 1229 gives 7.20 and so 7. The result is capped at 255 to fit
            // its byte.
            const double width = std::floor(double(remap.insertedAdvances[i]) * ppem / remap.unitsPerEm + 0.5);
            fill[i] = uint8_t(std::min(width, 255.0));
            if (fill[i] > (*out)[start + 1])
                (*out)[start + 1] = fill[i];
        }
        spliceRow(record + kRecordHeader, rowGlyphs, remap, fill.data(), *out);
        // Fills the padding with zeros, so that the next record starts exactly newRecordSize bytes
        // after this one.
        out->resize(start + newRecordSize, 0);
    }
    return SFNT_RENUMBER_CHANGED;
}

// --- 'LTSH': one linearity threshold per glyph. New glyphs get the largest
// threshold, which never asks a rasterizer to take a hinted glyph as linear.
SfntRenumberOutcome renumberLtsh(const uint8_t* bytes, uint32_t length, const SfntGlyphRemap& remap,
                                 std::vector<uint8_t>* out, std::string* reason)
{
    constexpr uint32_t kHeader = 4;
    // The glyph count stored in the table must equal the old count of the remap; otherwise the
    // rows could not be matched to glyphs. Testing the header length first keeps the later
    // subtraction from wrapping.
    if (length < kHeader || readU16(bytes + 2) != remap.oldCount || length - kHeader < remap.oldCount)
        return refuse(reason, "does not hold a row for every glyph");
    if (remap.newCount() > kMaxGlyphId)
        return refuse(reason, "cannot hold " + std::to_string(remap.newCount()) + " glyphs");
    const std::vector<uint8_t> fill(remap.insert ? remap.count : 0, 0xFF);
    out->assign(bytes, bytes + kHeader);
    writeU16(out->data() + 2, remap.newCount());
    spliceRow(bytes + kHeader, remap.oldCount, remap, fill.data(), *out);
    return SFNT_RENUMBER_CHANGED;
}

// --- 'EBLC'/'bloc': the index subtables name glyph ranges whose images lie in
// 'EBDT' in glyph order. A range is moved as a whole; a removal inside one
// or an insertion that splits one would have to move image data, and is
// refused.
SfntRenumberOutcome renumberEblc(const uint8_t* bytes, uint32_t length, const SfntGlyphRemap& remap,
                                 std::vector<uint8_t>* out, std::string* reason)
{
    constexpr uint32_t kHeader = 8;
    constexpr uint32_t kSizeTable = 48;
    constexpr uint32_t kIndexRecord = 8;
    if (length < kHeader)
        return refuse(reason, "cannot be read");
    const uint32_t sizes = readU32(bytes + 4);
    if (uint64_t(sizes) * kSizeTable > length - kHeader)
        return refuse(reason, "cannot be read");
    // Ids are overwritten in a copy at their old places. Nothing changes size, so the offsets
    // stored in the table remain valid, and data stays valid because out is not resized again.
    out->assign(bytes, bytes + length);
    uint8_t* data = out->data();
    bool changed = false;
    auto moved = [&](uint32_t glyph, uint32_t* to) {
        *to = remap.map(glyph);
        return *to != SfntGlyphRemap::kRemoved && *to <= kMaxGlyphId;
    };
    for (uint32_t s = 0; s < sizes; ++s) {
        uint8_t* size = data + kHeader + s * kSizeTable;
        const uint32_t arrayOffset = readU32(size);
        const uint32_t tables = readU32(size + 8);
        // arrayOffset is compared with length first, so the subtraction after it cannot wrap.
        if (arrayOffset > length || uint64_t(tables) * kIndexRecord > length - arrayOffset)
            return refuse(reason, "cannot be read");
        uint32_t lowest = 0xFFFF, highest = 0;
        for (uint32_t t = 0; t < tables; ++t) {
            uint8_t* record = data + arrayOffset + t * kIndexRecord;
            const uint16_t first = readU16(record);
            const uint16_t last = readU16(record + 2);
            if (last < first)
                return refuse(reason, "cannot be read");
            // For the range 10 - 20, an insertion at 10 moves it as a whole and one at 21 leaves
            // it alone, but one at 11 to 20 would split it. A removal is refused as soon as it
            // overlaps the range at either end or inside.
            const bool splits = remap.insert ? first < remap.position && last >= remap.position
                                             : remap.position <= last && remap.position + remap.count > first;
            if (splits)
                return refuse(reason, "holds bitmaps of glyphs " + glyphText(first) + " - " + glyphText(last) +
                                          " as one range");
            uint32_t newFirst = 0, newLast = 0;
            // After the test above neither end can be a removed glyph, so what fails here is an id
            // pushed beyond 16 bits.
            if (!moved(first, &newFirst) || !moved(last, &newLast))
                return refuse(reason, "cannot hold glyph " + glyphText(std::max(newFirst, newLast)));
            // Formats 4 and 5 list their glyphs; the others cover the range.
            const uint32_t subOffset = arrayOffset + readU32(record + 4);
            if (subOffset > length || length - subOffset < 8)
                return refuse(reason, "cannot be read");
            const uint16_t format = readU16(data + subOffset);
            // Composite bitmaps name their component glyphs inside the
            // image data, which this table does not reach.
            const uint16_t imageFormat = readU16(data + subOffset + 2);
            if (imageFormat == 8 || imageFormat == 9)
                return refuse(reason, "has composite bitmaps that name their component glyphs");
            if (format == 4 || format == 5) {
                // The glyph count lies 8 bytes into a format 4 subtable and 20 into format 5.
                // Format 4 entries take 4 bytes, an id followed by an offset, and only the id is
                // rewritten; format 5 entries are bare ids of 2 bytes.
                const uint32_t countAt = subOffset + (format == 4 ? 8 : 20);
                if (countAt > length || length - countAt < 4)
                    return refuse(reason, "cannot be read");
                const uint32_t glyphs = readU32(data + countAt);
                const uint32_t stride = format == 4 ? 4 : 2;
                const uint32_t listAt = countAt + 4;
                if (uint64_t(glyphs) * stride > length - listAt)
                    return refuse(reason, "cannot be read");
                for (uint32_t g = 0; g < glyphs; ++g) {
                    uint8_t* id = data + listAt + g * stride;
                    uint32_t to = 0;
                    if (!moved(readU16(id), &to))
                        return refuse(reason, "lists glyph " + glyphText(readU16(id)));
                    writeU16(id, to);
                }
            }
            // Comparing the first glyph is enough, since the range lies wholly on one side of the
            // change and both ends move by the same amount.
            changed = changed || newFirst != first;
            writeU16(record, newFirst);
            writeU16(record + 2, newLast);
            lowest = std::min(lowest, newFirst);
            highest = std::max(highest, newLast);
        }
        // The size record repeats the lowest and highest glyph of its subtables, so both are
        // rewritten from the moved ranges. Without subtables the starting values 0xFFFF and 0
        // would be stored, so the record is then left as it is.
        if (tables) {
            writeU16(size + 40, lowest);
            writeU16(size + 42, highest);
        }
    }
    return changed ? SFNT_RENUMBER_CHANGED : SFNT_RENUMBER_UNCHANGED;
}

} // namespace

// last is inclusive, and the range is clipped to the existing glyphs. With 100 glyphs, removing 90
// - 200 gives position 90 and count 10. A range that starts past the end, or whose last lies
// before first, gives count 0, which SfntRenumberTable treats as no change. The 64-bit sum keeps
// last + 1 from wrapping.
SfntGlyphRemap SfntGlyphRemap::removal(uint32_t oldCount, uint32_t first, uint32_t last)
{
    SfntGlyphRemap r;
    r.oldCount = oldCount;
    r.position = std::min(first, oldCount);
    const uint32_t end = std::min<uint64_t>(uint64_t(last) + 1, oldCount);
    r.count = end > r.position ? end - r.position : 0;
    return r;
}

// A position past the end is clipped to oldCount, which appends. The count is not limited here;
// the handlers refuse ids that no longer fit. insertedAdvances and unitsPerEm are not set here,
// and the caller must supply them before an 'hdmx' table is renumbered.
SfntGlyphRemap SfntGlyphRemap::insertion(uint32_t oldCount, uint32_t position, uint32_t count)
{
    SfntGlyphRemap r;
    r.oldCount = oldCount;
    r.position = std::min(position, oldCount);
    r.count = count;
    r.insert = true;
    return r;
}

// Tells whether a glyph change concerns a table at all, either because SfntRenumberTable has a
// handler for it or because it would refuse it. The list must match the tags handled there, so a
// new handler needs an entry in both places.
bool SfntTableNamesGlyphs(uint32_t tag)
{
    static const uint32_t kRenumbered[] = {
        SFNT_TAG('c', 'm', 'a', 'p'), SFNT_TAG('k', 'e', 'r', 'n'), SFNT_TAG('V', 'O', 'R', 'G'),
        SFNT_TAG('B', 'A', 'S', 'E'), SFNT_TAG('E', 'B', 'L', 'C'), SFNT_TAG('b', 'l', 'o', 'c'),
        SFNT_TAG('G', 'D', 'E', 'F'), SFNT_TAG('G', 'S', 'U', 'B'), SFNT_TAG('G', 'P', 'O', 'S'),
        SFNT_TAG('M', 'A', 'T', 'H'), SFNT_TAG('h', 'd', 'm', 'x'), SFNT_TAG('L', 'T', 'S', 'H'),
    };
    for (uint32_t renumbered : kRenumbered)
        if (renumbered == tag)
            return true;
    return isRawGlyphTable(tag);
}

SfntRenumberOutcome SfntRenumberTable(uint32_t tag, const uint8_t* bytes, uint32_t length, const SfntGlyphRemap& remap,
                                      std::vector<uint8_t>* out, std::string* reason)
{
    // Cleared first, so that a result or reason from an earlier table cannot be taken for this
    // one's.
    out->clear();
    reason->clear();
    if (remap.count == 0)
        return SFNT_RENUMBER_UNCHANGED;
    // A null pointer passes only with length 0; the handlers that read bytes directly then refuse
    // it by their header length check.
    if (!bytes && length)
        return refuse(reason, "cannot be read");
    // Per-glyph rows change whenever the glyph count does.
    if (tag == SFNT_TAG('h', 'd', 'm', 'x'))
        return renumberHdmx(bytes, length, remap, out, reason);
    if (tag == SFNT_TAG('L', 'T', 'S', 'H'))
        return renumberLtsh(bytes, length, remap, out, reason);
    // The remaining tables are concerned only through the ids of existing glyphs, so a remap that
    // keeps those ids needs no decoding. 'hdmx' and 'LTSH' must come before this test, because
    // appended glyphs add to their rows without moving any id.
    if (remap.keepsIndices())
        return SFNT_RENUMBER_UNCHANGED;
    switch (tag) {
    case SFNT_TAG('c', 'm', 'a', 'p'):
        return renumberCmap(bytes, length, remap, out, reason);
    case SFNT_TAG('k', 'e', 'r', 'n'):
        return renumberKern(bytes, length, remap, out, reason);
    case SFNT_TAG('V', 'O', 'R', 'G'):
        return renumberVorg(bytes, length, remap, out, reason);
    case SFNT_TAG('B', 'A', 'S', 'E'):
        return renumberBase(bytes, length, remap, out, reason);
    case SFNT_TAG('E', 'B', 'L', 'C'):
    case SFNT_TAG('b', 'l', 'o', 'c'):
        return renumberEblc(bytes, length, remap, out, reason);
    case SFNT_TAG('G', 'D', 'E', 'F'):
    case SFNT_TAG('G', 'S', 'U', 'B'):
    case SFNT_TAG('G', 'P', 'O', 'S'):
    case SFNT_TAG('M', 'A', 'T', 'H'):
        return SfntRenumberLayout(tag, bytes, length, remap, out, reason);
    default:
        break;
    }
    // Reached only when ids really move. A tag that is neither handled above nor in the raw list
    // is reported as unchanged without a look at its bytes.
    if (isRawGlyphTable(tag))
        return refuse(reason, "names glyphs in a form that cannot be renumbered");
    return SFNT_RENUMBER_UNCHANGED;
}
