// Glyph facts read straight from a font record's stored tables: glyph names
// from the CFF charset (through the CFF library's queries) or 'post', and the
// decoded 'cmap'.
#pragma once

#include <cstdint>

struct SfntCmap;
struct SfntFont;

// The font's decoded 'cmap', or null; free it with SfntFreeCmap.
SfntCmap* loadCmapRecord(SfntFont* font);
// Indexes of the 16-bit Unicode subtable (3,1 or 0,x of format 4, else any
// 16-bit Unicode one) and of the full-repertoire subtable (format 12 of 3,10
// or 0,4/0,6); -1 when none.
void findUnicodeSubtables(const SfntCmap* cmap, int* bmp, int* full);
// The font's own glyph names: the CFF charset of a name-keyed CFF font, else
// 'post' version 2 names. False when the font has none.
bool readFontGlyphNames(SfntFont* font, char** names, unsigned count);
