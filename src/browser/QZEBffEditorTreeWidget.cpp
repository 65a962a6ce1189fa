#include "browser/QZEBffEditorTreeWidget.h"

#include "browser/QZEBffTableEditor.h"
#include "datatree/QZEBffFile.h"
#include "widgets/QZEBffTWItem.h"

#include <QFileInfo>
#include <QFocusEvent>
#include <QTreeWidgetItemIterator>

namespace {

QByteArray pathOf(QTreeWidgetItem* item)
{
    auto* node = dynamic_cast<QZEBffTWItem*>(item);
    return node ? node->itemPath : QByteArray();
}

} // namespace

QZEBffEditorTreeWidget::QZEBffEditorTreeWidget(QZEBffTableEditor* editor)
    : QTreeWidget(editor ? editor->parentWidget() : nullptr)
    , QZEBffWidgetInterface(nullptr)
    , m_editor(editor)
{
    setRootIsDecorated(true);
    setSortingEnabled(false);
    setColumnCount(1);
    connect(this, &QTreeWidget::itemDoubleClicked, this, &QZEBffEditorTreeWidget::tellNode);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &QZEBffEditorTreeWidget::editSelChanged);
    if (QZEBffFile* file = editorFile())
        connect(file, qOverload<const char*>(&QZEBffFile::formatChanged), this,
                &QZEBffEditorTreeWidget::watchFormat);
    fillTree();
}

QZEBffEditorTreeWidget::~QZEBffEditorTreeWidget() = default;

QZEBffFile* QZEBffEditorTreeWidget::editorFile() const { return m_editor ? m_editor->file() : nullptr; }

void QZEBffEditorTreeWidget::fillTree()
{
    clear();
    QZEBffNode* node = m_editor ? m_editor->node() : nullptr;
    if (!node)
        return;
    QZEBffFile* file = node->fileNode();
    setHeaderLabel(file ? QFileInfo(file->filePath).fileName() : QStringLiteral("no file"));
    auto* top = new QZEBffTWItem(this, node);
    scrollToItem(top);
    resizeColumnToContents(0);
}

QTreeWidgetItem* QZEBffEditorTreeWidget::findItem(const char* path)
{
    const QByteArray wanted(path);
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (pathOf(*it) == wanted)
            return *it;
    return nullptr;
}

void QZEBffEditorTreeWidget::selectPath(const char* path)
{
    QTreeWidgetItem* item = findItem(path);
    if (!item) {
        clearSelection();
        return;
    }
    {
        const QSignalBlocker blocker(this);
        clearSelection();
    }
    item->setSelected(true);
    setCurrentItem(item);
}

QByteArray QZEBffEditorTreeWidget::currentPath() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? QByteArray() : pathOf(items.first());
}

void QZEBffEditorTreeWidget::tellNode(QTreeWidgetItem* item)
{
    QZEBffFile* file = editorFile();
    if (!file || !item)
        return;
    const QByteArray path = pathOf(item);
    emit takeNode(file, path.constData());
}

void QZEBffEditorTreeWidget::editSelChanged()
{
    QZEBffFile* file = editorFile();
    const QList<QTreeWidgetItem*> items = selectedItems();
    if (!file || items.isEmpty())
        return;
    const QByteArray path = pathOf(items.first());
    emit selectNode(file, path.constData());
}

void QZEBffEditorTreeWidget::watchFormat(const char* path)
{
    auto* item = dynamic_cast<QZEBffTWItem*>(findItem(path));
    QZEBffFile* file = editorFile();
    QZEBffNode* node = file && path ? file->findNode(path, 3) : nullptr;
    if (node && item)
        item->setNode(node);
}

void QZEBffEditorTreeWidget::focusInEvent(QFocusEvent*)
{
    emit focusChanged(true);
}

void QZEBffEditorTreeWidget::focusOutEvent(QFocusEvent*)
{
    emit focusChanged(false);
}
