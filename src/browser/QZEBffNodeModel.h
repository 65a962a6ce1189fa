// A data-tree node as a flat table for Qt's item views: a list node as one
// row per element and one column per element field (between the element
// number and the list's information text), any other node as one row per
// child with type, name, value and description. The counts are taken once;
// every cell resolves the node anew, so cells show the tree's current values.
#pragma once

#include "datatree/QZEBff.h"
#include "datatree/QZEBffXNode.h"

#include <QAbstractItemModel>

class QZEBffNode;

class QZEBffNodeModel : public QAbstractItemModel, public QZEBff
{
    Q_OBJECT

public:
    QZEBffNodeModel(QZEBffNode* node, QObject* parent = nullptr);
    ~QZEBffNodeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Columns of a node that is no list.
    static constexpr int TypeColumn = 0;
    static constexpr int NameColumn = 1;
    static constexpr int ValueColumn = 2;
    static constexpr int DescriptionColumn = 3;

private:
    // A value's text, else the node's caption ("void" for none).
    static QString cellText(QZEBffNode* node);

    int m_columns = 0;
    int m_rows = 0;
    QZEBffXNode m_handle;
};
