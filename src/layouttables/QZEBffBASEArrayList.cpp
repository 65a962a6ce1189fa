/*
 * Shows a dynamic array as a list whose row count follows the array's length. The editing methods
 * pass intern() and accessor_ to shared array helpers and then call arrayChanged, so that the
 * count matches the array again; copying leaves the array alone and skips that step. Without
 * intern() they do nothing, and arrayChanged sets the count to 0.
 */
#include "layouttables/QZEBffBASEArrayList.h"

QZEBffBASEArrayList::QZEBffBASEArrayList(QZEBffNode* parent, const char* name, const QZEBffRowArray* rows,
                                         void* holder, DynArrayChildAccessor accessor, int access)
    : QZEBffOTFFieldList(parent, name, rows, holder, access), accessor_(accessor)
{
}

void QZEBffBASEArrayList::arrayChanged()
{
    setCount(intern() ? DynArrayChildCount(intern(), 0, accessor_) : 0);
}

void QZEBffBASEArrayList::removeRange(int first, int last)
{
    if (!intern())
        return;
    removeArrayRange(this, unsigned(first), unsigned(last), intern(), 0, accessor_);
    arrayChanged();
}

void QZEBffBASEArrayList::copyRange(QZEBClipboard* clipboard, int first, int last)
{
    if (intern())
        copyArrayRange(this, clipboard, unsigned(first), unsigned(last), intern(), 0, accessor_);
}

void QZEBffBASEArrayList::doPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection)
{
    if (!intern())
        return;
    pasteArrayItems(this, clipboard, selection, intern(), 0, accessor_);
    arrayChanged();
}

void QZEBffBASEArrayList::createFirstItem()
{
    if (!intern())
        return;
    createArrayItem(this, intern(), 0, accessor_);
    arrayChanged();
}

void QZEBffBASEArrayList::doFixup(int fixupLevel)
{
    if (!intern())
        return;
    // Level 0 or below leaves both the array and the count untouched.
    if (fixupLevel > 0) {
        fixupArray(this, fixupLevel, intern(), 0, accessor_);
        arrayChanged();
    }
}
