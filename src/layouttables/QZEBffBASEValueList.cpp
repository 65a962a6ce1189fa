/*
 * Edits the baseline values of one script as rows and, on fixup, matches them to the tags of the
 * axis that owns the script. The axis is not stored here but taken from the parent list, so
 * alignment depends on this list's place in the tree.
 */
#include "layouttables/QZEBffBASEValueList.h"

#include "layouttables/QZEBffBASEAxisList.h"
#include "sfnt/sfnt_basetab.h"

namespace {
const QZEBffField kValueRow[] = {
    QZEBFF_FIELD(SfntBaseValue, BaselineTag, "BaselineTag", Char4, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseValue, Coord.BaseCoordFormat, "BaseCoordFormat", UShort, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseValue, Coord.Coordinate, "Coordinate", Short, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseValue, Coord.ReferenceGlyph, "ReferenceGlyph", UShort, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseValue, Coord.BaseCoordPoint, "BaseCoordPoint", UShort, QZEBffField::Edit),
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
    // Under a parent of another type the cast gives null, and the fixup ends after the base
    // class's part, as it does below level 2 or with no script or axis bound.
    auto* axisList = qobject_cast<QZEBffBASEAxisList*>(parentNode());
    if (fixupLevel < 2 || !script || !axisList || !axisList->intern())
        return;
    // A failure leaves the values as the routine left them; the count
    // follows whatever they are.
    SfntBaseAlignToTagList(script, static_cast<const SfntBaseAxis*>(axisList->intern()), nullptr);
    arrayChanged();
}
