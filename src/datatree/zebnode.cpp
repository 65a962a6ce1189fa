/*
 * Keeps a tree of records beside the node tree: children are entered, an update decides which of
 * them stay, and records or nodes are taken down. An update starts with prepareUpdate, marks
 * survivors with keep and ends in finishUpdate, which drops the entries whose names were not kept.
 * Removing a record from its parent and clearing all children reuse that finish step by filling or
 * emptying the kept set first. Matching goes by name, so the map key, the kept set and the child's
 * own name must agree.
 */
#include "datatree/zebnode.h"

#include "datatree/QZEBffNode.h"

#include <cstdio>

zebnode::zebnode(QZEBffNode* owner, const QByteArray& recordName) : name(recordName), node(owner) {}

zebnode::~zebnode()
{
    if (state == 1) {
        error(" : update not finished.\n");
        error(" : destructor called within update.\n");
        finishUpdate(true);
    }
    if (parent)
        removeFromParent();
    clearChildren();
}

void zebnode::error(const char* text) const
{
    std::fprintf(stderr, "[zebnode error] %s%s", name.constData(), text);
    std::fflush(stderr);
}

QList<zebnode*> zebnode::listed() const
{
    if (!order.isEmpty())
        return order;
    QList<zebnode*> result;
    result.reserve(children.size());
    for (zebnode* child : children)
        if (child)
            result.append(child);
    return result;
}

void zebnode::setChild(const QByteArray& childName, zebnode* child)
{
    auto it = children.find(childName);
    if (it != children.end() && it.value() != child) {
        // Child names are unique: a second child of the same name replaces the
        // first, whose node can no longer be reached and is deleted with it.
        zebnode* old = it.value();
        it.value() = child;
        // The new child takes over the map entry but not the old place in the order; it is listed
        // there again once keep is called for it.
        order.removeAll(old);
        names.removeAll(childName);
        kept.remove(childName);
        if (old) {
            // With no parent set, the destructor of the old record skips removeFromParent and
            // leaves this record's lists alone.
            old->parent = nullptr;
            old->deleteSubtree();
            QZEBffNode* oldNode = old->node;
            old->node = nullptr;
            if (oldNode) {
                oldNode->record_ = nullptr;
                delete oldNode;
            }
            delete old;
        }
    } else if (it == children.end()) {
        children.insert(childName, child);
    }
    if (child) {
        child->name = childName;
        child->parent = this;
    }
}

void zebnode::keep(zebnode* child)
{
    // A second keep of the same name is ignored, so order and names stay parallel and free of
    // duplicates.
    if (kept.contains(child->name))
        return;
    kept.insert(child->name);
    order.append(child);
    names.append(child->name);
}

bool zebnode::prepareUpdate()
{
    if (state == 1) {
        error(" : update not finished.\n");
        error(" : prepare update request within update.\n");
        return false;
    }
    order.clear();
    names.clear();
    kept.clear();
    state = 1;
    return true;
}

void zebnode::finishUpdate(bool destroyRecords)
{
    if (state != 1) {
        error(" : update not prepared.\n");
        error(" : finish update request out of update.\n");
        return;
    }
    // Obsolete records are collected and their entries erased before the first one is destroyed,
    // so no destructor runs while the map is being walked.
    QList<zebnode*> obsolete;
    for (auto it = children.begin(); it != children.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        if (it.value())
            obsolete.append(it.value());
        it = children.erase(it);
    }
    state = 0;
    for (zebnode* child : obsolete) {
        // Cleared before the delete so that the child's destructor does not call back into this
        // record. Without destruction the child lives on as a detached record.
        child->parent = nullptr;
        if (destroyRecords) {
            if (child->node)
                child->node->record_ = nullptr;
            delete child;
        }
    }
}

void zebnode::deleteSubtree()
{
    // Every entry, not only the listed ones: during an update the order holds
    // only the children retained so far.
    QList<zebnode*> all = listed();
    for (zebnode* child : std::as_const(children))
        if (child && !all.contains(child))
            all.append(child);
    for (zebnode* child : all) {
        child->deleteSubtree();
        if (QZEBffNode* childNode = child->node) {
            child->node = nullptr;
            childNode->record_ = nullptr;
            delete childNode;
        }
    }
}

void zebnode::removeFromParent()
{
    zebnode* from = parent;
    parent = nullptr;
    if (from->state == 1) {
        // The parent's update owns its entries; take ours out now so that its
        // finish never meets a destroyed record.
        auto it = from->children.find(name);
        if (it != from->children.end() && it.value() == this)
            from->children.erase(it);
        from->kept.remove(name);
        from->order.removeAll(this);
        from->names.removeAll(name);
        return;
    }
    if (from->names.isEmpty()) {
        auto it = from->children.find(name);
        if (it != from->children.end() && it.value() == this)
            from->children.erase(it);
        return;
    }
    // Rebuild the parent's order without this record.
    const QList<QByteArray> previous = from->names;
    from->order.clear();
    from->names.clear();
    from->kept.clear();
    from->state = 1;
    for (const QByteArray& other : previous) {
        auto it = from->children.find(other);
        if (it == from->children.end() || !it.value())
            continue;
        if (it.value() == this) {
            // A null entry is erased by finishUpdate without counting as obsolete. With names A,
            // B, C and B leaving, the order becomes A, C.
            it.value() = nullptr;
            continue;
        }
        from->keep(it.value());
    }
    // Children entered outside the listed order stay as well.
    for (zebnode* other : std::as_const(from->children))
        if (other && other != this && !from->kept.contains(other->name))
            from->keep(other);
    // False matters when this record was entered but not listed: its entry is still filled, and
    // destroying it here would delete it again from within its own destructor.
    from->finishUpdate(false);
}

void zebnode::clearChildren()
{
    order.clear();
    names.clear();
    kept.clear();
    // Set directly, because prepareUpdate would refuse while an update is running. The empty kept
    // set then makes every child obsolete.
    state = 1;
    finishUpdate(true);
}
