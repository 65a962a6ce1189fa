/*
 * Turns a codec result into a yes-or-no answer and posts the failure itself, so that a caller only
 * has to test the return value.
 */
#include "layouttables/layoutBuild.h"

#include "app/postMessage.h"

#include <QCoreApplication>

namespace layoutbuild {

bool succeeded(SfntResult rc, const char* context, const char* message, MemoryNote note)
{
    // The high half is ignored: 0x00011B5A gives 7002, and 0x00010000 counts as success.
    const unsigned code = unsigned(uint16_t(rc));
    if (code == 0)
        return true;
    QString suffix;
    if (code == unsigned(SFNT_ERR_MEMORY))
        suffix = note == MemoryNote::Parenthesized ? QCoreApplication::translate(context, "(out of memory)")
                                                   : QCoreApplication::translate(context, "out of memory");
    postMessage(QCoreApplication::translate(context, message).arg(code).arg(suffix), true);
    return false;
}

} // namespace layoutbuild
