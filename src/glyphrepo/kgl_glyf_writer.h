// 'glyf' and 'loca' from the glyph repository: every glyph's TrueType
// bytes (stored slices, edited outlines encoded anew), the rows of the loca
// list, a glyph's decoded header, and whole or partial new tables.
#pragma once

#include "glyphrepo/kgl_repository.h"

// Bytes are lent: a stored glyph's from its source, an edited glyph's from
// the write buffer (valid until the next edited glyph is encoded).
int kglGetGlyphBytes(KglRepository* repository, int32_t glyph, const uint8_t** bytes, uint32_t* length);
// 7006 when a coordinate or the advance of the edit does not fit the
// glyph format's 16-bit fields.
int kglEncodeEditedGlyph(KglRepository* repository, int32_t glyph);
int kglGetGlyphLocation(KglRepository* repository, int32_t glyph, int32_t* sourceIndex, uint32_t* offset,
                        uint32_t* length);
int kglGetGlyfGlyph(KglRepository* repository, int32_t glyph, SfntGlyph* record);
// Both blocks are new and the caller's; on failure both are null, the
// lengths 0 and the format -1.
int kglBuildGlyf(KglRepository* repository, uint32_t count, const int32_t* list, int32_t options, uint8_t** glyf,
                 int32_t* glyfLength, uint8_t** loca, int32_t* locaLength, int16_t* locaFormat);
int kglWriteGlyf(KglRepository* repository, uint8_t** glyf, int32_t* glyfLength, uint8_t** loca, int32_t* locaLength,
                 int16_t* locaFormat);
