/*
 * Presents a node to Qt's views as a table without nesting. The constructor fixes the row and
 * column counts, while data looks the node up through the handle for every cell and checks the
 * position against what the node holds at that moment. A list is read by selecting the wanted
 * element and then finding the field in it; another node is read through its children in order.
 */
#include "browser/QZEBffNodeModel.h"

#include "datatree/QZEBffList.h"
#include "datatree/QZEBffNode.h"
#include "datatree/QZEBffValue.h"

namespace {

// Shared by the constructor and data, so that counted rows and rows looked up later come from the
// same request.
constexpr int childFlags = QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenIfLoaded;

} // namespace

QZEBffNodeModel::QZEBffNodeModel(QZEBffNode* node, QObject* parent) : QAbstractItemModel(parent)
{
    if (node)
        m_handle.setNode(node);
    QZEBffNode* shown = m_handle.validate();
    if (auto* list = qobject_cast<QZEBffList*>(shown)) {
        m_rows = int(list->count());
        // Two columns go to the element number and the information text: three fields give five
        // columns, with the fields in 1 to 3. Without a node both counts stay 0.
        m_columns = int(list->elementNames().size()) + 2;
    } else if (shown) {
        m_rows = int(shown->childNames(childFlags).size());
        m_columns = m_rows > 0 ? 4 : 0;
    }
}

QZEBffNodeModel::~QZEBffNodeModel() = default;

// Positions are not checked against the counts here; data does that when a cell is read.
QModelIndex QZEBffNodeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex QZEBffNodeModel::parent(const QModelIndex&) const { return QModelIndex(); }

int QZEBffNodeModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int QZEBffNodeModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_columns; }

QString QZEBffNodeModel::cellText(QZEBffNode* node)
{
    if (auto* value = qobject_cast<QZEBffValue*>(node))
        return value->text();
    return nodeCaption(node);
}

QVariant QZEBffNodeModel::data(const QModelIndex& index, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !index.isValid() || index.model() != this)
        return QVariant();
    // validate runs on a copy because m_handle is const in this method.
    QZEBffXNode handle(m_handle);
    QZEBffNode* node = handle.validate();
    if (!node)
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    if (row < 0 || column < 0)
        return QVariant();
    if (auto* list = qobject_cast<QZEBffList*>(node)) {
        // The counts were taken at construction; the list may have shrunk
        // or changed its fields since.
        if (unsigned(row) >= list->count() || column >= m_columns)
            return QVariant();
        if (column == 0)
            return row;
        // Tested before the field names, so the last column keeps its meaning even when the list's
        // fields have changed in number.
        if (column == m_columns - 1)
            return nodeInformation(list->selectElement(unsigned(row)) ? list : nullptr);
        const QList<QByteArray> names = list->elementNames();
        if (column - 1 >= int(names.size()))
            return QVariant();
        // The element must be selected before findNode, which looks in the list's current element.
        // Reading a cell therefore also moves the list's selection.
        if (!list->selectElement(unsigned(row)))
            return cellText(nullptr);
        return cellText(list->findNode(names[column - 1].constData(), 3));
    }
    const QList<QZEBffNode*> children = node->childNames(childFlags);
    if (row >= int(children.size()))
        return QVariant();
    QZEBffNode* child = children[row];
    switch (column) {
    case TypeColumn:
        return nodeTypeName(child);
    case NameColumn:
        return QString::fromLocal8Bit(child->name());
    case ValueColumn:
        return cellText(child);
    case DescriptionColumn:
        return nodeDescription(child);
    default:
        return QVariant();
    }
}
