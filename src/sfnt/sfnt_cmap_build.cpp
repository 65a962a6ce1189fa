// Building 'cmap' subtables from mapping lists, and the table from them.
#include "sfnt/sfnt_cmap.h"


#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

bool itemLess(const SfntCmapMapItem& a, const SfntCmapMapItem& b)
{
    if (a.code != b.code)
        return a.code < b.code;
    if (a.selector != b.selector)
        return a.selector < b.selector;
    return a.glyph < b.glyph;
}

// A body of native 16-bit words.
SfntResult takeWords(const std::vector<uint16_t>& words, void** body, uint32_t* bodyLength)
{
    uint64_t size = 2 * uint64_t(words.size());
    auto* out = static_cast<uint16_t*>(std::malloc(static_cast<size_t>(size ? size : 2)));
    if (!out)
        return SFNT_ERR_MEMORY;
    if (size)
        std::memcpy(out, words.data(), static_cast<size_t>(size));
    *body = out;
    *bodyLength = uint32_t(size);
    return SFNT_OK;
}

template <class Less>
void sortItems(SfntCmapMapItem* items, uint32_t count, Less less)
{
    if (!std::is_sorted(items, items + count, less))
        std::sort(items, items + count, less);
}

// Subtables with a 16-bit length field: the body and its 6-byte header.
bool fits16(uint64_t bodyLength) { return bodyLength + 6 <= 0xFFFF; }

// Subtables with the same format, language and mappings have the same bytes.
bool sameMappings(const SfntCmapSubtable& a, const SfntCmapSubtable& b)
{
    if (a.format != b.format || a.language != b.language || a.length != b.length || a.raw || b.raw ||
        a.mapping.count != b.mapping.count)
        return false;
    if (a.mapping.count && (!a.mapping.items || !b.mapping.items))
        return false;
    // A list copied from another (one subtable listed for two platforms)
    // has its bytes, padding included: one memory compare settles it.
    if (a.mapping.count == 0 ||
        std::memcmp(a.mapping.items, b.mapping.items, sizeof(SfntCmapMapItem) * size_t(a.mapping.count)) == 0)
        return true;
    // Field by field (the items' padding bytes carry nothing), a block of
    // items at a time without a branch per item.
    constexpr uint32_t kBlock = 1024;
    for (uint32_t from = 0; from < a.mapping.count; from += kBlock) {
        const uint32_t to = std::min(a.mapping.count, from + kBlock);
        uint32_t differ = 0;
        for (uint32_t i = from; i < to; ++i) {
            const SfntCmapMapItem& x = a.mapping.items[i];
            const SfntCmapMapItem& y = b.mapping.items[i];
            differ |= (x.code ^ y.code) | (x.selector ^ y.selector) | uint32_t(x.glyph ^ y.glyph);
        }
        if (differ)
            return false;
    }
    return true;
}

constexpr size_t kSameCandidates = 16;

void clearOut(void** body, uint32_t* bodyLength)
{
    if (body)
        *body = nullptr;
    if (bodyLength)
        *bodyLength = 0;
}

} // namespace

SfntResult SfntCmapNormalizeMapping(SfntCmapMapItem* items, SfntCmapMapping* mapping, uint32_t glyphLimit,
                                    uint16_t format)
{
    if (!mapping)
        return SFNT_OK;
    if (!items)
        items = mapping->items;
    uint32_t count = items ? mapping->count : 0;
    if (format == 0 && glyphLimit > 256)
        glyphLimit = 256;
    uint32_t mask = format == 0 ? 0xFF : (format == 2 || format == 4 || format == 6) ? 0xFFFF
                  : format == 14 ? 0xFFFFFF : 0xFFFFFFFF;
    if (format == 14) {
        for (uint32_t i = 0; i < count; ++i) {
            items[i].code &= mask;
            items[i].selector &= 0xFFFFFF;
        }
    } else if (mask != 0xFFFFFFFF) {
        for (uint32_t i = 0; i < count; ++i)
            items[i].code &= mask;
    }
    // Mappings decoded from a table come sorted: sort only what is not.
    sortItems(items, count, [](const SfntCmapMapItem& a, const SfntCmapMapItem& b) { return itemLess(a, b); });
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const SfntCmapMapItem& item = items[i];
        if (format == 14) {
            if (item.glyph >= glyphLimit && item.glyph != 0xFFFF)
                continue;
            if (kept && items[kept - 1].code == item.code && items[kept - 1].selector == item.selector)
                continue;
        } else {
            if (item.glyph == 0 || item.glyph >= glyphLimit)
                continue;
            if (kept && items[kept - 1].code == item.code)
                continue;
        }
        items[kept++] = item;
    }
    mapping->count = kept;
    return SFNT_OK;
}

SfntResult SfntCmapBuildFormat0(const SfntCmapMapItem* items, uint32_t count, void** body, uint32_t* bodyLength)
{
    auto* out = static_cast<uint8_t*>(SfntCalloc(256));
    if (!out)
        return SFNT_ERR_MEMORY;
    for (uint32_t i = 0; i < count; ++i)
        if (items[i].code < 256 && items[i].glyph < 256)
            out[items[i].code] = uint8_t(items[i].glyph);
    *body = out;
    *bodyLength = 256;
    return SFNT_OK;
}

