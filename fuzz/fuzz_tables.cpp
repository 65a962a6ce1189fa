#include "fuzz/codec_walk.h"
#include "fuzz/fuzz_targets.h"

#include "dumper/dump_frame.h"
#include "dumper/dump_registry.h"

void fuzzFont(SfntFont* font, const char* scratchPath)
{
    codecWalkFont(font, false);
    if (!font->directory || !font->directory->entries)
        return;
    // The text dump of every table the font holds, as the dump window makes it.
    dumpListingHeader(font, scratchPath);
    for (uint16_t i = 0; i < font->directory->numTables; ++i) {
        uint32_t tag = font->directory->entries[i].tag;
        if (dumpListingForTag(tag))
            dumpTableListing(font, tag, scratchPath);
    }
}
