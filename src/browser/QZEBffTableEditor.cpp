/*
 * Chooses the widget that displays a node and turns its selection into operations on the file.
 * makeWidget shows a file node as a tree, a list as a list table and any other node as a structure
 * table. The edit commands all pass through selection, which describes the tree's item, the
 * selected list rows or the whole node, and leave the work to the file. Without a file they do
 * nothing.
 */
#include "browser/QZEBffTableEditor.h"

#include "app/postMessage.h"
#include "browser/QZEBffEditorListTable.h"
#include "browser/QZEBffEditorStructTable.h"
#include "browser/QZEBffEditorTreeWidget.h"
#include "datatree/QZEBffFile.h"
#include "datatree/QZEBClipboard.h"
#include "widgets/QZEBffWidget.h"

#include <QCoreApplication>

QZEBffTableEditor::QZEBffTableEditor(QZEBffFile* file, const char* path, QObject* parent, const char* objectName)
    : QZEBffEditor(file, path, parent, objectName)
{
}

// Rows selected in a list table become a range, so rows 2 to 4 give 2 and 4 as its ends. A list
// without selected rows, and any structure table, stands for the whole node.
QZEBffSelection QZEBffTableEditor::selection()
{
    const QByteArray path = nodePath();
    QWidget* shown = widget();
    if (auto* tree = qobject_cast<QZEBffEditorTreeWidget*>(shown)) {
        const QByteArray current = tree->currentPath();
        return QZEBffSelection(current.constData());
    }
    if (auto* table = qobject_cast<QZEBffEditorListTable*>(shown)) {
        int top = -1;
        int bottom = -1;
        table->selectedRows(&top, &bottom);
        if (top >= 0)
            return QZEBffSelection(path.constData(), unsigned(top), unsigned(bottom));
    }
    return QZEBffSelection(path.constData());
}

// May be called again at any time: a widget of the fitting class is kept and only refilled, so its
// connections are made once, at creation. There is no return between beginWidgetChange and
// endWidgetChange, which keeps the two paired.
void QZEBffTableEditor::makeWidget()
{
    beginWidgetChange();
    setBuiltKind(EditTables);
    QZEBffNode* shownNode = node();
    QZEBffFile* owner = file();
    if (shownNode && owner) {
        QWidget* current = widget();
        if (isFileNode(shownNode)) {
            auto* tree = qobject_cast<QZEBffEditorTreeWidget*>(current);
            if (current && !tree)
                dropWidget();
            if (tree) {
                tree->fillTree();
            } else {
                tree = new QZEBffEditorTreeWidget(this);
                setWidgetPointer(tree);
                connect(tree, &QZEBffEditorTreeWidget::selectNode, this, &QZEBffEditorInterface::selectNode);
                connect(tree, &QZEBffEditorTreeWidget::takeNode, this, &QZEBffEditorInterface::takeNode);
                connect(tree, &QZEBffEditorTreeWidget::focusChanged, this, &QZEBffEditor::updateFocus);
                // Save As renames the file: the tree's header shows its name.
                connect(owner, &QZEBffFile::filePathChanged, this, &QZEBffEditor::makeWidget,
                        Qt::UniqueConnection);
            }
        } else {
            const bool list = isListNode(shownNode);
            auto* table = qobject_cast<QZEBffEditorTable*>(current);
            // Being a table is not enough: when the node has turned from a list into a structure
            // or back, the pointer is cleared, so that the old widget is dropped and the right
            // class created.
            if (table && (list ? !qobject_cast<QZEBffEditorListTable*>(table)
                               : !qobject_cast<QZEBffEditorStructTable*>(table)))
                table = nullptr;
            if (current && !table)
                dropWidget();
            if (table) {
                table->fillTable();
            } else {
                if (list)
                    table = new QZEBffEditorListTable(this);
                else
                    table = new QZEBffEditorStructTable(this);
                setWidgetPointer(table);
                connect(table, &QZEBffEditorTable::selectNode, this, &QZEBffEditorInterface::selectNode);
                connect(table, &QZEBffEditorTable::takeNode, this, &QZEBffEditorInterface::takeNode);
                connect(table, &QZEBffEditorTable::focusChanged, this, &QZEBffEditor::updateFocus);
            }
        }
    } else {
        dropWidget();
    }
    // An editor without a node simply stays empty; only a node that ended up without a widget is
    // reported.
    if (shownNode && !widget()) {
        const QByteArray path = shownNode->nodePath();
        postMessage(QCoreApplication::translate("QZEBffTableEditor", "[ERROR] No table display for node \"%1\".")
                        .arg(QString::fromLocal8Bit(path.constData())),
                    true);
    }
    endWidgetChange();
}

// Acts on the tree alone; tables keep their selection, and setNodeSelected follows the same rule.
void QZEBffTableEditor::setNoSelection()
{
    if (auto* tree = qobject_cast<QZEBffEditorTreeWidget*>(widget()))
        tree->clearSelection();
}

void QZEBffTableEditor::setNodeSelected(const char* path)
{
    if (auto* tree = qobject_cast<QZEBffEditorTreeWidget*>(widget()))
        tree->selectPath(path);
}

bool QZEBffTableEditor::copySelection()
{
    QZEBffFile* owner = file();
    if (!owner)
        return false;
    QZEBClipboard* clipboard = QZEBffWidget::clipboard();
    // Cleared before the copy, so after a failed copy the clipboard does not still offer older
    // content. Without a file it is left untouched.
    clipboard->clear();
    return owner->copy(clipboard, selection());
}

void QZEBffTableEditor::copy() { copySelection(); }

void QZEBffTableEditor::cut()
{
    QZEBffFile* owner = file();
    if (!owner)
        return;
    // What could not be copied would be lost by the removal; the node has
    // said why the copy failed.
    if (!copySelection())
        return;
    // The selection is asked for anew here, so the copy must not change what the widget has
    // selected.
    owner->remove(selection(), 1, true);
}

void QZEBffTableEditor::paste()
{
    if (QZEBffFile* owner = file())
        owner->paste(QZEBffWidget::clipboard(), selection(), 1, true);
}

void QZEBffTableEditor::create()
{
    if (QZEBffFile* owner = file())
        owner->grow(selection(), 1, true);
}

void QZEBffTableEditor::fixup(int level)
{
    QZEBffFile* owner = file();
    if (!owner)
        return;
    const QZEBffSelection chosen = selection();
    // A selection of the root path is ignored, so a fixup has to start from a node below it.
    if (chosen.nodePathBytes() == "/")
        return;
    owner->fixup(chosen, level, true);
}
