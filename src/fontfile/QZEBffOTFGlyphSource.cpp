#include "fontfile/QZEBffOTFGlyphSource.h"

#include "sfnt/sfnt_cmap.h"
#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_post.h"
#include "sfnt/sfnt_recalc.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kStandardStringCount = 391;

// One INDEX of a CFF table: count entries, each [start, end) in the table.
struct CffIndex {
    uint32_t count = 0;
    uint32_t dataStart = 0;  // table offset of the byte before the first object
    uint32_t offsetsAt = 0;
    uint8_t offSize = 0;
    uint32_t end = 0;        // offset just past the INDEX
};

bool readOffset(const uint8_t* t, uint32_t length, uint32_t at, uint8_t size, uint32_t* value)
{
    if (uint64_t(at) + size > length)
        return false;
    uint32_t v = 0;
    for (uint8_t i = 0; i < size; ++i)
        v = (v << 8) | t[at + i];
    *value = v;
    return true;
}

bool readIndex(const uint8_t* t, uint32_t length, uint32_t at, CffIndex* index)
{
    if (uint64_t(at) + 2 > length)
        return false;
    index->count = uint32_t(t[at] << 8 | t[at + 1]);
    if (index->count == 0) {
        index->end = at + 2;
        return true;
    }
    if (uint64_t(at) + 3 > length)
        return false;
    index->offSize = t[at + 2];
    if (index->offSize < 1 || index->offSize > 4)
        return false;
    index->offsetsAt = at + 3;
    const uint64_t offsetsEnd = uint64_t(index->offsetsAt) + uint64_t(index->count + 1) * index->offSize;
    if (offsetsEnd > length)
        return false;
    index->dataStart = uint32_t(offsetsEnd - 1);
    uint32_t last = 0;
    if (!readOffset(t, length, index->offsetsAt + index->count * index->offSize, index->offSize, &last))
        return false;
    if (uint64_t(index->dataStart) + last > length)
        return false;
    index->end = index->dataStart + last;
    return true;
}

bool indexObject(const uint8_t* t, uint32_t length, const CffIndex& index, uint32_t i, uint32_t* start,
                 uint32_t* end)
{
    if (i >= index.count)
        return false;
    uint32_t a = 0, b = 0;
    if (!readOffset(t, length, index.offsetsAt + i * index.offSize, index.offSize, &a)
        || !readOffset(t, length, index.offsetsAt + (i + 1) * index.offSize, index.offSize, &b))
        return false;
    if (a < 1 || b < a || uint64_t(index.dataStart) + b > length)
        return false;
    *start = index.dataStart + a;
    *end = index.dataStart + b;
    return true;
}

struct TopDict {
    bool cidKeyed = false;
    int64_t charset = 0;
    int64_t charStrings = -1;
};

// Reads the operators the glyph facts need; operands are integers or reals
// (reals are skipped).
bool parseTopDict(const uint8_t* t, uint32_t start, uint32_t end, TopDict* dict)
{
    int64_t operands[48];
    int n = 0;
    uint32_t p = start;
    while (p < end) {
        const uint8_t b0 = t[p];
        if (b0 <= 21) {
            int op = b0;
            ++p;
            if (b0 == 12) {
                if (p >= end)
                    return false;
                op = 1200 + t[p++];
            }
            if (op == 1230)
                dict->cidKeyed = true;
            else if (op == 15 && n >= 1)
                dict->charset = operands[n - 1];
            else if (op == 17 && n >= 1)
                dict->charStrings = operands[n - 1];
            n = 0;
            continue;
        }
        int64_t value = 0;
        if (b0 == 28) {
            if (p + 3 > end)
                return false;
            value = int16_t(t[p + 1] << 8 | t[p + 2]);
            p += 3;
        } else if (b0 == 29) {
            if (p + 5 > end)
                return false;
            value = int32_t(uint32_t(t[p + 1]) << 24 | uint32_t(t[p + 2]) << 16 | uint32_t(t[p + 3]) << 8 | t[p + 4]);
            p += 5;
        } else if (b0 == 30) {
            ++p;
            bool done = false;
            while (p < end && !done) {
                const uint8_t nibbles = t[p++];
                done = (nibbles & 0x0f) == 0x0f || (nibbles >> 4) == 0x0f;
            }
            if (!done)
                return false;
        } else if (b0 >= 32 && b0 <= 246) {
            value = int(b0) - 139;
            ++p;
        } else if (b0 >= 247 && b0 <= 250) {
            if (p + 2 > end)
                return false;
            value = (int(b0) - 247) * 256 + t[p + 1] + 108;
            p += 2;
        } else if (b0 >= 251 && b0 <= 254) {
            if (p + 2 > end)
                return false;
            value = -(int(b0) - 251) * 256 - t[p + 1] - 108;
            p += 2;
        } else {
            return false;
        }
        if (n < 48)
            operands[n++] = value;
    }
    return true;
}

