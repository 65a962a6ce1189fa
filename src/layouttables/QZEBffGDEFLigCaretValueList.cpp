/*
 * Shows the carets of one ligature, filling a fixed set of column nodes from the record by hand
 * each time a row loads. Binding a ligature sets the row count, makes sure the columns exist and
 * detaches the device table from the previous ligature. Loading a row then attaches the device
 * table to that caret, so the ligature's caret array must outlive the binding.
 */
#include "layouttables/QZEBffGDEFLigCaretValueList.h"

#include "datatree/QZEBffValue.h"
#include "layouttables/QZEBffLayoutDeviceTable.h"
#include "fontfile/namedChild.h"
#include "sfnt/sfnt_gdef.h"

QZEBffGDEFLigCaretValueList::QZEBffGDEFLigCaretValueList(GdefLigCaretEntry* ligature, QZEBffNode* parent, int access)
    : QZEBffOTFTabList(parent, "LigGlyph", access)
{
    for (const char* column : {"CaretValueFormat", "CaretCoordinate", "DeviceTable", "CaretValuePoint"})
        elementNameList.append(column);
    setIntern(ligature);
}

void QZEBffGDEFLigCaretValueList::setIntern(void* ligature)
{
    ligature_ = static_cast<GdefLigCaretEntry*>(ligature);
    // A null caret array gives no rows, whatever the count in the record says.
    setCount(ligature_ && ligature_->Carets ? ligature_->CaretCount : 0);
    createFixedChildren();
    // The device table must not keep pointing into another ligature's carets.
    if (auto* device = namedchild::as<QZEBffLayoutDeviceTable>(this, "DeviceTable"))
        device->setIntern(nullptr);
}

void QZEBffGDEFLigCaretValueList::createFixedChildren()
{
    // This runs on every setIntern, so each column is created only if it is missing; otherwise a
    // second binding would add duplicates.
    if (!valueChild("CaretValueFormat"))
        new QZEBffValue(this, 10, 0, false, "CaretValueFormat", AccessRead);
    if (!valueChild("CaretCoordinate"))
        new QZEBffValue(this, 6, 0, false, "CaretCoordinate", AccessRead);
    namedchild::ensure<QZEBffLayoutDeviceTable>(
        this, "DeviceTable", [&] { return new QZEBffLayoutDeviceTable(nullptr, this, "DeviceTable", 0); });
    if (!valueChild("CaretValuePoint"))
        new QZEBffValue(this, 10, 0, false, "CaretValuePoint", AccessRead);
}

bool QZEBffGDEFLigCaretValueList::loadElement(unsigned index)
{
    // The index is checked against the record itself, so an unbound list or an index equal to the
    // caret count fails before the array is touched.
    if (!ligature_ || !ligature_->Carets || index >= ligature_->CaretCount)
        return false;
    // This has to be a reference: the device table is given the address of a member of this caret,
    // and a copy would be gone after the return.
    GdefCaret& caret = ligature_->Carets[index];
    if (QZEBffValue* v = valueChild("CaretValueFormat"))
        v->setInteger(uint16_t(caret.CaretValueFormat));
    if (QZEBffValue* v = valueChild("CaretCoordinate"))
        v->setInteger(caret.Coordinate);
    if (auto* device = namedchild::as<QZEBffLayoutDeviceTable>(this, "DeviceTable"))
        device->setIntern(&caret.Device);
    // The cast shows the point as an unsigned number, so a stored -1 appears as 65535.
    if (QZEBffValue* v = valueChild("CaretValuePoint"))
        v->setInteger(uint16_t(caret.PointIndex));
    return true;
}

void QZEBffGDEFLigCaretValueList::storeElement()
{
    // Every column is read-only and the record is never encoded: only the
    // device table's row goes back.
    namedchild::storeIfLoaded(namedchild::as<QZEBffLayoutDeviceTable>(this, "DeviceTable"));
}
