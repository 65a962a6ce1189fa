#include "layouttables/layoutGlyphColumn.h"

#include "sfnt/sfnt_layoutlists.h"

namespace layoutglyphcolumn {

namespace {
// Written back as shown, into the node's own glyph list.
const QZEBffField kGlyph[] = {
    QZEBffField{"GID", QZEBffValidator::UShort, QZEBffField::ReadOnly | QZEBffField::Keep, 0, 2, false, nullptr},
};
} // namespace

const QZEBffRowArray kRows =
    QZEBFF_ROWS(CoverageIndexList, Count, Glyphs, uint16_t, kGlyph, nullptr, nullptr, nullptr, false);

} // namespace layoutglyphcolumn
