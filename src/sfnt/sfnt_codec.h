// One table of the codec library's table codecs: for each tag it decodes,
// the decoder, the encoder (null when the library does not encode the table)
// and the free routine, all of one signature, so that a caller can walk every
// table or handle a table by its tag without a list of its own.
#pragma once

#include "sfnt/sfnt_base.h"

#include <cstdint>

struct SfntFont;

// What a table's codec needs from the rest of its font. Tables that do not
// need it ignore it; a null context counts as the default one.
struct SfntCodecContext {
    uint16_t numGlyphs = 0;          // 'maxp': hmtx, vmtx
    uint16_t numberOfHMetrics = 0;   // 'hhea': hmtx
    uint16_t numberOfVMetrics = 0;   // 'vhea': vmtx
    int16_t indexToLocFormat = -1;   // 'head': loca (-1: not known)
    uint32_t tableLength = 0;        // the length the table was decoded from: sizes GPOS encoding
};

// Decodes length bytes into a new record at *record (null when none was
// made; on failure a partial record may be left for free).
typedef SfntResult (*SfntCodecDecode)(const uint8_t* bytes, uint32_t length, void** record,
                                      const SfntCodecContext* context);
// Encodes the record into a new block (released with free()).
typedef SfntResult (*SfntCodecEncode)(void* record, uint8_t** block, uint32_t* length,
                                      const SfntCodecContext* context);
// Releases the record and nulls the pointer; nothing for a null record.
typedef void (*SfntCodecFree)(void** record);

struct SfntCodec {
    uint32_t tag;
    SfntCodecDecode decode;
    SfntCodecEncode encode;   // null: not encoded (the table's bytes are kept)
    SfntCodecFree free;
};

// Every codec, in the order a font's tables are best walked ('head', 'hhea'
// and 'maxp' before the tables that depend on them).
const SfntCodec* SfntCodecs(int* count);
// The codec of a tag; null when the library has none.
const SfntCodec* SfntFindCodec(uint32_t tag);
// The context of one font: glyph and metric counts from its cache, the
// vertical metric count from its 'vhea' and the loca format from its 'head'.
SfntCodecContext SfntCodecContextOf(const SfntFont* font);
