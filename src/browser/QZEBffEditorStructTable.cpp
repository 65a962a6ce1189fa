/*
 * Shows one node as a four-column table and keeps it in step with the data tree. fillTable builds
 * the rows from the node's children. An edit in the Value column goes through changeFormat to
 * writeCell, and a change reported by the file comes back through watchFormat, which refills the
 * table or refreshes one cell. Rows carry no node pointer: edits, refreshes and double clicks find
 * the child again by the text of its Name cell.
 */
#include "browser/QZEBffEditorStructTable.h"

#include "browser/QZEBffTableEditorItem.h"
#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffNode.h"

#include <QHeaderView>
#include <QSignalBlocker>

QZEBffEditorStructTable::QZEBffEditorStructTable(QZEBffTableEditor* editor) : QZEBffEditorTable(editor)
{
    fillTable();
}

void QZEBffEditorStructTable::fillTable()
{
    clear();
    QZEBffNode* node = editorNode();
    if (!node) {
        setColumnCount(0);
        setRowCount(0);
        setFocus(Qt::OtherFocusReason);
        return;
    }
    {
        // Each setItem makes the table emit cellChanged, which would send every Value cell just
        // filled through changeFormat and back into the tree. The blocker silences the table's own
        // signals only, so its model still informs the view.
        const QSignalBlocker blocker(this);
        setSelectionBehavior(QAbstractItemView::SelectItems);
        setSelectionMode(QAbstractItemView::NoSelection);
        const QList<QZEBffNode*> children =
            node->childNames(QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenIfLoaded);
        setColumnCount(4);
        setRowCount(int(children.size()));
        setHorizontalHeaderLabels({tr("Type"), tr("Name"), tr("Value"), tr("Comment")});
        verticalHeader()->hide();
        // finishFill, after the loop, turns updates on again; a way out of the loop that skips it
        // would leave the table unpainted.
        setUpdatesEnabled(false);
        for (int i = 0; i < int(children.size()); ++i) {
            QZEBffNode* child = children[i];
            setTextCell(i, TypeColumn, nodeTypeName(child), QZEBffTableEditorItem::KindTypeName);
            setTextCell(i, NameColumn, QString::fromLocal8Bit(child->name()), QZEBffTableEditorItem::KindName);
            if (isValueNode(child))
                setValueCell(i, ValueColumn, child);
            else
                setTextCell(i, ValueColumn, nodeCaption(child), QZEBffTableEditorItem::KindCaption);
            setTextCell(i, CommentColumn, nodeDescription(child), QZEBffTableEditorItem::KindDescription);
        }
        finishFill();
    }
    setFocus(Qt::OtherFocusReason);
}

int QZEBffEditorStructTable::rowOfName(const QString& name) const
{
    for (int row = 0; row < rowCount(); ++row)
        if (QTableWidgetItem* cell = item(row, NameColumn); cell && cell->text() == name)
            return row;
    return -1;
}

void QZEBffEditorStructTable::changeFormat(int row, int column)
{
    if (column != ValueColumn)
        return;
    QTableWidgetItem* name = item(row, NameColumn);
    if (!name)
        return;
    const QByteArray path = editorPath() + '/' + name->text().toLocal8Bit();
    writeCell(path, row, column);
}

void QZEBffEditorStructTable::watchFormat(const char* path)
{
    const QByteArray shown = editorPath();
    if (shown.isEmpty() || !path)
        return;
    if (pathStartsWith(path, shown.constData())) {
        fillTable();
        return;
    }
    if (!pathStartsWith(shown.constData(), path))
        return;
    // Only a direct child has a cell here. With "/f/t" shown, "/f/t/x" refreshes the row of x,
    // while "/f/t/x/y" is dropped because it differs from "/f/t/y".
    const QByteArray name(baseName(path));
    if (QByteArray(path) != shown + '/' + name)
        return;
    bool found = false;
    const QString text = textAt(editorFile(), path, &found);
    const int row = rowOfName(QString::fromLocal8Bit(name));
    if (found && row >= 0)
        refreshCellText(row, ValueColumn, text);
}

void QZEBffEditorStructTable::tellNode(int row, int column)
{
    QZEBffNode* node = editorNode();
    if (!node)
        return;
    // Outside the Value column the shown node itself is offered; a Value cell offers its child,
    // unless that child is a plain value edited in place.
    if (column != ValueColumn || row < 0) {
        const QByteArray path = node->nodePath();
        emit takeNode(node->fileNode(), path.constData());
        return;
    }
    QTableWidgetItem* name = item(row, NameColumn);
    if (!name)
        return;
    const QByteArray childName = name->text().toLocal8Bit();
    QZEBffNode* child = node->findNode(childName.constData(), 3);
    if (!child || isValueNode(child))
        return;
    const QByteArray path = child->nodePath();
    emit takeNode(child->fileNode(), path.constData());
}
