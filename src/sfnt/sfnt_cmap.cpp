/*
 * Turns the subtables of a 'cmap' table into flat lists of code, variation selector and glyph, and
 * answers lookups on those lists. SfntExtIntCmap drives the reading: the table is split into raw
 * subtables, each one is counted, allocated and filled (or copied from an identical earlier one),
 * and a format it has no decoder for keeps its raw body. Only after that are the format-14 lists
 * paired with a Unicode subtable, because their default entries carry no glyph of their own.
 * Decoders report mappings one by one and stop on bad data, while one budget covers the lists of
 * the whole table. The lookups at the end are linear scans that give an index, or -1.
 */
#include "sfnt/sfnt_cmap.h"

#include "sfnt/sfnt_budget.h"
#include "sfnt/sfnt_cursor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace {

// Native words of a 16-bit body, read with a bound.
struct Words16 {
    const uint16_t* data;
    uint64_t count;
    // Stays false after the first read past the end. Such a read gives 0, so a decoder can do
    // several reads in a row and test this once before it relies on them.
    bool ok = true;
    uint16_t operator[](uint64_t i)
    {
        if (i >= count) {
            ok = false;
            return 0;
        }
        return data[i];
    }
};

// The mappings a decoder reports, refused past the most one subtable can
// hold: overlapping segments or groups of a small hostile subtable would
// otherwise expand to billions.
class MappingLimit {
public:
    // Adds before comparing, so once the total has passed the limit every later call is refused
    // too.
    bool take(uint64_t n)
    {
        reported_ += n;
        return reported_ <= SFNT_CMAP_MAX_MAPPINGS;
    }

private:
    uint64_t reported_ = 0;
};

// A null body gives a count of 0, so the first read already clears ok. An odd last byte is dropped
// by the division.
Words16 words16(const SfntCmapRawSubtable* sub)
{
    return {static_cast<const uint16_t*>(sub->body), sub->body ? sub->bodySize / 2 : 0};
}

} // namespace

// Reports all 256 codes, those with glyph 0 included. Without a callback only the size is checked;
// a callback result other than SFNT_OK ends the walk and is handed back.
SfntResult SfntCmapDecodeFormat0(const SfntCmapRawSubtable* sub, void* context, SfntCmapCallback callback)
{
    if (!sub->body || sub->bodySize < 256)
        return SFNT_ERR_BAD_DATA;
    auto* glyphs = static_cast<const uint8_t*>(sub->body);
    for (uint32_t code = 0; code < 256 && callback; ++code)
        if (SfntResult r = callback(context, code, 0, glyphs[code]))
            return r;
    return SFNT_OK;
}

// The body starts with 256 keys, one per high byte, followed by subheaders of four words. There is
// no mapping limit here because a high byte yields at most 256 codes, 65536 in all.
SfntResult SfntCmapDecodeFormat2(const SfntCmapRawSubtable* sub, void* context, SfntCmapCallback callback)
{
    Words16 w = words16(sub);
    if (w.count < 256)
        return SFNT_ERR_BAD_DATA;
    for (uint32_t high = 0; high < 256; ++high) {
        // A key is a byte offset, eight times the subheader's index. Key 16 picks subheader 2,
        // whose first word is 256 + 2 * 4 = 264. Its idRangeOffset counts bytes from its own word,
        // 267, so a value of 10 puts the glyph entries at 267 + 5 = 272.
        uint32_t key = w[high];
        uint64_t header = 256 + uint64_t(key / 8) * 4;  // word index of the subheader
        uint16_t firstCode = w[header], entryCount = w[header + 1];
        uint16_t idDelta = w[header + 2], idRangeOffset = w[header + 3];
        uint64_t entries = header + 3 + idRangeOffset / 2;
        if (!w.ok)
            return SFNT_ERR_BAD_DATA;
        // An entry of 0 means no glyph and is dropped before idDelta is added, otherwise unmapped
        // codes would turn up as glyph idDelta. The entry is read even without a callback, so a
        // pass without one still finds entries outside the body.
        auto report = [&](uint32_t code, uint64_t entry) -> SfntResult {
            uint16_t e = w[entry];
            if (!w.ok)
                return SFNT_ERR_BAD_DATA;
            if (e == 0 || !callback)
                return SFNT_OK;
            return callback(context, code, 0, uint16_t(e + idDelta));
        };
        // With such a key the byte is the first of a two-byte code. With a smaller one it is a
        // whole code, looked up once in the range of subheader 0.
        if (key >= 2) {
            for (uint32_t k = 0; k < entryCount; ++k) {
                uint32_t low = uint32_t(firstCode) + k;
                // A low byte above 255 would spill into the codes of the next high byte.
                if (low > 255)
                    break;
                if (SfntResult r = report(high * 256 + low, entries + k))
                    return r;
            }
        } else if (high >= firstCode && high < uint32_t(firstCode) + entryCount) {
            if (SfntResult r = report(high, entries + (high - firstCode)))
                return r;
        }
    }
    return SFNT_OK;
}

