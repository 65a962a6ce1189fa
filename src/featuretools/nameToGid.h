// The name-to-GID table: glyph names and glyph indices of the font a feature
// file is compiled for, read from the name-to-GID file ("index; name" per
// line) that the font's main node writes. One table per process; lookups both
// ways are binary searches over arrays sorted once after reading.
#pragma once

#include <cstdint>

int NameToGidInit();
void NameToGidFree();
// 0 read, 1 failed (the table is then empty).
int NameToGidRead(const char* path);
// The GID of a name, 0xFFFF when absent.
uint16_t NameToGidFindGid(const char* name);
// The name of a GID, "name2gid_noname" when absent; never null.
const char* NameToGidFindName(uint16_t gid);
// One more than the highest GID of the table, 0 when empty.
uint32_t NameToGidGlyphCount();
