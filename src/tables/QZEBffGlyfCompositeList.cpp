#include "tables/QZEBffGlyfCompositeList.h"

#include "sfnt/sfnt_glyf.h"

namespace {

constexpr uint16_t kShown = QZEBffField::ReadOnly;

const QZEBffField kRow[] = {
    QZEBFF_FIELD(SfntGlyphComponent, flags, "flags", 10, kShown | QZEBffField::Hex),
    QZEBFF_FIELD(SfntGlyphComponent, glyphIndex, "glyphindex", 10, kShown),
    QZEBFF_FIELD(SfntGlyphComponent, argument1, "argument1", 6, kShown | QZEBffField::Hex),
    QZEBFF_FIELD(SfntGlyphComponent, argument2, "argument2", 6, kShown | QZEBffField::Hex),
    QZEBFF_FIELD(SfntGlyphComponent, xx, "xscale", 9, kShown),
    QZEBFF_FIELD(SfntGlyphComponent, xy, "scale01", 9, kShown),
    QZEBFF_FIELD(SfntGlyphComponent, yx, "scale10", 9, kShown),
    QZEBFF_FIELD(SfntGlyphComponent, yy, "yscale", 9, kShown),
};

const QZEBffRowArray kRows = QZEBFF_ROWS(SfntCompositeGlyph, componentCount, components, SfntGlyphComponent, kRow,
                                         nullptr, nullptr, nullptr, false);

} // namespace

QZEBffGlyfCompositeList::QZEBffGlyfCompositeList(SfntCompositeGlyph* glyph, QZEBffNode* parent, int access)
    : QZEBffOTFFieldList(parent, "Components", &kRows, glyph, access)
{
}
