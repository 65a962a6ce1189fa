/*
 * Reads the character map and glyph names from an SfntFont's tables. loadCmapRecord decodes a
 * record that the caller releases with SfntFreeCmap, and findUnicodeSubtables returns positions
 * within such a record, -1 where nothing fits. readFontGlyphNames fills a caller's array on its
 * own path.
 */
#include "fontfile/QZEBffOTFGlyphSource.h"

#include "cff/cff_query.h"
#include "sfnt/sfnt_cmap.h"
#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_post.h"
#include "sfnt/sfnt_recalc.h"

#include <cstdlib>
#include <cstring>

namespace {

char* copyString(const char* text, size_t length)
{
    auto* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy) {
        std::memcpy(copy, text, length);
        copy[length] = 0;
    }
    return copy;
}

} // namespace

SfntCmap* loadCmapRecord(SfntFont* font)
{
    SfntTableEntry* entry = nullptr;
    if (!font || !SfntFindTable(font, SfntStringToTag("cmap"), &entry) || !entry->data)
        return nullptr;
    SfntCmap* cmap = nullptr;
    // A failed decode may leave a partial record, so it is freed here.
    if (SfntExtIntCmap(entry->data, &cmap, entry->length) != SFNT_OK) {
        SfntFreeCmap(&cmap);
        return nullptr;
    }
    return cmap;
}

void findUnicodeSubtables(const SfntCmap* cmap, int* bmp, int* full)
{
    *bmp = -1;
    *full = -1;
    if (!cmap)
        return;
    // The strict comparison keeps the first of equal rank. A 0/3 subtable in format 4 is taken
    // with rank 1, then replaced by a 3/1 one with rank 2. Format 13 is never chosen.
    int bmpRank = 0, fullRank = 0;
    for (int i = 0; i < cmap->numTables; ++i) {
        const SfntCmapSubtable& s = cmap->subtables[i];
        const bool unicode = s.platformID == 0 || (s.platformID == 3 && (s.encodingID == 1 || s.encodingID == 10));
        if (!unicode)
            continue;
        if (s.format == 12 || s.format == 13) {
            const int rank = (s.platformID == 3 && s.encodingID == 10) ? 2 : 1;
            if (s.format == 12 && rank > fullRank) {
                fullRank = rank;
                *full = i;
            }
        } else if (s.format == 4 || s.format == 6) {
            const int rank = (s.platformID == 3 && s.encodingID == 1) ? 2 : 1;
            if (rank > bmpRank) {
                bmpRank = rank;
                *bmp = i;
            }
        }
    }
}

bool readFontGlyphNames(SfntFont* font, char** names, unsigned count)
{
    SfntTableEntry* entry = nullptr;
    // A CFF table settles the result: post is not tried even if the query fails.
    if (SfntFindTable(font, SfntStringToTag("CFF "), &entry))
        return CffQueryGlyphNames(entry->data, entry->length, names, count) == CFF_OK;
    if (!SfntFindTable(font, SfntStringToTag("post"), &entry))
        return false;
    SfntPost* post = nullptr;
    if (SfntExtIntPost(entry->data, entry->length, &post) != SFNT_OK || !post) {
        SfntFreePost(&post);
        return false;
    }
    bool any = false;
    if (SfntPostVersion(post) == 0x00020000) {
        // Glyphs without a name leave their entry untouched, so the caller should clear the array
        // beforehand.
        for (unsigned g = 0; g < count && g < post->names.numGlyphs; ++g) {
            const char* name = SfntPostGlyphName(&post->names, int32_t(g));
            if (name) {
                // Copied because the record is freed before returning.
                names[g] = copyString(name, std::strlen(name));
                any = true;
            }
        }
    } else if (SfntPostVersion(post) == 0x00010000) {
        // Version 1.0 stores no names; it implies the 258 standard Macintosh glyphs in order.
        for (unsigned g = 0; g < count && g < 258; ++g)
            if (const char* name = SfntPostStandardName(int32_t(g))) {
                names[g] = copyString(name, std::strlen(name));
                any = true;
            }
    }
    SfntFreePost(&post);
    return any;
}
