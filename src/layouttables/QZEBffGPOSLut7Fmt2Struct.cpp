/*
 * Ties a format 2 context positioning subtable to the shared class-context node by supplying the
 * function that allocates its rule list and the message for a failed allocation.
 */
#include "layouttables/QZEBffGPOSLut7Fmt2Struct.h"

QZEBffGPOSLut7Fmt2Struct::QZEBffGPOSLut7Fmt2Struct(void* subtable, QZEBffNode* parent, int access)
    : QZEBffLayoutClassContextStruct(parent, "Positioning", false, access)
{
    QZEBffGPOSLut7Fmt2Struct::setIntern(subtable);
}

void QZEBffGPOSLut7Fmt2Struct::setIntern(void* subtable)
{
    // The message is marked for translation under the base class's name, so its translations
    // belong to that context.
    bindContext(
        subtable, GPOSLut7Fmt2ContextRuleListAlloc,
        QT_TRANSLATE_NOOP("QZEBffLayoutClassContextStruct",
                          "[ERROR] GPOSLut7Fmt2ContextRuleListAlloc() failed with error code %1 %2."));
}
