#include "sfnt/sfnt_head.h"

#include "sfnt/sfnt_fields.h"

#include <cstdlib>
#include <iterator>

namespace {

// The high halves of the two dates (bytes 20-23 and 28-31) are not kept.
const SfntField kHeadFields[] = {
    SFNT_FIELD(SfntHead, version, 0),
    SFNT_FIELD(SfntHead, fontRevision, 4),
    SFNT_FIELD(SfntHead, checkSumAdjustment, 8),
    SFNT_FIELD(SfntHead, magicNumber, 12),
    SFNT_FIELD(SfntHead, flags, 16),
    SFNT_FIELD(SfntHead, unitsPerEm, 18),
    SFNT_FIELD(SfntHead, created, 24),
    SFNT_FIELD(SfntHead, modified, 32),
    SFNT_FIELD(SfntHead, xMin, 36),
    SFNT_FIELD(SfntHead, yMin, 38),
    SFNT_FIELD(SfntHead, xMax, 40),
    SFNT_FIELD(SfntHead, yMax, 42),
    SFNT_FIELD(SfntHead, macStyle, 44),
    SFNT_FIELD(SfntHead, lowestRecPPEM, 46),
    SFNT_FIELD(SfntHead, fontDirectionHint, 48),
    SFNT_FIELD(SfntHead, indexToLocFormat, 50),
    SFNT_FIELD(SfntHead, glyphDataFormat, 52),
};

const SfntField kHheaFields[] = {
    SFNT_FIELD(SfntHhea, version, 0),
    SFNT_FIELD(SfntHhea, ascender, 4),
    SFNT_FIELD(SfntHhea, descender, 6),
    SFNT_FIELD(SfntHhea, lineGap, 8),
    SFNT_FIELD(SfntHhea, advanceWidthMax, 10),
    SFNT_FIELD(SfntHhea, minLeftSideBearing, 12),
    SFNT_FIELD(SfntHhea, minRightSideBearing, 14),
    SFNT_FIELD(SfntHhea, xMaxExtent, 16),
    SFNT_FIELD(SfntHhea, caretSlopeRise, 18),
    SFNT_FIELD(SfntHhea, caretSlopeRun, 20),
    SFNT_FIELD(SfntHhea, maxInterCharExpansion, 22),
    SFNT_FIELD(SfntHhea, maxInterCharCompression, 24),
    SFNT_FIELD(SfntHhea, spaceCharMax, 26),
    SFNT_FIELD(SfntHhea, spaceCharMin, 28),
    SFNT_FIELD(SfntHhea, slopRatio, 30),
    SFNT_FIELD(SfntHhea, metricDataFormat, 32),
    SFNT_FIELD(SfntHhea, numberLongMetrics, 34),
};

const SfntField kVheaFields[] = {
    SFNT_FIELD(SfntVhea, version, 0),
    SFNT_FIELD(SfntVhea, ascender, 4),
    SFNT_FIELD(SfntVhea, descender, 6),
    SFNT_FIELD(SfntVhea, lineGap, 8),
    SFNT_FIELD(SfntVhea, advanceHeightMax, 10),
    SFNT_FIELD(SfntVhea, minTopSideBearing, 12),
    SFNT_FIELD(SfntVhea, minBottomSideBearing, 14),
    SFNT_FIELD(SfntVhea, yMaxExtent, 16),
    SFNT_FIELD(SfntVhea, caretSlopeRise, 18),
    SFNT_FIELD(SfntVhea, caretSlopeRun, 20),
    SFNT_FIELD(SfntVhea, caretOffset, 22),
    SFNT_FIELD(SfntVhea, reserved0, 24),
    SFNT_FIELD(SfntVhea, reserved1, 26),
    SFNT_FIELD(SfntVhea, reserved2, 28),
    SFNT_FIELD(SfntVhea, reserved3, 30),
    SFNT_FIELD(SfntVhea, metricDataFormat, 32),
    SFNT_FIELD(SfntVhea, numberOfLongVerMetrics, 34),
};

// The first two fields form the 6-byte version 0.5 table.
const SfntField kMaxpFields[] = {
    SFNT_FIELD(SfntMaxp, version, 0),
    SFNT_FIELD(SfntMaxp, numGlyphs, 4),
    SFNT_FIELD(SfntMaxp, maxPoints, 6),
    SFNT_FIELD(SfntMaxp, maxContours, 8),
    SFNT_FIELD(SfntMaxp, maxCompositePoints, 10),
    SFNT_FIELD(SfntMaxp, maxCompositeContours, 12),
    SFNT_FIELD(SfntMaxp, maxZones, 14),
    SFNT_FIELD(SfntMaxp, maxTwilightPoints, 16),
    SFNT_FIELD(SfntMaxp, maxStorage, 18),
    SFNT_FIELD(SfntMaxp, maxFunctionDefs, 20),
    SFNT_FIELD(SfntMaxp, maxInstructionDefs, 22),
    SFNT_FIELD(SfntMaxp, maxStackElements, 24),
    SFNT_FIELD(SfntMaxp, maxSizeOfInstructions, 26),
    SFNT_FIELD(SfntMaxp, maxComponentElements, 28),
    SFNT_FIELD(SfntMaxp, maxComponentDepth, 30),
};
constexpr size_t kMaxpShortFields = 2;

template <class Record, size_t N>
SfntResult decode(const uint8_t* bytes, uint32_t length, const SfntField (&fields)[N], Record** record)
{
    return SfntDecodeFixed(bytes, length, fields, N, sizeof(Record), reinterpret_cast<void**>(record));
}

template <class Record, size_t N>
SfntResult encode(const Record* record, const SfntField (&fields)[N], uint8_t** block, uint32_t* length)
{
    return SfntEncodeFixed(record, fields, N, SfntFieldsLength(fields, N), block, length);
}

template <class Record>
void release(Record** record)
{
    if (record) {
        std::free(*record);
        *record = nullptr;
    }
}

} // namespace

