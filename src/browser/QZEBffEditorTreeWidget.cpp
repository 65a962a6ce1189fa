/*
 * Shows the nodes of a file as a tree whose items are built as late as possible. fillTree creates
 * only the top item; fillVisibleItems then builds the children of pending items in view, driven by
 * show, resize, scroll and paint events, and findItem builds those on the way to a path. Building
 * can itself cause such events, so m_filling is set meanwhile and turns nested calls of
 * fillVisibleItems away. Selections and double clicks leave as node paths, and file changes come
 * in as paths to watchFormat.
 */
#include "browser/QZEBffEditorTreeWidget.h"

#include "browser/QZEBffTableEditor.h"
#include "datatree/QZEBffFile.h"
#include "widgets/QZEBffTWItem.h"

#include <QFileInfo>
#include <QFocusEvent>
#include <QScopedValueRollback>
#include <QTreeWidgetItemIterator>

namespace {

QByteArray pathOf(QTreeWidgetItem* item)
{
    auto* node = dynamic_cast<QZEBffTWItem*>(item);
    return node ? node->itemPath : QByteArray();
}

// The node at path lies below the node at ancestor.
bool isBelow(const QByteArray& ancestor, const QByteArray& path)
{
    // Equal paths do not count as below. The character after the prefix must be a slash, so "/a/b"
    // is above "/a/b/c" but not above "/a/bc"; an ancestor that ends in a slash, such as "/",
    // needs no further one.
    if (ancestor.isEmpty() || path.size() <= ancestor.size() || !path.startsWith(ancestor))
        return false;
    return ancestor.endsWith('/') || path.at(ancestor.size()) == '/';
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
    if (QZEBffFile* file = editorFile()) {
        connect(file, qOverload<const char*>(&QZEBffFile::formatChanged), this,
                &QZEBffEditorTreeWidget::watchFormat);
        connect(file, &QZEBffFile::valuesRefreshed, this, &QZEBffEditorTreeWidget::watchFormat);
        connect(file, &QZEBffFile::changedFlagChanged, this, &QZEBffEditorTreeWidget::showFileName);
        connect(file, &QZEBffFile::filePathChanged, this, &QZEBffEditorTreeWidget::showFileName);
    }
    fillTree();
}

QZEBffEditorTreeWidget::~QZEBffEditorTreeWidget() = default;

QZEBffFile* QZEBffEditorTreeWidget::editorFile() const { return m_editor ? m_editor->file() : nullptr; }

// Deletes all items first, so item pointers kept from before the call are no longer valid.
void QZEBffEditorTreeWidget::fillTree()
{
    clear();
    QZEBffNode* node = m_editor ? m_editor->node() : nullptr;
    if (!node)
        return;
    showFileName();
    QZEBffTWItem* top = nullptr;
    {
        // Expanding the new items must not load what they put off.
        const QScopedValueRollback<bool> building(m_filling, true);
        top = new QZEBffTWItem(this, node, QZEBffTWItem::LoadOnDemand);
    }
    scrollToItem(top);
    resizeColumnToContents(0);
    // Must be set before the fill below. If the tree is not visible yet, that call returns at once
    // and leaves the flag set, and the fill from showEvent then fits the column.
    m_fitColumn = true;
    fillVisibleItems();
}

void QZEBffEditorTreeWidget::showFileName()
{
    QZEBffNode* node = m_editor ? m_editor->node() : nullptr;
    QZEBffFile* file = node ? node->fileNode() : nullptr;
    if (!file) {
        setHeaderLabel(tr("no file"));
        return;
    }
    // With several files open, the header is where each tree says whether
    // its file holds edits that are not saved yet.
    const QString name = QFileInfo(file->filePath).fileName();
    setHeaderLabel(file->changedFlag ? tr("%1 (changed)").arg(name) : name);
}

QTreeWidgetItem* QZEBffEditorTreeWidget::builtItem(const char* path)
{
    const QByteArray wanted(path);
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (pathOf(*it) == wanted)
            return *it;
    return nullptr;
}

// Each round builds one pending ancestor and searches again from the top, since its children are
// new to the search. With only "/f" built, "/f/t/x" takes two fills, of "/f" and then "/f/t",
// before the item is found. It ends with null once no pending item lies above the path.
QTreeWidgetItem* QZEBffEditorTreeWidget::findItem(const char* path)
{
    const QByteArray wanted(path);
    for (;;) {
        if (QTreeWidgetItem* item = builtItem(path))
            return item;
        // Only the deepest built item on the way can still be waiting.
        QZEBffTWItem* waiting = nullptr;
        for (QTreeWidgetItemIterator it(this); *it && !waiting; ++it) {
            auto* item = dynamic_cast<QZEBffTWItem*>(*it);
            if (item && item->isPending() && isBelow(item->itemPath, wanted))
                waiting = item;
        }
        if (!waiting)
            return nullptr;
        const QScopedValueRollback<bool> building(m_filling, true);
        waiting->fillChildren();
    }
}

bool QZEBffEditorTreeWidget::fillVisibleItems()
{
    // Nothing is loaded for a hidden tree. Without the m_filling check, events caused by
    // fillChildren or the column resize could start a second walk inside this one.
    if (m_filling || !isVisible() || topLevelItemCount() == 0)
        return false;
    const QScopedValueRollback<bool> building(m_filling, true);
    const int bottom = viewport()->height();
    QTreeWidgetItem* item = itemAt(QPoint(0, 0));
    if (!item)
        item = topLevelItem(0);
    bool built = false;
    // Filling an item puts its children next in view, so the walk goes on
    // through them until the view is full.
    for (; item; item = itemBelow(item)) {
        // Items come in display order, so the first one starting at or below the viewport's lower
        // edge ends the walk; a partly visible row is still filled.
        if (visualItemRect(item).top() >= bottom)
            break;
        auto* node = dynamic_cast<QZEBffTWItem*>(item);
        if (node && node->isPending()) {
            node->fillChildren();
            built = true;
        }
    }
    // The width is fitted once after each fillTree, so later scrolling does not change a column
    // the user has resized.
    if (built && m_fitColumn)
        resizeColumnToContents(0);
    m_fitColumn = false;
    return built;
}

void QZEBffEditorTreeWidget::keepInView(QTreeWidgetItem* item)
{
    // Items built above it in view (also while scrolling) push it down: it is
    // brought back until it stays. Each further round has built items in view.
    for (int round = 0; round < 64 && isVisible(); ++round) {
        scrollToItem(item);
        fillVisibleItems();
        const QRect shown = visualItemRect(item);
        if (shown.top() >= 0 && shown.bottom() < viewport()->height())
            break;
    }
}

void QZEBffEditorTreeWidget::showEvent(QShowEvent* event)
{
    QTreeWidget::showEvent(event);
    fillVisibleItems();
}

void QZEBffEditorTreeWidget::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    fillVisibleItems();
}

