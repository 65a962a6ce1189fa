// Item of the browser's node tree: one node, its caption in column 0 and its
// path. A refresh keeps the items of nodes that still exist, with their
// expanded state and the selection, and only creates or deletes what changed.
#pragma once

#include "datatree/QZEBff.h"

#include <QByteArray>
#include <QList>
#include <QTreeWidgetItem>

class QTreeWidget;
class QZEBffNode;

class QZEBffTWItem : public QTreeWidgetItem, public QZEBff
{
public:
    QZEBffTWItem(QTreeWidget* view, QZEBffNode* node);
    QZEBffTWItem(QTreeWidgetItem* parent, QZEBffNode* node);
    ~QZEBffTWItem() override;

    void setNode(QZEBffNode* node);

    QByteArray itemPath;

private:
    QZEBffTWItem* childByPath(const char* path) const;
    QList<QTreeWidgetItem*> childList() const;
    void deleteItems(QList<QTreeWidgetItem*>& items, QTreeWidgetItem*& selected);
    QTreeWidgetItem* selectedItem() const;
    void selectOnly(QTreeWidgetItem* item) const;
    void refresh(QZEBffNode* node, QTreeWidgetItem*& remembered);
};
