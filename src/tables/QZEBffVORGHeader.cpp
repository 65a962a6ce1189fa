#include "tables/QZEBffVORGHeader.h"

#include "sfnt/sfnt_metrics.h"

#include <iterator>

namespace {

const QZEBffField kFields[] = {
    QZEBFF_FIELD(SfntVorg, majorVersion, "majorVersion", 10, QZEBffField::Edit),
    QZEBFF_FIELD(SfntVorg, minorVersion, "minorVersion", 10, QZEBffField::Edit),
    QZEBFF_FIELD(SfntVorg, defaultVerticalOrigin, "defaultVerticalOrigin", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntVorg, numVertOriginYMetrics, "numVertOriginYMetrics", 10,
                 QZEBffField::ReadOnly | QZEBffField::Keep),
};

} // namespace

QZEBffVORGHeader::QZEBffVORGHeader(QZEBffNode* parent, const char* name, void* record, int access)
    : QZEBffOTFFieldStruct(parent, name, kFields, std::size(kFields), record, access)
{
}