namespace {

// The decoders of the large formats report each mapping to `report`, which
// the mapping list inlines; the public decoders hand it a callback.
template <class Report>
SfntResult decodeFormat4(const SfntCmapRawSubtable* sub, Report&& report)
{
    // Word 0 is twice the segment count. With three segments the end codes are at words 4 to 6,
    // one padding word follows, then the start codes begin at 8, the deltas at 11 and the range
    // offsets at 14, so at least 17 words are needed.
    Words16 w = words16(sub);
    uint32_t segCount = w[0] / 2;
    if (!w.ok || w.count < 5 + 4 * uint64_t(segCount))
        return SFNT_ERR_BAD_DATA;
    const uint64_t endAt = 4, startAt = 5 + segCount, deltaAt = 5 + 2 * uint64_t(segCount);
    const uint64_t rangeAt = 5 + 3 * uint64_t(segCount);
    MappingLimit limit;
    for (uint32_t s = 0; s < segCount; ++s) {
        uint32_t start = w[startAt + s], end = w[endAt + s];
        uint16_t delta = w[deltaAt + s], rangeOffset = w[rangeAt + s];
        // Nothing but the unmapped code 0xFFFF could lie in this segment; it is normally the one
        // that closes the list.
        if (start == 0xFFFF)
            continue;
        // Code 0xFFFF is never mapped; a segment that ends there keeps the
        // codes below it.
        if (end == 0xFFFF)
            end = 0xFFFE;
        // A segment that ends before it starts is passed over without an error, and the loop below
        // does not run for it. Overlapping segments are each charged in full.
        if (end >= start && !limit.take(end - start + 1))
            return SFNT_ERR_BAD_DATA;
        for (uint32_t code = start; code <= end; ++code) {
            uint16_t glyph;
            // The sum wraps at 65536, which is how a delta lowers a code: 0x41 with delta 0xFFE3
            // gives 0x10024, kept as glyph 0x24.
            if (rangeOffset == 0) {
                glyph = uint16_t(code + delta);
            } else {
                // The range offset counts bytes from its own word. With three segments, s = 1 and
                // an offset of 4, the third code of the segment reads word 14 + 1 + 2 + 2 = 19.
                uint16_t e = w[rangeAt + s + rangeOffset / 2 + (code - start)];
                if (!w.ok)
                    return SFNT_ERR_BAD_DATA;
                // A code with glyph 0 is still reported, unlike in format 2. The number of
                // mappings therefore follows from the segment bounds alone, which quickCount
                // depends on.
                glyph = e == 0 ? 0 : uint16_t(e + delta);
            }
            if (SfntResult r = report(code, glyph))
                return r;
        }
    }
    return SFNT_OK;
}

template <class Report>
SfntResult decodeFormat12(const SfntCmapRawSubtable* sub, Report&& report)
{
    // The body is one word with the group count, then three words per group: first code, last
    // code, first glyph. The declared length also covers the 12 header bytes before the body,
    // hence 16 + 12 per group; both that length and the bytes at hand must suffice.
    auto* w = static_cast<const uint32_t*>(sub->body);
    uint64_t count = sub->body ? sub->bodySize / 4 : 0;
    if (count < 1)
        return SFNT_ERR_BAD_DATA;
    uint32_t groups = w[0];
    if (sub->length < 16 + 12 * uint64_t(groups) || count < 1 + 3 * uint64_t(groups))
        return SFNT_ERR_BAD_DATA;
    bool leftOut = false;
    MappingLimit limit;
    for (uint32_t g = 0; g < groups; ++g) {
        uint32_t start = w[1 + 3 * g], end = w[2 + 3 * g], glyph = w[3 + 3 * g];
        // Unlike a reversed segment of format 4, a reversed group refuses the whole subtable. It
        // also keeps the span below from wrapping.
        if (end < start)
            return SFNT_ERR_BAD_DATA;
        // Codes whose glyph id fits; the rest of the group is left out.
        const uint64_t span = uint64_t(end) - start + 1;
        // Glyph ids go up to 0xFFFE, as 0xFFFF is the mark format 14 uses for a default entry. A
        // group starting at glyph 0xFFF0 thus fits 0xFFFF - 0xFFF0 = 15 codes.
        const uint64_t fit = glyph > 0xFFFE ? 0 : 0xFFFFu - glyph;
        if (!limit.take(span < fit ? span : fit))
            return SFNT_ERR_BAD_DATA;
        // The counter has 64 bits because a 32-bit one could never pass an end of 0xFFFFFFFF.
        for (uint64_t code = start; code <= end; ++code) {
            uint64_t id = uint64_t(glyph) + (code - start);
            if (id > 0xFFFE) {
                leftOut = true;
                // Later codes of the group only go higher.
                break;
            }
            if (SfntResult r = report(uint32_t(code), uint16_t(id)))
                return r;
        }
    }
    // The warning comes with a usable list: what fitted was reported, and SfntExtIntCmap carries
    // on after it.
    return leftOut ? SfntResult(SFNT_WARN_CMAP_GID) : SfntResult(SFNT_OK);
}

} // namespace

// A null callback makes this a check of the data alone, since each mapping then counts as
// accepted.
SfntResult SfntCmapDecodeFormat4(const SfntCmapRawSubtable* sub, void* context, SfntCmapCallback callback)
{
    return decodeFormat4(sub, [&](uint32_t code, uint16_t glyph) {
        return callback ? callback(context, code, 0, glyph) : SfntResult(SFNT_OK);
    });
}

SfntResult SfntCmapDecodeFormat12(const SfntCmapRawSubtable* sub, void* context, SfntCmapCallback callback)
{
    return decodeFormat12(sub, [&](uint32_t code, uint16_t glyph) {
        return callback ? callback(context, code, 0, glyph) : SfntResult(SFNT_OK);
    });
}

