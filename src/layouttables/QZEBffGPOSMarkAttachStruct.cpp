/*
 * Shows one attachment subtable as two child lists, the marks and the glyphs they attach to, under
 * names chosen by the subclass. Binding only records the subtable and invalidates the children.
 * The lists are tied to it in load(), and store() passes the save on to them.
 */
#include "layouttables/QZEBffGPOSMarkAttachStruct.h"

#include "layouttables/QZEBffGPOSBaseOrMark2Array.h"
#include "layouttables/QZEBffGPOSMarkArray.h"
#include "fontfile/namedChild.h"
#include "layouttables/layoutRebind.h"

// The names are kept as pointers and used again at each load and store, so they must outlive the
// node, as string literals do.
QZEBffGPOSMarkAttachStruct::QZEBffGPOSMarkAttachStruct(MarkBasePosFormat1Subtable* subtable, QZEBffNode* parent,
                                                       const char* marks, const char* bases, int access)
    : QZEBffOTFTabStruct(parent, "Positioning", access), marks_(marks), bases_(bases)
{
    setIntern(subtable);
}

void QZEBffGPOSMarkAttachStruct::setIntern(void* subtable)
{
    subtable_ = static_cast<MarkBasePosFormat1Subtable*>(subtable);
    invalidateChildren();
}

void QZEBffGPOSMarkAttachStruct::load()
{
    QZEBffNode* marks = namedchild::named(this, marks_);
    QZEBffNode* bases = namedchild::named(this, bases_);
    prepareUpdate();
    if (MarkBasePosFormat1Subtable* s = subtable_) {
        // Both lists are bound to the same subtable pointer. The lambda makes a new list under the
        // name that the lookup above uses.
        layoutrebind::rebind<QZEBffGPOSMarkArray>(this, marks, s,
                                                  [&] { return new QZEBffGPOSMarkArray(s, this, marks_, 0); });
        layoutrebind::rebind<QZEBffGPOSBaseOrMark2Array>(
            this, bases, s, [&] { return new QZEBffGPOSBaseOrMark2Array(s, this, bases_, 0); });
    }
    // Also reached without a subtable, so prepareUpdate() is matched on both paths.
    finishUpdate();
}

void QZEBffGPOSMarkAttachStruct::store()
{
    if (!subtable_)
        return;
    namedchild::storeIfLoaded(namedchild::as<QZEBffGPOSMarkArray>(this, marks_));
    namedchild::storeIfLoaded(namedchild::as<QZEBffGPOSBaseOrMark2Array>(this, bases_));
}
