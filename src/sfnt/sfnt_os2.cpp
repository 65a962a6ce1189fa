#include "sfnt/sfnt_os2.h"

#include "sfnt/sfnt_fields.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

#define OS2(member, at) SFNT_FIELD(SfntOs2, member, at)
const SfntField kOs2Fields[] = {
    OS2(version, 0), OS2(xAvgCharWidth, 2), OS2(usWeightClass, 4), OS2(usWidthClass, 6), OS2(fsType, 8),
    OS2(ySubscriptXSize, 10), OS2(ySubscriptYSize, 12), OS2(ySubscriptXOffset, 14), OS2(ySubscriptYOffset, 16),
    OS2(ySuperscriptXSize, 18), OS2(ySuperscriptYSize, 20), OS2(ySuperscriptXOffset, 22),
    OS2(ySuperscriptYOffset, 24), OS2(yStrikeoutSize, 26), OS2(yStrikeoutPosition, 28), OS2(sFamilyClass, 30),
    SFNT_BYTES(SfntOs2, panose, 32),
    OS2(ulUnicodeRange1, 42), OS2(ulUnicodeRange2, 46), OS2(ulUnicodeRange3, 50), OS2(ulUnicodeRange4, 54),
    SFNT_BYTES(SfntOs2, achVendID, 58),
    OS2(fsSelection, 62), OS2(usFirstCharIndex, 64), OS2(usLastCharIndex, 66), OS2(sTypoAscender, 68),
    OS2(sTypoDescender, 70), OS2(sTypoLineGap, 72), OS2(usWinAscent, 74), OS2(usWinDescent, 76),
    // version 1
    OS2(ulCodePageRange1, 78), OS2(ulCodePageRange2, 82),
    // versions 2 to 4
    OS2(sxHeight, 86), OS2(sCapHeight, 88), OS2(usDefaultChar, 90), OS2(usBreakChar, 92), OS2(usMaxContext, 94),
    // version 5
    OS2(usLowerOpticalPointSize, 96), OS2(usUpperOpticalPointSize, 98),
};
#undef OS2
constexpr size_t kOs2V0Fields = 30;
constexpr size_t kOs2V1Fields = 32;
constexpr size_t kOs2V2Fields = 37;
static_assert(std::size(kOs2Fields) == 39);

size_t fieldCount(uint16_t version)
{
    if (version == 0)
        return kOs2V0Fields;
    if (version == 1)
        return kOs2V1Fields;
    if (version <= 4)
        return kOs2V2Fields;
    // Later versions add fields after those of version 5.
    return std::size(kOs2Fields);
}

#define PCLT(member, at) SFNT_FIELD(SfntPclt, member, at)
const SfntField kPcltFields[] = {
    PCLT(Version, 0), PCLT(FontNumber, 4), PCLT(Pitch, 8), PCLT(xHeight, 10), PCLT(Style, 12),
    PCLT(TypeFamily, 14), PCLT(CapHeight, 16), PCLT(SymbolSet, 18),
    SFNT_BYTES(SfntPclt, Typeface, 20), SFNT_BYTES(SfntPclt, CharacterComplement, 36),
    SFNT_BYTES(SfntPclt, FileName, 44),
    PCLT(StrokeWeight, 50), PCLT(WidthType, 51), PCLT(SerifStyle, 52), PCLT(Reserved, 53),
};
#undef PCLT
static_assert(offsetof(SfntPclt, Typeface) == 20 && offsetof(SfntPclt, StrokeWeight) == 50);

} // namespace

uint32_t SfntOs2Length(uint16_t version)
{
    return SfntFieldsLength(kOs2Fields, fieldCount(version));
}

SfntResult SfntExtIntOs2(const uint8_t* bytes, uint32_t length, SfntOs2** os2)
{
    if (!os2)
        return SFNT_ERR_BAD_DATA;
    uint16_t version = length >= 2 && bytes ? SfntGetUShort(bytes) : 0;
    SfntResult r = SfntDecodeFixed(bytes, length, kOs2Fields, fieldCount(version), sizeof(SfntOs2),
                                   reinterpret_cast<void**>(os2));
    if (r != SFNT_OK)
        return r;
    if (fieldCount(version) == kOs2V0Fields) {
        (*os2)->ulCodePageRange1 = 1;
        (*os2)->ulCodePageRange2 = 1;
    }
    // A version this codec does not know keeps its further bytes as read.
    uint32_t known = SfntOs2Length(version);
    if (version > 5 && length > known) {
        (*os2)->tail = static_cast<uint8_t*>(SfntCalloc(length - known));
        if (!(*os2)->tail) {
            SfntFreeOs2(os2);
            return SFNT_ERR_MEMORY;
        }
        std::memcpy((*os2)->tail, bytes + known, length - known);
        (*os2)->tailLength = length - known;
    }
    return SFNT_OK;
}

SfntResult SfntIntExtOs2(const SfntOs2* os2, uint8_t** block, uint32_t* length)
{
    size_t count = os2 ? fieldCount(os2->version) : 0;
    uint64_t known = SfntFieldsLength(kOs2Fields, count);
    uint64_t tail = os2 && os2->version > 5 && os2->tail ? os2->tailLength : 0;
    if (known + tail > UINT32_MAX - 3)
        return SFNT_ERR_BAD_DATA;
    SfntResult r = SfntEncodeFixed(os2, kOs2Fields, count, uint32_t(known + tail), block, length);
    if (r == SFNT_OK && tail)
        std::memcpy(*block + known, os2->tail, static_cast<size_t>(tail));
    return r;
}

void SfntFreeOs2(SfntOs2** os2)
{
    if (os2 && *os2) {
        std::free((*os2)->tail);
        std::free(*os2);
        *os2 = nullptr;
    }
}

SfntResult SfntExtIntPclt(const uint8_t* bytes, uint32_t length, SfntPclt** pclt)
{
    return SfntDecodeFixed(bytes, length, kPcltFields, std::size(kPcltFields), sizeof(SfntPclt),
                           reinterpret_cast<void**>(pclt));
}

SfntResult SfntIntExtPclt(const SfntPclt* pclt, uint8_t** block, uint32_t* length)
{
    return SfntEncodeFixed(pclt, kPcltFields, std::size(kPcltFields), 54, block, length);
}
