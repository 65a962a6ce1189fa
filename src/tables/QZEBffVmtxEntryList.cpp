#include "tables/QZEBffVmtxEntryList.h"
#include "sfnt/sfnt_fieldpaths.h"

namespace {

// The rows share the 'hmtx' row record: advance, then side bearing.
const QZEBffField kFields[] = {
    QZEBFF_FIELD(SfntHmtxMetric, advanceWidth, "advanceHeight", UFWord, QZEBffField::Edit),
    QZEBFF_FIELD(SfntHmtxMetric, lsb, "topSideBearing", FWord, QZEBffField::Edit),
};

const QZEBffMetricEntryList::Columns kColumns{kFields, SfntPath::kVheaNumberOfLongVerMetrics, 2};

} // namespace

QZEBffVmtxEntryList::QZEBffVmtxEntryList(QZEBffMetricRows* holder, QZEBffNode* parent, int access)
    : QZEBffMetricEntryList(holder, parent, access, &kColumns)
{
}
