/*
 * Shows the points of a simple glyph as read-only rows. The offsets are relative to the previous
 * point: after a point at x 10, an xoff of -3 puts the next one at x 7.
 */
#include "tables/QZEBffGlyfPointList.h"

#include "sfnt/sfnt_glyf.h"

namespace {

const QZEBffField kRow[] = {
    QZEBFF_FIELD(SfntGlyphPoint, flags, "flags", Char, QZEBffField::ReadOnly | QZEBffField::Hex),
    QZEBFF_FIELD(SfntGlyphPoint, dx, "xoff", Short, QZEBffField::ReadOnly),
    QZEBFF_FIELD(SfntGlyphPoint, dy, "yoff", Short, QZEBffField::ReadOnly),
};

const QZEBffRowArray kRows =
    QZEBFF_ROWS(SfntSimpleGlyph, pointCount, points, SfntGlyphPoint, kRow, nullptr, nullptr, nullptr, false);

} // namespace

QZEBffGlyfPointList::QZEBffGlyfPointList(SfntSimpleGlyph* glyph, QZEBffNode* parent, int access)
    : QZEBffOTFFieldList(parent, "Points", &kRows, glyph, access)
{
}
