/*
 * Supplies what the concrete tables share: wiring to the editor and its file, building of cells,
 * and the round trip of an edited text. The constructor connects the table's and the file's
 * signals to virtual slots, and subclasses decide there which cell belongs to which node path.
 * They then call writeCell for an edit and refreshCellText for a change from outside. The editor
 * may be null, in which case path, node and file come back empty and nothing is watched.
 */
#include "browser/QZEBffEditorTable.h"

#include "browser/QZEBffTableEditor.h"
#include "browser/QZEBffTableEditorItem.h"
#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffValue.h"

#include <QFocusEvent>

QZEBffEditorTable::QZEBffEditorTable(QZEBffTableEditor* editor)
    : QTableWidget(nullptr)
    , QZEBffWidgetInterface(nullptr)
    , m_editor(editor)
{
    if (editor)
        editor->placeWidget(editor->parentWidget(), this);
    setSortingEnabled(false);
    setShowGrid(true);
    setFocusPolicy(Qt::WheelFocus);
    // These pointers name virtual slots, so the subclass's override runs although the base class
    // makes the connection.
    connect(this, &QTableWidget::cellChanged, this, &QZEBffEditorTable::changeFormat);
    connect(this, &QTableWidget::cellDoubleClicked, this, &QZEBffEditorTable::tellNode);
    connect(this, &QTableWidget::itemSelectionChanged, this, &QZEBffEditorTable::editSelChanged);
    if (QZEBffFile* file = editorFile()) {
        connect(file, qOverload<const char*>(&QZEBffFile::formatChanged), this, &QZEBffEditorTable::watchFormat);
        connect(file, &QZEBffFile::valuesRefreshed, this, &QZEBffEditorTable::watchFormat);
    }
}

QZEBffEditorTable::~QZEBffEditorTable() = default;

QByteArray QZEBffEditorTable::editorPath() const { return m_editor ? m_editor->nodePath() : QByteArray(""); }
QZEBffNode* QZEBffEditorTable::editorNode() const { return m_editor ? m_editor->node() : nullptr; }
QZEBffFile* QZEBffEditorTable::editorFile() const { return m_editor ? m_editor->file() : nullptr; }

void QZEBffEditorTable::setValueCell(int row, int column, QZEBffNode* node)
{
    auto* value = qobject_cast<QZEBffValue*>(node);
    if (!value) {
        setTextCell(row, column, nodeCaption(node), QZEBffTableEditorItem::KindCaption);
        return;
    }
    // takeItem gives up the table's ownership, so the old item is deleted here; deleting null for
    // an empty cell does nothing.
    delete takeItem(row, column);
    auto* item = new QZEBffTableEditorItem(value->text(), QTableWidgetItem::Type, QZEBffTableEditorItem::KindValue,
                                           value->valueType(),
                                           value->isHex() ? QZEBffTableEditorItem::ModeHex
                                                          : QZEBffTableEditorItem::ModeDecimal,
                                           value->valueLength());
    // The cell can be edited only if the value grants write access. The flags are set before
    // setItem because changing them on an item already in the table counts as a cell change.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (value->access() & QZEBffNode::AccessWrite)
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    setItem(row, column, item);
}

void QZEBffEditorTable::ensureValueCell(int row, int column, QZEBffNode* node)
{
    if (!item(row, column))
        setValueCell(row, column, node);
}

void QZEBffEditorTable::setTextCell(int row, int column, const QString& text, int kind)
{
    delete takeItem(row, column);
    auto* item = new QZEBffTableEditorItem(text, QTableWidgetItem::Type, kind, 1,
                                           QZEBffTableEditorItem::ModeDecimal, 4);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setItem(row, column, item);
}

void QZEBffEditorTable::selectedRows(int* top, int* bottom) const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    const int t = ranges.isEmpty() ? -1 : ranges.first().topRow();
    const int b = ranges.isEmpty() ? -1 : ranges.first().bottomRow();
    if (top)
        *top = t;
    if (bottom)
        *bottom = b;
}

// Does nothing unless the shown node is a list. The element is selected before selectNode goes
// out, so receivers find the list already on it. Rows 3 to 3 select element 3; rows 3 to 5, or no
// selection, pass unsigned(-1) instead.
void QZEBffEditorTable::editSelChanged()
{
    auto* list = qobject_cast<QZEBffList*>(editorNode());
    if (!list)
        return;
    int top = -1;
    int bottom = -1;
    selectedRows(&top, &bottom);
    if (top != -1 && top == bottom)
        list->selectElement(unsigned(top));
    else
        list->selectElement(unsigned(-1));
    const QByteArray path = list->nodePath();
    emit selectNode(list->fileNode(), path.constData());
}

void QZEBffEditorTable::focusInEvent(QFocusEvent* event)
{
    QTableWidget::focusInEvent(event);
    emit focusChanged(true);
}

void QZEBffEditorTable::focusOutEvent(QFocusEvent* event)
{
    QTableWidget::focusOutEvent(event);
    emit focusChanged(false);
}

// The text is read back after the write, so the cell ends up with what the value made of the
// input, not with what was typed. Without a file or an item in the cell nothing is written.
void QZEBffEditorTable::writeCell(const QByteArray& path, int row, int column)
{
    QZEBffFile* file = editorFile();
    QTableWidgetItem* cell = item(row, column);
    if (!file || !cell)
        return;
    setTextAt(file, path.constData(), cell->text());
    const QString now = textAt(file, path.constData());
    // The change notification may have refilled the table: take the cell
    // anew rather than the item from before the write.
    refreshCellText(row, column, now);
}

void QZEBffEditorTable::refreshCellText(int row, int column, const QString& text)
{
    // setText emits cellChanged, which can lead through changeFormat into writeCell and back here.
    // Skipping equal text ends that loop as soon as cell and value agree.
    QTableWidgetItem* cell = item(row, column);
    if (cell && cell->text() != text)
        cell->setText(text);
}

// Counterpart of the setUpdatesEnabled(false) in a fill. Column widths are measured last, when all
// cells have their text.
void QZEBffEditorTable::finishFill()
{
    setUpdatesEnabled(true);
    repaint();
    resizeColumnsToContents();
}
