// The glyph copy between fonts: one glyph (a TrueType composite with its
// components) moves from a source font to a target font of the open files
// through the glyph lists of the glyph repository, superseding a target glyph
// or appended as a new last glyph; then a character code is mapped to it and
// the target's font-wide values are recomputed.
#pragma once

#include <QString>

#include <cstdint>

class QZEBffXNode;

// Error text, empty on success. targetGid -1 appends; code 0 maps nothing.
QString CopyGlyph(QZEBffXNode sourceFile, unsigned sourceFontIndex, QZEBffXNode targetFile, unsigned targetFontIndex,
                  int sourceGid, int targetGid, unsigned code, bool copyInstructions, bool recalculate);

// Raises the integer at path below target to the one below source when it is
// smaller there.
void RaiseTargetValue(QZEBffXNode& target, QZEBffXNode& source, const char* path);

// Maps code to glyph in every Unicode 'cmap' subtable of the font, or in one
// subtable. A code wider than a subtable's format is not added to it (a note
// says so): cut to its low bits it would map another character.
QString SetUnicodeCmapCode(QZEBffXNode& file, unsigned fontIndex, uint32_t code, uint32_t glyph);
QString SetCmapSubtableCode(QZEBffXNode& file, unsigned fontIndex, unsigned subtable, uint32_t code, uint32_t glyph);

// Recomputes the 'maxp', 'head', 'hhea' and 'vhea' values that follow from
// the glyphs of a TrueType font and reports them on the standard output.
QString RecalcFontValues(QZEBffXNode& file, unsigned fontIndex);
