#include "layouttables/QZEBffGPOSPairList.h"

#include "datatree/QZEBffValue.h"
#include "layouttables/gposValueColumns.h"
#include "sfnt/sfnt_layoutlists.h"

QZEBffGPOSPairList::QZEBffGPOSPairList(QZEBffNode* parent, const char* name, const char* firstKey,
                                       const char* secondKey, int access)
    : QZEBffOTFTabList(parent, name, access), firstKey_(firstKey), secondKey_(secondKey)
{
}

void QZEBffGPOSPairList::setIntern(void* list)
{
    list_ = static_cast<GPOSLut2PairList*>(list);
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
}

bool QZEBffGPOSPairList::loadElement(unsigned index)
{
    if (!list_ || !list_->Rows || index >= list_->Count)
        return false;
    const GPOSLut2Pair& row = list_->Rows[index];
    if (QZEBffValue* first = valueChild(firstKey_))
        first->setInteger(row.First);
    gposvalues::load(this, row.Value1, "1");
    if (QZEBffValue* second = valueChild(secondKey_))
        second->setInteger(row.Second);
    gposvalues::load(this, row.Value2, "2");
    return true;
}

void QZEBffGPOSPairList::storeElement()
{
    if (!list_ || !list_->Rows || current() < 0 || uint32_t(current()) >= list_->Count)
        return;
    GPOSLut2Pair& row = list_->Rows[current()];
    gposvalues::store(this, row.Value1, "1");
    gposvalues::store(this, row.Value2, "2");
}
