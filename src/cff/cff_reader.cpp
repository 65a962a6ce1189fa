/*
 * Reads one CFF font from a stream and hands its glyphs to callbacks. CffReadBeginFont fetches the
 * source bytes and has parseFont fill the top, font and glyph records; deliver then runs a glyph's
 * charstring on request, either by tag or in a sweep over the glyphs not yet delivered. The state
 * sits in CffReader, whose INDEXes point into the source bytes and whose records point at strings
 * the reader keeps. The calls go in the order new, begin, glyphs, end, free, and ending the font
 * invalidates the records handed out.
 */
#include "cff/cff_reader.h"

#include "cff/cff_charstring.h"
#include "cff/cff_format.h"
#include "sfnt/sfnt_recalc.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

// Named, not anonymous: CffReader, declared in the header and so seen by other
// files, holds these, and must hold no type that only this file can name.
namespace cffreader {

struct PrivateData {
    CffIndex subrs;
    bool hasSubrs = false;
};

} // namespace cffreader

using cffreader::PrivateData;

// Everything but mem, stm and source belongs to the current font and is reset by clear(), so
// whoever ends a font closes source first. mem serves only for the block of the reader itself; the
// containers use the default allocator.
struct CffReader {
    CffMemCallbacks mem;
    CffStreamCallbacks stm;
    void* source = nullptr;
    bool begun = false;

    // The source bytes: borrowed from the stream when it gives them in one
    // block, else gathered here.
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    uint32_t origin = 0;  // data's offset in the source block
    std::vector<uint8_t> gathered;

    CffIndex strings;
    CffIndex globalSubrs;
    CffIndex charStrings;
    std::vector<PrivateData> privates;      // one per font dictionary
    std::vector<uint16_t> charset;          // SID or CID per glyph
    std::vector<uint8_t> fdSelect;          // per glyph, CID-keyed only
    std::vector<CffGlyphInfo> infos;
    std::vector<CffEncoding> extraCodes;    // second and later codes of glyphs
    std::vector<uint8_t> delivered;
    // A deque, because appending to it does not move the strings already there; the records keep
    // bare pointers to their characters.
    std::deque<std::string> texts;          // NUL-terminated copies of the strings used
    std::unordered_map<uint32_t, char*> textOfSid;
    std::unordered_map<uint16_t, uint16_t> glyphOfSid;
    bool glyphOfSidBuilt = false;
    uint64_t operations = 0;  // charstring tokens run since the font began

    CffTopDictRecord top;
    std::vector<CffFontDictRecord> fontDicts;

    void clear()
    {
        begun = false;
        data = nullptr;
        length = 0;
        origin = 0;
        gathered.clear();
        strings = globalSubrs = charStrings = CffIndex();
        privates.clear();
        charset.clear();
        fdSelect.clear();
        infos.clear();
        extraCodes.clear();
        delivered.clear();
        texts.clear();
        textOfSid.clear();
        glyphOfSid.clear();
        glyphOfSidBuilt = false;
        operations = 0;
        fontDicts.clear();
        CffInitTopDict(&top);
    }
};

