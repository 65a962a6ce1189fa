// Node of one opened font file (.otf, .ttf) or collection (.ttc). Reading
// fonts is not available yet: the node exists, reports that the font cannot
// be opened and builds no font child, so the application discards it.
#pragma once

#include "datatree/QZEBffFile.h"

#include <QByteArray>

class QZEBffOTFMainNode;

class QZEBffOTF : public QZEBffFile
{
    Q_OBJECT

public:
    QZEBffOTF(const QString& path, int access);
    ~QZEBffOTF() override;

    void load() override;

    // The font file node of the tree the node belongs to; null for a null
    // node or a tree that is not a font file (kind 9 or 10).
    static QZEBffOTF* fontFileOf(QZEBffNode* node);
    // The nearest font node among the node and its ancestors, else the
    // file's font `fontIndex`.
    static QZEBffOTFMainNode* mainNodeOf(QZEBffNode* node, int fontIndex);
    static int fontIndexOf(QZEBffNode* node);
    static QByteArray mainNodePathOf(QZEBffNode* node, int fontIndex);
};
