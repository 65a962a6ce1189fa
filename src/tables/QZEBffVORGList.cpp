#include "tables/QZEBffVORGList.h"

#include "sfnt/sfnt_metrics.h"

namespace {

const QZEBffField kRow[] = {
    QZEBFF_FIELD(SfntVorgEntry, glyphIndex, "GID", UShort, QZEBffField::Edit),
    QZEBFF_FIELD(SfntVorgEntry, vertOriginY, "Y", Short, QZEBffField::Edit),
};

int compareGlyphs(const void* a, const void* b)
{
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