namespace {

// What a builder checks while it walks a list, so that a list written as it
// stands costs no pass of its own: that SfntCmapNormalizeMapping would leave
// it as it is (see isNormal). Off when top is 0.
struct NormalCheck {
    uint32_t codeMask = 0;  // bits a code may use
    uint32_t top = 0;       // glyph g is kept when g - 1 < top
    bool on() const { return top != 0; }
};

NormalCheck normalCheck(uint32_t glyphLimit, uint16_t format)
{
    const uint32_t mask = (format == 2 || format == 4 || format == 6) ? 0xFFFF : 0xFFFFFFFF;
    return {mask, glyphLimit ? glyphLimit - 1 : 0};
}

// What the check needs of a list, gathered in a few operations per item
// (the code bits used, the glyph range, whether a code fails to rise) and
// judged once at the end.
struct NormalTally {
    uint32_t codeBits = 0;
    uint32_t lowGlyph = 0xFFFF, highGlyph = 0;
    uint32_t falls = 0;
    void add(uint32_t code, uint32_t glyph)
    {
        codeBits |= code;
        lowGlyph = std::min(lowGlyph, glyph);
        highGlyph = std::max(highGlyph, glyph);
    }
    void follow(uint64_t previous, uint32_t code) { falls |= uint32_t(previous >= code); }
    // Glyph g is kept when g - 1 < top: neither 0 nor above top.
    bool normal(NormalCheck check) const
    {
        return (codeBits & ~check.codeMask) == 0 && lowGlyph != 0 && highGlyph <= check.top && !falls;
    }
};

// Format 4. With the check on, a list that is not normal is not built:
// *normal tells which it was.
SfntResult buildFormat4(const SfntCmapMapItem* items, uint32_t count, NormalCheck check, bool* normal, void** body,
                        uint32_t* bodyLength)
{
    // first: index of its first item; delta and constant: the glyph delta
    // of its first item and whether every item has it.
    struct Segment { uint32_t start, end, first; uint16_t delta; bool constant; };
    std::vector<Segment> segments;
    NormalTally tally;
    if (count) {
        // The open segment stays in registers until it is closed.
        uint32_t start = items[0].code, end = start, first = 0;
        uint16_t openDelta = uint16_t(items[0].glyph - start);
        bool constant = true;
        tally.add(items[0].code, items[0].glyph);
        for (uint32_t i = 1; i < count; ++i) {
            const uint32_t code = items[i].code;
            const uint16_t delta = uint16_t(items[i].glyph - code);
            tally.add(code, items[i].glyph);
            tally.follow(end, code);
            if (code > end + 1) {
                segments.push_back({start, end, first, openDelta, constant});
                start = code;
                first = i;
                openDelta = delta;
                constant = true;
            } else {
                constant &= delta == openDelta;
            }
            end = code;
        }
        segments.push_back({start, end, first, openDelta, constant});
    }
    const bool falls = tally.falls != 0;
    if (normal)
        *normal = tally.normal(check);
    if (check.on() && !tally.normal(check))
        return SFNT_OK;
    uint64_t idCount = 0;
    for (Segment& seg : segments) {
        const uint32_t n = seg.end - seg.start + 1;
        // A segment's items are its codes one by one only in a list of
        // strictly rising codes; otherwise its constancy is read from the
        // items its span of codes covers, as they lie (as many as there are).
        if (falls) {
            seg.constant = true;
            const uint32_t have = std::min(n, count - seg.first);
            for (uint32_t k = 1; k < have && seg.constant; ++k)
                seg.constant = uint16_t(items[seg.first + k].glyph - items[seg.first + k].code) == seg.delta;
        }
        if (!seg.constant)
            idCount += n;
    }
    const bool terminate = count == 0 || items[count - 1].code < 0xFFFF;
    const uint64_t segCount = segments.size() + (terminate ? 1 : 0);
    const uint64_t length = 8 * segCount + 10 + 2 * idCount;
    if (!fits16(length))
        return SFNT_ERR_BAD_DATA;
    // The words straight into the body: header, ends, a reserved word,
    // starts, deltas, range offsets, glyph ids.
    const uint64_t words = length / 2;
    auto* out = static_cast<uint16_t*>(std::malloc(static_cast<size_t>(2 * words)));
    if (!out)
        return SFNT_ERR_MEMORY;
    uint32_t searchRange = 2;
    uint32_t entrySelector = 0;
    while (searchRange <= segCount) {
        searchRange *= 2;
        ++entrySelector;
    }
    out[0] = uint16_t(2 * segCount);
    out[1] = uint16_t(searchRange);
    out[2] = uint16_t(entrySelector);
    out[3] = uint16_t(2 * segCount - searchRange);
    uint16_t* ends = out + 4;
    uint16_t* starts = ends + segCount + 1;
    uint16_t* deltas = starts + segCount;
    uint16_t* ranges = deltas + segCount;
    uint16_t* ids = ranges + segCount;
    ends[segCount] = 0;
    uint64_t written = 0;  // glyph ids so far
    for (size_t s = 0; s < segments.size(); ++s) {
        const Segment& seg = segments[s];
        ends[s] = uint16_t(seg.end);
        starts[s] = uint16_t(seg.start);
        if (seg.constant) {
            deltas[s] = seg.delta;
            ranges[s] = 0;
            continue;
        }
        const uint64_t offset = 2 * (segCount - s + written);
        if (offset > 0xFFFF) {
            std::free(out);
            return SFNT_ERR_BAD_DATA;
        }
        deltas[s] = 0;
        ranges[s] = uint16_t(offset);
        const uint32_t n = seg.end - seg.start + 1;
        const uint32_t have = std::min(n, count - seg.first);
        for (uint32_t k = 0; k < have; ++k)
            ids[written + k] = items[seg.first + k].glyph;
        std::fill(ids + written + have, ids + written + n, uint16_t(0));
        written += n;
    }
    if (terminate) {
        const size_t s = segments.size();
        ends[s] = 0xFFFF;
        starts[s] = 0xFFFF;
        deltas[s] = 1;
        ranges[s] = 0;
    }
    *body = out;
    *bodyLength = uint32_t(2 * words);
    return SFNT_OK;
}

} // namespace

SfntResult SfntCmapBuildFormat4(const SfntCmapMapItem* items, uint32_t count, void** body, uint32_t* bodyLength)
{
    return buildFormat4(items, count, NormalCheck{}, nullptr, body, bodyLength);
}

SfntResult SfntCmapBuildFormat6(const SfntCmapMapItem* items, uint32_t count, void** body, uint32_t* bodyLength)
{
    uint32_t first = count ? items[0].code : 0;
    uint64_t entries = count ? uint64_t(items[count - 1].code) - first + 1 : 0;
    // entryCount and the subtable length have 16 bits.
    if (entries > 0xFFFF || !fits16(4 + 2 * entries))
        return SFNT_ERR_BAD_DATA;
    std::vector<uint16_t> words(2 + entries, 0);
    words[0] = uint16_t(first);
    words[1] = uint16_t(entries);
    for (uint32_t i = 0; i < count; ++i)
        words[2 + items[i].code - first] = items[i].glyph;
    return takeWords(words, body, bodyLength);
}

