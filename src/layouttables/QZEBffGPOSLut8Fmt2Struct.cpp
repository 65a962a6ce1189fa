#include "layouttables/QZEBffGPOSLut8Fmt2Struct.h"

QZEBffGPOSLut8Fmt2Struct::QZEBffGPOSLut8Fmt2Struct(void* subtable, QZEBffNode* parent, int access)
    : QZEBffLayoutClassContextStruct(parent, "Positioning", true, access)
{
    QZEBffGPOSLut8Fmt2Struct::setIntern(subtable);
}

void QZEBffGPOSLut8Fmt2Struct::setIntern(void* subtable)
{
    auto* s = static_cast<const ChainContextPosFormat2Subtable*>(subtable);
    if (!s) {
        rebuild(nullptr, nullptr, {});
    } else {
        rebuild(subtable, s->Coverage,
                {{s->BacktrackClassDef, s->BacktrackClassDefFormat},
                 {s->InputClassDef, s->InputClassDefFormat},
                 {s->LookaheadClassDef, s->LookaheadClassDefFormat}});
        ruleBuilt(GPOSLut8Fmt2ChainContextRuleListAlloc(s, &chainRules_),
                  QT_TRANSLATE_NOOP("QZEBffLayoutClassContextStruct", "[ERROR] GPOSLut8Fmt2ChainContextRuleListAlloc() "
                                                                      "failed with error code %1 %2."));
    }
    invalidateChildren();
}
