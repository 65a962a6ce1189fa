#include "fuzz/codec_walk.h"
#include "fuzz/fuzz_targets.h"

#include "dumper/dump_frame.h"
#include "dumper/dump_registry.h"
#include "sfnt/sfnt_renumber.h"

#include <string>
#include <vector>

void fuzzFont(SfntFont* font, const char* scratchPath)
{
    codecWalkFont(font, false);
    if (!font->directory || !font->directory->entries)
        return;
    // Every table renumbered for glyph rows removed near the start and for
    // rows inserted there, as the glyph list does it.
    const uint32_t glyphs = font->cache ? font->cache->numGlyphs : 0;
    SfntGlyphRemap insertion = SfntGlyphRemap::insertion(glyphs, 1, 2);
    insertion.insertedAdvances = {500, 500};
    insertion.unitsPerEm = 1000;
    for (const SfntGlyphRemap& remap : {SfntGlyphRemap::removal(glyphs, 1, 2), insertion}) {
        for (uint16_t i = 0; i < font->directory->numTables; ++i) {
            const SfntTableEntry& entry = font->directory->entries[i];
            std::vector<uint8_t> out;
            std::string reason;
            SfntRenumberTable(entry.tag, entry.data, entry.data ? entry.length : 0, remap, &out, &reason);
        }
    }
    // The text dump of every table the font holds, as the dump window makes it.
    dumpListingHeader(font, scratchPath);
    for (uint16_t i = 0; i < font->directory->numTables; ++i) {
        uint32_t tag = font->directory->entries[i].tag;
        if (dumpListingForTag(tag))
            dumpTableListing(font, tag, scratchPath);
    }
}
