/*
 * Shows a list node by selecting its elements in turn and reading the fields of the selected one,
 * so filling or refreshing a row also moves the list's own selection. Cell edits leave through
 * changeFormat as the path of one element's field. Changes come back through watchFormat, which
 * refills the table or refreshes one cell, and tellNode announces the list or a field to be
 * opened.
 */
#include "browser/QZEBffEditorListTable.h"

#include "browser/QZEBffTableEditorItem.h"
#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffList.h"

#include <QHeaderView>
#include <QSignalBlocker>

#include <string>

QZEBffEditorListTable::QZEBffEditorListTable(QZEBffTableEditor* editor) : QZEBffEditorTable(editor)
{
    // During construction this virtual call runs this class's version, even for an object of a
    // derived class.
    fillTable();
}

QByteArray QZEBffEditorListTable::listPath() const
{
    std::string path = editorPath().toStdString();
    stripIndex(path);
    return QByteArray::fromStdString(path);
}

QByteArray QZEBffEditorListTable::fieldName(int column) const
{
    QTableWidgetItem* header = horizontalHeaderItem(column);
    return header ? header->text().toLocal8Bit() : QByteArray();
}

void QZEBffEditorListTable::fillTable()
{
    clear();
    QZEBffNode* node = editorNode();
    if (!node) {
        // clear() removes items and headers but keeps the table's dimensions, so these are set to
        // zero separately.
        setRowCount(0);
        setColumnCount(0);
        setFocus(Qt::OtherFocusReason);
        return;
    }
    {
        // The table signals each item it is given; blocking keeps a fill from being reported as
        // edits. The block ends before the focus is set.
        const QSignalBlocker blocker(this);
        auto* list = qobject_cast<QZEBffList*>(node);
        setupColumns(list);
        setUpdatesEnabled(false);
        if (list)
            fillRows(list);
        finishFill();
    }
    setFocus(Qt::OtherFocusReason);
}

void QZEBffEditorListTable::setupColumns(QZEBffList* list)
{
    if (!list)
        return;
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    const QList<QByteArray>& names = list->elementNames();
    // Two columns are added for the number and the description: three fields give five columns,
    // with the fields in 1 to 3, and fieldCount() gets 3 back from 5 - 2.
    setColumnCount(int(names.size()) + 2);
    setRowCount(int(list->count()));
    QStringList labels{QStringLiteral("#")};
    for (const QByteArray& name : names)
        labels << QString::fromLocal8Bit(name.constData());
    labels << tr("Description");
    setHorizontalHeaderLabels(labels);
    verticalHeader()->hide();
}

void QZEBffEditorListTable::fillRows(QZEBffList* list)
{
    for (int row = 0; row < rowCount(); ++row)
        fillRow(list, row);
}

void QZEBffEditorListTable::fillRow(QZEBffList* list, int row)
{
    // The element must be selected before its fields and information text are read; if that fails,
    // the row is left as it is.
    if (!list || row < 0 || !list->selectElement(unsigned(row)))
        return;
    const int fields = fieldCount();
    const QList<QByteArray> names = list->elementNames();
    // Column k shows name k - 1, because column 0 holds the element number. Both bounds are
    // tested, as the list's names may differ in number from the columns set up earlier.
    for (int k = 1; k <= fields && k <= int(names.size()); ++k) {
        QZEBffNode* field = list->findNode(names[k - 1].constData(), 3);
        if (isValueNode(field))
            setValueCell(row, k, field);
        else
            setTextCell(row, k, nodeCaption(field),
                        field ? QZEBffTableEditorItem::KindCaption : QZEBffTableEditorItem::KindMissingField);
    }
    setTextCell(row, 0, QString::number(row), QZEBffTableEditorItem::KindElementNumber);
    setTextCell(row, fields + 1, nodeInformation(list), QZEBffTableEditorItem::KindDescription);
}

// Compares the decoded header text, so the name must be decoded from the local 8-bit encoding as
// in setupColumns. With duplicate names the first column wins.
int QZEBffEditorListTable::columnOfName(const QString& name) const
{
    for (int column = 1; column <= fieldCount(); ++column)
        if (QTableWidgetItem* header = horizontalHeaderItem(column); header && header->text() == name)
            return column;
    return -1;
}

void QZEBffEditorListTable::changeFormat(int row, int column)
{
    // The number and description columns are no fields: with three fields, columns 1 to 3 are
    // written and 0 and 4 ignored.
    if (column < 1 || column > fieldCount() || row < 0)
        return;
    const QByteArray name = fieldName(column);
    writeCell(elementChildPath(listPath().constData(), unsigned(row), name.constData()), row, column);
}

void QZEBffEditorListTable::watchFormat(const char* path)
{
    const QByteArray shown = editorPath();
    if (shown.isEmpty() || !path)
        return;
    // A change at the shown node or above it can affect any row, so the whole table is refilled.
    if (pathStartsWith(path, shown.constData())) {
        fillTable();
        return;
    }
    const QByteArray list = listPath();
    if (!pathStartsWith(list.constData(), path))
        return;
    const int row = pathIndex(path, 1);
    const QByteArray name(baseName(path));
    // The path is rebuilt from its row and last name and must come out identical; this rejects a
    // change deeper inside a field whose last name happens to match a column.
    if (row < 0 || QByteArray(path) != elementChildPath(list.constData(), unsigned(row), name.constData()))
        return;
    const int column = columnOfName(QString::fromLocal8Bit(name));
    bool found = false;
    QZEBffFile* file = editorFile();
    const QString text = textAt(file, path, &found);
    // The row may lie past the table's end if the list has grown since the last fill.
    if (!found || row >= rowCount() || column < 0)
        return;
    refreshCellText(row, column, text);
    ensureValueCell(row, column, file->findNode(path, 3));
    auto* node = qobject_cast<QZEBffList*>(editorNode());
    // The information text depends on the selected element, so this row's element is selected
    // first.
    if (node && node->selectElement(unsigned(row)))
        if (QTableWidgetItem* description = item(row, fieldCount() + 1))
            description->setText(nodeInformation(node));
}

void QZEBffEditorListTable::tellNode(int row, int column)
{
    auto* list = qobject_cast<QZEBffList*>(editorNode());
    if (!list)
        return;
    if (column <= 0 || column >= columnCount() - 1 || row < 0) {
        // Selects all elements instead of one, so that the list as a whole is announced.
        list->selectElement(unsigned(-1));
        const QByteArray path = list->nodePath();
        emit takeNode(list->fileNode(), path.constData());
        return;
    }
    if (!list->selectElement(unsigned(row)))
        return;
    const QByteArray name = fieldName(column);
    QZEBffNode* field = list->findNode(name.constData(), 3);
    // Value fields are edited in their cells, so only other fields are announced for opening.
    if (!field || isValueNode(field))
        return;
    const QByteArray path = field->nodePath();
    // The signal carries a pointer into the local path, valid only while the emit runs; a receiver
    // that keeps it must copy the text.
    emit takeNode(field->fileNode(), path.constData());
}