struct CffFacts {
    TopDict top;
    CffIndex strings;
    uint32_t glyphCount = 0;
};

bool readFacts(const uint8_t* t, uint32_t length, CffFacts* facts)
{
    if (!t || length < 4)
        return false;
    CffIndex names, tops;
    if (!readIndex(t, length, t[2], &names) || !readIndex(t, length, names.end, &tops)
        || !readIndex(t, length, tops.end, &facts->strings))
        return false;
    uint32_t start = 0, end = 0;
    if (!indexObject(t, length, tops, 0, &start, &end) || !parseTopDict(t, start, end, &facts->top))
        return false;
    CffIndex charStrings;
    if (facts->top.charStrings < 0 || facts->top.charStrings >= int64_t(length)
        || !readIndex(t, length, uint32_t(facts->top.charStrings), &charStrings))
        return false;
    facts->glyphCount = charStrings.count;
    return true;
}

// Charset entry of glyph: SIDs (or CIDs) from the charset table; glyph 0 is
// .notdef (0). Predefined charsets (0, 1, 2) give the standard rows.
bool charsetEntry(const uint8_t* t, uint32_t length, const CffFacts& facts, unsigned glyph, uint32_t* code,
                  int* predefined)
{
    *predefined = -1;
    if (glyph >= facts.glyphCount)
        return false;
    if (glyph == 0) {
        *code = 0;
        return true;
    }
    if (facts.top.charset >= 0 && facts.top.charset <= 2 && !facts.top.cidKeyed) {
        *predefined = int(facts.top.charset);
        *code = glyph;
        return true;
    }
    if (facts.top.charset <= 2 || facts.top.charset >= int64_t(length))
        return false;
    uint32_t p = uint32_t(facts.top.charset);
    const uint8_t format = t[p++];
    if (format == 0) {
        const uint64_t at = uint64_t(p) + 2 * uint64_t(glyph - 1);
        if (at + 2 > length)
            return false;
        *code = uint32_t(t[at] << 8 | t[at + 1]);
        return true;
    }
    if (format != 1 && format != 2)
        return false;
    const uint32_t rangeSize = format == 1 ? 3 : 4;
    unsigned covered = 1;
    while (uint64_t(p) + rangeSize <= length) {
        const uint32_t first = uint32_t(t[p] << 8 | t[p + 1]);
        const uint32_t left = format == 1 ? t[p + 2] : uint32_t(t[p + 2] << 8 | t[p + 3]);
        if (glyph < covered + left + 1) {
            *code = first + (glyph - covered);
            return true;
        }
        covered += left + 1;
        if (covered >= facts.glyphCount)
            return false;
        p += rangeSize;
    }
    return false;
}

char* copyString(const char* text, size_t length)
{
    auto* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy) {
        std::memcpy(copy, text, length);
        copy[length] = 0;
    }
    return copy;
}

} // namespace

bool cffIsCidKeyed(const uint8_t* cff, uint32_t length)
{
    CffFacts facts;
    return readFacts(cff, length, &facts) && facts.top.cidKeyed;
}

bool cffCharsetCode(const uint8_t* cff, uint32_t length, unsigned glyph, uint32_t* code)
{
    CffFacts facts;
    int predefined = -1;
    return readFacts(cff, length, &facts) && charsetEntry(cff, length, facts, glyph, code, &predefined);
}

