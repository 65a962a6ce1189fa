/*
 * Describes the entry array to the generic field list: its count, its row fields and the order by
 * glyph.
 */
#include "tables/QZEBffVORGList.h"

#include "sfnt/sfnt_metrics.h"

namespace {

constexpr auto kRow = QZEBffFieldsOf(kSfntVorgEntryFields);

int compareGlyphs(const void* a, const void* b)
{
    // Negative when a comes first: glyphs 5 and 9 give -4. Zero means both rows name the same
    // glyph.
    return int(static_cast<const SfntVorgEntry*>(a)->glyphIndex)
           - int(static_cast<const SfntVorgEntry*>(b)->glyphIndex);
}

const QZEBffRowArray kRows = QZEBFF_ROWS(SfntVorg, numVertOriginYMetrics, entries, SfntVorgEntry, kRow,
                                         "Header/numVertOriginYMetrics", compareGlyphs, nullptr, true);

} // namespace

QZEBffVORGList::QZEBffVORGList(void* record, QZEBffNode* parent, int access)
    : QZEBffOTFFieldList(parent, "vertOriginYMetrics", &kRows, record, access)
{
}