namespace {

// Format 12. With the check on, a list that is not normal is not built:
// *normal tells which it was.
SfntResult buildFormat12(const SfntCmapMapItem* items, uint32_t count, NormalCheck check, bool* normal, void** body,
                         uint32_t* bodyLength)
{
    // One pass into room for a group per mapping, then the block is cut to
    // the groups written. A mapping continues the group before it when both
    // its code and its glyph follow on.
    const uint64_t most = 4 + 12 * uint64_t(count);
    auto* out = static_cast<uint32_t*>(std::malloc(static_cast<size_t>(most)));
    if (!out)
        return SFNT_ERR_MEMORY;
    uint64_t groups = 0;
    uint32_t* group = out + 1;  // the group being written
    // The open group's last code and glyph, kept out of memory.
    uint64_t lastCode = 0, lastGlyph = 0;
    NormalTally tally;
    if (count) {
        groups = 1;
        group[0] = items[0].code;
        group[2] = items[0].glyph;
        lastCode = items[0].code;
        lastGlyph = items[0].glyph;
        tally.add(items[0].code, items[0].glyph);
    }
    for (uint32_t i = 1; i < count; ++i) {
        const uint32_t code = items[i].code;
        const uint32_t glyph = items[i].glyph;
        tally.add(code, glyph);
        tally.follow(lastCode, code);
        if (lastCode + 1 != code || lastGlyph + 1 != glyph) {
            group[1] = uint32_t(lastCode);
            group += 3;
            ++groups;
            group[0] = code;
            group[2] = glyph;
        }
        lastCode = code;
        lastGlyph = glyph;
    }
    if (groups)
        group[1] = uint32_t(lastCode);
    if (normal)
        *normal = tally.normal(check);
    if (check.on() && !tally.normal(check)) {
        std::free(out);
        return SFNT_OK;
    }
    const uint64_t size = 4 + 12 * groups;
    if (size + 12 > UINT32_MAX) {
        std::free(out);
        return SFNT_ERR_BAD_DATA;
    }
    out[0] = uint32_t(groups);
    if (size < most)
        if (auto* cut = static_cast<uint32_t*>(std::realloc(out, static_cast<size_t>(size))))
            out = cut;
    *body = out;
    *bodyLength = uint32_t(size);
    return SFNT_OK;
}

} // namespace

SfntResult SfntCmapBuildFormat12(const SfntCmapMapItem* items, uint32_t count, void** body, uint32_t* bodyLength)
{
    return buildFormat12(items, count, NormalCheck{}, nullptr, body, bodyLength);
}

namespace {

// One high byte's mappings: first code and glyph and the steps to each
// following mapping. Two-byte range lists are laid into one shared pool of
// entries wherever their step pattern already occurs there.
struct RangeList {
    int64_t position = 0;          // index of its first entry
    uint32_t firstCode = 0, lastCode = 0;
    uint16_t firstGlyph = 0;
    std::vector<int64_t> codes;    // mapping codes (pool: renumbered)
    std::vector<int64_t> glyphs;   // glyph values (pool: shifted, all >= 1)
    uint32_t span() const { return lastCode - firstCode + 1; }
    int64_t steps() const { return int64_t(codes.size()) - 1; }
};

// True when the list's steps that overlap the pool's equal them, with list
// mapping 0 at pool mapping k.
bool fitsAt(const RangeList& pool, const RangeList& list, int64_t k)
{
    for (int64_t j = 0; j < list.steps(); ++j) {
        int64_t p = k + j;
        if (p < 0 || p >= pool.steps())
            continue;
        if (list.codes[j + 1] - list.codes[j] != pool.codes[p + 1] - pool.codes[p]
            || uint16_t(list.glyphs[j + 1] - list.glyphs[j]) != uint16_t(pool.glyphs[p + 1] - pool.glyphs[p]))
            return false;
    }
    return true;
}

void mergeIntoPool(RangeList& pool, int64_t& poolPosition, RangeList& list)
{
    if (pool.codes.empty()) {
        pool.codes = list.codes;
        pool.glyphs = list.glyphs;
        list.position = poolPosition;
    } else {
        int64_t poolSteps = pool.steps(), listSteps = list.steps();
        int64_t k0 = (poolSteps - listSteps) / 2;
        int64_t sign = listSteps > poolSteps ? -1 : 1;
        int64_t k = k0;
        for (int64_t i = 1;; ++i) {
            if (k >= -listSteps && k <= poolSteps && fitsAt(pool, list, k))
                break;
            // k0, k0 + 1, k0 - 1, ... (mirrored when the list is longer)
            k = k0 + sign * ((i % 2) ? (i + 1) / 2 : -(i / 2));
            if (i > 2 * (poolSteps + listSteps) + 4) {
                k = poolSteps;  // only the shared end mapping overlaps
                break;
            }
        }
        // Steps as (code, glyph) differences over the merged run of mappings.
        int64_t first = std::min<int64_t>(0, k), last = std::max<int64_t>(poolSteps, k + listSteps);
        std::vector<int64_t> codes, glyphs;
        for (int64_t m = first; m <= last; ++m) {
            bool inPool = m >= 0 && m <= poolSteps;
            int64_t j = m - k;
            if (codes.empty()) {
                codes.push_back(1);
                glyphs.push_back(0);
                continue;
            }
            int64_t dc, dg;
            if (inPool && m - 1 >= 0) {
                dc = pool.codes[m] - pool.codes[m - 1];
                dg = pool.glyphs[m] - pool.glyphs[m - 1];
            } else {
                dc = list.codes[j] - list.codes[j - 1];
                dg = list.glyphs[j] - list.glyphs[j - 1];
            }
            codes.push_back(codes.back() + dc);
            glyphs.push_back(glyphs.back() + dg);
        }
        int64_t front = k < 0 ? list.codes[-k] - list.codes[0] : 0;
        poolPosition -= front;
        list.position = poolPosition + (codes[k - first] - codes[0]);
        pool.codes = codes;
        pool.glyphs = glyphs;
    }
    int64_t lowest = *std::min_element(pool.glyphs.begin(), pool.glyphs.end());
    for (int64_t& g : pool.glyphs)
        g = g - lowest + 1;
}

} // namespace

