/*
 * Answers single questions about a CFF table by parsing just the bytes each one needs. CffQueryTop
 * does the shared groundwork: it checks the header, walks the INDEXes in file order and notes the
 * charset, the glyph count and the two string INDEXes in a CffTopFacts. The charset and name
 * lookups then work from those facts, turning a glyph into a SID or CID and a SID into text. The
 * facts hold pointers into the table, so its bytes must stay in place while they are used.
 */
#include "cff/cff_query.h"

#include "sfnt/sfnt_recalc.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kStandardStrings = 391;
constexpr int kOpCharset = 15;
constexpr int kOpCharStrings = 17;
constexpr int kOpRos = CffEscaped(30);

uint32_t readBE(const uint8_t* p, uint32_t size)
{
    uint32_t v = 0;
    for (uint32_t i = 0; i < size; ++i)
        v = (v << 8) | p[i];
    return v;
}

// A DICT operand that names a place in the table; false for a real or a
// value no offset can take.
bool tableOffset(double value, uint32_t length, uint32_t* offset)
{
    // The range test comes first because casting a value outside uint32_t is undefined; a NaN
    // fails it too. The second test refuses fractions: 12.5 casts to 12 and differs.
    if (!(value >= 0 && value < double(length)) || value != double(uint32_t(value)))
        return false;
    *offset = uint32_t(value);
    return true;
}

// The SID of a predefined charset's row; false past the charset's end.
bool predefinedSid(int charset, uint32_t row, uint32_t* sid)
{
    // The name functions take 16 bits, so row 65536 would otherwise wrap to row 0.
    if (row > 0xFFFF)
        return false;
    const char* name = charset == 0   ? CffIsoAdobeCharsetName(uint16_t(row))
                       : charset == 1 ? CffExpertCharsetName(uint16_t(row))
                                      : CffExpertSubsetCharsetName(uint16_t(row));
    const int found = name ? CffStandardSid(name) : -1;
    if (found < 0)
        return false;
    *sid = uint32_t(found);
    return true;
}

char* copyText(const char* text, uint32_t length)
{
    auto* copy = static_cast<char*>(std::malloc(size_t(length) + 1));
    if (copy) {
        std::memcpy(copy, text, length);
        copy[length] = 0;
    }
    return copy;
}

} // namespace

int CffQueryTop(const uint8_t* bytes, uint32_t length, CffTopFacts* facts)
{
    *facts = CffTopFacts();
    if (!bytes || length < 4 || bytes[0] != 1 || bytes[2] < 4 || bytes[2] > length || bytes[3] < 1 || bytes[3] > 4)
        return CFF_ERR_HEADER;
    CffIndex tops;
    // Each INDEX begins where the one before it ended, so the three calls must keep this order.
    uint32_t pos = bytes[2];
    if (CffParseIndex(bytes, length, pos, &facts->names, &pos) != CFF_OK
        || CffParseIndex(bytes, length, pos, &tops, &pos) != CFF_OK
        || CffParseIndex(bytes, length, pos, &facts->strings, &pos) != CFF_OK)
        return CFF_ERR_INDEX;
    const uint8_t* top;
    uint32_t topLength;
    if (!CffIndexItem(tops, 0, &top, &topLength))
        return CFF_ERR_INDEX;
    // Stays -1 when the Top DICT has no CharStrings, and tableOffset refuses that below.
    double charStrings = -1;
    const int res = CffWalkDict(top, topLength, [&](const CffDictEntry& e) {
        if (e.op == kOpRos)
            facts->cidKeyed = true;
        else if (e.op == kOpCharset && e.count >= 1)
            facts->charset = e.operands[e.count - 1];
        else if (e.op == kOpCharStrings && e.count >= 1)
            charStrings = e.operands[e.count - 1];
        return int(CFF_OK);
    });
    if (res != CFF_OK)
        return CFF_ERR_DICT;
    uint32_t at = 0;
    if (!tableOffset(charStrings, length, &at))
        return CFF_ERR_DICT;
    CffIndex glyphs;
    if (CffParseIndex(bytes, length, at, &glyphs, &pos) != CFF_OK)
        return CFF_ERR_INDEX;
    facts->glyphCount = glyphs.count;
    return CFF_OK;
}

bool CffQueryFontName(const uint8_t* bytes, uint32_t length, const char** text, uint32_t* textLength)
{
    *text = nullptr;
    *textLength = 0;
    CffTopFacts facts;
    const uint8_t* item;
    uint32_t itemLength;
    if (CffQueryTop(bytes, length, &facts) != CFF_OK || !CffIndexItem(facts.names, 0, &item, &itemLength))
        return false;
    // The returned text points into the table, so callers must go by textLength and not expect a
    // NUL there.
    const void* nul = itemLength ? std::memchr(item, 0, itemLength) : nullptr;
    *text = reinterpret_cast<const char*>(item);
    *textLength = nul ? uint32_t(static_cast<const uint8_t*>(nul) - item) : itemLength;
    return true;
}

bool CffQueryIsCidKeyed(const uint8_t* bytes, uint32_t length)
{
    CffTopFacts facts;
    return CffQueryTop(bytes, length, &facts) == CFF_OK && facts.cidKeyed;
}

bool CffQueryCharsetOffset(const uint8_t* bytes, uint32_t length, uint32_t* offset)
{
    CffTopFacts facts;
    return CffQueryTop(bytes, length, &facts) == CFF_OK && facts.charset > 2
           && tableOffset(facts.charset, length, offset);
}

