/*
 * Ties a format 2 context substitution subtable to the shared class-context node, supplying the
 * rule list allocator and the message for a failed allocation.
 */
#include "layouttables/QZEBffGSUBLut5Fmt2Struct.h"

QZEBffGSUBLut5Fmt2Struct::QZEBffGSUBLut5Fmt2Struct(void* subtable, QZEBffNode* parent, int access)
    : QZEBffLayoutClassContextStruct(parent, "Substitution", false, access)
{
    QZEBffGSUBLut5Fmt2Struct::setIntern(subtable);
}

void QZEBffGSUBLut5Fmt2Struct::setIntern(void* subtable)
{
    // The plain context binder matches the false given to the base constructor.
    bindContext(
        subtable, GSUBLut5Fmt2ContextRuleListAlloc,
        QT_TRANSLATE_NOOP("QZEBffLayoutClassContextStruct",
                          "[ERROR] GSUBLut5Fmt2ContextRuleListAlloc() failed with error code %1 %2."));
}
