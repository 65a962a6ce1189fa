#include "tables/QZEBffVmtxEntryList.h"

namespace {

// The rows share the 'hmtx' row record: advance, then side bearing.
const QZEBffField kFields[] = {
    QZEBFF_FIELD(SfntHmtxMetric, advanceWidth, "advanceHeight", UFWord, QZEBffField::Edit),
    QZEBFF_FIELD(SfntHmtxMetric, lsb, "topSideBearing", FWord, QZEBffField::Edit),
};

const QZEBffMetricEntryList::Columns kColumns{kFields, "vhea/Struct/numberOfLongVerMetrics", 2};

} // namespace

QZEBffVmtxEntryList::QZEBffVmtxEntryList(QZEBffMetricRows* holder, QZEBffNode* parent, int access)
    : QZEBffMetricEntryList(holder, parent, access, &kColumns)
{
}