// The body holds the first code, the number of codes and one glyph per code.
SfntResult SfntCmapDecodeFormat6(const SfntCmapRawSubtable* sub, void* context, SfntCmapCallback callback)
{
    Words16 w = words16(sub);
    uint32_t first = w[0], count = w[1];
    if (!w.ok || w.count < 2 + uint64_t(count))
        return SFNT_ERR_BAD_DATA;
    uint32_t from = first, to = first + count;  // exclusive
    // A range that lies within one byte is widened to all 256 codes, with glyph 0 outside it.
    // First 32 and count 95 end at 127, so codes 0 to 255 are reported; first 250 and count 10 end
    // at 260, so just 250 to 259 are.
    if (first + count <= 256) {
        from = 0;
        to = 256;
    }
    for (uint32_t code = from; code < to && callback; ++code) {
        uint16_t glyph = code >= first && code < first + count ? w[2 + code - first] : 0;
        if (SfntResult r = callback(context, code, 0, glyph))
            return r;
    }
    return SFNT_OK;
}

SfntResult SfntCmapDecodeFormat14(const SfntCmapRawSubtable* sub, void* context, SfntCmapCallback callback)
{
    // The smallest header is 10 bytes: format, 32-bit length and record count. Each record then
    // takes 11: a 24-bit selector and two 32-bit offsets, where an offset of 0 means that the
    // selector has no such list.
    if (sub->length < 10 || !sub->body)
        return SFNT_ERR_BAD_DATA;
    // Offsets count from the subtable start, 6 bytes before the body.
    SfntCursor body(static_cast<const uint8_t*>(sub->body), sub->bodySize);
    uint32_t records = body.u32();
    if (!body.ok() || !body.has(11 * uint64_t(records)))
        return SFNT_ERR_BAD_DATA;
    // One limit serves both kinds of list across all selectors, so records that share an offset
    // still use it up each time.
    MappingLimit limit;
    for (uint32_t i = 0; i < records; ++i) {
        uint32_t selector = body.u24();
        uint32_t defaultOffset = body.u32();
        uint32_t nonDefaultOffset = body.u32();
        if (defaultOffset) {
            // An offset below 6 would point into the header and makes the subtraction wrap, so the
            // cursor is failed by hand before its first read counts.
            SfntCursor d = body.at(uint64_t(defaultOffset) - 6);
            if (defaultOffset < 6)
                d.fail();
            uint32_t ranges = d.u32();
            if (!d.ok() || !d.has(4 * uint64_t(ranges)))
                return SFNT_ERR_BAD_DATA;
            for (uint32_t k = 0; k < ranges; ++k) {
                // A range stores how many codes follow its first one: extra 0 is a single code,
                // extra 255 is 256 codes. They get glyph 0xFFFF as a mark, which
                // SfntCmapPairUvsSubtables later replaces with the glyph of the base subtable.
                uint32_t start = d.u24();
                uint32_t extra = d.u8();
                if (!limit.take(extra + 1))
                    return SFNT_ERR_BAD_DATA;
                for (uint32_t code = start; code <= start + extra && callback; ++code)
                    callback(context, code, selector, 0xFFFF);
            }
        }
        if (nonDefaultOffset) {
            SfntCursor n = body.at(uint64_t(nonDefaultOffset) - 6);
            if (nonDefaultOffset < 6)
                n.fail();
            uint32_t mappings = n.u32();
            if (!n.ok() || !n.has(5 * uint64_t(mappings)) || !limit.take(mappings))
                return SFNT_ERR_BAD_DATA;
            for (uint32_t k = 0; k < mappings; ++k) {
                uint32_t code = n.u24();
                uint16_t glyph = n.u16();
                if (callback)
                    callback(context, code, selector, glyph);
            }
        }
    }
    return SFNT_OK;
}

// SFNT_ERR_UNSUPPORTED is kept apart from bad data because SfntExtIntCmap answers it by keeping
// the raw body instead of refusing the table.
SfntResult SfntCmapDecodeSubtable(const SfntCmapRawSubtable* sub, void* context, SfntCmapCallback callback)
{
    if (!sub)
        return SFNT_ERR_BAD_DATA;
    switch (sub->format) {
    case 0: return SfntCmapDecodeFormat0(sub, context, callback);
    case 2: return SfntCmapDecodeFormat2(sub, context, callback);
    case 4: return SfntCmapDecodeFormat4(sub, context, callback);
    case 6: return SfntCmapDecodeFormat6(sub, context, callback);
    case 12: return SfntCmapDecodeFormat12(sub, context, callback);
    case 14: return SfntCmapDecodeFormat14(sub, context, callback);
    default: return SFNT_ERR_UNSUPPORTED;
    }
}

