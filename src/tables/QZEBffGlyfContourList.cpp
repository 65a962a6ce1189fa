/*
 * Shows the contours of a simple glyph as read-only rows, found through the count and array of the
 * bound glyph. Both columns are wrapped to show unsigned numbers: the bits 0x8000 are -32768 in a
 * signed short but 32768 as a point number.
 */
#include "tables/QZEBffGlyfContourList.h"

#include "sfnt/sfnt_glyf.h"
#include "sfnt/sfnt_fields.h"

namespace {

// Point numbers, kept in signed members by the record.
const QZEBffField kRow[] = {
    SfntShownUnsigned(QZEBFF_FIELD(SfntGlyphContour, firstPoint, "first", UShort, QZEBffField::ReadOnly)),
    SfntShownUnsigned(QZEBFF_FIELD(SfntGlyphContour, lastPoint, "last", UShort, QZEBffField::ReadOnly)),
};

const QZEBffRowArray kRows = QZEBFF_ROWS(SfntSimpleGlyph, contourCount, contours, SfntGlyphContour, kRow, nullptr,
                                         nullptr, nullptr, false);

} // namespace

QZEBffGlyfContourList::QZEBffGlyfContourList(SfntSimpleGlyph* glyph, QZEBffNode* parent, int access)
    : QZEBffOTFFieldList(parent, "Contours", &kRows, glyph, access)
{
}
