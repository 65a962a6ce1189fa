/*
 * Ties a format 2 chaining context positioning subtable to the shared class-context node,
 * supplying the rule list allocator and its failure message.
 */
#include "layouttables/QZEBffGPOSLut8Fmt2Struct.h"

QZEBffGPOSLut8Fmt2Struct::QZEBffGPOSLut8Fmt2Struct(void* subtable, QZEBffNode* parent, int access)
    : QZEBffLayoutClassContextStruct(parent, "Positioning", true, access)
{
    QZEBffGPOSLut8Fmt2Struct::setIntern(subtable);
}

void QZEBffGPOSLut8Fmt2Struct::setIntern(void* subtable)
{
    // The chaining binder goes with the true given to the base constructor; the plain context
    // nodes pass false and call bindContext().
    bindChainContext(
        subtable, GPOSLut8Fmt2ChainContextRuleListAlloc,
        QT_TRANSLATE_NOOP("QZEBffLayoutClassContextStruct",
                          "[ERROR] GPOSLut8Fmt2ChainContextRuleListAlloc() failed with error code %1 %2."));
}
