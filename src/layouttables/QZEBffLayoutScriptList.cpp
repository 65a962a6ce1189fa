/*
 * Shows the scripts of a layout table, one row each, with two children for the language systems of
 * the loaded row. Both children are created without a record and bound in loadElement, the default
 * one only if the script has a default. storeElement first stores the row's own columns through
 * the base class and then passes the store on to both children.
 */
#include "layouttables/QZEBffLayoutScriptList.h"

#include "layouttables/QZEBffLayoutDefLangSysList.h"
#include "layouttables/QZEBffLayoutLangSysList.h"
#include "fontfile/namedChild.h"
#include "sfnt/sfnt_layout.h"

namespace {
const QZEBffField kScriptRow[] = {
    QZEBFF_FIELD(ScriptRecord, ScriptTag, "ScriptTag", Char4, QZEBffField::ReadOnly | QZEBffField::Keep),
    QZEBFF_FIELD(ScriptRecord, Script.LangSysCount, "LangSysCount", UShort, QZEBffField::ReadOnly),
};
const QZEBffRowArray kScriptRows = QZEBFF_ROWS(ScriptListTable, ScriptCount, ScriptRecords, ScriptRecord, kScriptRow,
                                               nullptr, nullptr, nullptr, false);
} // namespace

QZEBffLayoutScriptList::QZEBffLayoutScriptList(ScriptListTable* scripts, QZEBffNode* parent, int access)
    : QZEBffOTFFieldList(parent, "ScriptList", &kScriptRows, scripts, access)
{
    // Rebuilt from empty because "DefaultLangSys" has to stand between the two value columns,
    // where appending could not put it.
    elementNameList.clear();
    for (const char* n : {"ScriptTag", "DefaultLangSys", "LangSysCount", "LangSysList"})
        elementNameList.append(n);
    createFixedChildren();
}

void QZEBffLayoutScriptList::createFixedChildren()
{
    QZEBffOTFFieldList::createFixedChildren();
    namedchild::ensure<QZEBffLayoutDefLangSysList>(
        this, "DefaultLangSys", [&] { return new QZEBffLayoutDefLangSysList(nullptr, this, 0); });
    namedchild::ensure<QZEBffLayoutLangSysList>(this, "LangSysList",
                                                 [&] { return new QZEBffLayoutLangSysList(nullptr, this, 0); });
}

bool QZEBffLayoutScriptList::loadElement(unsigned index)
{
    auto* r = static_cast<ScriptRecord*>(row(index));
    if (!r || !QZEBffOTFFieldList::loadElement(index))
        return false;
    // DefaultLangSys is embedded in the script record, so its address is never null and cannot
    // tell whether the script has one. The offset does: 0 binds the child to null, any other value
    // binds it to the embedded record. Binding null also clears what the previous script left
    // there.
    if (auto* def = namedchild::as<QZEBffLayoutDefLangSysList>(this, "DefaultLangSys"))
        def->setIntern(r->Script.DefaultLangSysOffset ? &r->Script.DefaultLangSys : nullptr);
    // The list takes the Script itself, which holds both the record count and the records.
    if (auto* others = namedchild::as<QZEBffLayoutLangSysList>(this, "LangSysList"))
        others->setIntern(&r->Script);
    return true;
}

void QZEBffLayoutScriptList::storeElement()
{
    QZEBffOTFFieldList::storeElement();
    namedchild::storeIfLoaded(namedchild::as<QZEBffLayoutDefLangSysList>(this, "DefaultLangSys"));
    namedchild::storeIfLoaded(namedchild::as<QZEBffLayoutLangSysList>(this, "LangSysList"));
}
