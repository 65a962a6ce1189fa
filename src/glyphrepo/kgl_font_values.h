// The font-wide values that follow from a repository's glyphs ('maxp',
// 'head', 'hhea', 'vhea' and, for CFF, the FontBBox the 'head' box mirrors),
// for the glyphs as the repository holds them and for the glyphs as the font
// stored them, so that a save can tell which values an edit changed.
#pragma once

#include "glyphrepo/kgl_repository.h"

// values and glyphIds hold SFNT_RECALC_COUNT entries (sfnt_recalc.h);
// glyphIds[k] is -1 for a value no glyph gave. TrueType: every value
// kglRecalcGlyfValues gives. CFF: the box (whole units outward from the
// curves, as a charstring renderer bounds them) and the 'hhea' and 'vhea'
// extents of the glyphs that have points; 'maxp' holds no outline values.
// values are those of the glyphs as the repository holds them;
// storedValues those of the glyphs as stored: edited outlines set aside and
// the metric words of the stored 'hmtx' and 'vmtx' bytes (null: the
// repository's words). *haveStored is false when the stored metrics do not
// fit the glyph count (rows were added or removed since).
int kglRecalcEditedFontValues(KglRepository* repository, const uint8_t* hmtx, uint32_t hmtxLength,
                              const uint8_t* vmtx, uint32_t vmtxLength, int32_t* values, int32_t* glyphIds,
                              int32_t* storedValues, int32_t* storedGlyphIds, bool* haveStored);
