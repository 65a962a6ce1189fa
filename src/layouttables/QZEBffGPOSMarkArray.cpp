/*
 * Lists the marks of an attachment subtable through a row list built from its coverage and mark
 * records. Binding builds the rows, loadElement() copies one row into the columns, and
 * storeElement() copies the columns back into that row's anchor. store() then carries the anchor
 * of the current row on into the subtable. Device tables shown by the columns point into the rows,
 * so they are unbound before the rows go away.
 */
#include "layouttables/QZEBffGPOSMarkArray.h"

#include "datatree/QZEBffValue.h"
#include "layouttables/gposAnchorColumns.h"
#include "layouttables/gposLayoutMessages.h"
#include "sfnt/sfnt_layoutlists.h"

QZEBffGPOSMarkArray::QZEBffGPOSMarkArray(MarkBasePosFormat1Subtable* subtable, QZEBffNode* parent, const char* name,
                                         int access)
    : QZEBffOTFTabList(parent, name, access)
{
    for (const char* column : {"GID", "Class", "XCoord", "YCoord", "XDevTab", "YDevTab", "AnchPnt"})
        elementNameList.append(column);
    setIntern(subtable);
}

QZEBffGPOSMarkArray::~QZEBffGPOSMarkArray()
{
    // Members are destroyed after this body, so the device tables are released while marks_ still
    // holds the rows.
    gposanchors::unbindDeviceTables(this);
}

void QZEBffGPOSMarkArray::setIntern(void* subtable)
{
    subtable_ = static_cast<MarkBasePosFormat1Subtable*>(subtable);
    // The device tables point into the rows about to be freed.
    gposanchors::unbindDeviceTables(this);
    marks_.reset();
    if (subtable_ && subtable_->MarkCoverage) {
        const SfntResult rc = GPOSMarkArrayListAlloc(subtable_->MarkCoverage, &subtable_->MAT, marks_.out());
        // Only the low 16 bits signal failure: 0x00010000 would pass, 0x00010001 would not. After
        // a failure the list is bound but has no rows.
        if (rc & 0xFFFF) {
            marks_.reset();
            gposmessages::allocFailed("GPOSMarkArrayListAlloc", rc, true);
        }
    }
    setCount(marks_ && marks_->Rows ? marks_->Count : 0);
    createFixedChildren();
}

void QZEBffGPOSMarkArray::createFixedChildren()
{
    // Each binding comes through here again, so the column is made only if it is not there yet.
    if (!valueChild("GID"))
        new QZEBffValue(this, 10, 0, false, "GID", AccessRead);
    gposanchors::createColumns(this);
}

bool QZEBffGPOSMarkArray::loadElement(unsigned index)
{
    if (!marks_ || !marks_->Rows || index >= marks_->Count)
        return false;
    const GPOSMarkArrayRow& row = marks_->Rows[index];
    if (QZEBffValue* gid = valueChild("GID"))
        gid->setInteger(row.Glyph);
    gposanchors::loadRow(this, row.Class, row.Anchor);
    return true;
}

void QZEBffGPOSMarkArray::storeElement()
{
    // Only the anchor is written back; the row's glyph and class stay as they were built.
    if (marks_ && marks_->Rows && current() >= 0 && uint32_t(current()) < marks_->Count)
        gposanchors::storeRow(this, marks_->Rows[current()].Anchor);
}

void QZEBffGPOSMarkArray::store()
{
    // Only the loaded row can differ from the subtable: every other row was
    // written back when the list left it.
    QZEBffOTFTabList::store();
    const int k = current();
    if (!subtable_ || !marks_ || !marks_->Rows || !subtable_->MAT.MarkRecords || k < 0)
        return;
    // Row k belongs to mark record k, but the two counts are kept separately and both must cover
    // k. With 5 rows and 3 records, row 3 exists but has no record to write to.
    if (uint32_t(k) < marks_->Count && uint32_t(k) < subtable_->MAT.MarkCount)
        gposanchors::writeBack(marks_->Rows[k].Anchor, subtable_->MAT.MarkRecords[k].MarkAnchor);
}

void QZEBffGPOSMarkArray::notifyFormatChanged(const char* path)
{
    // A coordinate edit that is refused for the current row's anchor ends here, and the base class
    // is not told of a change.
    const int k = current();
    if (marks_ && marks_->Rows && k >= 0 && uint32_t(k) < marks_->Count &&
        gposanchors::refusedCoordinateEdit(this, path, marks_->Rows[k].Anchor))
        return;
    QZEBffOTFTabList::notifyFormatChanged(path);
}
