// Readers of the embedded bitmap tables 'EBLC' and 'EBDT'. There is no
// encoder: the table nodes write the bytes they read back unchanged.
#pragma once

#include "sfnt/sfnt_base.h"
#include "sfnt/sfnt_budget.h"
#include "sfnt/sfnt_eblc_decode.h"
#include "sfnt/sfnt_fields.h"

struct SfntEbdt {
    uint32_t version;
    uint32_t size;       // table length - 4
    uint32_t size2;      // the same
    // The table after its version: EBDT offsets of the 'EBLC' table minus 4.
    uint8_t* data;
};

// The header: the version, written back as read.
inline constexpr SfntField kSfntEbdtHeaderFields[] = {
    SFNT_FIELD(SfntEbdt, version, 0, Fixed, SfntDerived | SfntKeep),
};

struct SfntEblcGlyph {
    uint16_t glyphId;
    uint16_t indexFormat;
    uint16_t imageFormat;
    uint32_t offset;       // into SfntEbdt::data
    uint32_t size;         // metrics and image
    uint32_t metricsSize;  // SfntEbdtMetricsSize(imageFormat)
    const uint8_t* image;  // into SfntEbdt::data once updated, else null
    uint8_t metrics[8];    // big metrics (index formats 2, 5) or those of the data
};

struct SfntEblcStrike {
    uint32_t colorRef;
    SbitLineMetrics hori;
    SbitLineMetrics vert;
    uint8_t ppemX;
    uint8_t ppemY;
    uint8_t bitDepth;
    int8_t flags;
    uint32_t glyphCount;
    SfntEblcGlyph* glyphs;  // sorted by glyph id
};

struct SfntEblc {
    uint32_t version;
    uint32_t count;
    SfntEblcStrike* strikes;  // sorted by ppemY, then ppemX
};

SfntResult SfntExtIntEbdt(const uint8_t* bytes, SfntEbdt** ebdt, uint32_t length);
void SfntFreeEbdt(SfntEbdt** ebdt);

SfntResult SfntExtIntEblc(const uint8_t* bytes, uint32_t length, SfntEblc** eblc);
void SfntFreeEblc(SfntEblc** eblc);
SfntResult SfntEblcFullTableUpdateData(SfntEblc* eblc, const SfntEbdt* ebdt);
SfntEblcGlyph* SfntEblcFindGlyph(SfntEblc* eblc, SfntEblcStrike** strike, uint16_t glyphId, uint8_t ppemX,
                                 uint8_t ppemY);
int SfntEbdtImageAlignment(uint16_t imageFormat);

// Steps of the reader.
uint32_t SfntEbdtMetricsSize(uint16_t imageFormat);
typedef int (*SfntEblcGlyphCallback)(void* context, const SfntEblcGlyph* glyph);
int SfntEblcForEachGlyph(const EblcBitmapSizeTable* size, void* context, SfntEblcGlyphCallback callback);
// Context of SfntEblcCountGlyph: the walk stops once count passes limit.
struct SfntEblcGlyphCount {
    uint64_t count;
    uint64_t limit;
};
int SfntEblcCountGlyph(void* context, const SfntEblcGlyph* glyph);
// Context of SfntEblcAddGlyph: the walk stops when the list is full.
struct SfntEblcGlyphFill {
    SfntEblcStrike* strike;
    uint32_t capacity;
};
int SfntEblcAddGlyph(void* context, const SfntEblcGlyph* glyph);
// The entries are charged to the budget when one is given; 7006 when they
// exceed it (or, without one, what one block can hold).
SfntResult SfntEblcBuildGlyphList(const EblcBitmapSizeTable* size, SfntEblcStrike* strike,
                                  SfntReadBudget* budget = nullptr);
void SfntEblcFreeGlyphList(SfntEblcStrike* strike);
int SfntCompareEblcGlyph(const void* a, const void* b);
int SfntCompareEblcStrike(const void* a, const void* b);
SfntResult SfntEblcGlyphUpdateData(SfntEblcGlyph* glyph, const SfntEbdt* ebdt);
SfntResult SfntEblcStrikeUpdateData(SfntEblcStrike* strike, const SfntEbdt* ebdt);
SfntEblcStrike* SfntEblcFindStrike(SfntEblc* eblc, uint8_t ppemX, uint8_t ppemY);
SfntEblcGlyph* SfntEblcStrikeFindGlyph(SfntEblcStrike* strike, uint16_t glyphId);
