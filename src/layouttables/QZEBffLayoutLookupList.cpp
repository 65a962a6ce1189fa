/*
 * Shows the lookups of a layout table, one row each, with the subtables of the loaded row in a
 * nested list. The base class handles the columns of the lookup itself, and the "SubTable" child
 * handles the rest. That child is created once without a lookup, and loadElement binds it to the
 * row's LookupTable.
 */
#include "layouttables/QZEBffLayoutLookupList.h"

#include "layouttables/QZEBffLayoutSubtableList.h"
#include "fontfile/namedChild.h"
#include "sfnt/sfnt_layout.h"

namespace {
// The type and count decide how the subtables are read, freed and written,
// so they are never written back; the flag is.
const QZEBffField kLookupRow[] = {
    QZEBFF_FIELD(LookupTable, LookupType, "LookupType", UShort, QZEBffField::ReadOnly),
    QZEBFF_FIELD(LookupTable, LookupFlag, "LookupFlag", UShort,
                 QZEBffField::ReadOnly | QZEBffField::Keep | QZEBffField::Hex),
    QZEBFF_FIELD(LookupTable, SubTableCount, "SubTableCount", UShort, QZEBffField::ReadOnly),
};
const QZEBffRowArray kLookupRows =
    QZEBFF_ROWS(LookupListTable, LookupCount, Lookups, LookupTable, kLookupRow, nullptr, nullptr, nullptr, false);
} // namespace

QZEBffLayoutLookupList::QZEBffLayoutLookupList(LookupListTable* lookups, QZEBffNode* parent, int access)
    : QZEBffOTFFieldList(parent, "LookupList", &kLookupRows, lookups, access)
{
    elementNameList.append("SubTable");
    // Called here because a virtual call made while the base class is being constructed does not
    // reach this override.
    createFixedChildren();
}

void QZEBffLayoutLookupList::createFixedChildren()
{
    QZEBffOTFFieldList::createFixedChildren();
    namedchild::ensure<QZEBffLayoutSubtableList>(this, "SubTable",
                                                  [&] { return new QZEBffLayoutSubtableList(nullptr, this, 0); });
}

bool QZEBffLayoutLookupList::loadElement(unsigned index)
{
    auto* r = static_cast<LookupTable*>(row(index));
    // If either check fails, the child is not rebound and still refers to the lookup loaded
    // before.
    if (!r || !QZEBffOTFFieldList::loadElement(index))
        return false;
    // The child gets the whole LookupTable, since it needs the lookup type as well as the subtable
    // array to choose its element.
    if (auto* subtables = namedchild::as<QZEBffLayoutSubtableList>(this, "SubTable"))
        subtables->setIntern(r);
    return true;
}

void QZEBffLayoutLookupList::storeElement()
{
    QZEBffOTFFieldList::storeElement();
    namedchild::storeIfLoaded(namedchild::as<QZEBffLayoutSubtableList>(this, "SubTable"));
}
