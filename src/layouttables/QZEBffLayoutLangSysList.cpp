/*
 * Lists the language system records of a script. The tag is a column of the row description and
 * goes through the base class; the other values of a record go through the layoutlangsys helpers,
 * which also create their child nodes. Loading and storing therefore each take two steps that must
 * address the same LangSysRecord.
 */
#include "layouttables/QZEBffLayoutLangSysList.h"

#include "layouttables/layoutLangSys.h"

namespace {
const QZEBffField kTag[] = {
    QZEBFF_FIELD(LangSysRecord, LangSysTag, "LangSysTag", Char4, QZEBffField::ReadOnly | QZEBffField::Keep),
};
const QZEBffRowArray kLangSysRows =
    QZEBFF_ROWS(ScriptTable, LangSysCount, LangSysRecords, LangSysRecord, kTag, nullptr, nullptr, nullptr, false);
} // namespace

QZEBffLayoutLangSysList::QZEBffLayoutLangSysList(ScriptTable* script, QZEBffNode* parent, int access)
    : QZEBffOTFFieldList(parent, "LangSysList", &kLangSysRows, script, access)
{
    // Starts from an empty list so that the tag comes first and the five names stand in exactly
    // this order.
    elementNameList.clear();
    for (const char* n : {"LangSysTag", "LookupOrder", "ReqFeatureIndex", "FeatureCount", "FeatureIndex"})
        elementNameList.append(n);
    createFixedChildren();
}

void QZEBffLayoutLangSysList::createFixedChildren()
{
    QZEBffOTFFieldList::createFixedChildren();
    layoutlangsys::createChildren(this);
}

bool QZEBffLayoutLangSysList::loadElement(unsigned index)
{
    auto* r = static_cast<LangSysRecord*>(row(index));
    if (!r || !QZEBffOTFFieldList::loadElement(index))
        return false;
    // featureIndex_ is a member so that it outlives this call.
    layoutlangsys::load(this, &r->LangSys, &featureIndex_);
    return true;
}

void QZEBffLayoutLangSysList::storeElement()
{
    auto* r = static_cast<LangSysRecord*>(row(uint32_t(current())));
    if (!r)
        return;
    QZEBffOTFFieldList::storeElement();
    layoutlangsys::store(this, &r->LangSys);
}
