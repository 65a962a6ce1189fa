// The hint text writer: a glyph's hint table as lines of hint commands
// (YAnchor, YLink, XDist, ... Smooth) in place of glyph instructions. The
// commands name TrueType point numbers and CVT numbers of a fixed layout in
// which character groups 2, 3 and 4, and all others together, have slots of
// their own.
#pragma once

#include "glyphrepo/tth_glyph_record.h"
#include "outline/pxb_glyph_records.h"

#include <cstdint>

// Writes the commands into record->hintText (malloc'ed, each line ending in
// a carriage return, no terminating zero, padded with one more carriage
// return to an even hintTextLength), and sets instructionLength and
// stackElements to 0. Reads record->characterGroup. Sorts the description's
// link records in place. Without a hint table or points it returns 0 and
// leaves the record alone. 0, 7002 (no memory) or 7006 (contour ends that do
// not fit the points). Hint entries that name no point of the glyph are
// passed over.
int16_t tthGenerateHintText(PXB_HINT_SET* hints, PXB_GLYPH_DESC* description, TthGlyphRecord* record);

// The contours lo..hi around contour c that belong with it by the
// description's contour groups; lo = hi = c without groups.
void tthContourGroupRange(const PXB_GLYPH_DESC* description, int32_t contour, int32_t* lo, int32_t* hi);
