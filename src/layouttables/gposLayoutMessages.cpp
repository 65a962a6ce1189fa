/*
 * Builds one translated error line from a routine name and the low 16 bits of a result code, and
 * posts it.
 */
#include "layouttables/gposLayoutMessages.h"

#include "app/postMessage.h"

#include <QCoreApplication>

namespace gposmessages {

void allocFailed(const char* routine, SfntResult rc, bool parenthesised)
{
    const int code = int(rc & 0xFFFF);
    QString memory;
    // For any other code memory stays empty, and the line ends with the code, a space and the full
    // stop.
    if (code == SFNT_ERR_MEMORY)
        memory = parenthesised ? QCoreApplication::translate("QZEBffGPOS", "(out of memory)")
                               : QCoreApplication::translate("QZEBffGPOS", "out of memory");
    const QString text = QCoreApplication::translate("QZEBffGPOS", "[ERROR] %1() failed with error code %2 %3.")
                             .arg(QLatin1String(routine))
                             .arg(code)
                             .arg(memory);
    postMessage(text, true);
}

} // namespace gposmessages
