#include "layouttables/QZEBffGSUBLut5Fmt2Struct.h"

QZEBffGSUBLut5Fmt2Struct::QZEBffGSUBLut5Fmt2Struct(void* subtable, QZEBffNode* parent, int access)
    : QZEBffLayoutClassContextStruct(parent, "Substitution", false, access)
{
    QZEBffGSUBLut5Fmt2Struct::setIntern(subtable);
}

void QZEBffGSUBLut5Fmt2Struct::setIntern(void* subtable)
{
    auto* s = static_cast<const ContextSubstFormat2Subtable*>(subtable);
    if (!s) {
        rebuild(nullptr, nullptr, {});
    } else {
        rebuild(subtable, s->Coverage, {{s->ClassDef, s->ClassDefFormat}});
        ruleBuilt(GSUBLut5Fmt2ContextRuleListAlloc(s, &rules_),
                  QT_TRANSLATE_NOOP("QZEBffLayoutClassContextStruct", "[ERROR] GSUBLut5Fmt2ContextRuleListAlloc() "
                                                                      "failed with error code %1 %2."));
    }
    invalidateChildren();
}
