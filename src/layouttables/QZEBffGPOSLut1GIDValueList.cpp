/*
 * Edits the rows of a single adjustment subtable, with columns that depend on the list's
 * ValueFormat. setIntern() sets the column names and count, createFixedChildren() matches the
 * child values to them and caches pointers, and loadElement() and storeElement() move one row
 * between the children and the list. The rows belong to the caller; packing them into the subtable
 * is left to QZEBffGPOSLut1Struct.
 */
#include "layouttables/QZEBffGPOSLut1GIDValueList.h"

#include "datatree/QZEBffValue.h"
#include "layouttables/gposValueColumns.h"
#include "sfnt/sfnt_layoutlists.h"

#include <algorithm>
#include <iterator>

QZEBffGPOSLut1GIDValueList::QZEBffGPOSLut1GIDValueList(GPOSLut1GIDValueList* list, QZEBffNode* parent,
                                                       int access)
    : QZEBffOTFTabList(parent, "GIDValues", access)
{
    setIntern(list);
}

void QZEBffGPOSLut1GIDValueList::setIntern(void* list)
{
    list_ = static_cast<GPOSLut1GIDValueList*>(list);
    // The names are rebuilt from scratch because another list may have another ValueFormat;
    // appending alone would repeat the old columns.
    elementNameList.clear();
    elementNameList.append("GID");
    gposvalues::appendNames(elementNameList, list_ ? list_->ValueFormat : 0, "");
    setCount(list_ && list_->Rows ? list_->Count : 0);
    createFixedChildren();
}

void QZEBffGPOSLut1GIDValueList::createFixedChildren()
{
    gposvalues::keyColumn(this, "GID");
    gposvalues::syncColumns(this, list_ ? list_->ValueFormat : 0, "");
    // The pointers are looked up only after syncColumns(), so that they match the columns of the
    // current format.
    glyph_ = valueChild("GID");
    gposvalues::findColumns(this, "", values_);
}

bool QZEBffGPOSLut1GIDValueList::loadElement(unsigned index)
{
    if (!list_ || !list_->Rows || index >= list_->Count)
        return false;
    // glyph_ is null after unload(), so the columns are made again before a row is shown.
    if (!glyph_)
        createFixedChildren();
    // A format-1 subtable has one value record for every glyph: the first
    // row edits it, the others show it.
    gposvalues::setEditable(values_, list_->PosFormat == 2 || index == 0);
    const GPOSLut1GIDValue& row = list_->Rows[index];
    if (glyph_)
        glyph_->setInteger(row.Glyph);
    gposvalues::load(values_, row.Value);
    return true;
}

void QZEBffGPOSLut1GIDValueList::storeElement()
{
    // current() is negative when no row is loaded; that test comes first because the cast would
    // turn -1 into a huge index.
    if (!list_ || !list_->Rows || current() < 0 || uint32_t(current()) >= list_->Count)
        return;
    gposvalues::store(values_, list_->Rows[current()].Value);
}

void QZEBffGPOSLut1GIDValueList::unload()
{
    // The columns are gone with the children; the next row makes them anew.
    QZEBffOTFTabList::unload();
    // These cached pointers would otherwise dangle, and the null glyph_ is what makes
    // loadElement() recreate the columns.
    glyph_ = nullptr;
    std::fill(std::begin(values_), std::end(values_), nullptr);
}
