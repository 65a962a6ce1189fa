// Carries a change of the glyph list (rows removed or inserted) into every
// other table of the font that names glyphs by index. The glyph repository
// node renumbers its own tables, the metric rows and the 'post' names; this
// handles the rest ('cmap', the layout tables, 'kern', 'VORG', 'BASE', the
// bitmap locations and the per-glyph rows of 'hdmx' and 'LTSH').
//
// Two steps, so that a refusal leaves the font as it was: prepare renumbers
// every table into new bytes (or finds one that cannot be renumbered and
// says which), commit hands the new bytes to the font once the glyph list
// itself has changed.
#pragma once

#include "sfnt/sfnt_renumber.h"

#include <QString>

#include <cstdint>
#include <vector>

class QZEBffOTFMainNode;

struct RenumberedTable {
    uint32_t tag = 0;
    std::vector<uint8_t> bytes;
};

// False after posting "[ERROR] <action>: the '<tag>' table <reason>." when a
// table refuses; tables then stays empty and nothing has changed.
bool prepareGlyphRenumbering(QZEBffOTFMainNode* main, const SfntGlyphRemap& remap, const QString& action,
                             std::vector<RenumberedTable>* tables);
// Replaces the prepared tables in the font; their nodes read them again on
// next use, and the font's code and name caches are dropped.
void commitGlyphRenumbering(QZEBffOTFMainNode* main, std::vector<RenumberedTable>* tables);