SfntResult SfntCmapBuildFormat2(const SfntCmapMapItem* items, uint32_t count, void** body, uint32_t* bodyLength)
{
    std::vector<RangeList> lists;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t code = items[i].code & 0xFFFF;
        if (lists.empty() || (lists.back().firstCode >> 8) != (code >> 8)) {
            RangeList list;
            list.firstCode = code;
            list.firstGlyph = items[i].glyph;
            lists.push_back(list);
        }
        RangeList& list = lists.back();
        list.lastCode = code;
        list.codes.push_back(code);
        list.glyphs.push_back(items[i].glyph);
    }
    std::vector<size_t> bySpan(lists.size());
    for (size_t i = 0; i < bySpan.size(); ++i)
        bySpan[i] = i;
    std::stable_sort(bySpan.begin(), bySpan.end(),
                     [&](size_t a, size_t b) { return lists[a].span() > lists[b].span(); });
    RangeList pool;
    int64_t poolPosition = 0;
    for (size_t i : bySpan)
        if (lists[i].firstCode >= 256)
            mergeIntoPool(pool, poolPosition, lists[i]);
    int64_t poolSpan = pool.codes.empty() ? 0 : pool.codes.back() - pool.codes.front() + 1;
    // The pool starts at entry 256; the one-byte list sits at its codes.
    for (RangeList& list : lists)
        list.position = list.firstCode >= 256 ? list.position - poolPosition + 256 : list.firstCode;
    uint64_t entryCount = 256 + uint64_t(poolSpan);
    if (entryCount > 0xFFFF)
        return SFNT_ERR_BAD_DATA;
    std::vector<uint16_t> entries(entryCount, 0);
    bool single = !lists.empty() && lists.front().firstCode < 256;
    if (single)
        for (size_t m = 0; m < lists.front().codes.size(); ++m)
            entries[lists.front().codes[m]] = uint16_t(lists.front().glyphs[m]);
    for (size_t m = 0; m < pool.codes.size(); ++m) {
        // Entries hold 16 bits: a pool value that lands on 0 there would
        // read as "no glyph" and lose its mapping.
        if (uint16_t(pool.glyphs[m]) == 0)
            return SFNT_ERR_BAD_DATA;
        entries[255 + pool.codes[m]] = uint16_t(pool.glyphs[m]);
    }

    struct Subheader { uint16_t firstCode, entryCount, idDelta; int64_t position; };
    std::vector<Subheader> subheaders;
    std::vector<uint16_t> keys(256, 0);
    if (!single)
        subheaders.push_back({0, 0, 0, 0});
    for (const RangeList& list : lists) {
        Subheader sub{uint16_t(list.firstCode & 0xFF), uint16_t(list.span()),
                      uint16_t(list.firstGlyph - entries[size_t(list.position)]), list.position};
        size_t index = subheaders.size();
        for (size_t s = single ? 0 : 1; s < subheaders.size(); ++s) {
            const Subheader& other = subheaders[s];
            if (other.firstCode == sub.firstCode && other.entryCount == sub.entryCount
                && other.idDelta == sub.idDelta && other.position == sub.position) {
                index = s;
                break;
            }
        }
        if (index == subheaders.size())
            subheaders.push_back(sub);
        keys[list.firstCode >> 8] = uint16_t(8 * index);
    }
    std::vector<uint16_t> words = keys;
    uint64_t entriesWord = 256 + 4 * uint64_t(subheaders.size());
    for (size_t s = 0; s < subheaders.size(); ++s) {
        uint64_t rangeWord = 256 + 4 * uint64_t(s) + 3;
        uint64_t offset = 2 * (entriesWord + uint64_t(subheaders[s].position) - rangeWord);
        if (offset > 0xFFFF)
            return SFNT_ERR_BAD_DATA;
        words.push_back(subheaders[s].firstCode);
        words.push_back(subheaders[s].entryCount);
        words.push_back(subheaders[s].idDelta);
        words.push_back(uint16_t(offset));
    }
    words.insert(words.end(), entries.begin(), entries.end());
    if (!fits16(2 * uint64_t(words.size())))
        return SFNT_ERR_BAD_DATA;
    return takeWords(words, body, bodyLength);
}

