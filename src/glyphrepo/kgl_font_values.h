// The font-wide values that follow from a repository's glyphs ('maxp',
// 'head', 'hhea', 'vhea' and, for CFF, the FontBBox the 'head' box mirrors),
// for the glyphs as the repository holds them and for the glyphs as the font
// stored them, so that a save can tell which values an edit changed.
#pragma once

#include "glyphrepo/kgl_repository.h"

// values and glyphs hold SFNT_RECALC_COUNT entries (sfnt_recalc.h); glyphs[k]
// is -1 for a value no glyph gave. TrueType: every value
// kglRecalcGlyfValues gives. CFF: the box (whole units outward from the
// curves, as a charstring renderer bounds them) and the 'hhea' and 'vhea'
// extents of the glyphs that have points; 'maxp' holds no outline values.
int kglRecalcFontValues(KglRepository* repository, int32_t* values, int32_t* glyphIds);

// The same for the glyphs as stored: edited outlines set aside, and the
// metric words of the stored 'hmtx' and 'vmtx' bytes (null: the
// repository's words). Non-zero, with nothing computed, when the stored
// metrics do not fit the glyph count (rows were added or removed since).
int kglRecalcStoredFontValues(KglRepository* repository, const uint8_t* hmtx, uint32_t hmtxLength,
                              const uint8_t* vmtx, uint32_t vmtxLength, int32_t* values, int32_t* glyphIds);
