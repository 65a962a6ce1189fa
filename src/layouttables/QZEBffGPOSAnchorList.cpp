/*
 * Shows the anchors of one glyph or ligature component as rows, leaving the columns and their
 * conversion to the shared gposanchors helpers. The list does not own the anchors, and its device
 * tables point into them, so setIntern unbinds those tables before it changes the pointer.
 */
#include "layouttables/QZEBffGPOSAnchorList.h"

#include "layouttables/gposAnchorColumns.h"
#include "sfnt/sfnt_layoutlists.h"

QZEBffGPOSAnchorList::QZEBffGPOSAnchorList(GPOSLigComponent* anchors, QZEBffNode* parent, const char* name,
                                           int access)
    : QZEBffOTFTabList(parent, name, access)
{
    for (const char* column : {"Class", "XCoord", "YCoord", "XDevTab", "YDevTab", "AnchPnt"})
        elementNameList.append(column);
    setIntern(anchors);
}

void QZEBffGPOSAnchorList::setIntern(void* anchors)
{
    // The device tables show the rows of the list bound so far, which its
    // owner frees once this list no longer needs it.
    gposanchors::unbindDeviceTables(this);
    anchors_ = static_cast<GPOSLigComponent*>(anchors);
    // A null anchor array counts as empty, whatever its stored count.
    setCount(anchors_ && anchors_->Anchors ? anchors_->AnchorCount : 0);
    createFixedChildren();
}

void QZEBffGPOSAnchorList::createFixedChildren()
{
    gposanchors::createColumns(this);
}

bool QZEBffGPOSAnchorList::loadElement(unsigned index)
{
    if (!anchors_ || !anchors_->Anchors || index >= anchors_->AnchorCount)
        return false;
    const GPOSAnchorRow& row = anchors_->Anchors[index];
    gposanchors::loadRow(this, row.Class, row.Anchor);
    return true;
}

void QZEBffGPOSAnchorList::storeElement()
{
    // A negative current row is ruled out before the unsigned comparison. Only the anchor is
    // handed over, so the row's class is not written back.
    if (anchors_ && anchors_->Anchors && current() >= 0 && uint32_t(current()) < anchors_->AnchorCount)
        gposanchors::storeRow(this, anchors_->Anchors[current()].Anchor);
}

void QZEBffGPOSAnchorList::notifyFormatChanged(const char* path)
{
    const int k = current();
    // A refused edit ends here, so the base class is not told of a change.
    if (anchors_ && anchors_->Anchors && k >= 0 && uint32_t(k) < anchors_->AnchorCount &&
        gposanchors::refusedCoordinateEdit(this, path, anchors_->Anchors[k].Anchor))
        return;
    QZEBffOTFTabList::notifyFormatChanged(path);
}