namespace {

uint32_t readBE(const uint8_t* p, int size)
{
    uint32_t v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | p[i];
    return v;
}

// The text of a SID, copied once with a terminating NUL; null for a SID
// beyond the String INDEX.
char* sidText(CffReader* r, uint32_t sid)
{
    // SIDs below 391 are standard strings and are not copied, so the result must not be written
    // to. SID 391 is item 0 of the String INDEX.
    if (sid < 391)
        return const_cast<char*>(CffStandardString(sid));
    auto it = r->textOfSid.find(sid);
    if (it != r->textOfSid.end())
        return it->second;
    const uint8_t* item;
    uint32_t len;
    if (!CffIndexItem(r->strings, sid - 391, &item, &len))
        return nullptr;
    r->texts.emplace_back(reinterpret_cast<const char*>(item), len);
    char* text = r->texts.back().data();
    r->textOfSid.emplace(sid, text);
    return text;
}

char* copyText(CffReader* r, const uint8_t* bytes, uint32_t len)
{
    r->texts.emplace_back(reinterpret_cast<const char*>(bytes), len);
    return r->texts.back().data();
}

// Stores one DICT entry into the records by the field table when the field
// lives in one of the accepted records (bit 1 << CffFieldRecord).
constexpr unsigned kTopFields = (1u << CFF_IN_TOP) | (1u << CFF_IN_CID_TOP);
constexpr unsigned kFontFields = 1u << CFF_IN_FONT;
constexpr unsigned kPrivateFields = 1u << CFF_IN_PRIVATE;

// Looks the operator up in the field table and stores its operands where the table row says. The
// first row with the operator decides: when its record is not in accept, the entry is dropped
// without looking further. The row's index is also the bit set in present, so the order of the
// table fixes the meaning of the mask. An operator without a row is ignored.
void storeField(CffReader* r, const CffDictEntry& e, CffTopDictRecord* top, CffFontDictRecord* fd, unsigned accept)
{
    size_t count;
    const CffField* fields = CffFields(&count);
    for (size_t i = 0; i < count; ++i) {
        const CffField& f = fields[i];
        if (f.op != e.op)
            continue;
        if (!(accept & (1u << f.record)))
            return;
        const bool topLevel = f.record == CFF_IN_TOP || f.record == CFF_IN_CID_TOP;
        (topLevel ? top->present : fd->present) |= CffPresentMask(1) << i;
        void* place = CffFieldPlace(f, top, fd);
        const double* v = e.operands;
        int n = e.count;
        switch (f.kind) {
        case CFF_FIELD_SID:
            if (n >= 1 && v[n - 1] >= 0 && v[n - 1] < 65536) {
                auto* s = static_cast<CffString*>(place);
                s->ptr = sidText(r, uint32_t(v[n - 1]));
            }
            break;
        case CFF_FIELD_INT:
        case CFF_FIELD_BOOL:
            // Clamped before the cast, because converting a double outside int32 is undefined;
            // 3000000000 becomes 2147483647.
            if (n >= 1)
                *static_cast<int32_t*>(place) = int32_t(std::fmax(-2147483648.0, std::fmin(2147483647.0, v[n - 1])));
            break;
        case CFF_FIELD_FLOAT:
            if (n >= 1)
                *static_cast<float*>(place) = float(v[n - 1]);
            break;
        case CFF_FIELD_BBOX:
            if (n >= 4)
                for (int k = 0; k < 4; ++k)
                    static_cast<float*>(place)[k] = float(v[k]);
            break;
        case CFF_FIELD_LONGS: {
            // The array's count is stored directly before its elements, so place serves for both.
            // Operands beyond the capacity are dropped.
            int32_t* cnt = static_cast<int32_t*>(place);
            int32_t* values = cnt + 1;
            *cnt = n < f.capacity ? n : f.capacity;
            for (int k = 0; k < *cnt; ++k)
                values[k] = int32_t(std::fmax(-2147483648.0, std::fmin(2147483647.0, v[k])));
            break;
        }
        case CFF_FIELD_FLOATS:
        case CFF_FIELD_DELTAS: {
            int32_t* cnt = static_cast<int32_t*>(place);
            float* values = reinterpret_cast<float*>(cnt + 1);
            *cnt = n < f.capacity ? n : f.capacity;
            // Deltas are summed as they are read: -15 15 650 12 is stored as -15 0 650 662. The
            // sum stays a double, so rounding to float does not build up.
            double sum = 0;
            for (int k = 0; k < *cnt; ++k) {
                sum = f.kind == CFF_FIELD_DELTAS ? sum + v[k] : v[k];
                values[k] = float(sum);
            }
            break;
        }
        }
        return;
    }
}

// The Private DICT of a font dictionary and its local subroutines.
int readPrivate(CffReader* r, const CffDictEntry& e, CffFontDictRecord* fd, PrivateData* pd)
{
    // The operands are the size and then the offset. When readFontDict calls this, a failure is
    // also the visitor's answer and ends the walk of the font dictionary.
    if (e.count < 2)
        return CFF_ERR_DICT;
    double size = e.operands[0], offset = e.operands[1];
    if (!(size >= 0 && offset >= 0 && offset <= r->length && size <= r->length - offset))
        return CFF_ERR_DICT;
    uint32_t start = uint32_t(offset);
    uint32_t len = uint32_t(size);
    double subrs = -1;
    int res = CffWalkDict(r->data + start, len, [&](const CffDictEntry& pe) {
        if (pe.op == 19 && pe.count >= 1)
            subrs = pe.operands[0];
        else if (pe.op == 20 && pe.count >= 1) {
            fd->Private.defaultWidthX = float(pe.operands[0]);
            fd->present |= CFF_PRESENT_DEFAULT_WIDTH;
        } else if (pe.op == 21 && pe.count >= 1) {
            fd->Private.nominalWidthX = float(pe.operands[0]);
            fd->present |= CFF_PRESENT_NOMINAL_WIDTH;
        }
        else
            storeField(r, pe, &r->top, fd, kPrivateFields);
        return CFF_OK;
    });
    if (res != CFF_OK)
        return res;
    // The Subrs offset counts from the start of the Private DICT, not of the table: with the DICT
    // at 1000 and an operand of 40, the INDEX is at 1040. A missing, zero or negative operand
    // means no local subroutines.
    if (subrs > 0) {
        double at = start + subrs;
        if (!(at < r->length))
            return CFF_ERR_INDEX;
        uint32_t end;
        if (CffParseIndex(r->data, r->length, uint32_t(at), &pd->subrs, &end) != CFF_OK)
            return CFF_ERR_INDEX;
        pd->hasSubrs = true;
    }
    return CFF_OK;
}

// Font dictionary fields of a DICT: everything the field table places in a
// font or Private record, plus the Private DICT it points at.
int readFontDict(CffReader* r, const uint8_t* bytes, uint32_t len, CffFontDictRecord* fd, PrivateData* pd)
{
    return CffWalkDict(bytes, len, [&](const CffDictEntry& e) {
        if (e.op == 18)
            return readPrivate(r, e, fd, pd);
        if (e.op == CffEscaped(38)) {
            if (e.count >= 1 && e.operands[0] >= 0 && e.operands[0] < 65536)
                fd->FontName.ptr = sidText(r, uint32_t(e.operands[0]));
            return int(CFF_OK);
        }
        storeField(r, e, &r->top, fd, kFontFields);
        return int(CFF_OK);
    });
}

int readCharset(CffReader* r, double offset, bool cid)
{
    uint32_t n = r->charStrings.count;
    r->charset.assign(n, 0);
    if (offset <= 2 && !cid) {
        // Glyphs beyond the end of the predefined charset, or with a name that has no SID, get 0
        // and do not fail the font.
        for (uint32_t g = 1; g < n; ++g) {
            const char* name = offset == 0 ? CffIsoAdobeCharsetName(uint16_t(g))
                               : offset == 1 ? CffExpertCharsetName(uint16_t(g))
                                             : CffExpertSubsetCharsetName(uint16_t(g));
            int sid = name ? CffStandardSid(name) : 0;
            r->charset[g] = uint16_t(sid < 0 ? 0 : sid);
        }
        return CFF_OK;
    }
    if (offset <= 2) {
        // A CID-keyed font without a charset of its own: CID equals glyph index.
        for (uint32_t g = 0; g < n; ++g)
            r->charset[g] = uint16_t(g);
        return CFF_OK;
    }
    if (!(offset < r->length))
        return CFF_ERR_CHARSET;
    uint32_t pos = uint32_t(offset);
    const uint8_t* d = r->data;
    uint32_t L = r->length;
    uint8_t format = d[pos++];
    uint32_t g = 1;
    if (format == 0) {
        // One two-byte entry for each glyph but the first: 4 glyphs need 6 bytes. Dividing the
        // space left avoids an overflow, and the test of n keeps n - 1 from wrapping.
        if (n > 0 && (L - pos) / 2 < n - 1)
            return CFF_ERR_CHARSET;
        for (; g < n; ++g, pos += 2)
            r->charset[g] = uint16_t(readBE(d + pos, 2));
        return CFF_OK;
    }
    if (format != 1 && format != 2)
        return CFF_ERR_CHARSET;
    int nLeftSize = format == 1 ? 1 : 2;
    // Each range covers left + 1 glyphs: first 34 and left 25 give glyphs 1 to 26 the values 34 to
    // 59. A last range that runs past the glyph count is cut off.
    while (g < n) {
        if (L - pos < uint32_t(2 + nLeftSize))
            return CFF_ERR_CHARSET;
        uint32_t first = readBE(d + pos, 2);
        uint32_t left = readBE(d + pos + 2, nLeftSize);
        pos += 2 + nLeftSize;
        for (uint32_t k = 0; k <= left && g < n; ++k, ++g)
            r->charset[g] = uint16_t(first + k);
    }
    return CFF_OK;
}

// Inverts the charset on first use; the charset must have been read by then. Going from the last
// glyph to the first lets the lowest glyph win when a SID occurs twice: for the charset 0, 34, 35,
// 34 the SID 34 maps to glyph 1.
void buildGlyphOfSid(CffReader* r)
{
    if (r->glyphOfSidBuilt)
        return;
    r->glyphOfSidBuilt = true;
    for (uint32_t g = uint32_t(r->charset.size()); g-- > 0;)
        r->glyphOfSid[r->charset[g]] = uint16_t(g);
}

// Works in two stages: the encoding is first turned into a list of glyph and code pairs, then the
// pairs are hung on the glyph records as chains. It needs infos and charset to be filled. Errors
// come back as CFF_ERR_CHARSET, as they do for the charset.
int readEncoding(CffReader* r, double offset)
{
    uint32_t n = r->charStrings.count;
    std::vector<std::pair<uint16_t, uint8_t>> codes;  // glyph, code
    if (offset <= 1) {
        buildGlyphOfSid(r);
        for (int code = 0; code < 256; ++code) {
            uint16_t sid = offset == 0 ? CffStandardEncodingSid(uint8_t(code)) : CffExpertEncodingSid(uint8_t(code));
            auto it = sid ? r->glyphOfSid.find(sid) : r->glyphOfSid.end();
            if (it != r->glyphOfSid.end() && it->second != 0)
                codes.emplace_back(it->second, uint8_t(code));
        }
    } else {
        if (!(offset < r->length))
            return CFF_ERR_CHARSET;
        const uint8_t* d = r->data;
        uint32_t L = r->length;
        uint32_t pos = uint32_t(offset);
        uint8_t format = d[pos++];
        if (pos >= L)
            return CFF_ERR_CHARSET;
        uint32_t count = d[pos++];
        // Formats 0 and 1 give every glyph up to the last encoded one a code;
        // code 0 stands for none there (fontTools writes and reads it so).
        if ((format & 0x7f) == 0) {
            if (L - pos < count)
                return CFF_ERR_CHARSET;
            for (uint32_t i = 0; i < count; ++i)
                if (i + 1 < n && d[pos + i] != 0)
                    codes.emplace_back(uint16_t(i + 1), d[pos + i]);
            pos += count;
        } else if ((format & 0x7f) == 1) {
            if ((L - pos) / 2 < count)
                return CFF_ERR_CHARSET;
            uint32_t g = 1;
            for (uint32_t i = 0; i < count; ++i, pos += 2) {
                uint32_t first = d[pos], left = d[pos + 1];
                // g advances for a code that is not stored too, which keeps later ranges on the
                // right glyphs. First 65 and left 2 at g 1 give glyphs 1 to 3 the codes 65 to 67.
                for (uint32_t k = 0; k <= left && first + k < 256; ++k, ++g)
                    if (g < n && first + k != 0)
                        codes.emplace_back(uint16_t(g), uint8_t(first + k));
            }
        } else {
            return CFF_ERR_CHARSET;
        }
        if (format & 0x80) {
            if (pos >= L)
                return CFF_ERR_CHARSET;
            uint32_t nSups = d[pos++];
            if ((L - pos) / 3 < nSups)
                return CFF_ERR_CHARSET;
            // A supplement is a code followed by a two-byte SID, and gives a further code to the
            // glyph with that SID. One whose SID is not in the font is passed over.
            buildGlyphOfSid(r);
            for (uint32_t i = 0; i < nSups; ++i, pos += 3) {
                auto it = r->glyphOfSid.find(uint16_t(readBE(d + pos + 1, 2)));
                if (it != r->glyphOfSid.end())
                    codes.emplace_back(it->second, d[pos]);
            }
        }
    }
    // Chains: the first code in the record, the others in nodes of one array.
    size_t extra = 0;
    // Counts the codes beyond the first of each glyph, using the record's code as the mark, so
    // every code must be -1 on entry. The marks are then reset, and extraCodes gets its full size
    // before any link into it is made, because growing it later would move the nodes.
    for (auto& c : codes)
        if (r->infos[c.first].encoding.code != -1)
            ++extra;
        else
            r->infos[c.first].encoding.code = c.second;
    for (CffGlyphInfo& info : r->infos)
        info.encoding.code = -1;
    r->extraCodes.assign(extra, CffEncoding{nullptr, -1});
    size_t used = 0;
    for (auto& c : codes) {
        CffEncoding* node = &r->infos[c.first].encoding;
        if (node->code == -1) {
            node->code = c.second;
            continue;
        }
        // Walks to the end of the chain, noting whether the code is already there. Repeated pairs
        // were counted in extra, so some nodes may stay unused: codes 32, 160, 32 for one glyph
        // reserve two nodes and use one.
        bool seen = false;
        for (;; node = node->next) {
            if (node->code == c.second)
                seen = true;
            if (!node->next)
                break;
        }
        if (seen)
            continue;
        CffEncoding* fresh = &r->extraCodes[used++];
        fresh->code = c.second;
        node->next = fresh;
    }
    return CFF_OK;
}

int readFdSelect(CffReader* r, double offset)
{
    uint32_t n = r->charStrings.count;
    uint32_t fdCount = uint32_t(r->fontDicts.size());
    r->fdSelect.assign(n, 0);
    if (!(offset > 0 && offset < r->length))
        return CFF_ERR_CHARSET;
    const uint8_t* d = r->data;
    uint32_t L = r->length;
    uint32_t pos = uint32_t(offset);
    uint8_t format = d[pos++];
    if (format == 0) {
        if (L - pos < n)
            return CFF_ERR_CHARSET;
        for (uint32_t g = 0; g < n; ++g) {
            if (d[pos + g] >= fdCount)
                return CFF_ERR_CHARSET;
            r->fdSelect[g] = d[pos + g];
        }
        return CFF_OK;
    }
    if (format != 3 || L - pos < 2)
        return CFF_ERR_CHARSET;
    // In format 3 each range is a two-byte first glyph and a one-byte dictionary index, and a
    // two-byte glyph number closes the last range.
    uint32_t nRanges = readBE(d + pos, 2);
    pos += 2;
    // With fewer than two bytes left, L - pos - 2 wraps to a large number and passes the division
    // test; the last test catches that case.
    if (nRanges == 0 || (L - pos - 2) / 3 < nRanges || L - pos < 2)
        return CFF_ERR_CHARSET;
    for (uint32_t i = 0; i < nRanges; ++i) {
        // next comes from the following range, or from the closing number for the last one. First
        // glyphs 0 and 10, closed by 25, give the ranges 0 to 9 and 10 to 24. Glyphs from the
        // closing number on stay with dictionary 0.
        uint32_t first = readBE(d + pos + 3 * i, 2);
        uint8_t fd = d[pos + 3 * i + 2];
        uint32_t next = readBE(d + pos + 3 * (i + 1), 2);
        if ((i == 0 && first != 0) || next < first || fd >= fdCount)
            return CFF_ERR_CHARSET;
        for (uint32_t g = first; g < next && g < n; ++g)
            r->fdSelect[g] = fd;
    }
    return CFF_OK;
}

// FSType travels as "/FSType n def" inside the PostScript string.
int32_t fsTypeOf(const char* postscript)
{
    // Finds the first /FSType and reads the number after it, so "/FSType 8 def" gives 8. Without a
    // string, the key or a number the answer is -1.
    if (!postscript)
        return -1;
    const char* p = std::strstr(postscript, "/FSType");
    if (!p)
        return -1;
    p += 7;
    char* end;
    long v = std::strtol(p, &end, 10);
    return end == p ? -1 : int32_t(v);
}

// Fills the records in an order that matters: the String INDEX before any SID is turned into text,
// the font dictionaries before the Top DICT fields that may land in them, infos and the charset
// before the encoding, and the font dictionaries before FDSelect, whose entries are checked
// against their number. An error leaves the reader half filled, and CffReadBeginFont clears it.
int parseFont(CffReader* r)
{
    const uint8_t* d = r->data;
    uint32_t L = r->length;
    if (L < 4 || d[0] != 1 || d[2] < 4 || d[2] > L || d[3] < 1 || d[3] > 4)
        return CFF_ERR_HEADER;
    CffIndex names, topDicts;
    uint32_t pos = d[2];
    if (CffParseIndex(d, L, pos, &names, &pos) != CFF_OK || CffParseIndex(d, L, pos, &topDicts, &pos) != CFF_OK ||
        CffParseIndex(d, L, pos, &r->strings, &pos) != CFF_OK ||
        CffParseIndex(d, L, pos, &r->globalSubrs, &pos) != CFF_OK)
        return CFF_ERR_INDEX;
    const uint8_t* topBytes;
    uint32_t topLength;
    const uint8_t* nameBytes;
    uint32_t nameLength;
    if (!CffIndexItem(topDicts, 0, &topBytes, &topLength) || !CffIndexItem(names, 0, &nameBytes, &nameLength))
        return CFF_ERR_INDEX;

    // Locators first: whether the font is CID-keyed decides where fields go.
    double charsetOffset = 0, encodingOffset = 0, charStringsOffset = -1, fdArrayOffset = -1, fdSelectOffset = -1;
    bool cid = false;
    const CffDictEntry* privateEntry = nullptr;
    // A copy, because CffWalkDict reuses one entry for the whole walk and the next operator
    // overwrites its operands.
    CffDictEntry privateCopy;
    int res = CffWalkDict(topBytes, topLength, [&](const CffDictEntry& e) {
        switch (e.op) {
        case 15: if (e.count) charsetOffset = e.operands[0]; break;
        case 16: if (e.count) encodingOffset = e.operands[0]; break;
        case 17: if (e.count) charStringsOffset = e.operands[0]; break;
        case 18: privateCopy = e; privateEntry = &privateCopy; break;
        case CffEscaped(30): cid = true; break;
        case CffEscaped(36): if (e.count) fdArrayOffset = e.operands[0]; break;
        case CffEscaped(37): if (e.count) fdSelectOffset = e.operands[0]; break;
        default: break;
        }
        return int(CFF_OK);
    });
    if (res != CFF_OK)
        return res;
    if (!(charStringsOffset > 0 && charStringsOffset < L))
        return CFF_ERR_INDEX;
    uint32_t end;
    if (CffParseIndex(d, L, uint32_t(charStringsOffset), &r->charStrings, &end) != CFF_OK)
        return CFF_ERR_INDEX;
    uint32_t n = r->charStrings.count;

    if (cid) {
        if (!(fdArrayOffset > 0 && fdArrayOffset < L))
            return CFF_ERR_INDEX;
        CffIndex fdArray;
        // At most 256 dictionaries, as fdSelect holds their index in one byte per glyph.
        if (CffParseIndex(d, L, uint32_t(fdArrayOffset), &fdArray, &end) != CFF_OK || fdArray.count == 0 ||
            fdArray.count > 256)
            return CFF_ERR_INDEX;
        r->fontDicts.resize(fdArray.count);
        r->privates.resize(fdArray.count);
        for (uint32_t i = 0; i < fdArray.count; ++i) {
            CffInitFontDict(&r->fontDicts[i]);
            const uint8_t* fdBytes;
            uint32_t fdLength;
            if (!CffIndexItem(fdArray, i, &fdBytes, &fdLength))
                return CFF_ERR_INDEX;
            if ((res = readFontDict(r, fdBytes, fdLength, &r->fontDicts[i], &r->privates[i])) != CFF_OK)
                return res;
        }
        r->top.CIDFontName.ptr = copyText(r, nameBytes, nameLength);
    } else {
        r->fontDicts.resize(1);
        r->privates.resize(1);
        CffInitFontDict(&r->fontDicts[0]);
        r->fontDicts[0].FontName.ptr = copyText(r, nameBytes, nameLength);
        if (privateEntry && (res = readPrivate(r, *privateEntry, &r->fontDicts[0], &r->privates[0])) != CFF_OK)
            return res;
    }
    // The remaining top-level fields; a CID-keyed font's font-level entries
    // in its Top DICT are not carried (its font dictionaries hold their own).
    res = CffWalkDict(topBytes, topLength, [&](const CffDictEntry& e) {
        if (e.op == CffEscaped(30)) {
            if (e.count >= 3) {
                if (e.operands[0] >= 0 && e.operands[0] < 65536)
                    r->top.Registry.ptr = sidText(r, uint32_t(e.operands[0]));
                if (e.operands[1] >= 0 && e.operands[1] < 65536)
                    r->top.Ordering.ptr = sidText(r, uint32_t(e.operands[1]));
                r->top.Supplement = int32_t(e.operands[2]);
            }
            return int(CFF_OK);
        }
        // A name-keyed font has its font-level fields in the Top DICT, so they are accepted and go
        // to font dictionary 0, which exists in both cases by now.
        storeField(r, e, &r->top, &r->fontDicts[0], cid ? kTopFields : kTopFields | kFontFields);
        return int(CFF_OK);
    });
    if (res != CFF_OK)
        return res;
    r->top.FSType = fsTypeOf(r->top.PostScript.ptr);

    r->infos.resize(n);
    for (uint32_t g = 0; g < n; ++g) {
        CffInitGlyphInfo(&r->infos[g]);
        r->infos[g].tag = uint16_t(g);
    }
    if ((res = readCharset(r, charsetOffset, cid)) != CFF_OK)
        return res;
    if (cid) {
        if ((res = readFdSelect(r, fdSelectOffset)) != CFF_OK)
            return res;
    } else if ((res = readEncoding(r, encodingOffset)) != CFF_OK) {
        return res;
    }
    for (uint32_t g = 0; g < n; ++g) {
        CffGlyphInfo& info = r->infos[g];
        if (cid) {
            info.flags = CFF_GLYPH_CID;
            info.cid = r->charset[g];
            info.iFD = r->fdSelect[g];
        } else {
            info.gname.ptr = sidText(r, r->charset[g]);
        }
        const uint8_t* cs;
        uint32_t csLength;
        // These offsets count from data, that is from the origin. A glyph whose item cannot be
        // read keeps its initial values here, and deliver refuses it with CFF_ERR_INDEX when it
        // comes to the charstring.
        if (CffIndexItem(r->charStrings, g, &cs, &csLength)) {
            info.supBegin = int32_t(cs - d);
            info.supEnd = int32_t(cs - d + csLength);
        }
    }
    r->delivered.assign(n, 0);

    r->top.flags = (cid ? CFF_TOP_CID : 0) | CFF_TOP_READ;
    r->top.glyphCount = int32_t(n);
    r->top.FDArray.cnt = int32_t(r->fontDicts.size());
    r->top.FDArray.array = r->fontDicts.data();
    return CFF_OK;
}

int readSource(CffReader* r)
{
    // Opens the source and borrows its block when a second read brings nothing more; otherwise
    // gathers the blocks in one buffer. The first block is used after the second read, so the
    // stream must keep it valid across that call, and a borrowed one until the font ends or
    // CffReadMoveSource replaces it. After an error the stream may still be open, and
    // CffReadBeginFont closes it.
    CffStreamCallbacks* stm = &r->stm;
    if (!stm->open || !stm->read)
        return CFF_ERR_STREAM;
    r->source = stm->open(stm, CFF_STREAM_SOURCE, 0);
    if (!r->source)
        return CFF_ERR_STREAM;
    char* block = nullptr;
    size_t got = stm->read(stm, r->source, &block);
    if (got == 0 || !block)
        return CFF_ERR_STREAM;
    char* more = nullptr;
    size_t next = stm->read(stm, r->source, &more);
    if (next == 0) {
        if (got > 0xffffffffu)
            return CFF_ERR_TOO_BIG;
        r->data = reinterpret_cast<const uint8_t*>(block);
        r->length = uint32_t(got);
        return CFF_OK;
    }
    r->gathered.assign(block, block + got);
    while (next > 0 && more) {
        r->gathered.insert(r->gathered.end(), more, more + next);
        if (r->gathered.size() > 0xffffffffu)
            return CFF_ERR_TOO_BIG;
        next = stm->read(stm, r->source, &more);
    }
    r->data = r->gathered.data();
    r->length = uint32_t(r->gathered.size());
    return CFF_OK;
}

// seac: the charstring of the glyph a Standard Encoding code names.
bool seacComponent(void* ctx, int code, const uint8_t** bytes, uint32_t* length, const CffIndex** subrs)
{
    // Goes from the code to its SID and from there to the glyph, so it needs a charset of SIDs,
    // and a CID-keyed font is refused. An encoding of the font's own without supplements leaves
    // glyphOfSid unbuilt, hence the call below.
    auto* r = static_cast<CffReader*>(ctx);
    uint16_t sid = CffStandardEncodingSid(uint8_t(code));
    if (!sid || !r->fontDicts.size() || (r->top.flags & CFF_TOP_CID))
        return false;
    buildGlyphOfSid(r);
    auto it = r->glyphOfSid.find(sid);
    if (it == r->glyphOfSid.end())
        return false;
    *subrs = r->privates[0].hasSubrs ? &r->privates[0].subrs : nullptr;
    return CffIndexItem(r->charStrings, it->second, bytes, length);
}

// Passes only the width on, for a begin answer of "width only".
void widthOnly(CffGlyphCallbacks* cb, double w)
{
    auto* target = static_cast<CffGlyphCallbacks*>(cb->direct_ctx);
    if (target->width)
        target->width(target, w);
}

// Runs one glyph through the callbacks: beg decides, the charstring is run, end closes. end is
// called only after a charstring that ran without error, so it does not follow a skip, a quit or a
// failure.
int deliver(CffReader* r, uint16_t tag, CffGlyphCallbacks* cb, bool* quit)
{
    if (!r->begun)
        return CFF_ERR_STATE;
    if (tag >= r->charStrings.count)
        return CFF_ERR_NO_GLYPH;
    CffGlyphInfo* info = &r->infos[tag];
    // Marked before beg is asked, so a glyph that is skipped, quits or fails is not offered again
    // by CffReadIterateGlyphs until a reset.
    r->delivered[tag] = 1;
    int answer = cb->beg ? cb->beg(cb, info) : CFF_GLYPH_CONTINUE;
    switch (answer) {
    case CFF_GLYPH_SKIP:
        return CFF_OK;
    case CFF_GLYPH_QUIT:
        *quit = true;
        return CFF_OK;
    case CFF_GLYPH_FAIL:
        return CFF_ERR_FAIL;
    default:
        break;
    }
    const uint8_t* cs;
    uint32_t csLength;
    if (!CffIndexItem(r->charStrings, tag, &cs, &csLength))
        return CFF_ERR_INDEX;
    if (csLength > 65535)
        return CFF_ERR_CHARSTRING;
    uint8_t fd = info->iFD < r->fontDicts.size() ? info->iFD : 0;
    const CffPrivateDictRecord& priv = r->fontDicts[fd].Private;
    CffCharstringFont font{&r->globalSubrs, r->privates[fd].hasSubrs ? &r->privates[fd].subrs : nullptr,
                           priv.defaultWidthX, priv.nominalWidthX, seacComponent, r};
    CffGlyphCallbacks widthProxy{};
    CffGlyphCallbacks* target = cb;
    // The proxy has just the width callback set, so the caller's outline callbacks are not
    // reached; end below still goes to the caller.
    if (answer == CFF_GLYPH_WIDTH_ONLY) {
        widthProxy.direct_ctx = cb;
        widthProxy.width = widthOnly;
        target = &widthProxy;
    }
    uint32_t operations = 0;
    int res = CffRunCharstring(font, cs, csLength, target, &operations);
    r->operations += operations;
    if (res != CFF_OK)
        return res;
    if (cb->end)
        cb->end(cb);
    return CFF_OK;
}

} // namespace

