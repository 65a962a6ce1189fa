/*
 * Describes the extents records of one script as editable rows and leaves loading, storing and row
 * editing to the base list. The script may be null at construction, as the axis list creates this
 * list unbound and supplies the script through setIntern when a row is loaded.
 */
#include "layouttables/QZEBffBASEExtentsList.h"

#include "sfnt/sfnt_basetab.h"

namespace {
// The nested Min and Max coordinates are flattened into columns of the same row, so one loaded row
// edits both ends of an extents record.
const QZEBffField kExtentsRow[] = {
    QZEBFF_FIELD(SfntBaseMinMax, BaseLangSysTag, "BaseLangSysTag", Char4, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseMinMax, FeatureTableTag, "FeatureTableTag", Char4, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseMinMax, Min.BaseCoordFormat, "MinFormat", UShort, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseMinMax, Min.Coordinate, "MinCoord", Short, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseMinMax, Min.ReferenceGlyph, "MinGlyph", UShort, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseMinMax, Min.BaseCoordPoint, "MinPoint", UShort, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseMinMax, Max.BaseCoordFormat, "MaxFormat", UShort, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseMinMax, Max.Coordinate, "MaxCoord", Short, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseMinMax, Max.ReferenceGlyph, "MaxGlyph", UShort, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseMinMax, Max.BaseCoordPoint, "MaxPoint", UShort, QZEBffField::Edit),
};
const QZEBffRowArray kExtentsRows = QZEBFF_ROWS(SfntBaseScript, MinMaxCount, MinMax, SfntBaseMinMax, kExtentsRow,
                                                nullptr, nullptr, nullptr, true);
} // namespace

QZEBffBASEExtentsList::QZEBffBASEExtentsList(SfntBaseScript* script, QZEBffNode* parent, int access)
    : QZEBffBASEArrayList(parent, "MinMax", &kExtentsRows, script, SfntBaseMinMaxListAccessor, access)
{
}
