/*
 * Shows an optional record as a list of one row or none. setIntern derives the count from the
 * pointer, while the layoutlangsys helpers create, load and store the children of the row.
 */
#include "layouttables/QZEBffLayoutDefLangSysList.h"

#include "layouttables/layoutLangSys.h"

QZEBffLayoutDefLangSysList::QZEBffLayoutDefLangSysList(LangSysTable* langSys, QZEBffNode* parent, int access)
    : QZEBffOTFTabList(parent, "DefaultLangSys", access)
{
    for (const char* n : {"LookupOrder", "ReqFeatureIndex", "FeatureCount", "FeatureIndex"})
        elementNameList.append(n);
    // Comes before the binding, so the children exist when the count is set.
    createFixedChildren();
    setIntern(langSys);
}

void QZEBffLayoutDefLangSysList::setIntern(void* record)
{
    langSys_ = static_cast<LangSysTable*>(record);
    setCount(langSys_ ? 1 : 0);
}

void QZEBffLayoutDefLangSysList::createFixedChildren()
{
    layoutlangsys::createChildren(this);
}

bool QZEBffLayoutDefLangSysList::loadElement(unsigned index)
{
    // Row 0 is the only one, and it exists only while a record is bound.
    if (!langSys_ || index != 0)
        return false;
    layoutlangsys::load(this, langSys_, &featureIndex_);
    return true;
}

void QZEBffLayoutDefLangSysList::storeElement()
{
    if (langSys_)
        layoutlangsys::store(this, langSys_);
}
