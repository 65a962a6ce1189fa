/*
 * Binds a format 2 chaining 'GSUB' subtable by handing the chaining base the rule builder and
 * error text of this table; the base does the rest.
 */
#include "layouttables/QZEBffGSUBLut6Fmt2Struct.h"

QZEBffGSUBLut6Fmt2Struct::QZEBffGSUBLut6Fmt2Struct(void* subtable, QZEBffNode* parent, int access)
    : QZEBffLayoutClassContextStruct(parent, "Substitution", true, access)
{
    QZEBffGSUBLut6Fmt2Struct::setIntern(subtable);
}

void QZEBffGSUBLut6Fmt2Struct::setIntern(void* subtable)
{
    bindChainContext(
        subtable, GSUBLut6Fmt2ChainContextRuleListAlloc,
        QT_TRANSLATE_NOOP("QZEBffLayoutClassContextStruct",
                          "[ERROR] GSUBLut6Fmt2ChainContextRuleListAlloc() failed with error code %1 %2."));
}
