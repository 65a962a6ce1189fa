// 'CFF ' from the glyph repository through the CFF writer of its first CFF
// source: unedited glyphs stream from their source charstrings (hints
// included), edited ones from their outlines; the repository decides each
// glyph's identity (name and codes, or CID and FD index).
#pragma once

#include "glyphrepo/kgl_repository.h"

struct PXB_BUFFER;

// The bytes are a new block of the caller's, padded to a multiple of 4. A
// repository whose source 0 is not a CFF source gives 1 and no bytes; a
// glyph with a coordinate or width beyond the charstring's 16.16 numbers
// gives 7006 and no bytes.
int kglBuildCff(KglRepository* repository, uint32_t count, const int32_t* list, int32_t options, uint8_t** bytes,
                int32_t* length);
int kglWriteCff(KglRepository* repository, uint8_t** bytes, int32_t* length);
int kglCffWriteGlyphBegin(CffGlyphCallbacks* block, CffGlyphInfo* info);
// True when the writer refused the glyph.
bool kglCffWriteOutline(PXB_BUFFER* buffer, CffGlyphInfo* info, CffGlyphCallbacks* block);
void kglTopDictRelease(CffTopDictRecord** top);
int kglCffCopyFont(KglCffFont* font, uint8_t** bytes, int32_t* length, const CffGlyphCallbacks* block);
