// Single facts of a CFF table read straight from its bytes, without the
// reader's records: whether the font is CID-keyed, where its charset lies,
// the charset entry of a glyph and the glyph names. For callers that hold
// only the table and want one answer; the bytes are hostile, so every
// offset and count is checked against the block before it is followed.
#pragma once

#include "cff/cff_format.h"

#include <cstdint>

// What the answers need of the first font of a CFF table.
struct CffTopFacts {
    bool cidKeyed = false;   // the Top DICT holds ROS
    double charset = 0;      // the charset operand: a predefined id 0..2 or a table offset
    uint32_t glyphCount = 0; // items of the CharStrings INDEX
    CffIndex strings;        // the String INDEX (custom strings, SID 391 on)
    CffIndex names;          // the Name INDEX (the PostScript name of each font)
};

// Reads the header, the Name, Top DICT and String INDEXes, the first Top
// DICT and the CharStrings INDEX count. CFF_OK, CFF_ERR_HEADER, CFF_ERR_INDEX
// or CFF_ERR_DICT (also for a Top DICT without CharStrings).
int CffQueryTop(const uint8_t* bytes, uint32_t length, CffTopFacts* facts);

// The PostScript name of the table's first font, item 0 of its Name INDEX,
// as a reader of the whole table keeps it: up to the first NUL byte. False
// when CffQueryTop cannot read the table or the item is missing.
bool CffQueryFontName(const uint8_t* bytes, uint32_t length, const char** text, uint32_t* textLength);

// True for a readable table whose Top DICT holds ROS.
bool CffQueryIsCidKeyed(const uint8_t* bytes, uint32_t length);

// The table offset of a charset of the font's own; false when the table
// cannot be read, uses a predefined charset or points outside the table.
bool CffQueryCharsetOffset(const uint8_t* bytes, uint32_t length, uint32_t* offset);

// The charset entry of glyph: its SID in a name-keyed font (the SIDs of the
// predefined charsets' names too), its CID in a CID-keyed one (the glyph
// index when the font has no charset of its own); glyph 0 is 0. CFF_OK,
// CFF_ERR_NO_GLYPH beyond the glyph count, CFF_ERR_CHARSET for a charset
// outside the table, of an unknown format or without the glyph.
int CffQueryCharsetCode(const uint8_t* bytes, uint32_t length, const CffTopFacts& facts, uint32_t glyph,
                        uint32_t* code);

// The charset entries of glyphs 0 .. count-1 (count at most the glyph
// count) as CffQueryCharsetCode gives them, in one walk of the charset, so
// that a charset of many ranges costs its size and not glyphs times ranges.
// CFF_OK, or the code of the first glyph it cannot answer (its entry and
// those after it untouched).
int CffQueryCharsetCodes(const uint8_t* bytes, uint32_t length, const CffTopFacts& facts, uint32_t* codes,
                         uint32_t count);

// The text of a SID: a standard string or an item of the String INDEX (not
// NUL-terminated); false for a SID beyond both.
bool CffQuerySidText(const CffTopFacts& facts, uint32_t sid, const char** text, uint32_t* textLength);

// The glyph names of a name-keyed font into names[0..count) as malloc'd
// strings; entries the charset does not name stay untouched. A CFF_ERR_*
// of CffQueryTop, or CFF_ERR_CHARSET for a CID-keyed font (its charset
// holds CIDs, not names).
int CffQueryGlyphNames(const uint8_t* bytes, uint32_t length, char** names, uint32_t count);