void QZEBffEditorTreeWidget::scrollContentsBy(int dx, int dy)
{
    // The base class scrolls first, so the walk sees the new positions. Sideways scrolling shows
    // no further rows and needs no fill.
    QTreeWidget::scrollContentsBy(dx, dy);
    if (dy != 0)
        fillVisibleItems();
}

// Children are built before the base class paints, so this paint already includes them.
void QZEBffEditorTreeWidget::paintEvent(QPaintEvent* event)
{
    // Items can come into view without a scroll (expanded, refreshed).
    fillVisibleItems();
    QTreeWidget::paintEvent(event);
}

void QZEBffEditorTreeWidget::selectPath(const char* path)
{
    QTreeWidgetItem* item = findItem(path);
    if (!item) {
        clearSelection();
        return;
    }
    {
        // Clearing the old selection is kept silent so that listeners hear of the new item only.
        // setSelected below runs after the block, emits itemSelectionChanged and so announces the
        // node through editSelChanged.
        const QSignalBlocker blocker(this);
        clearSelection();
    }
    item->setSelected(true);
    setCurrentItem(item);
    keepInView(item);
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

// An emptied selection is not announced, so receivers of selectNode keep the node they were last
// told.
void QZEBffEditorTreeWidget::editSelChanged()
{
    QZEBffFile* file = editorFile();
    const QList<QTreeWidgetItem*> items = selectedItems();
    if (!file || items.isEmpty())
        return;
    const QByteArray path = pathOf(items.first());
    emit selectNode(file, path.constData());
}

// Only the item with exactly this path takes the node anew; a change of a node that has no item
// here leaves the tree as it is.
void QZEBffEditorTreeWidget::watchFormat(const char* path)
{
    // An item not yet built reads the node when it is built.
    auto* item = dynamic_cast<QZEBffTWItem*>(builtItem(path));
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