bool cffCharsetOffset(const uint8_t* cff, uint32_t length, uint32_t* offset)
{
    CffFacts facts;
    if (!readFacts(cff, length, &facts) || facts.top.charset <= 2 || facts.top.charset >= int64_t(length))
        return false;
    *offset = uint32_t(facts.top.charset);
    return true;
}

bool cffGlyphNames(const uint8_t* t, uint32_t length, char** names, unsigned count)
{
    CffFacts facts;
    if (!readFacts(t, length, &facts) || facts.top.cidKeyed)
        return false;
    for (unsigned g = 0; g < count && g < facts.glyphCount; ++g) {
        uint32_t sid = 0;
        int predefined = -1;
        if (!charsetEntry(t, length, facts, g, &sid, &predefined))
            continue;
        const char* standard = nullptr;
        if (predefined == 0)
            standard = CffIsoAdobeCharsetName(uint16_t(sid));
        else if (predefined == 1)
            standard = CffExpertCharsetName(uint16_t(sid));
        else if (predefined == 2)
            standard = CffExpertSubsetCharsetName(uint16_t(sid));
        else if (sid < kStandardStringCount)
            standard = CffStandardString(sid);
        if (standard) {
            names[g] = copyString(standard, std::strlen(standard));
            continue;
        }
        if (predefined >= 0)
            continue;
        uint32_t start = 0, end = 0;
        if (indexObject(t, length, facts.strings, sid - kStandardStringCount, &start, &end))
            names[g] = copyString(reinterpret_cast<const char*>(t + start), end - start);
    }
    return true;
}

SfntCmap* loadCmapRecord(SfntFont* font)
{
    SfntTableEntry* entry = nullptr;
    if (!font || !SfntFindTable(font, SfntStringToTag("cmap"), &entry) || !entry->data)
        return nullptr;
    SfntCmap* cmap = nullptr;
    if (SfntExtIntCmap(entry->data, &cmap, entry->length) != SFNT_OK) {
        SfntFreeCmap(&cmap);
        return nullptr;
    }
    return cmap;
}

void findUnicodeSubtables(const SfntCmap* cmap, int* bmp, int* full)
{
    *bmp = -1;
    *full = -1;
    if (!cmap)
        return;
    int bmpRank = 0, fullRank = 0;
    for (int i = 0; i < cmap->numTables; ++i) {
        const SfntCmapSubtable& s = cmap->subtables[i];
        const bool unicode = s.platformID == 0 || (s.platformID == 3 && (s.encodingID == 1 || s.encodingID == 10));
        if (!unicode)
            continue;
        if (s.format == 12 || s.format == 13) {
            const int rank = (s.platformID == 3 && s.encodingID == 10) ? 2 : 1;
            if (s.format == 12 && rank > fullRank) {
                fullRank = rank;
                *full = i;
            }
        } else if (s.format == 4 || s.format == 6) {
            const int rank = (s.platformID == 3 && s.encodingID == 1) ? 2 : 1;
            if (rank > bmpRank) {
                bmpRank = rank;
                *bmp = i;
            }
        }
    }
}

bool readFontGlyphNames(SfntFont* font, char** names, unsigned count)
{
    SfntTableEntry* entry = nullptr;
    if (SfntFindTable(font, SfntStringToTag("CFF "), &entry))
        return cffGlyphNames(entry->data, entry->length, names, count);
    if (!SfntFindTable(font, SfntStringToTag("post"), &entry))
        return false;
    SfntPost* post = nullptr;
    if (SfntExtIntPost(entry->data, entry->length, &post) != SFNT_OK || !post) {
        SfntFreePost(&post);
        return false;
    }
    bool any = false;
    if (SfntPostVersion(post) == 0x00020000) {
        for (unsigned g = 0; g < count && g < post->names.numGlyphs; ++g) {
            const char* name = SfntPostGlyphName(&post->names, int32_t(g));
            if (name) {
                names[g] = copyString(name, std::strlen(name));
                any = true;
            }
        }
    } else if (SfntPostVersion(post) == 0x00010000) {
        for (unsigned g = 0; g < count && g < 258; ++g)
            if (const char* name = SfntPostStandardName(int32_t(g))) {
                names[g] = copyString(name, std::strlen(name));
                any = true;
            }
    }
    SfntFreePost(&post);
    return any;
}
