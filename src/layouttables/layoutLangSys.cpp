/*
 * Ties one LangSysTable to the children of a list: createChildren makes the two value columns and
 * the index list, load points them at a table, and store moves their contents back. createChildren
 * has to run first, as load and store look the index list up by name.
 */
#include "layouttables/layoutLangSys.h"

#include "layouttables/QZEBffLayoutIndexList.h"
#include "fontfile/namedChild.h"

#include <iterator>

namespace layoutlangsys {

const QZEBffField kFields[2] = {
    QZEBFF_FIELD(LangSysTable, ReqFeatureIndex, "ReqFeatureIndex", UShort, QZEBffField::ReadOnly | QZEBffField::Keep),
    QZEBFF_FIELD(LangSysTable, FeatureCount, "FeatureCount", UShort, QZEBffField::ReadOnly),
};

void createChildren(QZEBffNode* list)
{
    QZEBffFields::createValues(list, kFields, std::size(kFields));
    namedchild::ensure<QZEBffLayoutIndexList>(
        list, "FeatureIndex", [&] { return new QZEBffLayoutIndexList(nullptr, list, "FeatureIndex", 0); });
}

void load(QZEBffNode* list, LangSysTable* langSys, CoverageIndexList* featureIndex)
{
    // Only the pointer is taken, so featureIndex shares the array of langSys and needs another
    // load if that array is replaced.
    featureIndex->Count = langSys->FeatureCount;
    featureIndex->Glyphs = langSys->FeatureIndex;
    QZEBffFields::setValues(list, kFields, std::size(kFields), langSys);
    if (auto* child = namedchild::as<QZEBffLayoutIndexList>(list, "FeatureIndex"))
        child->setIntern(featureIndex);
}

void store(QZEBffNode* list, LangSysTable* langSys)
{
    QZEBffFields::store(list, kFields, std::size(kFields), langSys);
    namedchild::storeIfLoaded(namedchild::as<QZEBffLayoutIndexList>(list, "FeatureIndex"));
}

} // namespace layoutlangsys
