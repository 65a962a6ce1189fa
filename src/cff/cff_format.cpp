/*
 * Reads and writes the building blocks of CFF data: INDEX tables, DICT entries with their number
 * encodings, and the standard encodings and strings. The parsers check lengths against the buffer
 * and hand back pointers into it, so a CffIndex is valid just as long as those bytes. kFields ties
 * DICT operators to places in the records, and CffFieldPlace turns such an entry into an address.
 * The Put functions append to a byte vector in the encodings that the parsers decode.
 */
#include "cff/cff_format.h"

#include "sfnt/sfnt_recalc.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

// Big-endian: 01 02 gives 258. Nothing is checked here, so p must have size readable bytes, and
// size may be at most 4 to fit the result.
uint32_t readOffset(const uint8_t* p, uint8_t size)
{
    uint32_t v = 0;
    for (uint8_t i = 0; i < size; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Real numbers of a DICT: packed nibbles up to the end nibble 0xf.
int readReal(const uint8_t* bytes, uint32_t length, uint32_t* pos, double* value)
{
    char text[64];
    size_t n = 0;
    // Indexed by nibble: c stands for two characters, d is refused below, and f ends the number
    // before the table is used. The bytes E2 A2 5F read as -2.25.
    static const char* const kNibbles[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "E", "E-", "", "-", ""};
    for (;;) {
        if (*pos >= length)
            return CFF_ERR_DICT;
        uint8_t b = bytes[(*pos)++];
        for (int half = 0; half < 2; ++half) {
            int nib = half ? (b & 0xf) : (b >> 4);
            // An end in the high half leaves the low half unread as padding; no digits at all give
            // 0.
            if (nib == 0xf) {
                text[n] = 0;
                *value = n ? std::strtod(text, nullptr) : 0.0;
                return CFF_OK;
            }
            if (nib == 0xd)
                return CFF_ERR_DICT;
            const char* s = kNibbles[nib];
            size_t len = std::strlen(s);
            // Keeps one byte free for the terminating zero.
            if (n + len >= sizeof(text))
                return CFF_ERR_DICT;
            std::memcpy(text + n, s, len);
            n += len;
        }
    }
}

// Byte offsets let one table describe members of three record types; CffFieldPlace adds them to
// the record's address.
#define TOPF(member) uint16_t(offsetof(CffTopDictRecord, member))
#define FONTF(member) uint16_t(offsetof(CffFontDictRecord, member))
#define PRIVF(member) uint16_t(offsetof(CffPrivateDictRecord, member))

// Every dictionary operator the records carry, in the order the writer puts
// them out. Operators that locate data (charset, CharStrings, Private ...)
// are the reader's and writer's own business and are not listed.
const CffField kFields[] = {
    {0, CFF_FIELD_SID, CFF_IN_TOP, TOPF(version), 0},
    {1, CFF_FIELD_SID, CFF_IN_TOP, TOPF(Notice), 0},
    {CffEscaped(0), CFF_FIELD_SID, CFF_IN_TOP, TOPF(Copyright), 0},
    {2, CFF_FIELD_SID, CFF_IN_TOP, TOPF(FullName), 0},
    {3, CFF_FIELD_SID, CFF_IN_TOP, TOPF(FamilyName), 0},
    {4, CFF_FIELD_SID, CFF_IN_TOP, TOPF(Weight), 0},
    {CffEscaped(1), CFF_FIELD_BOOL, CFF_IN_TOP, TOPF(isFixedPitch), 0},
    {CffEscaped(2), CFF_FIELD_FLOAT, CFF_IN_TOP, TOPF(ItalicAngle), 0},
    {CffEscaped(3), CFF_FIELD_FLOAT, CFF_IN_TOP, TOPF(UnderlinePosition), 0},
    {CffEscaped(4), CFF_FIELD_FLOAT, CFF_IN_TOP, TOPF(UnderlineThickness), 0},
    {CffEscaped(5), CFF_FIELD_INT, CFF_IN_FONT, FONTF(PaintType), 0},
    {CffEscaped(6), CFF_FIELD_INT, CFF_IN_TOP, TOPF(CharstringType), 0},
    {CffEscaped(7), CFF_FIELD_FLOATS, CFF_IN_FONT, FONTF(FontMatrix), 6},
    {13, CFF_FIELD_INT, CFF_IN_TOP, TOPF(UniqueID), 0},
    {5, CFF_FIELD_BBOX, CFF_IN_TOP, TOPF(FontBBox), 4},
    {CffEscaped(8), CFF_FIELD_FLOAT, CFF_IN_TOP, TOPF(StrokeWidth), 0},
    {14, CFF_FIELD_LONGS, CFF_IN_TOP, TOPF(XUID), 16},
    {CffEscaped(21), CFF_FIELD_SID, CFF_IN_TOP, TOPF(PostScript), 0},
    {CffEscaped(22), CFF_FIELD_SID, CFF_IN_TOP, TOPF(BaseFontName), 0},
    {CffEscaped(31), CFF_FIELD_FLOAT, CFF_IN_CID_TOP, TOPF(CIDFontVersion), 0},
    {CffEscaped(32), CFF_FIELD_INT, CFF_IN_CID_TOP, TOPF(CIDFontRevision), 0},
    {CffEscaped(34), CFF_FIELD_INT, CFF_IN_CID_TOP, TOPF(CIDCount), 0},
    {CffEscaped(35), CFF_FIELD_INT, CFF_IN_CID_TOP, TOPF(UIDBase), 0},
    {6, CFF_FIELD_DELTAS, CFF_IN_PRIVATE, PRIVF(BlueValues), 14},
    {7, CFF_FIELD_DELTAS, CFF_IN_PRIVATE, PRIVF(OtherBlues), 10},
    {8, CFF_FIELD_DELTAS, CFF_IN_PRIVATE, PRIVF(FamilyBlues), 14},
    {9, CFF_FIELD_DELTAS, CFF_IN_PRIVATE, PRIVF(FamilyOtherBlues), 10},
    {CffEscaped(9), CFF_FIELD_FLOAT, CFF_IN_PRIVATE, PRIVF(BlueScale), 0},
    {CffEscaped(10), CFF_FIELD_FLOAT, CFF_IN_PRIVATE, PRIVF(BlueShift), 0},
    {CffEscaped(11), CFF_FIELD_FLOAT, CFF_IN_PRIVATE, PRIVF(BlueFuzz), 0},
    {10, CFF_FIELD_FLOAT, CFF_IN_PRIVATE, PRIVF(StdHW), 0},
    {11, CFF_FIELD_FLOAT, CFF_IN_PRIVATE, PRIVF(StdVW), 0},
    {CffEscaped(12), CFF_FIELD_DELTAS, CFF_IN_PRIVATE, PRIVF(StemSnapH), 12},
    {CffEscaped(13), CFF_FIELD_DELTAS, CFF_IN_PRIVATE, PRIVF(StemSnapV), 12},
    {CffEscaped(14), CFF_FIELD_BOOL, CFF_IN_PRIVATE, PRIVF(ForceBold), 0},
    {CffEscaped(17), CFF_FIELD_INT, CFF_IN_PRIVATE, PRIVF(LanguageGroup), 0},
    {CffEscaped(18), CFF_FIELD_FLOAT, CFF_IN_PRIVATE, PRIVF(ExpansionFactor), 0},
    {CffEscaped(19), CFF_FIELD_FLOAT, CFF_IN_PRIVATE, PRIVF(initialRandomSeed), 0},
};
// The present masks hold one bit per field below their two width bits.
static_assert(sizeof(kFields) / sizeof(kFields[0]) <= 62);


// Appendix B of the CFF format: the codes of the Standard Encoding from 161
// on, and the SIDs of the Expert Encoding as (first code, first SID, run).
const uint8_t kStandardHighCodes[] = {161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174,
                                      175, 177, 178, 179, 180, 182, 183, 184, 185, 186, 187, 188, 189, 191,
                                      193, 194, 195, 196, 197, 198, 199, 200, 202, 203, 205, 206, 207, 208,
                                      225, 227, 232, 233, 234, 235, 241, 245, 248, 249, 250, 251};

// Consecutive codes with consecutive SIDs: {33, 229, 2} maps 33 to 229 and 34 to 230.
struct Run {
    uint8_t code;
    uint16_t sid;
    uint8_t count;
};
const Run kExpertRuns[] = {
    {32, 1, 1},    {33, 229, 2},  {36, 231, 8},   {44, 13, 3},   {47, 99, 1},   {48, 239, 10}, {58, 27, 2},
    {60, 249, 4},  {65, 253, 5},  {73, 258, 1},   {76, 259, 4},  {82, 263, 3},  {86, 266, 1},  {87, 109, 2},
    {89, 267, 3},  {93, 270, 1},  {94, 271, 3},   {97, 274, 30}, {161, 304, 3}, {166, 307, 5}, {172, 312, 1},
    {175, 313, 1}, {178, 314, 2}, {182, 316, 3},  {188, 158, 1}, {189, 155, 1}, {190, 163, 1}, {191, 319, 7},
    {200, 326, 1}, {201, 150, 1}, {202, 164, 1},  {203, 169, 1}, {204, 327, 16}, {220, 343, 4}, {224, 347, 32},
};

} // namespace

// Checks the frame of an INDEX: count, offset size, count + 1 offsets, then the data. 00 02 01 01
// 03 06 and five data bytes at pos 0 give two items, dataLength 5 and end 11. On failure the index
// is empty and end is not written. Of the offsets just the last is checked; CffIndexItem checks
// the others when they are used.
int CffParseIndex(const uint8_t* bytes, uint32_t length, uint32_t pos, CffIndex* index, uint32_t* end)
{
    *index = CffIndex();
    if (pos > length || length - pos < 2)
        return CFF_ERR_INDEX;
    uint32_t count = (uint32_t(bytes[pos]) << 8) | bytes[pos + 1];
    // An empty INDEX is its two count bytes alone, without an offset size or offsets.
    if (count == 0) {
        *end = pos + 2;
        return CFF_OK;
    }
    if (length - pos < 3)
        return CFF_ERR_INDEX;
    uint8_t offSize = bytes[pos + 2];
    if (offSize < 1 || offSize > 4)
        return CFF_ERR_INDEX;
    // The sum is done in 64 bits so that a large pos cannot wrap and slip past the check.
    uint64_t offsetsEnd = uint64_t(pos) + 3 + uint64_t(count + 1) * offSize;
    if (offsetsEnd > length)
        return CFF_ERR_INDEX;
    const uint8_t* offsets = bytes + pos + 3;
    uint32_t last = readOffset(offsets + uint64_t(count) * offSize, offSize);
    // Offsets count from 1, so the last one is the data size plus one, and 0 is invalid.
    if (last < 1 || uint64_t(last) - 1 > length - offsetsEnd)
        return CFF_ERR_INDEX;
    index->count = count;
    index->offSize = offSize;
    index->offsets = offsets;
    // Points one byte before the data, so that the 1-based offsets can be added as they stand.
    index->data = bytes + offsetsEnd - 1;
    index->dataLength = last - 1;
    *end = uint32_t(offsetsEnd + last - 1);
    return CFF_OK;
}

// Item i runs from its own offset to the next one, which is why count + 1 offsets are stored.
// Equal offsets make an empty item and succeed; on false the outputs are not written.
bool CffIndexItem(const CffIndex& index, uint32_t i, const uint8_t** item, uint32_t* itemLength)
{
    if (i >= index.count)
        return false;
    uint32_t a = readOffset(index.offsets + uint64_t(i) * index.offSize, index.offSize);
    uint32_t b = readOffset(index.offsets + uint64_t(i + 1) * index.offSize, index.offSize);
    if (a < 1 || b < a || b - 1 > index.dataLength)
        return false;
    *item = index.data + a;
    *itemLength = b - a;
    return true;
}

// Collects operands until an operator byte, which ends the entry, and leaves pos after it. The
// entry is complete just on CFF_OK. Calling it with pos already at length is an error, so the
// caller must stop there.
int CffReadDictEntry(const uint8_t* bytes, uint32_t length, uint32_t* pos, CffDictEntry* entry)
{
    entry->count = 0;
    while (*pos < length) {
        uint8_t b0 = bytes[(*pos)++];
        double value;
        if (b0 <= 21) {
            if (b0 == 12) {
                if (*pos >= length)
                    return CFF_ERR_DICT;
                entry->op = CffEscaped(bytes[(*pos)++]);
            } else {
                entry->op = b0;
            }
            return CFF_OK;
        } else if (b0 == 28) {
            if (length - *pos < 2)
                return CFF_ERR_DICT;
            value = int16_t((bytes[*pos] << 8) | bytes[*pos + 1]);
            *pos += 2;
        } else if (b0 == 29) {
            if (length - *pos < 4)
                return CFF_ERR_DICT;
            // Prefix 29 is a full 32-bit integer in a DICT, while in a charstring the same byte
            // calls a global subroutine.
            value = int32_t((uint32_t(bytes[*pos]) << 24) | (uint32_t(bytes[*pos + 1]) << 16) |
                            (uint32_t(bytes[*pos + 2]) << 8) | bytes[*pos + 3]);
            *pos += 4;
        } else if (b0 == 30) {
            if (readReal(bytes, length, pos, &value) != CFF_OK)
                return CFF_ERR_DICT;
        } else if (b0 >= 32 && b0 <= 246) {
            value = int(b0) - 139;
        } else if (b0 >= 247 && b0 <= 254) {
            if (*pos >= length)
                return CFF_ERR_DICT;
            int b1 = bytes[(*pos)++];
            // The two-byte form of charstrings: 251 92 gives 0 - 92 - 108 = -200.
            value = b0 <= 250 ? (int(b0) - 247) * 256 + b1 + 108 : -(int(b0) - 251) * 256 - b1 - 108;
        } else {
            // Reached by 22 to 27, 31 and 255, which start neither an operator nor a number here.
            return CFF_ERR_DICT;
        }
        if (entry->count >= CFF_DICT_MAX_OPERANDS)
            return CFF_ERR_DICT;
        entry->operands[entry->count++] = value;
    }
    // Operands without an operator.
    return CFF_ERR_DICT;
}

// The table is static, so the pointer stays valid and is not to be freed.
const CffField* CffFields(size_t* count)
{
    *count = sizeof(kFields) / sizeof(kFields[0]);
    return kFields;
}

// Gives the address of the member a field describes; the caller must cast it to the type that fits
// the field's kind. CID fields live in the top record too, while Private is nested in fd. Any
// other record value gives null.
void* CffFieldPlace(const CffField& field, CffTopDictRecord* top, CffFontDictRecord* fd)
{
    switch (field.record) {
    case CFF_IN_TOP:
    case CFF_IN_CID_TOP:
        return reinterpret_cast<uint8_t*>(top) + field.offset;
    case CFF_IN_FONT:
        return reinterpret_cast<uint8_t*>(fd) + field.offset;
    case CFF_IN_PRIVATE:
        return reinterpret_cast<uint8_t*>(&fd->Private) + field.offset;
    }
    return nullptr;
}

// Two-byte operators are numbered from 1200 up: 1207 is written as 12 7.
void CffPutDictOp(std::vector<uint8_t>& out, int op)
{
    if (op >= 1200) {
        out.push_back(12);
        out.push_back(uint8_t(op - 1200));
    } else {
        out.push_back(uint8_t(op));
    }
}

// Takes five bytes whatever the value, so the size of a DICT does not depend on the number: 1
// becomes 1D 00 00 00 01.
void CffPutDictInt5(std::vector<uint8_t>& out, int32_t value)
{
    uint32_t v = uint32_t(value);
    out.insert(out.end(), {29, uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

// Picks the shortest integer form that fits. Outside 16 bits it returns false with nothing
// written, and the caller has to choose another form.
bool CffPutShortInt(std::vector<uint8_t>& out, int32_t v)
{
    if (v >= -107 && v <= 107) {
        out.push_back(uint8_t(v + 139));
    } else if (v >= 108 && v <= 1131) {
        v -= 108;
        // For 1000, 892 is left and splits into 3 and 124, giving the bytes 250 124.
        out.push_back(uint8_t((v >> 8) + 247));
        out.push_back(uint8_t(v & 0xff));
    } else if (v >= -1131 && v <= -108) {
        v = -v - 108;
        out.push_back(uint8_t((v >> 8) + 251));
        out.push_back(uint8_t(v & 0xff));
    } else if (v >= -32768 && v <= 32767) {
        out.insert(out.end(), {28, uint8_t(uint32_t(v) >> 8), uint8_t(v)});
    } else {
        return false;
    }
    return true;
}

void CffPutDictNumber(std::vector<uint8_t>& out, double value)
{
    // Whole numbers go out as integers; magnitudes beyond 2147483647 fall through to the real
    // form.
    if (value == std::floor(value) && std::fabs(value) <= 2147483647.0) {
        if (!CffPutShortInt(out, int32_t(value)))
            CffPutDictInt5(out, int32_t(value));
        return;
    }
    // The shortest text that reads back as the same float, so that values the
    // records hold as floats (0.039625, 0.06) are written as the user sees them.
    char text[40];
    // Seventeen significant digits identify a double, so the loop need not go further.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof(text), "%.*g", digits, value);
        if (float(std::strtod(text, nullptr)) == float(value))
            break;
    }
    std::vector<uint8_t> nibbles;
    for (const char* p = text; *p; ++p) {
        char c = *p;
        if (c >= '0' && c <= '9') {
            nibbles.push_back(uint8_t(c - '0'));
        } else if (c == '.') {
            nibbles.push_back(0xa);
        } else if (c == '-') {
            nibbles.push_back(0xe);
        } else if (c == 'e' || c == 'E') {
            // A negative exponent has a nibble of its own, so the sign is consumed with the E:
            // 1e-05 becomes 1 C 0 5. A plus sign is dropped.
            if (p[1] == '-') {
                nibbles.push_back(0xc);
                ++p;
            } else {
                nibbles.push_back(0xb);
                if (p[1] == '+')
                    ++p;
            }
        }
    }
    nibbles.push_back(0xf);
    // A second end nibble fills the last byte if needed: 0.06 gives 0 A 0 6 F F, stored after the
    // prefix as 0A 06 FF.
    if (nibbles.size() % 2)
        nibbles.push_back(0xf);
    out.push_back(30);
    for (size_t i = 0; i < nibbles.size(); i += 2)
        out.push_back(uint8_t((nibbles[i] << 4) | nibbles[i + 1]));
}

// Writes the head of an INDEX; the caller appends the data. itemEnds holds ascending running
// totals counted from 0, at most 65535 of them, as the count has two bytes. Ends 2 and 5 give 00
// 02 01 01 03 06.
void CffPutIndexOffsets(std::vector<uint8_t>& out, const std::vector<uint32_t>& itemEnds)
{
    uint32_t count = uint32_t(itemEnds.size());
    out.push_back(uint8_t(count >> 8));
    out.push_back(uint8_t(count));
    if (count == 0)
        return;
    // Stored offsets are one higher than the ends, so 255 bytes of data already need two-byte
    // offsets.
    uint32_t last = itemEnds.back() + 1;
    uint8_t offSize = last < 0x100 ? 1 : last < 0x10000 ? 2 : last < 0x1000000 ? 3 : 4;
    out.push_back(offSize);
    auto put = [&](uint32_t v) {
        for (int i = offSize - 1; i >= 0; --i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    put(1);
    for (uint32_t e : itemEnds)
        put(e + 1);
}

void CffPutIndex(std::vector<uint8_t>& out, const std::vector<std::string>& items)
{
    // The totals are gathered first, since the offsets come before the data. An empty string adds
    // an item of length zero.
    std::vector<uint32_t> ends;
    uint32_t total = 0;
    for (const std::string& s : items) {
        total += uint32_t(s.size());
        ends.push_back(total);
    }
    CffPutIndexOffsets(out, ends);
    for (const std::string& s : items)
        out.insert(out.end(), s.begin(), s.end());
}

// Codes 32 to 126 map by a fixed distance, 65 to 34; higher ones take their SID from their place
// in the table, 161 being 96. Codes without a glyph give 0, the SID of .notdef.
uint16_t CffStandardEncodingSid(uint8_t code)
{
    if (code >= 32 && code <= 126)
        return uint16_t(code - 31);
    for (size_t i = 0; i < sizeof(kStandardHighCodes); ++i)
        if (kStandardHighCodes[i] == code)
            return uint16_t(96 + i);
    return 0;
}

uint16_t CffExpertEncodingSid(uint8_t code)
{
    for (const Run& r : kExpertRuns)
        if (code >= r.code && code < r.code + r.count)
            return uint16_t(r.sid + (code - r.code));
    return 0;
}

// Looks up the SID of a standard string and gives -1 for other names. name must not be null, as a
// std::string is made from it.
int CffStandardSid(const char* name)
{
    // Built on the first call and kept for later ones; C++ guards this initialisation against
    // concurrent callers.
    static const std::unordered_map<std::string, int> sids = [] {
        std::unordered_map<std::string, int> m;
        for (uint32_t sid = 0; sid < 391; ++sid)
            m.emplace(CffStandardString(sid), int(sid));
        return m;
    }();
    auto it = sids.find(name);
    return it == sids.end() ? -1 : it->second;
}
