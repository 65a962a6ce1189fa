// Glyph facts read straight from a font record's stored tables: the CFF
// charset (glyph names of name-keyed fonts, CIDs of CID-keyed ones), 'post'
// glyph names and the decoded 'cmap'. Every reader takes the table bytes with
// their length and refuses anything outside them.
#pragma once

#include <cstdint>

struct SfntCmap;
struct SfntFont;

// True for a CFF table whose top dictionary holds the ROS operator.
bool cffIsCidKeyed(const uint8_t* cff, uint32_t length);
// The charset entry of glyph (its SID, or CID for CID-keyed fonts); false
// when the table or the glyph cannot be read.
bool cffCharsetCode(const uint8_t* cff, uint32_t length, unsigned glyph, uint32_t* code);
// The table offset of the charset (past the predefined ones); false when
// the table cannot be read or uses a predefined charset.
bool cffCharsetOffset(const uint8_t* cff, uint32_t length, uint32_t* offset);
// The glyph names of a name-keyed CFF table into names[0..count) as C-heap
// strings (missing entries stay null). False when the table cannot be read
// or is CID-keyed.
bool cffGlyphNames(const uint8_t* cff, uint32_t length, char** names, unsigned count);

// The font's decoded 'cmap', or null; free it with SfntFreeCmap.
SfntCmap* loadCmapRecord(SfntFont* font);
// Indexes of the 16-bit Unicode subtable (3,1 or 0,x of format 4, else any
// 16-bit Unicode one) and of the full-repertoire subtable (format 12 of 3,10
// or 0,4/0,6); -1 when none.
void findUnicodeSubtables(const SfntCmap* cmap, int* bmp, int* full);
// The font's own glyph names: the CFF charset of a name-keyed CFF font, else
// 'post' version 2 names. False when the font has none.
bool readFontGlyphNames(SfntFont* font, char** names, unsigned count);
