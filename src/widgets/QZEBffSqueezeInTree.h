// Which sub-nodes a grid shows folded in. One entry per folded sub-node, keyed
// by its name below the parent entry's node ("#i/name" below element i of a
// list); sub-entries are the entry's Qt children, so deleting an entry forgets
// every fold below it.
#pragma once

#include "datatree/QZEBff.h"

#include <QByteArray>
#include <QList>
#include <QObject>

class QZEBffNode;

class QZEBffSqueezeInTree : public QObject, public QZEBff
{
    Q_OBJECT

public:
    QZEBffSqueezeInTree(QObject* parent, const char* name, const QZEBffSqueezeInTree* source = nullptr);
    ~QZEBffSqueezeInTree() override;

    void expand(QZEBffNode* node, int depth, unsigned listCount, unsigned maxChildren);
    static QZEBffSqueezeInTree* subEntry(QObject* parentEntry, const char* childName, int index, bool create);
    static const char* entryKey(const char* path);
    bool hasEntry(const char* path) const;
    // Folds the sub-node of path in (true) or out (false).
    bool toggleEntry(const char* path);
    void clearEntries();
    static QZEBffNode* entryNode(QZEBffNode* node, const char* key);
    void updateFoldedIndices();
    unsigned nextFoldedIndex(unsigned from);
    void dump(const char* prefix) const;

    const QByteArray& key() const { return name; }
    QList<QZEBffSqueezeInTree*> entries() const;
    // Splits "#i/name": the index and the name; false for any other key.
    static bool splitElementKey(const QByteArray& key, unsigned* index, QByteArray* childName);

private:
    void invalidateIndices() { indexListValid = false; }
    void expandInto(QZEBffNode* node, int depth, unsigned listCount, unsigned maxChildren);

    bool indexListValid = false;
    QList<unsigned> foldedIndices;
    QByteArray name;
};
