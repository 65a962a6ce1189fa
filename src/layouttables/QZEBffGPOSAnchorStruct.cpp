/*
 * Shows one anchor as named values, with two device tables where the format has them. Binding an
 * anchor only records the pointer and invalidates the children; load then builds them from the
 * anchor, and store writes the coordinates back. The anchor belongs to the caller and must stay in
 * place while bound, since the device tables point inside it.
 */
#include "layouttables/QZEBffGPOSAnchorStruct.h"

#include "datatree/QZEBffValidator.h"
#include "datatree/QZEBffValue.h"
#include "layouttables/QZEBffLayoutDeviceTable.h"
#include "fontfile/namedChild.h"
#include "layouttables/layoutRebind.h"
#include "sfnt/sfnt_layoutlists.h"

QZEBffGPOSAnchorStruct::QZEBffGPOSAnchorStruct(GPOSAnchorValue* anchor, QZEBffNode* parent, const char* name,
                                               int access)
    : QZEBffOTFTabStruct(parent, name, access)
{
    setIntern(anchor);
}

void QZEBffGPOSAnchorStruct::setIntern(void* anchor)
{
    anchor_ = static_cast<GPOSAnchorValue*>(anchor);
    invalidateChildren();
}

void QZEBffGPOSAnchorStruct::load()
{
    // Found before the update starts, so that rebind can reuse the device tables for the new
    // anchor.
    QZEBffNode* xDevice = namedchild::named(this, "XDevTab");
    QZEBffNode* yDevice = namedchild::named(this, "YDevTab");
    prepareUpdate();
    if (GPOSAnchorValue* a = anchor_) {
        // Format and contour point are read-only, the two coordinates writable, which matches what
        // store writes back.
        updateIntValue("AnchorFormat", QZEBffValidator::UShort, a->AnchorFormat, false, AccessRead);
        updateIntValue("XCoord", QZEBffValidator::Short, a->XCoordinate, false, AccessWrite);
        updateIntValue("YCoord", QZEBffValidator::Short, a->YCoordinate, false, AccessWrite);
        // Other formats get no device table here, so for format 1 or 2 the tree holds just the
        // plain values.
        if (a->AnchorFormat == 3) {
            layoutrebind::rebind<QZEBffLayoutDeviceTable>(this, xDevice, &a->XDevice, [&] {
                return new QZEBffLayoutDeviceTable(&a->XDevice, this, "XDevTab", 0);
            });
            layoutrebind::rebind<QZEBffLayoutDeviceTable>(this, yDevice, &a->YDevice, [&] {
                return new QZEBffLayoutDeviceTable(&a->YDevice, this, "YDevTab", 0);
            });
        }
        updateIntValue("AnchPnt", QZEBffValidator::UShort, uint16_t(a->AnchorPoint), false, AccessRead);
    }
    finishUpdate();
}

void QZEBffGPOSAnchorStruct::store()
{
    if (!anchor_)
        return;
    // A coordinate without a value node, as before the first load, keeps what the anchor holds.
    if (QZEBffValue* x = valueChild("XCoord"))
        QZEBff::moveValue(&anchor_->XCoordinate, x, 2);
    if (QZEBffValue* y = valueChild("YCoord"))
        QZEBff::moveValue(&anchor_->YCoordinate, y, 2);
    // The device tables come last and store into the anchor through their own binding.
    namedchild::storeIfLoaded(namedchild::as<QZEBffLayoutDeviceTable>(this, "XDevTab"));
    namedchild::storeIfLoaded(namedchild::as<QZEBffLayoutDeviceTable>(this, "YDevTab"));
}
