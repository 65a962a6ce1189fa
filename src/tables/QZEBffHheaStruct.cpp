/*
 * Lists the fields of the 'hhea' record, each with its shown name, value type and edit flags, for
 * the generic field structure to work from. The version and the long-metric count are read-only,
 * and the fields between them can be edited.
 */
#include "tables/QZEBffHheaStruct.h"

#include "sfnt/sfnt_head.h"
#include "tables/fieldSign.h"

#include <iterator>

namespace {

// The names are also parts of value paths: the 'hmtx' node reads its long-record count from
// "numberLongMetrics" here, so renaming that field breaks reading and writing of 'hmtx'. The caret
// slope is a ratio, so a rise of 1 with a run of 0 is an upright caret.
const QZEBffField kFields[] = {
    QZEBFF_FIELD(SfntHhea, version, "version", 15, QZEBffField::ReadOnly | QZEBffField::Keep | QZEBffField::Hex),
    QZEBFF_FIELD(SfntHhea, ascender, "ascender", 8, QZEBffField::Edit),
    QZEBFF_FIELD(SfntHhea, descender, "descender", 8, QZEBffField::Edit),
    QZEBFF_FIELD(SfntHhea, lineGap, "lineGap", 8, QZEBffField::Edit),
    QZEBFF_FIELD(SfntHhea, advanceWidthMax, "advanceWidthMax", 11, QZEBffField::Edit),
    QZEBFF_FIELD(SfntHhea, minLeftSideBearing, "minLeftSideBearing", 8, QZEBffField::Edit),
    QZEBFF_FIELD(SfntHhea, minRightSideBearing, "minRightSideBearing", 8, QZEBffField::Edit),
    QZEBFF_FIELD(SfntHhea, xMaxExtent, "xMaxExtent", 8, QZEBffField::Edit),
    QZEBFF_FIELD(SfntHhea, caretSlopeRise, "caretSlopeRise", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntHhea, caretSlopeRun, "caretSlopeRun", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntHhea, maxInterCharExpansion, "maxInterCharExpansion", 8, QZEBffField::Edit),
    QZEBFF_FIELD(SfntHhea, maxInterCharCompression, "maxInterCharCompression", 8, QZEBffField::Edit),
    QZEBFF_FIELD(SfntHhea, spaceCharMax, "spaceCharMax", 8, QZEBffField::Edit),
    QZEBFF_FIELD(SfntHhea, spaceCharMin, "spaceCharMin", 8, QZEBffField::Edit),
    widenedUnsigned(QZEBFF_FIELD(SfntHhea, slopRatio, "slopRatio", 10, QZEBffField::Edit)),
    QZEBFF_FIELD(SfntHhea, metricDataFormat, "metricDataFormat", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntHhea, numberLongMetrics, "numberLongMetrics", 10, QZEBffField::ReadOnly | QZEBffField::Keep),
};

} // namespace

// The count comes from the array itself, so a field added to the list needs no change here.
QZEBffHheaStruct::QZEBffHheaStruct(QZEBffNode* parent, const char* name, void* record, int access)
    : QZEBffOTFFieldStruct(parent, name, kFields, std::size(kFields), record, access)
{
}