CffReader* CffReadNew(CffMemCallbacks* mem, CffStreamCallbacks* stm, uint32_t version)
{
    // The high 16 bits must match and the low 16 may not be newer than the reader's: if
    // CFF_READ_VERSION were 0x00010002, 0x00010001 would pass, while 0x00010003 and 0x00020000
    // would not.
    if (!stm || (version >> 16) != (CFF_READ_VERSION >> 16) || (version & 0xffff) > (CFF_READ_VERSION & 0xffff))
        return nullptr;
    void* block = mem && mem->manage ? mem->manage(mem, nullptr, sizeof(CffReader)) : std::malloc(sizeof(CffReader));
    if (!block)
        return nullptr;
    // The parentheses value-initialise the reader, so mem.manage is null when no mem was given;
    // CffReadFree relies on that to choose std::free.
    CffReader* r = new (block) CffReader();
    if (mem)
        r->mem = *mem;
    r->stm = *stm;
    r->clear();
    return r;
}

void CffReadFree(CffReader* reader)
{
    if (!reader)
        return;
    // Copied out first, because mem lies in the block that is about to be destroyed. An open
    // source is not closed here, so CffReadEndFont has to come before.
    CffMemCallbacks mem = reader->mem;
    reader->~CffReader();
    if (mem.manage)
        mem.manage(&mem, reader, 0);
    else
        std::free(reader);
}

