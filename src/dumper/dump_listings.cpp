/*
 * Adapts the dumper's functions to the record of function pointers through which other code
 * requests listings. The adapters pass their arguments straight on; only the tag test and the line
 * appender do work of their own.
 */
#include "dumper/dump_listings.h"

#include "dumper/dump_frame.h"
#include "dumper/dump_glyph.h"
#include "dumper/dump_registry.h"
#include "dumper/dump_sink.h"

#include <cstdio>

namespace {

int listingHeader(SfntFont* font, const char* path) { return dumpListingHeader(font, path); }

int tableDirectory(SfntFont* font, const char* path) { return dumpTableDirectory(font, path); }

bool hasTableListing(uint32_t tag) { return dumpListingForTag(tag) != nullptr; }

int tableListing(SfntFont* font, uint32_t tag, const char* path, SfntListingNameSource names, void* context)
{
    return dumpTableListing(font, tag, path, names, context);
}

int glyphListing(SfntFont* font, const char* path, uint16_t glyph) { return dumpGlyph(font, path, glyph); }

// Through the dumper's opener, so that a dump held in memory gets the line too.
void appendLine(const char* path, const char* text)
{
    // If the dump cannot be opened the line is silently dropped. The text is written as given, so
    // the caller supplies the line end.
    if (FILE* out = dumpOpen(path, "a")) {
        std::fputs(text, out);
        std::fclose(out);
    }
}

} // namespace

const SfntListings& dumperListings()
{
    // The initializers are matched by position and must follow the field order of SfntListings.
    static const SfntListings listings{listingHeader, tableDirectory, hasTableListing,
                                       tableListing,  glyphListing,   appendLine};
    return listings;
}
