#include "tables/QZEBffVheaStruct.h"

#include "sfnt/sfnt_head.h"
#include "tables/fieldSign.h"

#include <iterator>

namespace {

const QZEBffField kFields[] = {
    QZEBFF_FIELD(SfntVhea, version, "version", 15, QZEBffField::ReadOnly | QZEBffField::Keep | QZEBffField::Hex),
    QZEBFF_FIELD(SfntVhea, ascender, "ascender", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntVhea, descender, "descender", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntVhea, lineGap, "lineGap", 6, QZEBffField::Edit),
    widenedSigned(QZEBFF_FIELD(SfntVhea, advanceHeightMax, "advanceHeightMax", 6, QZEBffField::Edit)),
    QZEBFF_FIELD(SfntVhea, minTopSideBearing, "minTopSideBearing", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntVhea, minBottomSideBearing, "minBottomSideBearing", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntVhea, yMaxExtent, "yMaxExtent", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntVhea, caretSlopeRise, "caretSlopeRise", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntVhea, caretSlopeRun, "caretSlopeRun", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntVhea, caretOffset, "caretOffset", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntVhea, reserved0, "reserved0", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntVhea, reserved1, "reserved1", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntVhea, reserved2, "reserved2", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntVhea, reserved3, "reserved3", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntVhea, metricDataFormat, "metricDataFormat", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntVhea, numberOfLongVerMetrics, "numberOfLongVerMetrics", 10, QZEBffField::ReadOnly | QZEBffField::Keep),
};

} // namespace

QZEBffVheaStruct::QZEBffVheaStruct(QZEBffNode* parent, const char* name, void* record, int access)
    : QZEBffOTFFieldStruct(parent, name, kFields, std::size(kFields), record, access)
{
}