SfntResult SfntCmapBuildFormat14(const SfntCmapMapItem* items, uint32_t count, void** body, uint32_t* bodyLength)
{
    // Each run of one selector's items (the builder takes them grouped by
    // selector) gives a selector record, its default ranges and its
    // mappings. The sizes are known from the items, so the body is laid out
    // first and written straight: the count, the selector records, then
    // each record's default table and mapping table in turn.
    struct Selector {
        uint32_t value;
        uint32_t from, to;             // its run of items
        uint32_t ranges, mappings;     // entries of its two tables
        uint64_t defaultAt, mappingAt; // where they lie in the body (0: absent)
    };
    std::vector<Selector> selectors;
    const auto ranges = [&](uint32_t from, uint32_t to, auto&& take) {
        // Default ranges: runs of consecutive codes of at most 256 codes.
        bool open = false;
        uint32_t first = 0, extra = 0;
        for (uint32_t k = from; k < to; ++k) {
            if (items[k].glyph != 0xFFFF)
                continue;
            if (open && items[k].code == first + extra + 1 && extra < 255) {
                ++extra;
                continue;
            }
            if (open)
                take(first, extra);
            open = true;
            first = items[k].code;
            extra = 0;
        }
        if (open)
            take(first, extra);
    };
    try {
        for (uint32_t i = 0; i < count;) {
            Selector sel{items[i].selector, i, i, 0, 0, 0, 0};
            while (sel.to < count && items[sel.to].selector == sel.value) {
                sel.mappings += items[sel.to].glyph != 0xFFFF;
                ++sel.to;
            }
            ranges(sel.from, sel.to, [&](uint32_t, uint32_t) { ++sel.ranges; });
            selectors.push_back(sel);
            i = sel.to;
        }
    } catch (const std::bad_alloc&) {
        return SFNT_ERR_MEMORY;
    }
    uint64_t total = 4 + 11 * uint64_t(selectors.size());
    for (Selector& sel : selectors) {
        if (sel.ranges) {
            sel.defaultAt = total;
            total += 4 + 4 * uint64_t(sel.ranges);
        }
        if (sel.mappings) {
            sel.mappingAt = total;
            total += 4 + 5 * uint64_t(sel.mappings);
        }
    }
    // Offsets count from the subtable start: 6 bytes of header precede the body.
    if (total + 6 > INT32_MAX)
        return SFNT_ERR_BAD_DATA;
    auto* out = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(total)));
    if (!out)
        return SFNT_ERR_MEMORY;
    SfntPutULong(uint32_t(selectors.size()), out);
    uint8_t* rec = out + 4;
    for (const Selector& sel : selectors) {
        rec[0] = uint8_t(sel.value >> 16);
        rec[1] = uint8_t(sel.value >> 8);
        rec[2] = uint8_t(sel.value);
        SfntPutULong(sel.defaultAt ? uint32_t(sel.defaultAt + 6) : 0, rec + 3);
        SfntPutULong(sel.mappingAt ? uint32_t(sel.mappingAt + 6) : 0, rec + 7);
        rec += 11;
        if (sel.defaultAt) {
            uint8_t* p = out + sel.defaultAt;
            SfntPutULong(sel.ranges, p);
            p += 4;
            // startUnicodeValue (24 bits) and additionalCount.
            ranges(sel.from, sel.to, [&](uint32_t first, uint32_t extra) {
                SfntPutULong((first << 8) | extra, p);
                p += 4;
            });
        }
        if (sel.mappingAt) {
            uint8_t* p = out + sel.mappingAt;
            SfntPutULong(sel.mappings, p);
            p += 4;
            // unicodeValue (24 bits) and glyphID.
            for (uint32_t k = sel.from; k < sel.to; ++k) {
                if (items[k].glyph == 0xFFFF)
                    continue;
                SfntPutULong((items[k].code << 8) | (items[k].glyph >> 8), p);
                p[4] = uint8_t(items[k].glyph);
                p += 5;
            }
        }
    }
    *body = out;
    *bodyLength = uint32_t(total);
    return SFNT_OK;
}

SfntResult SfntCmapBuildSubtable(const SfntCmapMapItem* items, uint32_t count, uint16_t format, void** body,
                                 uint32_t* bodyLength)
{
    clearOut(body, bodyLength);
    if (!body || !bodyLength || (count && !items))
        return SFNT_ERR_BAD_DATA;
    switch (format) {
    case 0: return SfntCmapBuildFormat0(items, count, body, bodyLength);
    case 2: return SfntCmapBuildFormat2(items, count, body, bodyLength);
    case 4: return SfntCmapBuildFormat4(items, count, body, bodyLength);
    case 6: return SfntCmapBuildFormat6(items, count, body, bodyLength);
    case 12: return SfntCmapBuildFormat12(items, count, body, bodyLength);
    case 14: return SfntCmapBuildFormat14(items, count, body, bodyLength);
    default: return SFNT_ERR_UNSUPPORTED;
    }
}