SfntResult SfntExtIntHead(const uint8_t* bytes, uint32_t length, SfntHead** head)
{
    return decode(bytes, length, kHeadFields, head);
}

SfntResult SfntIntExtHead(const SfntHead* head, uint8_t** block, uint32_t* length)
{
    return encode(head, kHeadFields, block, length);
}

void SfntFreeHead(SfntHead** head) { release(head); }

SfntResult SfntExtIntHhea(const uint8_t* bytes, uint32_t length, SfntHhea** hhea)
{
    return decode(bytes, length, kHheaFields, hhea);
}

SfntResult SfntIntExtHhea(const SfntHhea* hhea, uint8_t** block, uint32_t* length)
{
    return encode(hhea, kHheaFields, block, length);
}

void SfntFreeHhea(SfntHhea** hhea) { release(hhea); }

SfntResult SfntExtIntVhea(const uint8_t* bytes, uint32_t length, SfntVhea** vhea)
{
    return decode(bytes, length, kVheaFields, vhea);
}

SfntResult SfntIntExtVhea(const SfntVhea* vhea, uint8_t** block, uint32_t* length)
{
    return encode(vhea, kVheaFields, block, length);
}

void SfntFreeVhea(SfntVhea** vhea) { release(vhea); }

SfntResult SfntExtIntMaxp(const uint8_t* bytes, SfntMaxp** maxp, uint32_t length)
{
    if (!maxp)
        return SFNT_ERR_BAD_DATA;
    size_t count = length == 6 ? kMaxpShortFields : std::size(kMaxpFields);
    SfntResult r = SfntDecodeFixed(bytes, length, kMaxpFields, count, sizeof(SfntMaxp),
                                   reinterpret_cast<void**>(maxp));
    if (r == SFNT_OK)
        (*maxp)->length = length;
    return r;
}

SfntResult SfntIntExtMaxp(const SfntMaxp* maxp, uint16_t numGlyphs, uint8_t** block, uint32_t* length)
{
    if (!maxp)
        return SfntEncodeFixed(nullptr, kMaxpFields, 0, 0, block, length);
    SfntMaxp copy = *maxp;
    copy.numGlyphs = numGlyphs;
    bool isShort = maxp->length == 6;
    size_t count = isShort ? kMaxpShortFields : std::size(kMaxpFields);
    return SfntEncodeFixed(&copy, kMaxpFields, count, isShort ? 6 : 32, block, length);
}

void SfntFreeMaxp(SfntMaxp** maxp) { release(maxp); }
