// Tree of a file's nodes (the browser's selector pane): one item per node
// down to the lists and structures, found and reported by node path.
// Selecting an item announces its node, double-clicking asks for it to be
// opened in an editor of its own.
#pragma once

#include "browser/QZEBffWidgetInterface.h"

#include <QByteArray>
#include <QTreeWidget>

class QZEBffFile;
class QZEBffTableEditor;

class QZEBffEditorTreeWidget : public QTreeWidget, public QZEBffWidgetInterface
{
    Q_OBJECT

public:
    explicit QZEBffEditorTreeWidget(QZEBffTableEditor* editor);
    ~QZEBffEditorTreeWidget() override;

    QZEBffTableEditor* editor() const { return m_editor; }

    void fillTree();
    // The first item, depth first, whose node path is path.
    QTreeWidgetItem* findItem(const char* path);
    void selectPath(const char* path);
    // Path of the first selected item; a null array without one.
    QByteArray currentPath() const;

signals:
    void selectNode(QZEBffFile* file, const char* path);
    void takeNode(QZEBffFile* file, const char* path);
    void focusChanged(bool focus);

public slots:
    void tellNode(QTreeWidgetItem* item);
    void watchFormat(const char* path);
    void editSelChanged();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QZEBffFile* editorFile() const;

    QZEBffTableEditor* m_editor;
};
