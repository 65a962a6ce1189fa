// The 'cmap' table as one record per table with one decoded mapping list per
// encoding record; decoders of the split form (sfnt_cmap_raw.h), builders and
// lookups.
#pragma once

#include "sfnt/sfnt_base.h"
#include "sfnt/sfnt_cmap_raw.h"

class SfntReadBudget;

struct SfntCmapMapItem {
    uint32_t code;
    uint32_t selector;   // 0 but in format 14
    uint16_t glyph;      // 0xFFFF in format 14: the base subtable's glyph
};

struct SfntCmapMapping {
    uint32_t count;
    uint32_t capacity;
    SfntCmapMapItem* items;
};

// A subtable as read, in split form (body owned), shared by the encoding
// records that name the same bytes; freed with its last user.
struct SfntCmapOriginal {
    uint32_t users;
    SfntCmapRawSubtable subtable;
};

struct SfntCmapSubtable {
    uint16_t platformID;
    uint16_t encodingID;
    uint16_t format;
    uint32_t language;
    uint32_t length;      // as read, header included
    uint32_t rawLength;   // bytes in raw
    uint8_t* raw;         // body of a format without decoder, else null
    SfntCmapMapping mapping;
    // The subtable as read (formats 2, 4, 6 and 12), or null: while the list
    // still decodes from it, encoding writes it again as it was rather than
    // a fresh layout of the same mappings.
    SfntCmapOriginal* original;
};

struct SfntCmap {
    int16_t version;
    uint16_t numTables;
    uint32_t glyphLimit;  // glyph ids accepted when building; 0xFFFFFFFF none
    SfntCmapSubtable* subtables;
};

typedef SfntResult (*SfntCmapCallback)(void* context, uint32_t code, uint32_t selector, uint16_t glyph);

// The most mappings one subtable yields: every code point once.
constexpr uint64_t SFNT_CMAP_MAX_MAPPINGS = 0x110000;

// Decoding.
SfntResult SfntExtIntCmap(const uint8_t* bytes, SfntCmap** cmap, uint32_t length);
void SfntClearCmap(SfntCmap* cmap);
// Frees what one subtable owns (list, raw body, original) and empties it.
void SfntCmapClearSubtable(SfntCmapSubtable* sub);
void SfntFreeCmap(SfntCmap** cmap);
void SfntCmapClearMapping(SfntCmapMapping* mapping);
SfntResult SfntCmapDecodeSubtable(const SfntCmapRawSubtable* sub, void* context, SfntCmapCallback callback);
SfntResult SfntCmapDecodeFormat0(const SfntCmapRawSubtable* sub, void* context, SfntCmapCallback callback);
SfntResult SfntCmapDecodeFormat2(const SfntCmapRawSubtable* sub, void* context, SfntCmapCallback callback);
SfntResult SfntCmapDecodeFormat4(const SfntCmapRawSubtable* sub, void* context, SfntCmapCallback callback);
SfntResult SfntCmapDecodeFormat6(const SfntCmapRawSubtable* sub, void* context, SfntCmapCallback callback);
SfntResult SfntCmapDecodeFormat12(const SfntCmapRawSubtable* sub, void* context, SfntCmapCallback callback);
SfntResult SfntCmapDecodeFormat14(const SfntCmapRawSubtable* sub, void* context, SfntCmapCallback callback);
// Decoders refuse (7006) a subtable that would yield more than
// SFNT_CMAP_MAX_MAPPINGS mappings. With a budget, the list's items are
// charged to it; 7006 when it is spent.
SfntResult SfntCmapSubtableToMapping(const SfntCmapRawSubtable* sub, SfntCmapMapping* mapping,
                                     SfntReadBudget* budget = nullptr);
void SfntCmapPairUvsSubtables(SfntCmap* cmap);
int SfntCmapCompareSubtable(const void* a, const void* b);

// Lookups: index of the first match, or -1.
int32_t SfntCmapFindGlyph(uint16_t glyph, uint32_t count, const SfntCmapMapItem* items, int32_t start);
int32_t SfntCmapFindCode(uint32_t code, uint32_t count, const SfntCmapMapItem* items);
int32_t SfntCmapFindSelector(uint32_t selector, uint32_t count, const SfntCmapMapItem* items);
int32_t SfntCmapFindCodeSelector(uint32_t code, uint32_t selector, uint32_t count, const SfntCmapMapItem* items);
int32_t SfntCmapFindCodeGlyph(uint32_t code, uint16_t glyph, uint32_t count, const SfntCmapMapItem* items);
int32_t SfntCmapFindSelectorGlyph(uint32_t selector, uint16_t glyph, uint32_t count, const SfntCmapMapItem* items);
int32_t SfntCmapFindCodeSelectorGlyph(uint32_t code, uint32_t selector, uint16_t glyph, uint32_t count,
                                      const SfntCmapMapItem* items);
int32_t SfntCmapPreferredBmpSubtable(const SfntCmap* cmap);
int32_t SfntCmapFindUcs4Subtable(const SfntCmap* cmap);
int32_t SfntCmapFindUvsBaseSubtable(const SfntCmap* cmap, int32_t index);
uint16_t SfntCmapGlyphForCode(const SfntCmap* cmap, int32_t index, uint32_t code);
bool SfntIsUnicodeEncoding(uint16_t platformID, uint16_t encodingID);

// Building.
SfntResult SfntIntExtCmap(const SfntCmap* cmap, uint8_t** block, uint32_t* length);
SfntResult SfntCmapGetSubtableBytes(const SfntCmap* cmap, int32_t index, void** body, uint32_t* bodyLength);
SfntResult SfntCmapSubtblLength(const SfntCmap* cmap, int32_t index, uint32_t* length);
SfntResult SfntCmapNormalizeMapping(SfntCmapMapItem* items, SfntCmapMapping* mapping, uint32_t glyphLimit,
                                    uint16_t format);
SfntResult SfntCmapBuildSubtable(const SfntCmapMapItem* items, uint32_t count, uint16_t format, void** body,
                                 uint32_t* bodyLength);
SfntResult SfntCmapBuildFormat0(const SfntCmapMapItem* items, uint32_t count, void** body, uint32_t* bodyLength);
SfntResult SfntCmapBuildFormat2(const SfntCmapMapItem* items, uint32_t count, void** body, uint32_t* bodyLength);
SfntResult SfntCmapBuildFormat4(const SfntCmapMapItem* items, uint32_t count, void** body, uint32_t* bodyLength);
SfntResult SfntCmapBuildFormat6(const SfntCmapMapItem* items, uint32_t count, void** body, uint32_t* bodyLength);
SfntResult SfntCmapBuildFormat12(const SfntCmapMapItem* items, uint32_t count, void** body, uint32_t* bodyLength);
SfntResult SfntCmapBuildFormat14(const SfntCmapMapItem* items, uint32_t count, void** body, uint32_t* bodyLength);
void SfntCmapSetSubtableLength(SfntCmapRawSubtable* sub, uint32_t bodyLength, uint32_t language);
SfntResult SfntCmapJoin(const SfntCmapRaw* raw, uint8_t** block, uint32_t* length);
