#include "fontfile/QZEBffOTFCharLayout.h"

#include "app/postMessage.h"

#include <QCoreApplication>

// The character layout writers come with the font tools; until then an
// export says so instead of writing a file of the wrong form.
bool QZEBffOTFCharLayout::write(QZEBffOTFMainNode*, const QString& path)
{
    postMessage(QCoreApplication::translate("QZEBffOTFMainNode",
                                            "[ERROR] Writing character layout file \"%1\" is not available yet.")
                    .arg(path),
                true);
    return false;
}

bool QZEBffOTFCharLayout::writeNameToGid(QZEBffOTFMainNode*, const QString& path)
{
    postMessage(QCoreApplication::translate("QZEBffOTFMainNode",
                                            "[ERROR] Writing glyph name file \"%1\" is not available yet.")
                    .arg(path),
                true);
    return false;
}
