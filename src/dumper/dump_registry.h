// The listing routine of each table tag, for the text dump of a table node:
// the dump window writes the listing header, then calls dumpTableListing with
// the node's tag.
#pragma once

#include "dumper/dump_frame.h"
#include "dumper/dump_glyphnames.h"

#include <cstdint>

typedef DumpResult (*DumpListingRoutine)(SfntFont* font, const char* dumpPath);
typedef DumpResult (*DumpGlyphRangeRoutine)(SfntFont* font, const char* dumpPath, int32_t firstGlyph,
                                            int32_t endGlyph);

struct DumpListing {
    uint32_t tag;
    DumpListingRoutine routine;          // null for 'EBDT'
    DumpGlyphRangeRoutine glyphRange;    // 'EBDT' only: glyphs 0 up to the glyph count
    bool glyphNames;                     // runs inside a filled glyph-name table
};

// The listing of a tag; null when the dumper has none.
const DumpListing* dumpListingForTag(uint32_t tag);

// Every listing, in the order of the table (tests and menus walk it).
const DumpListing* dumpListings(int* count);

// Appends the listing of the tag to the dump file: 'EBDT' from glyph 0 to
// the font's glyph count ('maxp'), 'GDEF', 'GPOS' and 'GSUB' between filling
// the glyph-name table (names from the source, "GID%d" without one) and
// freeing it. 1 ("Bad Index !") when the dumper has no listing of the tag;
// otherwise the listing's result, or 7002 when the glyph-name table cannot
// be made.
DumpResult dumpTableListing(SfntFont* font, uint32_t tag, const char* dumpPath,
                            DumpGlyphNameSource nameSource = nullptr, void* nameContext = nullptr);
