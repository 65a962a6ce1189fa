// The text listings of a font, as the font nodes ask for them: the listing
// header, the table directory, a table's listing and one stored glyph's.
// The dumper writes them; the document only calls them, through the record
// the program installs at start, so that the document does not stand on the
// dumper. Every routine appends to the file at `path` and returns 0 or the
// listing's error code.
#pragma once

#include "sfnt/sfnt_font.h"

#include <cstddef>
#include <cstdint>

// Glyph names for the layout listings: true and the name in `buffer` (at
// most `capacity` bytes with its terminator) when the glyph has one.
typedef bool (*SfntListingNameSource)(void* context, int32_t glyph, char* buffer, size_t capacity);

struct SfntListings {
    int (*header)(SfntFont* font, const char* path);
    int (*tableDirectory)(SfntFont* font, const char* path);
    // Whether a table of this tag has a listing of its own.
    bool (*hasTableListing)(uint32_t tag);
    int (*table)(SfntFont* font, uint32_t tag, const char* path, SfntListingNameSource names, void* context);
    int (*glyph)(SfntFont* font, const char* path, uint16_t glyph);
    // Appends one line of text (a note in place of a listing).
    void (*line)(const char* path, const char* text);
};
