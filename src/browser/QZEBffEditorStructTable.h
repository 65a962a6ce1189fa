// Table of a node that is no list: one row per child with its data type,
// name, value (or caption) and description; only the "Value" column edits.
#pragma once

#include "browser/QZEBffEditorTable.h"

class QZEBffEditorStructTable : public QZEBffEditorTable
{
    Q_OBJECT

public:
    explicit QZEBffEditorStructTable(QZEBffTableEditor* editor);

    void fillTable() override;
    // Row whose "Name" cell holds name; -1 when none.
    int rowOfName(const QString& name) const;

    static constexpr int TypeColumn = 0;
    static constexpr int NameColumn = 1;
    static constexpr int ValueColumn = 2;
    static constexpr int CommentColumn = 3;

public slots:
    void watchFormat(const char* path) override;
    void changeFormat(int row, int column) override;
    void tellNode(int row, int column) override;
};
