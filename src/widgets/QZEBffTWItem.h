// Item of the browser's node tree: one node, its caption in column 0 and its
// path. A refresh keeps the items of nodes that still exist, with their
// expanded state and the selection, and only creates or deletes what changed.
//
// An item made on demand (LoadOnDemand, handed down to its child items)
// does not load a node whose children are not loaded yet: it shows a child
// indicator and builds its child items only when fillChildren asks, so that
// a large file shows its tree without decoding every table first.
#pragma once

#include "datatree/QZEBff.h"

#include <QByteArray>
#include <QPointer>
#include <QTreeWidgetItem>

class QTreeWidget;
class QZEBffNode;

class QZEBffTWItem : public QTreeWidgetItem, public QZEBff
{
public:
    enum Loading { LoadEager, LoadOnDemand };

    QZEBffTWItem(QTreeWidget* view, QZEBffNode* node, Loading loading = LoadEager);
    // Takes over the parent's way of loading when the parent is one of ours.
    QZEBffTWItem(QTreeWidgetItem* parent, QZEBffNode* node);
    ~QZEBffTWItem() override;

    void setNode(QZEBffNode* node);

    // The child items are not built yet (only ever so with LoadOnDemand).
    bool isPending() const { return pending; }
    // Builds the child items that were put off, loading the node; a refresh
    // of a pending item renews its caption and path only.
    void fillChildren();

    QByteArray itemPath;

private:
    QZEBffTWItem* childByPath(const char* path) const;
    // Deletes the child items from index first on; a selection inside one
    // of them moves up to this item.
    void deleteChildrenFrom(int first, QTreeWidgetItem*& selected);
    QTreeWidgetItem* selectedItem() const;
    void selectOnly(QTreeWidgetItem* item) const;
    // Moves a child item to the position, keeping the expanded states of
    // its subtree.
    void moveChild(QTreeWidgetItem* item, int to);
    // mayWait: a node not loaded yet may leave its items for later.
    void refresh(QZEBffNode* node, QTreeWidgetItem*& remembered, bool mayWait = true);
    void setPending(bool wait);

    Loading loading = LoadEager;
    bool pending = false;
    // The node of a pending item, to load when it is filled; the item holds
    // no other link to its node.
    QPointer<QZEBffNode> pendingNode;
};
