/*
 * Shows the pairs of a pair adjustment list as rows whose columns depend on the list's two value
 * formats. Binding rebuilds the column names, sets the row count and brings the columns into line
 * with the formats. The column nodes are then cached, and loading and storing a row go through
 * these cached pointers. Unloading drops them, and the next row loaded makes the columns again.
 */
#include "layouttables/QZEBffGPOSPairList.h"

#include "datatree/QZEBffValue.h"
#include "layouttables/gposValueColumns.h"
#include "sfnt/sfnt_layoutlists.h"

#include <algorithm>
#include <iterator>

// Binds nothing itself, so columns and rows appear only once setIntern() is called. The key names
// are kept as pointers and must outlive the node.
QZEBffGPOSPairList::QZEBffGPOSPairList(QZEBffNode* parent, const char* name, const char* firstKey,
                                       const char* secondKey, int access)
    : QZEBffOTFTabList(parent, name, access), firstKey_(firstKey), secondKey_(secondKey)
{
}

void QZEBffGPOSPairList::setIntern(void* list)
{
    list_ = static_cast<GPOSLut2PairList*>(list);
    // Built anew because another list may have other value formats. Names and columns must keep
    // one order: first key, values \"1\", second key, values \"2\". Without a list both formats
    // count as 0.
    elementNameList.clear();
    elementNameList.append(firstKey_);
    gposvalues::appendNames(elementNameList, list_ ? list_->ValueFormat1 : 0, "1");
    elementNameList.append(secondKey_);
    gposvalues::appendNames(elementNameList, list_ ? list_->ValueFormat2 : 0, "2");
    setCount(list_ && list_->Rows ? list_->Count : 0);
    createFixedChildren();
}

void QZEBffGPOSPairList::createFixedChildren()
{
    gposvalues::keyColumn(this, firstKey_);
    gposvalues::syncColumns(this, list_ ? list_->ValueFormat1 : 0, "1");
    gposvalues::keyColumn(this, secondKey_);
    gposvalues::syncColumns(this, list_ ? list_->ValueFormat2 : 0, "2");
    // The lookups come after the columns have been brought into line, so the cache matches the
    // current formats.
    first_ = valueChild(firstKey_);
    second_ = valueChild(secondKey_);
    gposvalues::findColumns(this, "1", values1_);
    gposvalues::findColumns(this, "2", values2_);
}

bool QZEBffGPOSPairList::loadElement(unsigned index)
{
    if (!list_ || !list_->Rows || index >= list_->Count)
        return false;
    // After unload() this pointer is null, which is the sign that the columns must be made again
    // before they can be filled.
    if (!first_)
        createFixedChildren();
    const GPOSLut2Pair& row = list_->Rows[index];
    if (first_)
        first_->setInteger(row.First);
    gposvalues::load(values1_, row.Value1);
    if (second_)
        second_->setInteger(row.Second);
    gposvalues::load(values2_, row.Value2);
    return true;
}

void QZEBffGPOSPairList::storeElement()
{
    if (!list_ || !list_->Rows || current() < 0 || uint32_t(current()) >= list_->Count)
        return;
    // Only the two value records are written back; the keys in the row are left alone.
    GPOSLut2Pair& row = list_->Rows[current()];
    gposvalues::store(values1_, row.Value1);
    gposvalues::store(values2_, row.Value2);
}

void QZEBffGPOSPairList::unload()
{
    // The columns are gone with the children; the next row makes them anew.
    QZEBffOTFTabList::unload();
    // Left as they were, these would point to deleted nodes. A null first_ also makes
    // loadElement() create the columns again.
    first_ = second_ = nullptr;
    std::fill(std::begin(values1_), std::end(values1_), nullptr);
    std::fill(std::begin(values2_), std::end(values2_), nullptr);
}
