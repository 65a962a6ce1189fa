// The CFF reader: opens the CFF source stream, parses the whole font into a
// top-dictionary record and per-glyph information, and delivers glyphs
// through glyph callbacks by running their charstrings.
#pragma once

#include "cff/cff_records.h"

struct CffReader;

// Null when the version is not CFF_READ_VERSION's major version or memory fails.
CffReader* CffReadNew(CffMemCallbacks* mem, CffStreamCallbacks* stm, uint32_t version);
void CffReadFree(CffReader* reader);

// Reads the font at byte origin of stream CFF_STREAM_SOURCE (flags are
// reserved, 0). The top dictionary belongs to the reader until CffReadEndFont.
int CffReadBeginFont(CffReader* reader, long flags, long origin, CffTopDictRecord** top);
int CffReadEndFont(CffReader* reader);
// The source's bytes moved, unchanged, to bytes (the whole source block of
// length bytes): the begun font reads them there from now on, so that the
// caller may free the old block. CFF_ERR_STATE when no font is begun or the
// length differs.
int CffReadMoveSource(CffReader* reader, const uint8_t* bytes, uint32_t length);

// Delivers one glyph: begin with its information record (valid until the
// font ends), then width, stems and path, then end. A begin answer of
// CFF_GLYPH_FAIL gives CFF_ERR_FAIL.
int CffReadGetGlyphByTag(CffReader* reader, uint16_t tag, CffGlyphCallbacks* cb);
// Delivers every glyph not delivered since the last reset, in tag order;
// a begin answer of CFF_GLYPH_QUIT stops early.
int CffReadIterateGlyphs(CffReader* reader, CffGlyphCallbacks* cb);
int CffReadResetGlyphs(CffReader* reader);

// A glyph's information record (name or CID, FD index, codes) as parsed from
// the charset, Encoding and FDSelect, without running its charstring and
// without marking it delivered; null beyond the glyphs or before a font is
// begun.
const CffGlyphInfo* CffReadGlyphInfo(CffReader* reader, uint16_t tag);

// Charstring tokens executed since the font was begun, so that callers and
// tests can see what reading glyphs costs.
uint64_t CffReadOperationCount(const CffReader* reader);

const char* CffReadErrorText(int code);