namespace {

// True when SfntCmapNormalizeMapping would leave the list as it is: codes
// within the format's range, in strictly rising order, glyphs other than 0
// and below the limit. Lists decoded from a table mostly are.
bool isNormal(const SfntCmapMapping& m, uint32_t glyphLimit, uint16_t format)
{
    if (format == 0 || format == 14 || (m.count && !m.items))
        return false;
    const uint32_t mask = (format == 2 || format == 4 || format == 6) ? 0xFFFF : 0xFFFFFFFF;
    if (m.count == 0)
        return true;
    if (glyphLimit == 0)
        return false;
    // Glyph g is kept when g - 1 < glyphLimit - 1 (unsigned: 0 wraps). Whole
    // blocks are tested without a branch per item: the lists run to tens of
    // thousands of items and nearly all are normal.
    const uint32_t top = glyphLimit - 1;
    const SfntCmapMapItem* items = m.items;
    uint32_t bad = (items[0].code & ~mask) | uint32_t(uint32_t(items[0].glyph) - 1u >= top);
    uint32_t previous = items[0].code;
    constexpr uint32_t kBlock = 1024;
    for (uint32_t from = 1; from < m.count && !bad; from += kBlock) {
        const uint32_t to = std::min(m.count, from + kBlock);
        for (uint32_t i = from; i < to; ++i) {
            const uint32_t code = items[i].code;
            bad |= (code & ~mask) | uint32_t(uint32_t(items[i].glyph) - 1u >= top) | uint32_t(previous >= code);
            previous = code;
        }
    }
    return bad == 0;
}

// A subtable's mappings as they are written (SfntCmapNormalizeMapping), in
// a list the caller keeps from one subtable to the next.
void normalizedList(const SfntCmap* cmap, int32_t index, std::vector<SfntCmapMapItem>& list)
{
    const SfntCmapSubtable& sub = cmap->subtables[index];
    list.assign(sub.mapping.items, sub.mapping.items + (sub.mapping.items ? sub.mapping.count : 0));
    SfntCmapMapping view{uint32_t(list.size()), uint32_t(list.size()), list.data()};
    SfntCmapNormalizeMapping(list.data(), &view, cmap->glyphLimit, sub.format);
    list.resize(view.count);
}

// Puts a normalized format-14 list (code order, one item per code and
// selector) into the order the builder takes: by selector, items with a
// glyph of their own before default ones (0xFFFF), then by code. The list is already in code order, so one stable pass that
// deals the items into a bucket per selector and kind gives that order
// without comparing items (fonts with ideographic variations use hundreds
// of selectors and thousands of items).
void uvsOrder(std::vector<SfntCmapMapItem>& list)
{
    std::vector<uint32_t> selectors;
    selectors.reserve(list.size());
    for (const SfntCmapMapItem& item : list)
        selectors.push_back(item.selector);
    std::sort(selectors.begin(), selectors.end());
    selectors.erase(std::unique(selectors.begin(), selectors.end()), selectors.end());
    // Each item's bucket is found once.
    std::vector<uint32_t> buckets(list.size());
    std::vector<size_t> next(2 * selectors.size() + 1, 0);
    for (size_t i = 0; i < list.size(); ++i) {
        const SfntCmapMapItem& item = list[i];
        const size_t rank = size_t(std::lower_bound(selectors.begin(), selectors.end(), item.selector) -
                                   selectors.begin());
        buckets[i] = uint32_t(2 * rank + (item.glyph == 0xFFFF ? 1 : 0));
        ++next[buckets[i] + 1];
    }
    for (size_t k = 1; k < next.size(); ++k)
        next[k] += next[k - 1];
    std::vector<SfntCmapMapItem> ordered(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        ordered[next[buckets[i]]++] = list[i];
    list.swap(ordered);
}

// In items sorted by code: the index of the first item from `from` on whose
// code is not below `code` (count when none is). Steps that grow from
// `from` find it in few looks whether it lies near or far.
uint32_t seekCode(const SfntCmapMapItem* items, uint32_t count, uint32_t from, uint32_t code)
{
    if (from >= count || items[from].code >= code)
        return std::min(from, count);
    // items[low].code < code; widen until items[high].code >= code (or the end).
    uint32_t low = from, step = 1;
    uint32_t high = from + 1;
    while (high < count && items[high].code < code) {
        low = high;
        step *= 2;
        high = count - low > step ? low + step : count;
    }
    const SfntCmapMapItem* at = std::lower_bound(items + low + 1, items + high, code,
                                                 [](const SfntCmapMapItem& item, uint32_t c) { return item.code < c; });
    return uint32_t(at - items);
}

struct ItemSpan {
    const SfntCmapMapItem* items;
    size_t count;
};

// The subtable's normalized list: its own items where they are normal,
// else a normalized copy in `scratch`.
ItemSpan normalSpan(const SfntCmap* cmap, int32_t index, std::vector<SfntCmapMapItem>& scratch)
{
    const SfntCmapSubtable& sub = cmap->subtables[index];
    if (isNormal(sub.mapping, cmap->glyphLimit, sub.format))
        return {sub.mapping.items, sub.mapping.count};
    normalizedList(cmap, index, scratch);
    return {scratch.data(), scratch.size()};
}

// Whether subtable `index` still says what it said when read: the list it
// would be written from is the one its bytes as read decode to, once both
// are put as the builders take them (a mapping to glyph 0, as fonts write
// for codes without a glyph, says nothing either way), and those bytes name
// no glyph beyond the font. They are then written again, so that an edit
// elsewhere in the table leaves the subtable as the font had it.
bool keepsOriginal(const SfntCmap* cmap, int32_t index, std::vector<SfntCmapMapItem>& scratch)
{
    const SfntCmapSubtable& sub = cmap->subtables[index];
    const SfntCmapRawSubtable* o = sub.original ? &sub.original->subtable : nullptr;
    if (!o || sub.raw || o->format != sub.format || o->language != sub.language || sub.length != o->length)
        return false;
    const uint32_t header = SfntCmapSubtableHeaderSize(o->format);
    if (o->length < header || o->bodySize < o->length - header)
        return false;
    SfntCmapMapping decoded{};
    bool same = SfntCmapSubtableToMapping(o, &decoded) == SFNT_OK;
    for (uint32_t i = 0; same && i < decoded.count; ++i)
        same = decoded.items[i].glyph < cmap->glyphLimit;
    if (same && !isNormal(decoded, cmap->glyphLimit, sub.format))
        same = SfntCmapNormalizeMapping(decoded.items, &decoded, cmap->glyphLimit, sub.format) == SFNT_OK;
    if (same) {
        const ItemSpan now = normalSpan(cmap, index, scratch);
        same = now.count == decoded.count;
        for (uint32_t i = 0; same && i < decoded.count; ++i)
            same = now.items[i].code == decoded.items[i].code && now.items[i].selector == decoded.items[i].selector &&
                   now.items[i].glyph == decoded.items[i].glyph;
    }
    SfntCmapClearMapping(&decoded);
    return same;
}

// A copy of the body of the subtable as read (keepsOriginal said it stands).
SfntResult originalBody(const SfntCmapSubtable& sub, void** body, uint32_t* bodyLength)
{
    const SfntCmapRawSubtable& o = sub.original->subtable;
    const uint32_t size = o.length - SfntCmapSubtableHeaderSize(o.format);
    if (body) {
        *body = std::malloc(size ? size : 1);
        if (!*body)
            return SFNT_ERR_MEMORY;
        if (size)
            std::memcpy(*body, o.body, size);
    }
    if (bodyLength)
        *bodyLength = size;
    return SFNT_OK;
}

// The body of subtable `index`. A format-14 subtable leaves out the
// mappings that its base subtable gives already; `base` holds the base's
// normalized list when the caller has it, else it is made here.
SfntResult buildBody(const SfntCmap* cmap, int32_t index, std::vector<SfntCmapMapItem>& list, const ItemSpan* base,
                     void** body, uint32_t* bodyLength, bool* builtInPlace = nullptr)
{
    const SfntCmapSubtable& sub = cmap->subtables[index];
    void* built = nullptr;
    uint32_t builtLength = 0;
    // A list that is written as it stands is built from in place.
    const SfntCmapMapItem* items = sub.mapping.items;
    uint32_t count = sub.mapping.count;
    // The large formats check the list while they build it from in place;
    // only a list that is not normal is built again from a normalized copy.
    bool builtChecked = false;
    bool inPlace = false;
    SfntResult r = SFNT_OK;
    if ((sub.format == 4 || sub.format == 12) && count && items && cmap->glyphLimit) {
        const NormalCheck check = normalCheck(cmap->glyphLimit, sub.format);
        r = sub.format == 4 ? buildFormat4(items, count, check, &inPlace, &built, &builtLength)
                            : buildFormat12(items, count, check, &inPlace, &built, &builtLength);
        builtChecked = inPlace;
    } else {
        inPlace = isNormal(sub.mapping, cmap->glyphLimit, sub.format);
    }
    if (builtInPlace)
        *builtInPlace = inPlace;
    const auto handOut = [&](SfntResult rc) {
        if (rc != SFNT_OK)
            return rc;
        if (body)
            *body = built;
        else
            std::free(built);
        if (bodyLength)
            *bodyLength = builtLength;
        return SfntResult(SFNT_OK);
    };
    if (builtChecked)
        return handOut(r);
    try {
        if (!inPlace) {
            normalizedList(cmap, index, list);
            items = list.data();
            count = uint32_t(list.size());
        }
        if (sub.format == 14) {
            std::vector<SfntCmapMapItem> own;
            ItemSpan ownSpan{};
            int32_t baseIndex = SfntCmapFindUvsBaseSubtable(cmap, index);
            if (baseIndex >= 0 && !base) {
                ownSpan = normalSpan(cmap, baseIndex, own);
                base = &ownSpan;
            }
            if (baseIndex >= 0) {
                const uint32_t baseCount = uint32_t(base->count);
                uint32_t b = 0;
                for (SfntCmapMapItem& item : list) {
                    b = seekCode(base->items, baseCount, b, item.code);
                    if (b < baseCount && base->items[b].code == item.code && base->items[b].glyph == item.glyph)
                        item.glyph = 0xFFFF;
                }
            }
            uvsOrder(list);
            items = list.data();
        }
    } catch (const std::bad_alloc&) {
        return SFNT_ERR_MEMORY;
    }
    r = SfntCmapBuildSubtable(items, count, sub.format, &built, &builtLength);
    if (r == SFNT_ERR_UNSUPPORTED) {
        // A format without builder is written from the bytes it kept.
        uint32_t header = SfntCmapSubtableHeaderSize(sub.format);
        if (sub.length < SfntCmapSubtableMinLength(sub.format) || sub.length < header)
            return SFNT_ERR_BAD_DATA;
        builtLength = sub.length - header;
        built = SfntCalloc(builtLength ? builtLength : 1);
        if (!built)
            return SFNT_ERR_MEMORY;
        if (sub.raw)
            std::memcpy(built, sub.raw, std::min(builtLength, sub.rawLength));
        r = SFNT_OK;
    }
    return handOut(r);
}

} // namespace

SfntResult SfntCmapGetSubtableBytes(const SfntCmap* cmap, int32_t index, void** body, uint32_t* bodyLength)
{
    clearOut(body, bodyLength);
    if (!cmap || !cmap->subtables || index < 0 || index >= int32_t(cmap->numTables))
        return SFNT_ERR_BAD_DATA;
    std::vector<SfntCmapMapItem> list;
    if (keepsOriginal(cmap, index, list))
        return originalBody(cmap->subtables[index], body, bodyLength);
    return buildBody(cmap, index, list, nullptr, body, bodyLength);
}

SfntResult SfntCmapSubtblLength(const SfntCmap* cmap, int32_t index, uint32_t* length)
{
    if (!length)
        return SFNT_ERR_BAD_DATA;
    *length = 0;
    uint32_t bodyLength = 0;
    SfntResult r = SfntCmapGetSubtableBytes(cmap, index, nullptr, &bodyLength);
    if (r == SFNT_OK)
        *length = bodyLength + SfntCmapSubtableHeaderSize(cmap->subtables[index].format);
    return r;
}

void SfntCmapSetSubtableLength(SfntCmapRawSubtable* sub, uint32_t bodyLength, uint32_t language)
{
    sub->length = bodyLength + SfntCmapSubtableHeaderSize(sub->format);
    sub->language = language;
    if (sub->format == 0 || sub->format == 2 || sub->format == 4 || sub->format == 6) {
        sub->length16 = uint16_t(sub->length);
        sub->language16 = uint16_t(language);
    } else {
        sub->length16 = 0;
        sub->language16 = 0;
    }
}

SfntResult SfntCmapJoin(const SfntCmapRaw* raw, uint8_t** block, uint32_t* length)
{
    if (block)
        *block = nullptr;
    if (length)
        *length = 0;
    if (!raw || !block || !length || (raw->numTables && !raw->records))
        return SFNT_ERR_BAD_DATA;
    uint64_t total = 4 + 8 * uint64_t(raw->numTables);
    // Encoding records whose subtables come out identical (a Unicode
    // subtable listed for two platforms) point at one copy of it.
    std::vector<uint32_t> sameAs(raw->numTables);
    for (uint32_t i = 0; i < raw->numTables; ++i) {
        const SfntCmapRawSubtable& e = raw->records[i];
        uint32_t header = SfntCmapSubtableHeaderSize(e.format);
        // A 16-bit length field must hold the subtable.
        if (e.length < header || e.bodySize < e.length - header
            || ((e.format == 0 || e.format == 2 || e.format == 4 || e.format == 6) && e.length > 0xFFFF))
            return SFNT_ERR_BAD_DATA;
        sameAs[i] = i;
        for (uint32_t k = 0; k < i && sameAs[i] == i; ++k) {
            const SfntCmapRawSubtable& o = raw->records[k];
            uint32_t size = e.length - header;
            if (sameAs[k] == k && o.format == e.format && o.length == e.length && o.language == e.language
                && (size == 0 || (e.body && o.body && std::memcmp(o.body, e.body, size) == 0)))
                sameAs[i] = k;
        }
        if (sameAs[i] == i)
            total += e.length;
    }
    if (total > UINT32_MAX - 4)
        return SFNT_ERR_BAD_DATA;
    // Not cleared as a whole: every byte is written below but the reserved
    // header fields, the odd bytes after a body's last whole word and the
    // padding, which are cleared where they lie.
    const uint64_t padded = SfntPad4(total);
    auto* out = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(padded)));
    if (!out)
        return SFNT_ERR_MEMORY;
    std::memset(out + total, 0, static_cast<size_t>(padded - total));
    SfntPutUShort(0, out);
    SfntPutUShort(raw->numTables, out + 2);
    uint64_t offset = 4 + 8 * uint64_t(raw->numTables);
    std::vector<uint32_t> written(raw->numTables);
    for (uint32_t i = 0; i < raw->numTables; ++i) {
        const SfntCmapRawSubtable& e = raw->records[i];
        uint8_t* rec = out + 4 + 8 * i;
        SfntPutUShort(e.platformID, rec);
        SfntPutUShort(e.encodingID, rec + 2);
        if (sameAs[i] != i) {
            SfntPutULong(written[sameAs[i]], rec + 4);
            continue;
        }
        written[i] = uint32_t(offset);
        SfntPutULong(uint32_t(offset), rec + 4);
        uint8_t* p = out + offset;
        const uint32_t header = SfntCmapSubtableHeaderSize(e.format);
        const uint32_t size = e.length - header;
        std::memset(p, 0, header);
        SfntPutUShort(e.format, p);
        if (e.format == 0 || e.format == 2 || e.format == 4 || e.format == 6) {
            SfntPutUShort(uint16_t(e.length), p + 2);
            SfntPutUShort(uint16_t(e.language), p + 4);
        } else if (e.format == 8 || e.format == 10 || e.format == 12) {
            SfntPutULong(e.length, p + 4);
            SfntPutULong(e.language, p + 8);
        } else if (e.format == 14) {
            SfntPutULong(e.length, p + 2);
        }
        uint8_t* dest = p + header;
        std::memset(dest + (size & ~3u), 0, size & 3u);
        // Native words back to big-endian bytes, in loops the compiler can widen.
        if (e.format == 2 || e.format == 4 || e.format == 6) {
            auto* w = static_cast<const uint16_t*>(e.body);
            for (uint32_t k = 0; k < size / 2; ++k) {
                const uint16_t big = SfntToBigEndian16(w[k]);
                std::memcpy(dest + 2 * k, &big, 2);
            }
        } else if (e.format == 12) {
            auto* w = static_cast<const uint32_t*>(e.body);
            for (uint32_t k = 0; k < size / 4; ++k) {
                const uint32_t big = SfntToBigEndian32(w[k]);
                std::memcpy(dest + 4 * k, &big, 4);
            }
        } else if (size) {
            std::memcpy(dest, e.body, size);
        }
        offset += e.length;
    }
    *block = out;
    *length = uint32_t(total);
    return SFNT_OK;
}

