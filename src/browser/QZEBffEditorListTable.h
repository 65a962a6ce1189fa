// Table of a list node: one row per element with the element number, one
// column per element field and the list's information text for that element.
// Whole rows are selected; a single selected row becomes the list's loaded
// element, and the first selected range is the editor's index range.
#pragma once

#include "browser/QZEBffEditorTable.h"

class QZEBffList;

class QZEBffEditorListTable : public QZEBffEditorTable
{
    Q_OBJECT

public:
    explicit QZEBffEditorListTable(QZEBffTableEditor* editor);

    void fillTable() override;
    // Field column (1 to n) whose header is name; -1 when none.
    int columnOfName(const QString& name) const;
    void setupColumns(QZEBffList* list);
    void fillRow(QZEBffList* list, int row);
    void fillRows(QZEBffList* list);

public slots:
    void watchFormat(const char* path) override;
    void changeFormat(int row, int column) override;
    void tellNode(int row, int column) override;

private:
    // The list's path without a trailing element index, so that element
    // paths get one index only.
    QByteArray listPath() const;
    int fieldCount() const { return columnCount() - 2; }
    QByteArray fieldName(int column) const;
};
