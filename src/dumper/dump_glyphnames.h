// The glyph-name table the layout listings print names from: 65536 entries of
// 32 bytes, entry i the null-terminated name of glyph id i. It exists between
// a fill and freeDumpGlyphNames; the owner of the font fills it around the
// 'GDEF', 'GPOS' and 'GSUB' listings.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int DUMP_GLYPH_NAME_COUNT = 65536;
constexpr int DUMP_GLYPH_NAME_SIZE = 32;

// The filled table; null while none is filled. Listings print names with
// dumpGlyphName.
const char (*dumpGlyphNameTable())[DUMP_GLYPH_NAME_SIZE];

// Source of a font's own glyph names: writes the name of the glyph into
// buffer (capacity bytes) and returns true, or returns false when the font
// has none. Names that do not fit 31 characters are not used.
typedef bool (*DumpGlyphNameSource)(void* context, int32_t glyph, char* buffer, size_t capacity);

// Allocates the table on first use (a filled table is reused and overwritten)
// and fills every entry in ascending order: the source's name when there is
// one of at most 31 characters, else "GID%d". Without a source every entry is
// "GID%d". 0, or 7002 when the table cannot be allocated.
int16_t fillDumpGlyphNamesFrom(DumpGlyphNameSource source, void* context);

// Frees the table and clears it; nothing happens when none is allocated.
void freeDumpGlyphNames();

// The name printed for a glyph id. Ids outside 0..65535 (a failed coverage
// lookup gives -1) print as "?"; without a filled table the name is "GID%d".
// The text stays valid until the fourth call after this one.
const char* dumpGlyphName(int32_t glyph);