namespace {

// Callback of the counting pass, which runs before any list is allocated.
SfntResult countItem(void* context, uint32_t, uint32_t, uint16_t)
{
    ++*static_cast<uint64_t*>(context);
    return SFNT_OK;
}

// Callback of the filling pass. The capacity comes from the counting pass over the same body; an
// item beyond it would be dropped rather than written past the list.
SfntResult appendItem(void* context, uint32_t code, uint32_t selector, uint16_t glyph)
{
    auto* m = static_cast<SfntCmapMapping*>(context);
    if (m->count < m->capacity)
        m->items[m->count++] = {code, selector, glyph};
    return SFNT_OK;
}

// The number of mappings of the large formats, from their segments or
// groups alone, so that the mappings are decoded once; false where only a
// decoding pass tells (other formats, bodies too short: the decoder fails
// those with its own code).
bool quickCount(const SfntCmapRawSubtable* sub, uint64_t* count)
{
    *count = 0;
    if (!sub || !sub->body)
        return false;
    if (sub->format == 4) {
        Words16 w = words16(sub);
        const uint32_t segCount = w[0] / 2;
        // This is the decoder's own size test. Once it holds, the segment arrays can be read
        // through w.data without a bound check, here and in fillFormat4.
        if (!w.ok || w.count < 5 + 4 * uint64_t(segCount))
            return false;
        // The skipped and clamped segments must match decodeFormat4 and fillFormat4 exactly:
        // fillFormat4 writes without a bound, so a count that is too low would let it run past the
        // list.
        for (uint32_t s = 0; s < segCount; ++s) {
            uint32_t start = w.data[5 + segCount + s], end = w.data[4 + s];
            if (start == 0xFFFF)
                continue;
            if (end == 0xFFFF)
                end = 0xFFFE;
            if (end >= start)
                *count += end - start + 1;
        }
        return true;
    }
    if (sub->format == 12) {
        auto* w = static_cast<const uint32_t*>(sub->body);
        const uint64_t words = sub->bodySize / 4;
        if (words < 1 || sub->length < 16 + 12 * uint64_t(w[0]) || words < 1 + 3 * uint64_t(w[0]))
            return false;
        const uint32_t groups = w[0];
        for (uint32_t g = 0; g < groups; ++g) {
            const uint32_t start = w[1 + 3 * g], end = w[2 + 3 * g], glyph = w[3 + 3 * g];
            // Leaves the error to decodeFormat12, which refuses the same group. It also means that
            // fillFormat12 never meets a reversed group.
            if (end < start)
                return false;
            const uint64_t span = uint64_t(end) - start + 1;
            const uint64_t fit = glyph > 0xFFFE ? 0 : 0xFFFFu - glyph;
            *count += span < fit ? span : fit;
        }
        return true;
    }
    return false;
}

// Formats 4 and 12 into a list with room for the count quickCount gave
// (which also checked the body's size): the same mappings as their decoders
// report, written without a call or a bound check per mapping.
SfntResult fillFormat4(const SfntCmapRawSubtable* sub, SfntCmapMapping* mapping)
{
    // quickCount must have accepted this subtable first, as the reads of the segment arrays below
    // are unchecked.
    const Words16 w = words16(sub);
    const uint32_t segCount = w.data[0] / 2;
    const uint16_t* ends = w.data + 4;
    const uint16_t* starts = w.data + 5 + segCount;
    const uint16_t* deltas = w.data + 5 + 2 * uint64_t(segCount);
    const uint64_t rangeAt = 5 + 3 * uint64_t(segCount);
    SfntCmapMapItem* out = mapping->items;
    for (uint32_t s = 0; s < segCount; ++s) {
        const uint32_t start = starts[s];
        uint32_t end = ends[s];
        const uint16_t delta = deltas[s], rangeOffset = w.data[rangeAt + s];
        if (start == 0xFFFF)
            continue;
        if (end == 0xFFFF)
            end = 0xFFFE;
        if (end < start)
            continue;
        if (rangeOffset == 0) {
            for (uint32_t code = start; code <= end; ++code)
                *out++ = {code, 0, uint16_t(code + delta)};
            continue;
        }
        const uint64_t first = rangeAt + s + rangeOffset / 2;
        // Tests the entry of the segment's last code. Entries rise by one word per code, so this
        // single test covers the whole inner loop. The count is set even on failure, and the
        // caller then clears the list.
        if (first + (end - start) >= w.count) {
            mapping->count = uint32_t(out - mapping->items);
            return SFNT_ERR_BAD_DATA;
        }
        const uint16_t* ids = w.data + first;
        for (uint32_t code = start; code <= end; ++code) {
            const uint16_t e = ids[code - start];
            *out++ = {code, 0, e == 0 ? uint16_t(0) : uint16_t(e + delta)};
        }
    }
    mapping->count = uint32_t(out - mapping->items);
    return SFNT_OK;
}

SfntResult fillFormat12(const SfntCmapRawSubtable* sub, SfntCmapMapping* mapping)
{
    auto* w = static_cast<const uint32_t*>(sub->body);
    const uint32_t groups = w[0];
    bool leftOut = false;
    SfntCmapMapItem* out = mapping->items;
    for (uint32_t g = 0; g < groups; ++g) {
        const uint32_t start = w[1 + 3 * g], end = w[2 + 3 * g], glyph = w[3 + 3 * g];
        // Codes whose glyph id fits; the rest of the group is left out.
        const uint64_t span = uint64_t(end) - start + 1;
        const uint64_t fit = glyph > 0xFFFE ? 0 : 0xFFFFu - glyph;
        // Fits 32 bits, since fit is at most 0xFFFF. Glyph 0xFFFD with a span of 5 has a fit of 2:
        // ids 0xFFFD and 0xFFFE are written, three codes are left out and the warning is returned.
        const uint32_t n = uint32_t(span < fit ? span : fit);
        leftOut |= span > fit;
        for (uint32_t k = 0; k < n; ++k)
            *out++ = {start + k, 0, uint16_t(glyph + k)};
    }
    mapping->count = uint32_t(out - mapping->items);
    return leftOut ? SfntResult(SFNT_WARN_CMAP_GID) : SfntResult(SFNT_OK);
}

} // namespace

