// Tree of a file's nodes (the browser's selector pane): one item per node
// down to the lists and structures, found and reported by node path.
// Selecting an item announces its node, double-clicking asks for it to be
// opened in an editor of its own.
//
// A node is loaded for the tree only when its item comes into view or a
// path below it is looked up: a collection of large fonts shows its tree
// without decoding every table. Items in view look as if the whole tree had
// been built.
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
    // The first item, depth first, whose node path is path; the items on the
    // way to it are built when they were put off.
    QTreeWidgetItem* findItem(const char* path);
    // Builds the put-off child items of every item in view; true when it
    // built any.
    bool fillVisibleItems();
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
    // The file's name in the header, marked while the file has unsaved changes.
    void showFileName();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QZEBffFile* editorFile() const;
    // Among the items built so far only, no loading.
    QTreeWidgetItem* builtItem(const char* path);
    // Scrolls to the item and builds what comes into view, until it stays.
    void keepInView(QTreeWidgetItem* item);

    QZEBffTableEditor* m_editor;
    bool m_filling = false;
    // The column takes the width of the first items in view once they exist.
    bool m_fitColumn = false;
};