int CffReadBeginFont(CffReader* r, long flags, long origin, CffTopDictRecord** top)
{
    if (top)
        *top = nullptr;
    if (!r)
        return CFF_ERR_STATE;
    r->clear();
    int res = readSource(r);
    if (res == CFF_OK) {
        // Offsets in the font count from origin: with 10000 bytes and origin 4096 the parser sees
        // 5904 bytes. An origin at or past the end leaves nothing to parse.
        if (origin < 0 || uint64_t(origin) >= r->length) {
            res = CFF_ERR_HEADER;
        } else {
            r->data += origin;
            r->length -= uint32_t(origin);
            r->origin = uint32_t(origin);
            res = parseFont(r);
        }
    }
    if (res != CFF_OK) {
        // A failed begin undoes itself: the stream is closed and the reader is ready for another
        // begin.
        if (r->source && r->stm.close)
            r->stm.close(&r->stm, r->source);
        r->source = nullptr;
        r->clear();
        return res;
    }
    r->begun = true;
    if (top)
        *top = &r->top;
    return CFF_OK;
}

int CffReadMoveSource(CffReader* r, const uint8_t* bytes, uint32_t length)
{
    // For a caller whose source block has moved in memory. The new block must hold the same bytes,
    // of which only the total length is checked. Texts do not point into the block and glyph
    // records hold offsets, so just the INDEX pointers and data need changing.
    if (!r || !r->begun || !bytes)
        return CFF_ERR_STATE;
    // Gathered bytes are the reader's own: nothing points into the caller's.
    if (!r->gathered.empty())
        return CFF_OK;
    if (uint64_t(length) != uint64_t(r->origin) + r->length)
        return CFF_ERR_STATE;
    const uint8_t* oldData = r->data;
    const uint8_t* newData = bytes + r->origin;
    // Every pointer into the old block keeps its offset in the new one.
    auto move = [&](const uint8_t*& p) {
        if (p)
            p = newData + (p - oldData);
    };
    auto moveIndex = [&](CffIndex& index) {
        move(index.offsets);
        move(index.data);
    };
    moveIndex(r->strings);
    moveIndex(r->globalSubrs);
    moveIndex(r->charStrings);
    for (PrivateData& p : r->privates)
        moveIndex(p.subrs);
    r->data = newData;
    return CFF_OK;
}

