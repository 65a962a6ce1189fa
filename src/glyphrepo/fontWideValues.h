// The font-wide values that follow from the glyphs, as they stand in a
// font's tables: the glyph copy sets them all from its target's glyphs, a
// save that holds edited glyphs brings into step the ones the edits changed.
#pragma once

#include <QByteArray>

#include <cstdint>

class QZEBffOTFMainNode;
struct KglRepository;

// The path below a font's main node of recalculated value k (sfnt_recalc.h):
// "maxp/Struct/maxPoints".
QByteArray fontValuePath(int k);

// Sets each value a glyph gave (glyphs[k] != -1) whose table the font has.
void setFontValues(QZEBffOTFMainNode* main, const int32_t* values, const int32_t* glyphs);

// Before a save of a repository with edited glyphs: the values the glyphs
// need now are set where they differ from what the glyphs as stored needed,
// as fontTools recalculates on every save; a value the edits did not change
// keeps what the font held, right or wrong. 'maxp' maxSizeOfInstructions,
// which also counts the font's programs, only grows. A CFF font's FontBBox
// follows its box. Without the stored needs (rows added or removed since),
// a value changes only where it no longer holds the glyphs.
void followEditedGlyphs(QZEBffOTFMainNode* main, KglRepository* repository);