// Works in two steps, first the count and then a list of exactly that size. On failure the mapping
// is left empty; a result of SFNT_WARN_CMAP_GID keeps its items. A null budget means that nothing
// is charged.
SfntResult SfntCmapSubtableToMapping(const SfntCmapRawSubtable* sub, SfntCmapMapping* mapping, SfntReadBudget* budget)
{
    if (!mapping)
        return SFNT_ERR_BAD_DATA;
    *mapping = SfntCmapMapping{};
    uint64_t count = 0;
    SfntResult r = SFNT_OK;
    // More than a subtable can hold is refused by the decoder itself.
    uint64_t quick = UINT64_MAX;  // the count from segments or groups, when it holds
    if (quickCount(sub, &count) && count <= SFNT_CMAP_MAX_MAPPINGS) {
        quick = count;
    } else {
        // quickCount may have left a partial or too large count behind, and countItem adds to
        // whatever is there.
        count = 0;
        r = SfntCmapDecodeSubtable(sub, &count, countItem);
        if (SfntFailed(r))
            return r;
    }
    // The first test keeps the byte size of the list within 32 bits. The budget is charged before
    // the allocation, so a refused subtable costs no memory.
    if (count > UINT32_MAX / sizeof(SfntCmapMapItem) || (budget && !budget->take(count)))
        return SFNT_ERR_BAD_DATA;
    // Not cleared: the decoders fill the list up to its count, nothing past
    // it is read.
    mapping->items = static_cast<SfntCmapMapItem*>(std::malloc(sizeof(SfntCmapMapItem) * (count ? count : 1)));
    // An empty list still asks for room for one item, so null can only mean that memory ran out.
    if (!mapping->items)
        return SFNT_ERR_MEMORY;
    // Must be set before the decoding pass, because appendItem stores nothing beyond the capacity.
    mapping->capacity = uint32_t(count);
    // quick stays at UINT64_MAX unless quickCount accepted the body, and count cannot reach that
    // value here. The unchecked fillers therefore run only on bodies whose arrays were measured.
    if (sub && sub->format == 4 && count == quick)
        r = fillFormat4(sub, mapping);
    else if (sub && sub->format == 12 && count == quick)
        r = fillFormat12(sub, mapping);
    else
        r = SfntCmapDecodeSubtable(sub, mapping, appendItem);
    if (SfntFailed(r))
        SfntCmapClearMapping(mapping);
    return r;
}

namespace {

// An encoding record whose subtable has the same bytes as an earlier one
// (a Unicode subtable listed for two platforms, or one offset named twice)
// takes a copy of the earlier mappings instead of decoding them again.
constexpr size_t kSameCandidates = 16;

// Platform and encoding are left out of the comparison on purpose, as they belong to the record
// and not to the mappings. The bytes come last, after the cheap fields have matched.
bool sameSubtable(const SfntCmapRawSubtable& a, const SfntCmapRawSubtable& b)
{
    return a.format == b.format && a.length == b.length && a.language == b.language && a.bodySize == b.bodySize &&
           (a.bodySize == 0 || (a.body && b.body && std::memcmp(a.body, b.body, a.bodySize) == 0));
}

// Keeps a copy of a decoded subtable as read, for the formats whose
// builders may lay out the same mappings otherwise (in fewer segments or
// groups). A subtable listed again for another platform shares it.
SfntResult keepOriginal(const SfntCmapRawSubtable& e, SfntCmapSubtable* s)
{
    if (e.format != 2 && e.format != 4 && e.format != 6 && e.format != 12)
        return SFNT_OK;
    // Both blocks are requested before the test, so one failure path can free whichever of them
    // succeeded.
    auto* kept = static_cast<SfntCmapOriginal*>(std::malloc(sizeof(SfntCmapOriginal)));
    void* body = std::malloc(e.bodySize ? e.bodySize : 1);
    if (!kept || !body) {
        std::free(kept);
        std::free(body);
        return SFNT_ERR_MEMORY;
    }
    kept->users = 1;
    // The struct copy also takes over the pointers of the raw record, which SfntExtIntCmap
    // releases when it is done. The selectors are therefore cleared and the body replaced by the
    // copy made here.
    kept->subtable = e;
    kept->subtable.selectors = nullptr;
    kept->subtable.selectorCount = 0;
    if (e.bodySize)
        std::memcpy(body, e.body, e.bodySize);
    kept->subtable.body = body;
    s->original = kept;
    return SFNT_OK;
}

// A copy is charged like a decoded list because it takes just as much memory; many records naming
// one subtable would otherwise cost nothing.
SfntResult copyDecoded(const SfntCmapMapping& from, SfntCmapMapping* to, SfntReadBudget& budget)
{
    *to = SfntCmapMapping{};
    if (!budget.take(from.count))
        return SFNT_ERR_BAD_DATA;
    to->items = static_cast<SfntCmapMapItem*>(std::malloc(sizeof(SfntCmapMapItem) * (from.count ? from.count : 1)));
    if (!to->items)
        return SFNT_ERR_MEMORY;
    if (from.count)
        std::memcpy(to->items, from.items, sizeof(SfntCmapMapItem) * from.count);
    to->count = from.count;
    to->capacity = from.count;
    return SFNT_OK;
}

} // namespace

// Leaves an empty mapping behind, so a second call has nothing left to free.
void SfntCmapClearMapping(SfntCmapMapping* mapping)
{
    if (!mapping)
        return;
    std::free(mapping->items);
    *mapping = SfntCmapMapping{};
}

