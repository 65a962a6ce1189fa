#include "fontfile/QZEBffOTFFactory.h"

#include "datatree/QZEBff.h"
#include "fontfile/QZEBffOTF.h"

QZEBffFile* createFontFileNode(const QString& path)
{
    const int kind = QZEBff::fileKind(path);
    if (kind != 9 && kind != 10) {
        QZEBff::reportFileKind(path, kind);
        return nullptr;
    }
    auto* node = new QZEBffOTF(path, 0);
    if (!node->loaded)
        node->load();
    // A file the codec refused has no font child: its read messages are the
    // report, and no node is handed out.
    if (node->childCount() == 0) {
        delete node;
        return nullptr;
    }
    return node;
}
