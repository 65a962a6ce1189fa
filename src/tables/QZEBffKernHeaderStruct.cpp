/*
 * Shows the version and the subtable count of a bound kern record as read-only values. Binding a
 * record invalidates the children; load then fills the values from the record, with types chosen
 * by the table version.
 */
#include "tables/QZEBffKernHeaderStruct.h"

#include "datatree/QZEBffValidator.h"
#include "app/postMessage.h"
#include "sfnt/sfnt_kern.h"

QZEBffKernHeaderStruct::QZEBffKernHeaderStruct(SfntKern* kern, QZEBffNode* parent, int access)
    : QZEBffOTFTabStruct(parent, "Header", access)
{
    setIntern(kern);
}

void QZEBffKernHeaderStruct::setIntern(void* record)
{
    kern_ = static_cast<SfntKern*>(record);
    invalidateChildren();
}

void QZEBffKernHeaderStruct::load()
{
    prepareUpdate();
    // With no record, or with a version other than 0 and 1, no value is updated, yet prepareUpdate
    // and finishUpdate still run as a pair.
    if (kern_) {
        if (kern_->version == 0) {
            updateIntValue("version", QZEBffValidator::UShort, 0, true, AccessRead);
            updateIntValue("nTables", QZEBffValidator::UShort, int(kern_->nTables), false, AccessRead);
        } else if (kern_->version == 1) {
            // The 32-bit version of the Apple layout, 0x00010000 and its
            // low word.
            updateIntValue("version", QZEBffValidator::Fixed, int(0x00010000u + kern_->versionLow), true, AccessRead);
            updateIntValue("nTables", QZEBffValidator::ULong, int(kern_->nTables), false, AccessRead);
        } else {
            postMessage(tr("[NOTE] 'kern' table version %1 not supported.").arg(kern_->version), true);
        }
    }
    finishUpdate();
}
