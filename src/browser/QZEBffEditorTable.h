// Table widget of a table editor: one node's values one per cell with their
// data type and description. An edited cell is written into its value node
// and shows what the node then holds; the file's change notifications refill
// the table (a change at or above the node) or refresh one cell (a change of
// one of its values); a double-clicked cell names a node to open.
#pragma once

#include "browser/QZEBffWidgetInterface.h"

#include <QByteArray>
#include <QTableWidget>

class QZEBffFile;
class QZEBffNode;
class QZEBffTableEditor;

class QZEBffEditorTable : public QTableWidget, public QZEBffWidgetInterface
{
    Q_OBJECT

public:
    explicit QZEBffEditorTable(QZEBffTableEditor* editor);
    ~QZEBffEditorTable() override;

    QZEBffTableEditor* editor() const { return m_editor; }

    virtual void fillTable() = 0;

    void setValueCell(int row, int column, QZEBffNode* value);
    void ensureValueCell(int row, int column, QZEBffNode* value);
    void setTextCell(int row, int column, const QString& text, int kind);
    // Top and bottom row of the first selected range; -1, -1 without one.
    void selectedRows(int* top, int* bottom) const;

public slots:
    virtual void changeFormat(int row, int column) = 0;
    virtual void watchFormat(const char* path) = 0;
    virtual void tellNode(int row, int column) = 0;
    // A single selected row of a list becomes its loaded element.
    virtual void editSelChanged();

signals:
    void selectNode(QZEBffFile* file, const char* path);
    void takeNode(QZEBffFile* file, const char* path);
    void focusChanged(bool focus);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // The editor's node path, empty without an editor.
    QByteArray editorPath() const;
    QZEBffNode* editorNode() const;
    QZEBffFile* editorFile() const;
    // Writes text into the value at path and sets the cell to what the value
    // then holds.
    void writeCell(const QByteArray& path, int row, int column);
    // Sets the cell's text when it differs (a cell that exists).
    void refreshCellText(int row, int column, const QString& text);
    // Repaints once and sizes the columns after a fill with blocked signals.
    void finishFill();

private:
    QZEBffTableEditor* m_editor;
};
