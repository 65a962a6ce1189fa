/*
 * Syncs a subtree of tree items with the node tree. setNode saves the view's selection, lets
 * refresh walk the nodes recursively, then restores the selection with signals held back
 * meanwhile. refresh matches existing items to child nodes by path, reorders or creates items, and
 * deletes the leftovers. With on-demand loading it stops at an unloaded node and leaves the item
 * pending until fillChildren resumes there.
 */
#include "widgets/QZEBffTWItem.h"

#include "datatree/QZEBffList.h"
#include "datatree/QZEBffNode.h"
#include "datatree/QZEBffStruct.h"

#include <QTreeWidget>

QZEBffTWItem::QZEBffTWItem(QTreeWidget* view, QZEBffNode* node, Loading loading)
    : QTreeWidgetItem(view, 0)
    , loading(loading)
{
    // Reads the loading mode, which is therefore set before; expanding comes last, once the child
    // items exist.
    setNode(node);
    setExpanded(true);
}

QZEBffTWItem::QZEBffTWItem(QTreeWidgetItem* parent, QZEBffNode* node) : QTreeWidgetItem(parent, 0)
{
    // Must precede setNode, which already decides by this mode whether to wait.
    if (auto* item = dynamic_cast<QZEBffTWItem*>(parent))
        loading = item->loading;
    setNode(node);
    setExpanded(true);
}

QZEBffTWItem::~QZEBffTWItem() = default;

QZEBffTWItem* QZEBffTWItem::childByPath(const char* path) const
{
    const QByteArray p(path ? path : "");
    for (int i = 0; i < childCount(); ++i) {
        auto* item = dynamic_cast<QZEBffTWItem*>(child(i));
        if (item && item->itemPath == p)
            return item;
    }
    return nullptr;
}