SfntResult SfntIntExtCmap(const SfntCmap* cmap, uint8_t** block, uint32_t* length)
{
    if (block)
        *block = nullptr;
    if (length)
        *length = 0;
    if (!cmap || (cmap->numTables && !cmap->subtables))
        return SFNT_ERR_BAD_DATA;
    auto* raw = static_cast<SfntCmapRaw*>(SfntCalloc(sizeof(SfntCmapRaw)));
    if (raw)
        raw->records = static_cast<SfntCmapRawSubtable*>(
            SfntCalloc(sizeof(SfntCmapRawSubtable) * (cmap->numTables ? cmap->numTables : 1)));
    if (!raw || !raw->records) {
        std::free(raw);
        return SFNT_ERR_MEMORY;
    }
    raw->version = uint16_t(cmap->version);
    raw->numTables = cmap->numTables;
    std::vector<SfntCmapMapItem> list;
    // The normalized list of the subtable format-14 subtables build on,
    // kept from its own build.
    std::vector<SfntCmapMapItem> uvsBase;
    ItemSpan uvsSpan{};
    int32_t uvsBaseIndex = -1;
    for (uint32_t i = 0; i < cmap->numTables && uvsBaseIndex < 0; ++i)
        if (cmap->subtables[i].format == 14)
            uvsBaseIndex = SfntCmapFindUvsBaseSubtable(cmap, int32_t(i));
    std::vector<uint32_t> built;  // subtables built, not copied
    for (uint32_t i = 0; i < cmap->numTables; ++i) {
        const SfntCmapSubtable& s = cmap->subtables[i];
        SfntCmapRawSubtable& e = raw->records[i];
        e.platformID = s.platformID;
        e.encodingID = s.encodingID;
        e.format = s.format;
        // A subtable listed for two platforms is built once; the join
        // writes one copy of it.
        const SfntCmapRawSubtable* same = nullptr;
        for (size_t k = 0; k < built.size() && !same; ++k)
            if (s.format != 14 && sameMappings(cmap->subtables[built[k]], s))
                same = &raw->records[built[k]];
        uint32_t bodyLength = 0;
        SfntResult r = SFNT_OK;
        if (same) {
            e.body = std::malloc(same->bodySize ? same->bodySize : 1);
            if (!e.body)
                r = SFNT_ERR_MEMORY;
            else if (same->bodySize)
                std::memcpy(e.body, same->body, same->bodySize);
            bodyLength = same->bodySize;
        } else if (keepsOriginal(cmap, int32_t(i), list)) {
            r = originalBody(s, &e.body, &bodyLength);
            if (built.size() < kSameCandidates)
                built.push_back(i);
        } else {
            bool inPlace = false;
            r = buildBody(cmap, int32_t(i), list, s.format == 14 && uvsSpan.items ? &uvsSpan : nullptr, &e.body,
                          &bodyLength, &inPlace);
            if (int32_t(i) == uvsBaseIndex && r == SFNT_OK) {
                if (inPlace) {
                    uvsSpan = {s.mapping.items, s.mapping.count};
                } else {
                    uvsBase.swap(list);
                    uvsSpan = {uvsBase.data(), uvsBase.size()};
                }
            }
            // A hostile table of many distinct subtables is compared with a few.
            if (built.size() < kSameCandidates)
                built.push_back(i);
        }
        if (r != SFNT_OK) {
            SfntCmapFreeRaw(&raw);
            return r;
        }
        e.bodySize = bodyLength;
        SfntCmapSetSubtableLength(&e, bodyLength, s.language);
    }
    SfntResult r = SfntCmapJoin(raw, block, length);
    SfntCmapFreeRaw(&raw);
    return r;
}
