// The CFF writer: receives glyphs through its glyph callbacks, turns each
// into a Type 2 charstring (kept in the scratch stream), and builds the
// whole CFF from them and a top-dictionary record into the output stream.
// One font per set; no subroutines are made.
#pragma once

#include "cff/cff_records.h"

struct CffWriter;

// Null when the version is not CFF_WRITE_VERSION's major version or memory fails.
CffWriter* CffWriteNew(CffMemCallbacks* mem, CffStreamCallbacks* stm, uint32_t version);
void CffWriteFree(CffWriter* writer);

// options: CFF_WRITE_* bits.
int CffWriteBeginSet(CffWriter* writer, long options);
// glyphMap is reserved (null).
int CffWriteBeginFont(CffWriter* writer, const void* glyphMap);
// The writer's glyph entries; use a copy with direct_ctx set to the writer.
// begin answers CFF_GLYPH_FAIL for a glyph that is neither CID-keyed nor
// named; every other glyph is taken.
extern const CffGlyphCallbacks CffWriteGlyphCallbacks;
// Builds the font from the glyphs received and the dictionaries of top
// (CID-keyed when its flags say so, with its FDArray).
int CffWriteEndFont(CffWriter* writer, const CffTopDictRecord* top);
// Writes the finished CFF to stream CFF_STREAM_OUTPUT.
int CffWriteEndSet(CffWriter* writer);

const char* CffWriteErrorText(int code);
// After CffWriteEndFont answered CFF_ERR_RANGE: the place, in the order the
// glyphs were delivered, of the glyph whose charstring or width a number
// could not hold; -1 otherwise.
int32_t CffWriteRefusedGlyph(const CffWriter* writer);
