#include "layouttables/QZEBffBASEValueList.h"

#include "layouttables/QZEBffBASEAxisList.h"
#include "sfnt/sfnt_basetab.h"

namespace {
const QZEBffField kValueRow[] = {
    QZEBFF_FIELD(SfntBaseValue, BaselineTag, "BaselineTag", 14, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseValue, Coord.BaseCoordFormat, "BaseCoordFormat", 10, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseValue, Coord.Coordinate, "Coordinate", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseValue, Coord.ReferenceGlyph, "ReferenceGlyph", 10, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseValue, Coord.BaseCoordPoint, "BaseCoordPoint", 10, QZEBffField::Edit),
};
const QZEBffRowArray kValueRows = QZEBFF_ROWS(SfntBaseScript, BaseValueCount, BaseValues, SfntBaseValue, kValueRow,
                                              nullptr, nullptr, nullptr, true);
} // namespace

QZEBffBASEValueList::QZEBffBASEValueList(SfntBaseScript* script, QZEBffNode* parent, int access)
    : QZEBffBASEArrayList(parent, "BaseValues", &kValueRows, script, SfntBaseValueListAccessor, access)
{
}

void QZEBffBASEValueList::doFixup(int fixupLevel)
{
    QZEBffBASEArrayList::doFixup(fixupLevel);
    auto* script = static_cast<SfntBaseScript*>(intern());
    auto* axisList = qobject_cast<QZEBffBASEAxisList*>(parentNode());
    if (fixupLevel < 2 || !script || !axisList || !axisList->intern())
        return;
    // A failure leaves the values as the routine left them; the count
    // follows whatever they are.
    SfntBaseAlignToTagList(script, static_cast<const SfntBaseAxis*>(axisList->intern()), nullptr);
    arrayChanged();
}
