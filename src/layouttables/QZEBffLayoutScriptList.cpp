#include "layouttables/QZEBffLayoutScriptList.h"

#include "layouttables/QZEBffLayoutDefLangSysList.h"
#include "layouttables/QZEBffLayoutLangSysList.h"
#include "layouttables/layoutChild.h"
#include "sfnt/sfnt_layout.h"

namespace {
const QZEBffField kScriptRow[] = {
    QZEBFF_FIELD(ScriptRecord, ScriptTag, "ScriptTag", 14, QZEBffField::ReadOnly | QZEBffField::Keep),
    QZEBFF_FIELD(ScriptRecord, Script.LangSysCount, "LangSysCount", 10, QZEBffField::ReadOnly),
};
const QZEBffRowArray kScriptRows = QZEBFF_ROWS(ScriptListTable, ScriptCount, ScriptRecords, ScriptRecord, kScriptRow,
                                               nullptr, nullptr, nullptr, false);
} // namespace

QZEBffLayoutScriptList::QZEBffLayoutScriptList(ScriptListTable* scripts, QZEBffNode* parent, int access)
    : QZEBffOTFFieldList(parent, "ScriptList", &kScriptRows, scripts, access)
{
    elementNameList.clear();
    for (const char* n : {"ScriptTag", "DefaultLangSys", "LangSysCount", "LangSysList"})
        elementNameList.append(n);
    createFixedChildren();
}

void QZEBffLayoutScriptList::createFixedChildren()
{
    QZEBffOTFFieldList::createFixedChildren();
    layoutchild::ensure<QZEBffLayoutDefLangSysList>(
        this, "DefaultLangSys", [&] { return new QZEBffLayoutDefLangSysList(nullptr, this, 0); });
    layoutchild::ensure<QZEBffLayoutLangSysList>(this, "LangSysList",
                                                 [&] { return new QZEBffLayoutLangSysList(nullptr, this, 0); });
}

bool QZEBffLayoutScriptList::loadElement(unsigned index)
{
    auto* r = static_cast<ScriptRecord*>(row(index));
    if (!r || !QZEBffOTFFieldList::loadElement(index))
        return false;
    if (auto* def = layoutchild::as<QZEBffLayoutDefLangSysList>(this, "DefaultLangSys"))
        def->setIntern(r->Script.DefaultLangSysOffset ? &r->Script.DefaultLangSys : nullptr);
    if (auto* others = layoutchild::as<QZEBffLayoutLangSysList>(this, "LangSysList"))
        others->setIntern(&r->Script);
    return true;
}

void QZEBffLayoutScriptList::storeElement()
{
    QZEBffOTFFieldList::storeElement();
    layoutchild::storeIfLoaded(layoutchild::as<QZEBffLayoutDefLangSysList>(this, "DefaultLangSys"));
    layoutchild::storeIfLoaded(layoutchild::as<QZEBffLayoutLangSysList>(this, "LangSysList"));
}