QTreeWidgetItem* QZEBffTWItem::selectedItem() const
{
    QTreeWidget* view = treeWidget();
    if (!view)
        return nullptr;
    const QList<QTreeWidgetItem*> selected = view->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void QZEBffTWItem::selectOnly(QTreeWidgetItem* item) const
{
    QTreeWidget* view = treeWidget();
    if (!view)
        return;
    view->clearSelection();
    if (item)
        item->setSelected(true);
}

static bool isAncestorOrSelf(QTreeWidgetItem* ancestor, QTreeWidgetItem* item)
{
    for (QTreeWidgetItem* i = item; i; i = i->parent())
        if (i == ancestor)
            return true;
    return false;
}

static void collectExpanded(QTreeWidgetItem* item, QList<QPair<QTreeWidgetItem*, bool>>& states)
{
    states.append({item, item->isExpanded()});
    for (int i = 0; i < item->childCount(); ++i)
        collectExpanded(item->child(i), states);
}

void QZEBffTWItem::moveChild(QTreeWidgetItem* item, int to)
{
    const int from = indexOfChild(item);
    if (from == to)
        return;
    // The view forgets the expanded state of every item taken out with it.
    QList<QPair<QTreeWidgetItem*, bool>> states;
    collectExpanded(item, states);
    // The target position counts after the removal: moving C to 0 in A, B, C gives C, A, B.
    takeChild(from);
    insertChild(to, item);
    for (const auto& [moved, wasExpanded] : states)
        moved->setExpanded(wasExpanded);
}

void QZEBffTWItem::deleteChildrenFrom(int first, QTreeWidgetItem*& selected)
{
    while (childCount() > first) {
        QTreeWidgetItem* item = child(childCount() - 1);
        // Checked before the delete, while the chain of parents can still be walked; otherwise the
        // remembered selection would point to a deleted item.
        if (selected && isAncestorOrSelf(item, selected))
            selected = this;
        delete item;
    }
}

void QZEBffTWItem::setNode(QZEBffNode* node)
{
    QTreeWidget* view = treeWidget();
    QTreeWidgetItem* first = selectedItem();
    bool blocked = false;
    if (first && view) {
        // Listeners must not see the selection jump while items are moved and deleted. The earlier
        // blocking state is put back later, so a caller that had blocked signals keeps them
        // blocked.
        blocked = view->blockSignals(true);
        view->clearSelection();
    }
    QTreeWidgetItem* remembered = first;
    refresh(node, remembered);
    if (first && view) {
        selectOnly(remembered);
        QTreeWidgetItem* now = selectedItem();
        view->blockSignals(blocked);
        // The first item may be deleted by now, so only its address is compared.
        if (now != first) {
            // Announce the moved selection to the view's listeners.
            selectOnly(nullptr);
            selectOnly(now);
        }
    }
}

// Lists and structs stay leaves in the tree, even when they have children.
static bool mayHaveItems(QZEBffNode* node)
{
    return node && node->mayHaveChildren() && !QZEBff::isListNode(node) && !qobject_cast<QZEBffStruct*>(node);
}

void QZEBffTWItem::setPending(bool wait)
{
    pending = wait;
    setChildIndicatorPolicy(wait ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void QZEBffTWItem::fillChildren()
{
    if (!pending)
        return;
    QZEBffNode* node = pendingNode;
    pendingNode = nullptr;
    setPending(false);
    // The node was destroyed while the item waited, so there is nothing to build.
    if (!node)
        return;
    // Only items are added: the selection stays where it is.
    QTreeWidgetItem* remembered = nullptr;
    // Passing false makes this item build now, but its new child items may wait in turn, so
    // filling goes down one level at a time.
    refresh(node, remembered, false);
}

void QZEBffTWItem::refresh(QZEBffNode* node, QTreeWidgetItem*& remembered, bool mayWait)
{
    // Done here and for each child list below before the path is read, so that stored and compared
    // paths are taken in the same state.
    if (auto* list = qobject_cast<QZEBffList*>(node))
        list->selectElement(unsigned(-1));
    itemPath = node ? node->nodePath() : QByteArray();
    setText(0, nodeCaption(node));
    // An item that already has child items never goes back to waiting, while a pending one keeps
    // waiting even if its node was loaded meanwhile.
    if (mayWait && loading == LoadOnDemand && childCount() == 0 && mayHaveItems(node)
        && (pending || !node->isLoaded())) {
        pendingNode = node;
        setPending(true);
        return;
    }
    if (pending) {
        pendingNode = nullptr;
        setPending(false);
    }
    // An item left without child items for a moment is collapsed by the
    // view: its own state is given back once its children are in place.
    const bool expanded = isExpanded();
    // The first `placed` children are the items met so far, in child order;
    // the items not met follow them and are deleted at the end.
    int placed = 0;
    // With items A, B, C and nodes A, C, D: A stays, C moves to 1, D is created and moved to 2,
    // and B, now at 3, is deleted. A node that may not have items leaves placed at 0, so all child
    // items go.
    if (mayHaveItems(node)) {
        for (QZEBffNode* child : node->childNames(3)) {
            if (auto* list = qobject_cast<QZEBffList*>(child))
                list->selectElement(unsigned(-1));
            if (child->name().isEmpty())
                continue;
            const QByteArray path = child->nodePath();
            QZEBffTWItem* item = childByPath(path.constData());
            if (!item) {
                // Put in place while it is still empty, so that no built
                // subtree has to move.
                auto* created = new QZEBffTWItem(static_cast<QTreeWidgetItem*>(this), nullptr);
                moveChild(created, placed++);
                created->refresh(child, remembered);
                created->setExpanded(true);
                continue;
            }
            // An index below placed means this item was already met for an earlier child with the
            // same path; it keeps its place and is not counted twice.
            if (indexOfChild(item) >= placed)
                moveChild(item, placed++);
            item->refresh(child, remembered);
        }
    }
    deleteChildrenFrom(placed, remembered);
    if (expanded && !isExpanded())
        setExpanded(true);
}
