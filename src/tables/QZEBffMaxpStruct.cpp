#include "tables/QZEBffMaxpStruct.h"

#include "sfnt/sfnt_head.h"

#include <iterator>

namespace {

// The thirteen maxima of a table longer than the short form.
bool hasMaxima(const void* record)
{
    return static_cast<const SfntMaxp*>(record)->length != 6;
}

const QZEBffField kFields[] = {
    QZEBFF_FIELD(SfntMaxp, version, "version", 15, QZEBffField::ReadOnly | QZEBffField::Keep | QZEBffField::Hex),
    QZEBFF_FIELD(SfntMaxp, numGlyphs, "numGlyphs", 10, QZEBffField::ReadOnly | QZEBffField::Keep),
    QZEBFF_FIELD_IF(SfntMaxp, maxPoints, "maxPoints", 10, QZEBffField::Edit, hasMaxima),
    QZEBFF_FIELD_IF(SfntMaxp, maxContours, "maxContours", 10, QZEBffField::Edit, hasMaxima),
    QZEBFF_FIELD_IF(SfntMaxp, maxCompositePoints, "maxCompositePoints", 10, QZEBffField::Edit, hasMaxima),
    QZEBFF_FIELD_IF(SfntMaxp, maxCompositeContours, "maxCompositeContours", 10, QZEBffField::Edit, hasMaxima),
    QZEBFF_FIELD_IF(SfntMaxp, maxZones, "maxZones", 10, QZEBffField::Edit, hasMaxima),
    QZEBFF_FIELD_IF(SfntMaxp, maxTwilightPoints, "maxTwilightPoints", 10, QZEBffField::Edit, hasMaxima),
    QZEBFF_FIELD_IF(SfntMaxp, maxStorage, "maxStorage", 10, QZEBffField::Edit, hasMaxima),
    QZEBFF_FIELD_IF(SfntMaxp, maxFunctionDefs, "maxFunctionDefs", 10, QZEBffField::Edit, hasMaxima),
    QZEBFF_FIELD_IF(SfntMaxp, maxInstructionDefs, "maxInstructionDefs", 10, QZEBffField::Edit, hasMaxima),
    QZEBFF_FIELD_IF(SfntMaxp, maxStackElements, "maxStackElements", 10, QZEBffField::Edit, hasMaxima),
    QZEBFF_FIELD_IF(SfntMaxp, maxSizeOfInstructions, "maxSizeOfInstructions", 10, QZEBffField::Edit, hasMaxima),
    QZEBFF_FIELD_IF(SfntMaxp, maxComponentElements, "maxComponentElements", 10, QZEBffField::Edit, hasMaxima),
    QZEBFF_FIELD_IF(SfntMaxp, maxComponentDepth, "maxComponentDepth", 10, QZEBffField::Edit, hasMaxima),
};

} // namespace

QZEBffMaxpStruct::QZEBffMaxpStruct(QZEBffNode* parent, const char* name, void* record, int access)
    : QZEBffOTFFieldStruct(parent, name, kFields, std::size(kFields), record, access)
{
}
