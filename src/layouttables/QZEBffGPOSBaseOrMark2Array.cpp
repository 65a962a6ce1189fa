/*
 * Shows the base or mark 2 records of a mark attachment subtable as a list with one loaded row at
 * a time. setIntern() builds the rows in bases_ from the coverage and the array table,
 * loadElement() shows one row through the "GID" value and the anchor list, and store() copies the
 * current row's anchors into the subtable. The anchor list works on memory that bases_ owns, so it
 * has to be unbound before the rows are replaced.
 */
#include "layouttables/QZEBffGPOSBaseOrMark2Array.h"

#include "datatree/QZEBffValue.h"
#include "layouttables/QZEBffGPOSAnchorList.h"
#include "layouttables/gposAnchorColumns.h"
#include "layouttables/gposLayoutMessages.h"
#include "fontfile/namedChild.h"

#include <cstring>

QZEBffGPOSBaseOrMark2Array::QZEBffGPOSBaseOrMark2Array(MarkBasePosFormat1Subtable* subtable, QZEBffNode* parent,
                                                       const char* name, int access)
    : QZEBffOTFTabList(parent, name, access)
{
    elementNameList.append("GID");
    elementNameList.append(anchorName());
    setIntern(subtable);
}

// Any name other than "Mark2Array" gives "BaseAnchor". The column name, the child's name and each
// lookup of the child go through here, so they stay in agreement.
const char* QZEBffGPOSBaseOrMark2Array::anchorName() const
{
    return name() == "Mark2Array" ? "Mark2Anchor" : "BaseAnchor";
}

void QZEBffGPOSBaseOrMark2Array::setIntern(void* subtable)
{
    subtable_ = static_cast<MarkBasePosFormat1Subtable*>(subtable);
    // anchors_ and the anchor list refer to anchors inside the old rows, so both are cleared
    // before bases_ is reset.
    anchors_ = GPOSLigComponent{};
    if (auto* list = namedchild::as<QZEBffGPOSAnchorList>(this, anchorName()))
        list->setIntern(nullptr);
    bases_.reset();
    if (subtable_ && subtable_->BaseCoverage) {
        const SfntResult rc =
            GPOSBaseArrayListAlloc(subtable_->BaseCoverage, subtable_->ClassCount, &subtable_->BAT, bases_.out());
        // Only the low 16 bits of the result decide failure. A failed build leaves no rows, and
        // the count below becomes 0.
        if (rc & 0xFFFF) {
            bases_.reset();
            gposmessages::allocFailed("GPOSBaseArrayListAlloc", rc, true);
        }
    }
    setCount(bases_ && bases_->Rows ? bases_->Count : 0);
    createFixedChildren();
}

void QZEBffGPOSBaseOrMark2Array::createFixedChildren()
{
    // Children are made only when absent, because setIntern() calls this on each binding.
    if (!valueChild("GID"))
        new QZEBffValue(this, 10, 0, false, "GID", AccessRead);
    const char* anchors = anchorName();
    namedchild::ensure<QZEBffGPOSAnchorList>(this, anchors,
                                              [&] { return new QZEBffGPOSAnchorList(nullptr, this, anchors, 0); });
}

bool QZEBffGPOSBaseOrMark2Array::loadElement(unsigned index)
{
    if (!bases_ || !bases_->Rows || index >= bases_->Count)
        return false;
    const GPOSBaseArrayRow& row = bases_->Rows[index];
    if (QZEBffValue* gid = valueChild("GID"))
        gid->setInteger(row.Glyph);
    // Only the pointer is copied, so the anchor list works on the row's own anchors, which store()
    // reads later. anchors_ is a member because the list is given its address.
    anchors_.AnchorCount = row.AnchorCount;
    anchors_.Anchors = row.Anchors;
    if (auto* list = namedchild::as<QZEBffGPOSAnchorList>(this, anchorName()))
        list->setIntern(&anchors_);
    return true;
}

void QZEBffGPOSBaseOrMark2Array::storeElement()
{
    // Brings edits as far as the row in bases_; store() carries them on into the subtable.
    namedchild::storeIfLoaded(namedchild::as<QZEBffGPOSAnchorList>(this, anchorName()));
}

void QZEBffGPOSBaseOrMark2Array::store()
{
    // Only the loaded row can differ from the subtable: every other row was
    // written back when the list left it.
    QZEBffOTFTabList::store();
    const int k = current();
    if (!subtable_ || !bases_ || !bases_->Rows || !subtable_->BAT.BaseRecords || k < 0)
        return;
    // The rows and the records have separate counts and k must fit both: with 5 rows and a
    // BaseCount of 4, row 4 has no record and nothing is copied.
    if (uint32_t(k) >= bases_->Count || uint32_t(k) >= subtable_->BAT.BaseCount)
        return;
    BaseAnchorRecord* records = subtable_->BAT.BaseRecords[k];
    const GPOSBaseArrayRow& row = bases_->Rows[k];
    for (uint32_t j = 0; records && row.Anchors && j < row.AnchorCount; ++j) {
        // Row j holds mark class j's anchor.
        const uint16_t cls = row.Anchors[j].Class;
        // The anchor's own Class picks the record, so one of class 2 goes to records[2]. A zero
        // offset means the record has no anchor there, and it is left alone.
        if (cls < subtable_->ClassCount && records[cls].BaseAnchorOffset)
            gposanchors::writeBack(row.Anchors[j].Anchor, records[cls].BaseAnchor);
    }
}
