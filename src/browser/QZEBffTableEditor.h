// First editor of the widget chain: a tree for a file node, a list table for
// a list node, a struct table for any other node. It also decides the
// selection of those widgets and carries the Edit commands out on the file
// node with it, for itself and the classes that build on it.
#pragma once

#include "browser/QZEBffEditor.h"

class QZEBffTableEditor : public QZEBffEditor
{
    Q_OBJECT

public:
    QZEBffTableEditor(QZEBffFile* file, const char* path, QObject* parent = nullptr,
                      const char* objectName = nullptr);

    QZEBffSelection selection() override;

public slots:
    void makeWidget() override;
    void setNoSelection() override;
    void setNodeSelected(const char* path) override;
    void copy() override;
    void cut() override;
    void paste() override;
    void create() override;
    void fixup(int level) override;

private:
    // Clears the clipboard and copies the selection into it; whether the
    // clipboard received it.
    bool copySelection();
};
