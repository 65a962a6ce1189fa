/*
 * Describes the component records of a composite glyph as read-only rows, which the generic list
 * finds through the count and array of the bound glyph.
 */
#include "tables/QZEBffGlyfCompositeList.h"

#include "sfnt/sfnt_glyf.h"

namespace {

constexpr uint16_t kShown = QZEBffField::ReadOnly;

// The arguments are shown as raw hex because the flags decide whether they are offsets or point
// numbers. The four scale values are F2Dot14, with 14 fraction bits: 0x4000 is 1.0 and 0x6000 is
// 1.5.
const QZEBffField kRow[] = {
    QZEBFF_FIELD(SfntGlyphComponent, flags, "flags", UShort, kShown | QZEBffField::Hex),
    QZEBFF_FIELD(SfntGlyphComponent, glyphIndex, "glyphindex", UShort, kShown),
    QZEBFF_FIELD(SfntGlyphComponent, argument1, "argument1", Short, kShown | QZEBffField::Hex),
    QZEBFF_FIELD(SfntGlyphComponent, argument2, "argument2", Short, kShown | QZEBffField::Hex),
    QZEBFF_FIELD(SfntGlyphComponent, xx, "xscale", F2Dot14, kShown),
    QZEBFF_FIELD(SfntGlyphComponent, xy, "scale01", F2Dot14, kShown),
    QZEBFF_FIELD(SfntGlyphComponent, yx, "scale10", F2Dot14, kShown),
    QZEBFF_FIELD(SfntGlyphComponent, yy, "yscale", F2Dot14, kShown),
};

const QZEBffRowArray kRows = QZEBFF_ROWS(SfntCompositeGlyph, componentCount, components, SfntGlyphComponent, kRow,
                                         nullptr, nullptr, nullptr, false);

} // namespace

QZEBffGlyfCompositeList::QZEBffGlyfCompositeList(SfntCompositeGlyph* glyph, QZEBffNode* parent, int access)
    : QZEBffOTFFieldList(parent, "Components", &kRows, glyph, access)
{
}