void SfntCmapClearSubtable(SfntCmapSubtable* sub)
{
    if (!sub)
        return;
    SfntCmapClearMapping(&sub->mapping);
    std::free(sub->raw);
    sub->raw = nullptr;
    sub->rawLength = 0;
    // The kept original may be shared by several subtables. Each one gives up its use here, and
    // the last one frees the body and then the holder.
    if (sub->original && --sub->original->users == 0) {
        std::free(sub->original->subtable.body);
        std::free(sub->original);
    }
    sub->original = nullptr;
}

// Empties the table but does not free the SfntCmap itself; SfntFreeCmap does both.
void SfntClearCmap(SfntCmap* cmap)
{
    if (!cmap)
        return;
    for (uint32_t i = 0; cmap->subtables && i < cmap->numTables; ++i)
        SfntCmapClearSubtable(&cmap->subtables[i]);
    std::free(cmap->subtables);
    cmap->subtables = nullptr;
    cmap->numTables = 0;
}

void SfntFreeCmap(SfntCmap** cmap)
{
    if (!cmap || !*cmap)
        return;
    SfntClearCmap(*cmap);
    std::free(*cmap);
    *cmap = nullptr;
}

// Platform 0 encodings up to 4 and the Windows encodings 1 (BMP) and 10 (full repertoire) count as
// Unicode. Platform 0 encoding 5 is the one for variation sequences and gives no base glyphs.
bool SfntIsUnicodeEncoding(uint16_t platformID, uint16_t encodingID)
{
    return (platformID == 0 && encodingID <= 4) || (platformID == 3 && (encodingID == 1 || encodingID == 10));
}

// Picks the subtable that supplies the glyphs of default variation sequences. Format 12 beats
// format 4, then the lower platform wins, then the higher encoding; a tie keeps the earlier one.
// With 3/1 in format 4, 0/3 in format 4 and 3/10 in format 12, the choice moves from the first to
// the second to the third.
int32_t SfntCmapFindUvsBaseSubtable(const SfntCmap* cmap, int32_t index)
{
    if (!cmap || index < 0 || index >= int32_t(cmap->numTables) || cmap->subtables[index].format != 14)
        return -1;
    int32_t best = -1;
    for (int32_t i = 0; i < int32_t(cmap->numTables); ++i) {
        const SfntCmapSubtable& s = cmap->subtables[i];
        if ((s.format != 4 && s.format != 12) || !SfntIsUnicodeEncoding(s.platformID, s.encodingID))
            continue;
        if (best < 0) {
            best = i;
            continue;
        }
        const SfntCmapSubtable& b = cmap->subtables[best];
        if (s.format != b.format) {
            if (s.format == 12)
                best = i;
        } else if (s.platformID != b.platformID) {
            if (s.platformID < b.platformID)
                best = i;
        } else if (s.encodingID > b.encodingID) {
            best = i;
        }
    }
    return best;
}

namespace {

bool itemLess(const SfntCmapMapItem& a, const SfntCmapMapItem& b)
{
    if (a.code != b.code)
        return a.code < b.code;
    if (a.selector != b.selector)
        return a.selector < b.selector;
    return a.glyph < b.glyph;
}

// Puts a format-14 list in code order. Decoded, it runs selector by
// selector, each run in code order: sorting it stably by code alone (by
// digits of 11 bits, least first) gives code, selector order without
// comparing items. Where that is not the whole order (runs out of selector
// order, one code and selector twice) the comparing sort finishes it.
void sortUvsItems(SfntCmapMapItem* items, uint32_t count)
{
    const auto less = [](const SfntCmapMapItem& a, const SfntCmapMapItem& b) { return itemLess(a, b); };
    if (count < 2)
        return;
    constexpr uint32_t kBits = 11, kBuckets = 1u << kBits;
    // The bits of all codes joined by OR tell how many digits matter. For codes up to 0x9FFF the
    // shifts 0 and 11 are run and 22 is not, as nothing is left there.
    uint32_t highest = 0;
    for (uint32_t i = 0; i < count; ++i)
        highest |= items[i].code;
    try {
        std::vector<SfntCmapMapItem> other(count);
        std::vector<uint32_t> next(kBuckets);
        SfntCmapMapItem* from = items;
        SfntCmapMapItem* to = other.data();
        for (uint32_t shift = 0; shift < 32 && (shift == 0 || (highest >> shift) != 0); shift += kBits) {
            std::fill(next.begin(), next.end(), 0u);
            for (uint32_t i = 0; i < count; ++i)
                ++next[(from[i].code >> shift) & (kBuckets - 1)];
            // Turns the counts into start positions: exchange stores the running total and returns
            // the old count, so counts 2, 0, 3 become 0, 2, 2.
            uint32_t at = 0;
            for (uint32_t& n : next)
                at += std::exchange(n, at);
            // Walking forward keeps items with equal digits in their earlier order. Each later
            // digit relies on that, and so does the selector order within one code.
            for (uint32_t i = 0; i < count; ++i)
                to[next[(from[i].code >> shift) & (kBuckets - 1)]++] = from[i];
            std::swap(from, to);
        }
        // After an odd number of passes the sorted items are in the spare buffer.
        if (from != items)
            std::copy(from, from + count, items);
    } catch (const std::bad_alloc&) {
    }
    // Also covers a failed allocation: both buffers are requested before any item moves, so the
    // list is still intact and gets sorted here.
    if (!std::is_sorted(items, items + count, less))
        std::sort(items, items + count, less);
}

} // namespace