int CffQueryCharsetCode(const uint8_t* bytes, uint32_t length, const CffTopFacts& facts, uint32_t glyph,
                        uint32_t* code)
{
    if (glyph >= facts.glyphCount)
        return CFF_ERR_NO_GLYPH;
    // Glyph 0 is not stored in a charset, which is why the formats below count from glyph 1.
    if (glyph == 0) {
        *code = 0;
        return CFF_OK;
    }
    if (facts.charset >= 0 && facts.charset <= 2) {
        if (facts.cidKeyed) {
            *code = glyph;
            return CFF_OK;
        }
        return predefinedSid(int(facts.charset), glyph, code) ? CFF_OK : CFF_ERR_CHARSET;
    }
    uint32_t pos = 0;
    if (!tableOffset(facts.charset, length, &pos))
        return CFF_ERR_CHARSET;
    const uint8_t format = bytes[pos++];
    if (format == 0) {
        // Summed in 64 bits, so a large glyph index cannot wrap past the length test. Entries
        // start at glyph 1, so glyph 3 lies 4 bytes after pos.
        const uint64_t at = uint64_t(pos) + 2 * uint64_t(glyph - 1);
        if (at + 2 > length)
            return CFF_ERR_CHARSET;
        *code = readBE(bytes + at, 2);
        return CFF_OK;
    }
    if (format != 1 && format != 2)
        return CFF_ERR_CHARSET;
    const uint32_t leftSize = format == 1 ? 1 : 2;
    // Ranges cover glyphs 1 on; a range past the glyph count ends the walk.
    for (uint32_t covered = 1; covered < facts.glyphCount; pos += 2 + leftSize) {
        // pos never exceeds length here, so the subtraction cannot wrap.
        if (length - pos < 2 + leftSize)
            return CFF_ERR_CHARSET;
        const uint32_t first = readBE(bytes + pos, 2);
        const uint32_t left = readBE(bytes + pos + 2, leftSize);
        // glyph is never below covered, since an earlier range would have answered it. With
        // covered 1, first 500 and left 4, glyph 3 gives 502, and the next range starts at covered
        // 6.
        if (glyph - covered <= left) {
            *code = first + (glyph - covered);
            return CFF_OK;
        }
        covered += left + 1;
    }
    return CFF_ERR_CHARSET;
}

int CffQueryCharsetCodes(const uint8_t* bytes, uint32_t length, const CffTopFacts& facts, uint32_t* codes,
                         uint32_t count)
{
    if (count > facts.glyphCount)
        return CFF_ERR_NO_GLYPH;
    uint32_t pos = 0;
    // A charset that points outside the table also counts as having no ranges; the per-glyph path
    // below then reports the error. bytes[pos] is read only after tableOffset has accepted pos.
    const bool ranges = !(facts.charset >= 0 && facts.charset <= 2) && tableOffset(facts.charset, length, &pos)
                        && (bytes[pos] == 1 || bytes[pos] == 2);
    if (!ranges) {
        // Predefined charsets and format 0 answer each glyph directly.
        for (uint32_t g = 0; g < count; ++g)
            if (int res = CffQueryCharsetCode(bytes, length, facts, g, &codes[g]); res != CFF_OK)
                return res;
        return CFF_OK;
    }
    const uint32_t leftSize = bytes[pos++] == 1 ? 1 : 2;
    if (count > 0)
        codes[0] = 0;
    for (uint32_t g = 1; g < count; pos += 2 + leftSize) {
        if (length - pos < 2 + leftSize)
            return CFF_ERR_CHARSET;
        const uint32_t first = readBE(bytes + pos, 2);
        const uint32_t left = readBE(bytes + pos + 2, leftSize);
        // The test of g cuts off a range that runs past count, so codes is not written beyond its
        // end.
        for (uint32_t k = 0; k <= left && g < count; ++k, ++g)
            codes[g] = first + k;
    }
    return CFF_OK;
}

bool CffQuerySidText(const CffTopFacts& facts, uint32_t sid, const char** text, uint32_t* textLength)
{
    if (sid < kStandardStrings) {
        *text = CffStandardString(sid);
        *textLength = uint32_t(std::strlen(*text));
        return true;
    }
    // Custom strings begin at SID 391, so 391 is item 0 of the String INDEX.
    const uint8_t* item;
    if (!CffIndexItem(facts.strings, sid - kStandardStrings, &item, textLength))
        return false;
    *text = reinterpret_cast<const char*>(item);
    return true;
}

int CffQueryGlyphNames(const uint8_t* bytes, uint32_t length, char** names, uint32_t count)
{
    CffTopFacts facts;
    const int res = CffQueryTop(bytes, length, &facts);
    if (res != CFF_OK)
        return res;
    if (facts.cidKeyed)
        return CFF_ERR_CHARSET;
    // A glyph whose lookup fails is passed over, so a caller has to preset names to tell those
    // entries apart. A failed allocation stores null.
    for (uint32_t g = 0; g < count && g < facts.glyphCount; ++g) {
        uint32_t sid = 0, textLength = 0;
        const char* text = nullptr;
        if (CffQueryCharsetCode(bytes, length, facts, g, &sid) == CFF_OK
            && CffQuerySidText(facts, sid, &text, &textLength))
            names[g] = copyText(text, textLength);
    }
    return CFF_OK;
}
