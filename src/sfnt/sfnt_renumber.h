// Renumbering the glyph indices a font's tables name when glyph rows are
// removed from or inserted into the glyph list.
//
// Removing glyphs first..last shifts every later glyph down; inserting n
// glyphs at a position shifts every glyph at or after it up. Each table that
// names glyphs takes the same change: per-glyph rows ('hdmx', 'LTSH') drop or
// gain rows, references to kept glyphs take their new numbers, and what
// belongs to a removed glyph alone (its code mappings, its coverage entries
// with their parallel records, its class, the rules it starts or needs as
// input) goes with it. What cannot be expressed without the removed glyph
// (another glyph's substitution or ligature that produces it, a glyph range
// an inserted glyph would split in a table that cannot grow in place, a raw
// table whose glyph references this library cannot read) makes the table
// refuse: the caller then leaves the whole font unchanged.
//
// The layout tables are rewritten in place in a copy of their bytes: the
// removal only ever shortens a structure, so every offset stays valid and the
// bytes a structure no longer uses are left behind unreferenced.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SfntGlyphRemap {
    static constexpr uint32_t kRemoved = 0xFFFFFFFFu;

    uint32_t oldCount = 0;    // glyphs before the change
    uint32_t position = 0;    // first removed glyph, or where the new ones go
    uint32_t count = 0;       // glyphs removed or inserted
    bool insert = false;
    // Insertion only: the advance widths of the new glyphs and the em size,
    // for the rows of per-size metric tables ('hdmx').
    std::vector<uint16_t> insertedAdvances;
    uint16_t unitsPerEm = 0;

    static SfntGlyphRemap removal(uint32_t oldCount, uint32_t first, uint32_t last);
    static SfntGlyphRemap insertion(uint32_t oldCount, uint32_t position, uint32_t count);

    uint32_t newCount() const { return insert ? oldCount + count : oldCount - count; }
    bool removed(uint32_t glyph) const { return !insert && glyph >= position && glyph - position < count; }
    // The glyph's new index, kRemoved for a removed one.
    uint32_t map(uint32_t glyph) const
    {
        if (glyph < position)
            return glyph;
        if (insert)
            return glyph + count;
        return glyph - position < count ? kRemoved : glyph - count;
    }
    // Nothing moves (an empty change, or glyphs appended at the end): only
    // per-glyph rows need new rows.
    bool keepsIndices() const { return count == 0 || (insert && position >= oldCount); }
};

enum SfntRenumberOutcome {
    SFNT_RENUMBER_UNCHANGED = 0,  // the table names no glyph that moves
    SFNT_RENUMBER_CHANGED = 1,    // *out holds the renumbered table
    SFNT_RENUMBER_REFUSED = 2,    // *reason says why (a phrase after the table's name)
};

// Whether a table names glyphs by index (the glyph outline, metric and name
// tables that the glyph list keeps in step itself aside).
bool SfntTableNamesGlyphs(uint32_t tag);

// Renumbers one table given as its bytes. Tables this library does not know
// to name glyphs come back unchanged.
SfntRenumberOutcome SfntRenumberTable(uint32_t tag, const uint8_t* bytes, uint32_t length, const SfntGlyphRemap& remap,
                                      std::vector<uint8_t>* out, std::string* reason);

// The same for the layout tables ('GDEF', 'GSUB', 'GPOS', 'MATH'), by their layout.
SfntRenumberOutcome SfntRenumberLayout(uint32_t tag, const uint8_t* bytes, uint32_t length,
                                       const SfntGlyphRemap& remap, std::vector<uint8_t>* out, std::string* reason);
