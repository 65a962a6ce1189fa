#include "layouttables/QZEBffGSUBLut6Fmt2Struct.h"

QZEBffGSUBLut6Fmt2Struct::QZEBffGSUBLut6Fmt2Struct(void* subtable, QZEBffNode* parent, int access)
    : QZEBffLayoutClassContextStruct(parent, "Substitution", true, access)
{
    QZEBffGSUBLut6Fmt2Struct::setIntern(subtable);
}

void QZEBffGSUBLut6Fmt2Struct::setIntern(void* subtable)
{
    auto* s = static_cast<const ChainContextSubstFormat2Subtable*>(subtable);
    if (!s) {
        rebuild(nullptr, nullptr, {});
    } else {
        rebuild(subtable, s->Coverage,
                {{s->BacktrackClassDef, s->BacktrackClassDefFormat},
                 {s->InputClassDef, s->InputClassDefFormat},
                 {s->LookaheadClassDef, s->LookaheadClassDefFormat}});
        ruleBuilt(GSUBLut6Fmt2ChainContextRuleListAlloc(s, &chainRules_),
                  QT_TRANSLATE_NOOP("QZEBffLayoutClassContextStruct", "[ERROR] GSUBLut6Fmt2ChainContextRuleListAlloc() "
                                                                      "failed with error code %1 %2."));
    }
    invalidateChildren();
}
