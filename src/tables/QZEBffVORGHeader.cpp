#include "tables/QZEBffVORGHeader.h"

#include "sfnt/sfnt_metrics.h"

#include <iterator>

namespace {

const QZEBffField kFields[] = {
    QZEBFF_FIELD(SfntVorg, majorVersion, "majorVersion", UShort, QZEBffField::Edit),
    QZEBFF_FIELD(SfntVorg, minorVersion, "minorVersion", UShort, QZEBffField::Edit),
    QZEBFF_FIELD(SfntVorg, defaultVerticalOrigin, "defaultVerticalOrigin", Short, QZEBffField::Edit),
    QZEBFF_FIELD(SfntVorg, numVertOriginYMetrics, "numVertOriginYMetrics", UShort,
                 QZEBffField::ReadOnly | QZEBffField::Keep),
};

} // namespace

QZEBffVORGHeader::QZEBffVORGHeader(QZEBffNode* parent, const char* name, void* record, int access)
    : QZEBffOTFFieldStruct(parent, name, kFields, std::size(kFields), record, access)
{
}