// Sorts each format-14 list and gives its default entries real glyphs. All subtables must be
// decoded by then, since the base may come after the format-14 record.
void SfntCmapPairUvsSubtables(SfntCmap* cmap)
{
    if (!cmap)
        return;
    for (int32_t i = 0; i < int32_t(cmap->numTables); ++i) {
        SfntCmapSubtable& s = cmap->subtables[i];
        if (s.format != 14)
            continue;
        sortUvsItems(s.mapping.items, s.mapping.count);
        int32_t baseIndex = SfntCmapFindUvsBaseSubtable(cmap, i);
        // Without a base subtable the default entries keep the mark 0xFFFF.
        if (baseIndex < 0)
            continue;
        const SfntCmapMapping& base = cmap->subtables[baseIndex].mapping;
        // One merge walk in code order; the base list is never rewound.
        uint32_t b = 0;
        // Relies on both lists rising by code. The base position does not move on after a match,
        // so one code listed under several selectors finds the same base glyph each time.
        for (uint32_t k = 0; k < s.mapping.count; ++k) {
            SfntCmapMapItem& item = s.mapping.items[k];
            if (item.glyph != 0xFFFF)
                continue;
            while (b < base.count && base.items[b].code < item.code)
                ++b;
            // A default entry whose code the base does not map gets glyph 0.
            item.glyph = b < base.count && base.items[b].code == item.code ? base.items[b].glyph : 0;
        }
    }
}

// On success, or with SFNT_WARN_CMAP_GID, the caller receives a table to release with
// SfntFreeCmap. After any other result the pointer is null.
SfntResult SfntExtIntCmap(const uint8_t* bytes, SfntCmap** cmap, uint32_t length)
{
    if (!cmap)
        return SFNT_ERR_BAD_DATA;
    *cmap = nullptr;
    SfntCmapRaw* raw = nullptr;
    SfntResult r = SfntCmapSplit(bytes, &raw, length);
    if (r != SFNT_OK)
        return r;
    auto* out = static_cast<SfntCmap*>(SfntCalloc(sizeof(SfntCmap)));
    if (out)
        out->subtables = static_cast<SfntCmapSubtable*>(
            SfntCalloc(sizeof(SfntCmapSubtable) * (raw->numTables ? raw->numTables : 1)));
    if (!out || !out->subtables) {
        std::free(out);
        SfntCmapFreeRaw(&raw);
        return SFNT_ERR_MEMORY;
    }
    out->version = int16_t(raw->version);
    out->glyphLimit = 0xFFFFFFFF;
    // Encoding records may all name one subtable: the lists of the whole
    // table are charged to one allowance (mappings per table byte).
    SfntReadBudget budget(length == SFNT_CMAP_UNKNOWN_LENGTH ? 0 : length, 64, SFNT_CMAP_MAX_MAPPINGS);
    bool leftOut = false;
    // Holds indices of records, 16 at most. A copied record is not added, as its source is already
    // in the list.
    std::vector<uint32_t> decoded;  // subtables decoded, not copied
    for (uint32_t i = 0; i < raw->numTables; ++i) {
        SfntCmapRawSubtable& e = raw->records[i];
        SfntCmapSubtable& s = out->subtables[i];
        // Raised before this record can fail, so that SfntFreeCmap on the error path reaches this
        // subtable and those before it.
        out->numTables = uint16_t(i + 1);
        s.platformID = e.platformID;
        s.encodingID = e.encodingID;
        s.format = e.format;
        s.length = e.length;
        s.language = e.language;
        int32_t same = -1;
        for (size_t k = 0; k < decoded.size() && same < 0; ++k)
            if (sameSubtable(raw->records[decoded[k]], e))
                same = int32_t(decoded[k]);
        r = same >= 0 ? copyDecoded(out->subtables[same].mapping, &s.mapping, budget)
                      : SfntCmapSubtableToMapping(&e, &s.mapping, &budget);
        // A hostile table of many distinct subtables is compared with a few.
        if (same < 0 && r != SFNT_ERR_UNSUPPORTED && decoded.size() < kSameCandidates)
            decoded.push_back(i);
        // The original is kept only when every mapping was taken over without a warning. A copied
        // record shares its source's original and adds a user to it; that pointer is null where
        // none was kept, as for formats 0 and 14.
        if (r == SFNT_OK && same < 0) {
            r = keepOriginal(e, &s);
        } else if (r == SFNT_OK && (s.original = out->subtables[same].original)) {
            ++s.original->users;
        }
        // The raw body changes owner here, and clearing e.body stops SfntCmapFreeRaw from freeing
        // it as well. Unsupported records never enter the list of decoded ones, because their body
        // would no longer be there to compare.
        if (r == SFNT_ERR_UNSUPPORTED) {
            s.raw = static_cast<uint8_t*>(e.body);
            s.rawLength = e.bodySize;
            e.body = nullptr;
            r = SFNT_OK;
        } else if (r == SFNT_WARN_CMAP_GID) {
            // Left-out codes do not stop the reading; the warning is remembered and returned with
            // the finished table.
            leftOut = true;
            r = SFNT_OK;
        }
        if (r != SFNT_OK) {
            SfntFreeCmap(&out);
            SfntCmapFreeRaw(&raw);
            return r;
        }
    }
    out->numTables = raw->numTables;
    SfntCmapPairUvsSubtables(out);
    SfntCmapFreeRaw(&raw);
    *cmap = out;
    return leftOut ? SfntResult(SFNT_WARN_CMAP_GID) : SfntResult(SFNT_OK);
}