int CffReadEndFont(CffReader* r)
{
    if (!r || !r->begun)
        return CFF_ERR_STATE;
    if (r->source && r->stm.close)
        r->stm.close(&r->stm, r->source);
    r->source = nullptr;
    r->clear();
    return CFF_OK;
}

int CffReadGetGlyphByTag(CffReader* r, uint16_t tag, CffGlyphCallbacks* cb)
{
    if (!r || !cb)
        return CFF_ERR_STATE;
    // A quit answer has nothing to stop here, so it is dropped and the call returns CFF_OK. The
    // glyph is delivered even if it was before.
    bool quit = false;
    return deliver(r, tag, cb, &quit);
}

int CffReadIterateGlyphs(CffReader* r, CffGlyphCallbacks* cb)
{
    if (!r || !cb || !r->begun)
        return CFF_ERR_STATE;
    bool quit = false;
    // A quit ends the sweep with CFF_OK, and calling again goes on with the next glyph not yet
    // delivered. An error ends it too, with the failing glyph already marked.
    for (uint32_t g = 0; g < r->charStrings.count && !quit; ++g) {
        if (r->delivered[g])
            continue;
        int res = deliver(r, uint16_t(g), cb, &quit);
        if (res != CFF_OK)
            return res;
    }
    return CFF_OK;
}

int CffReadResetGlyphs(CffReader* r)
{
    if (!r || !r->begun)
        return CFF_ERR_STATE;
    // Only the marks are reset; the operation count runs on.
    std::fill(r->delivered.begin(), r->delivered.end(), 0);
    return CFF_OK;
}

const CffGlyphInfo* CffReadGlyphInfo(CffReader* r, uint16_t tag)
{
    if (!r || !r->begun || tag >= r->infos.size())
        return nullptr;
    return &r->infos[tag];
}

uint64_t CffReadOperationCount(const CffReader* r) { return r ? r->operations : 0; }

const char* CffReadErrorText(int code) { return CffErrorText(code); }
