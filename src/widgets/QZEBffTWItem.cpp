#include "widgets/QZEBffTWItem.h"

#include "datatree/QZEBffList.h"
#include "datatree/QZEBffNode.h"
#include "datatree/QZEBffStruct.h"

#include <QTreeWidget>

QZEBffTWItem::QZEBffTWItem(QTreeWidget* view, QZEBffNode* node, Loading loading)
    : QTreeWidgetItem(view, 0)
    , loading(loading)
{
    setNode(node);
    setExpanded(true);
}

QZEBffTWItem::QZEBffTWItem(QTreeWidgetItem* parent, QZEBffNode* node) : QTreeWidgetItem(parent, 0)
{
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

QList<QTreeWidgetItem*> QZEBffTWItem::childList() const
{
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < childCount(); ++i)
        items.append(child(i));
    return items;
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

void QZEBffTWItem::deleteItems(QList<QTreeWidgetItem*>& items, QTreeWidgetItem*& selected)
{
    for (QTreeWidgetItem* item : items) {
        if (selected && isAncestorOrSelf(item, selected))
            selected = item->parent();
        delete item;
    }
    items.clear();
}

void QZEBffTWItem::setNode(QZEBffNode* node)
{
    QTreeWidget* view = treeWidget();
    QTreeWidgetItem* first = selectedItem();
    bool blocked = false;
    if (first && view) {
        blocked = view->blockSignals(true);
        view->clearSelection();
    }
    QTreeWidgetItem* remembered = first;
    refresh(node, remembered);
    if (first && view) {
        selectOnly(remembered);
        QTreeWidgetItem* now = selectedItem();
        view->blockSignals(blocked);
        if (now != first) {
            // Announce the moved selection to the view's listeners.
            selectOnly(nullptr);
            selectOnly(now);
        }
    }
}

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
    if (!node)
        return;
    // Only items are added: the selection stays where it is.
    QTreeWidgetItem* remembered = nullptr;
    refresh(node, remembered, false);
}

void QZEBffTWItem::refresh(QZEBffNode* node, QTreeWidgetItem*& remembered, bool mayWait)
{
    if (auto* list = qobject_cast<QZEBffList*>(node))
        list->selectElement(unsigned(-1));
    itemPath = node ? node->nodePath() : QByteArray();
    setText(0, nodeCaption(node));
    QList<QTreeWidgetItem*> old = childList();
    if (mayWait && loading == LoadOnDemand && old.isEmpty() && mayHaveItems(node)
        && (pending || !node->isLoaded())) {
        pendingNode = node;
        setPending(true);
        return;
    }
    if (pending) {
        pendingNode = nullptr;
        setPending(false);
    }
    if (mayHaveItems(node)) {
        for (QZEBffNode* child : node->childNames(3)) {
            if (auto* list = qobject_cast<QZEBffList*>(child))
                list->selectElement(unsigned(-1));
            if (child->name().isEmpty())
                continue;
            const QByteArray path = child->nodePath();
            QZEBffTWItem* item = childByPath(path.constData());
            if (!item) {
                auto* created = new QZEBffTWItem(static_cast<QTreeWidgetItem*>(this), nullptr);
                created->refresh(child, remembered);
                created->setExpanded(true);
                continue;
            }
            const bool expanded = item->isExpanded();
            takeChild(indexOfChild(item));
            addChild(item);
            item->setExpanded(expanded);
            item->refresh(child, remembered);
            old.removeOne(item);
        }
    }
    deleteItems(old, remembered);
}
