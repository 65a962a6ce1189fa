#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "app/postMessage.h"

QZEBffOTF::QZEBffOTF(const QString& path, int access)
    : QZEBffFile(path, access)
{
    const int fileKind = QZEBff::fileKind(filePath);
    if (fileKind == 9 || fileKind == 10)
        kind = fileKind;
    postMessage(tr("[ERROR] Fonts cannot be opened yet: \"%1\".").arg(filePath), true);
    clearChanged();
}

QZEBffOTF::~QZEBffOTF() = default;

void QZEBffOTF::load()
{
    // No font record: an empty update leaves the node loaded and childless.
    QZEBffFile::load();
}

QZEBffOTF* QZEBffOTF::fontFileOf(QZEBffNode* node)
{
    if (!node)
        return nullptr;
    auto* file = qobject_cast<QZEBffOTF*>(node->fileNode());
    if (!file || (file->kind != 9 && file->kind != 10))
        return nullptr;
    return file;
}

QZEBffOTFMainNode* QZEBffOTF::mainNodeOf(QZEBffNode* node, int fontIndex)
{
    QZEBffOTF* file = fontFileOf(node);
    if (!file)
        return nullptr;
    for (QZEBffNode* walk = node; walk; walk = walk->parentNode())
        if (auto* main = qobject_cast<QZEBffOTFMainNode*>(walk))
            return main;
    const QByteArray path = file->kind == 10
        ? QByteArray("/TTC/OTF") + QByteArray::number(fontIndex + 1)
        : QByteArray("/OTF");
    return qobject_cast<QZEBffOTFMainNode*>(file->findNode(path.constData()));
}

int QZEBffOTF::fontIndexOf(QZEBffNode* node)
{
    QZEBffOTFMainNode* main = mainNodeOf(node, 0);
    return main ? main->fontIndex() : 0;
}

QByteArray QZEBffOTF::mainNodePathOf(QZEBffNode* node, int fontIndex)
{
    QZEBffOTFMainNode* main = mainNodeOf(node, fontIndex);
    return main ? main->nodePath() : QByteArray();
}