// Orders by platform, encoding and language, in the form qsort expects. Comparing instead of
// subtracting avoids a wrong sign for large languages. Subtables that differ only in format
// compare as equal.
int SfntCmapCompareSubtable(const void* a, const void* b)
{
    auto* x = static_cast<const SfntCmapSubtable*>(a);
    auto* y = static_cast<const SfntCmapSubtable*>(b);
    if (x->platformID != y->platformID)
        return x->platformID < y->platformID ? -1 : 1;
    if (x->encodingID != y->encodingID)
        return x->encodingID < y->encodingID ? -1 : 1;
    if (x->language != y->language)
        return x->language < y->language ? -1 : 1;
    return 0;
}

namespace {

template <class Match>
int32_t findFirst(uint32_t count, const SfntCmapMapItem* items, Match match)
{
    // Scans from the front, so the list need not be sorted and the first of several matches wins.
    // The index is capped to what an int32_t can return, and a null list gives -1.
    for (uint32_t i = 0; items && i < count && i <= uint32_t(INT32_MAX); ++i)
        if (match(items[i]))
            return int32_t(i);
    return -1;
}

} // namespace

// The search includes start, and the result counts from the beginning of the list. Passing the
// last result plus 1 therefore walks through all codes of one glyph.
int32_t SfntCmapFindGlyph(uint16_t glyph, uint32_t count, const SfntCmapMapItem* items, int32_t start)
{
    if (start < 0 || uint32_t(start) >= count || !items)
        return -1;
    for (uint32_t i = uint32_t(start); i < count; ++i)
        if (items[i].glyph == glyph)
            return int32_t(i);
    return -1;
}

int32_t SfntCmapFindCode(uint32_t code, uint32_t count, const SfntCmapMapItem* items)
{
    return findFirst(count, items, [&](const SfntCmapMapItem& m) { return m.code == code; });
}

int32_t SfntCmapFindSelector(uint32_t selector, uint32_t count, const SfntCmapMapItem* items)
{
    return findFirst(count, items, [&](const SfntCmapMapItem& m) { return m.selector == selector; });
}

// Outside format 14 the items carry selector 0, so that is the value to pass for ordinary
// mappings.
int32_t SfntCmapFindCodeSelector(uint32_t code, uint32_t selector, uint32_t count, const SfntCmapMapItem* items)
{
    return findFirst(count, items,
                     [&](const SfntCmapMapItem& m) { return m.code == code && m.selector == selector; });
}

int32_t SfntCmapFindCodeGlyph(uint32_t code, uint16_t glyph, uint32_t count, const SfntCmapMapItem* items)
{
    return findFirst(count, items, [&](const SfntCmapMapItem& m) { return m.code == code && m.glyph == glyph; });
}

int32_t SfntCmapFindSelectorGlyph(uint32_t selector, uint16_t glyph, uint32_t count, const SfntCmapMapItem* items)
{
    return findFirst(count, items,
                     [&](const SfntCmapMapItem& m) { return m.selector == selector && m.glyph == glyph; });
}

int32_t SfntCmapFindCodeSelectorGlyph(uint32_t code, uint32_t selector, uint16_t glyph, uint32_t count,
                                      const SfntCmapMapItem* items)
{
    return findFirst(count, items, [&](const SfntCmapMapItem& m) {
        return m.code == code && m.selector == selector && m.glyph == glyph;
    });
}

// Prefers format 4 to other formats, then platform 3, then encoding 1 within platform 3. For 0/3,
// 3/0 and 3/1, all in format 4, the choice goes from 0 to 1 to 2. If no subtable has format 4,
// index 0 is returned, so a caller must still look at the format.
int32_t SfntCmapPreferredBmpSubtable(const SfntCmap* cmap)
{
    if (!cmap || cmap->numTables == 0)
        return -1;
    int32_t choice = 0;
    auto best = [](const SfntCmapSubtable& s) { return s.format == 4 && s.platformID == 3 && s.encodingID == 1; };
    for (int32_t i = 1; i < int32_t(cmap->numTables) && !best(cmap->subtables[choice]); ++i) {
        const SfntCmapSubtable& c = cmap->subtables[choice];
        const SfntCmapSubtable& s = cmap->subtables[i];
        if (s.format != 4)
            continue;
        if (c.format != 4 || (c.platformID != 3 && s.platformID == 3)
            || (c.platformID == 3 && s.platformID == 3 && c.encodingID != 1 && s.encodingID == 1))
            choice = i;
    }
    return choice;
}

// Accepts just the Windows full-repertoire encoding in format 12; a format-12 subtable under
// platform 0 is not found.
int32_t SfntCmapFindUcs4Subtable(const SfntCmap* cmap)
{
    for (int32_t i = 0; cmap && i < int32_t(cmap->numTables); ++i) {
        const SfntCmapSubtable& s = cmap->subtables[i];
        if (s.platformID == 3 && s.encodingID == 10 && s.format == 12)
            return i;
    }
    return -1;
}

// Gives 0 both for an unmapped code and for a bad index, and also for a subtable kept raw, whose
// list is empty. In a format-14 list it takes the first item of the code, whatever its selector.
// Each call scans the list from the front.
uint16_t SfntCmapGlyphForCode(const SfntCmap* cmap, int32_t index, uint32_t code)
{
    if (!cmap || index < 0 || index >= int32_t(cmap->numTables))
        return 0;
    const SfntCmapMapping& m = cmap->subtables[index].mapping;
    int32_t at = SfntCmapFindCode(code, m.count, m.items);
    return at < 0 ? 0 : m.items[at].glyph;
}
