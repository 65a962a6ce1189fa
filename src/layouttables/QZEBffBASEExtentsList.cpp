#include "layouttables/QZEBffBASEExtentsList.h"

#include "sfnt/sfnt_basetab.h"

namespace {
const QZEBffField kExtentsRow[] = {
    QZEBFF_FIELD(SfntBaseMinMax, BaseLangSysTag, "BaseLangSysTag", 14, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseMinMax, FeatureTableTag, "FeatureTableTag", 14, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseMinMax, Min.BaseCoordFormat, "MinFormat", 10, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseMinMax, Min.Coordinate, "MinCoord", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseMinMax, Min.ReferenceGlyph, "MinGlyph", 10, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseMinMax, Min.BaseCoordPoint, "MinPoint", 10, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseMinMax, Max.BaseCoordFormat, "MaxFormat", 10, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseMinMax, Max.Coordinate, "MaxCoord", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseMinMax, Max.ReferenceGlyph, "MaxGlyph", 10, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseMinMax, Max.BaseCoordPoint, "MaxPoint", 10, QZEBffField::Edit),
};
const QZEBffRowArray kExtentsRows = QZEBFF_ROWS(SfntBaseScript, MinMaxCount, MinMax, SfntBaseMinMax, kExtentsRow,
                                                nullptr, nullptr, nullptr, true);
} // namespace

QZEBffBASEExtentsList::QZEBffBASEExtentsList(SfntBaseScript* script, QZEBffNode* parent, int access)
    : QZEBffBASEArrayList(parent, "MinMax", &kExtentsRows, script, SfntBaseMinMaxListAccessor, access)
{
}
