// Codecs of the control value table 'cvt ' and the grid-fitting table 'gasp'.
#pragma once

#include "sfnt/sfnt_base.h"
#include "sfnt/sfnt_fields.h"

struct SfntCvt {
    uint32_t count;
    int16_t* values;      // FWORD values, null when count is 0
};

struct SfntGaspRange {
    uint16_t rangeMaxPPEM;
    uint16_t rangeGaspBehaviour;
};

struct SfntGasp {
    uint16_t version;
    uint16_t numRanges;
    SfntGaspRange* ranges; // null when numRanges is 0
};

// The header, followed by numRanges ranges. Neither header field is edited:
// the range list keeps numRanges in step itself.
inline constexpr SfntField kSfntGaspHeaderFields[] = {
    SFNT_FIELD(SfntGasp, version, 0, UShort, SfntDerived),
    SFNT_FIELD(SfntGasp, numRanges, 2, UShort, SfntDerived),
};
inline constexpr SfntField kSfntGaspRangeFields[] = {
    SFNT_FIELD(SfntGaspRange, rangeMaxPPEM, 0, UShort, SfntEdit),
    SFNT_FIELD(SfntGaspRange, rangeGaspBehaviour, 2, UShort, SfntEdit | SfntHex),
};

// count = length / 2; an odd last byte is ignored.
SfntResult SfntExtIntCvt(const uint8_t* bytes, SfntCvt** cvt, uint32_t length);
// 7006 when the table would exceed 32 bits.
SfntResult SfntIntExtCvt(const SfntCvt* cvt, uint8_t** block, uint32_t* length);
void SfntFreeCvt(SfntCvt** cvt);

SfntResult SfntExtIntGasp(const uint8_t* bytes, uint32_t length, SfntGasp** gasp);
SfntResult SfntIntExtGasp(const SfntGasp* gasp, uint8_t** block, uint32_t* length);
void SfntFreeGasp(SfntGasp** gasp);
int SfntCompareGaspRange(const void* a, const void* b);
