/*
 * Keeps the folded-in sub-nodes as a tree of QObjects that mirrors the node tree. Paths coming
 * from the grid are cut down to an entry key, which is compared with the keys of the direct
 * children; entryNode goes the other way, from key to node. expand fills the tree from the data.
 * Each entry also caches the sorted element indices of its children, and adding or removing a
 * child must drop that cache so that nextFoldedIndex rebuilds it.
 */
#include "widgets/QZEBffSqueezeInTree.h"

#include "datatree/QZEBffList.h"
#include "datatree/QZEBffNode.h"
#include "widgets/QZEBffWidget.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

// Copies the entries below source with all their levels; the new entry's own key comes from the
// key argument, not from source. A parent that is itself an entry loses its cached indices.
QZEBffSqueezeInTree::QZEBffSqueezeInTree(QObject* parent, const char* key, const QZEBffSqueezeInTree* source)
    : QObject(parent), name(key ? key : "")
{
    setObjectName(QString::fromLatin1(name));
    if (source)
        for (QZEBffSqueezeInTree* child : source->entries())
            new QZEBffSqueezeInTree(this, child->name.constData(), child);
    if (auto* up = qobject_cast<QZEBffSqueezeInTree*>(parent))
        up->invalidateIndices();
}

QZEBffSqueezeInTree::~QZEBffSqueezeInTree() = default;

QList<QZEBffSqueezeInTree*> QZEBffSqueezeInTree::entries() const
{
    return findChildren<QZEBffSqueezeInTree*>(QString(), Qt::FindDirectChildrenOnly);
}

// "#12/abc" gives 12 and "abc"; "#/abc", "#12" and "#12/" fail. The outputs are written only after
// all checks, so a failed call leaves them untouched.
bool QZEBffSqueezeInTree::splitElementKey(const QByteArray& key, unsigned* index, QByteArray* childName)
{
    if (key.size() < 3 || key[0] != '#')
        return false;
    qsizetype i = 1;
    unsigned long long n = 0;
    while (i < key.size() && key[i] >= '0' && key[i] <= '9') {
        n = n * 10 + unsigned(key[i] - '0');
        // Checked after each digit, so the sum cannot overflow however long the number is.
        if (n > 0xffffffffull)
            return false;
        ++i;
    }
    if (i == 1 || i >= key.size() || key[i] != '/' || i + 1 >= key.size())
        return false;
    if (index)
        *index = unsigned(n);
    if (childName)
        *childName = key.mid(i + 1);
    return true;
}

void QZEBffSqueezeInTree::expand(QZEBffNode* node, int depth, unsigned listCount, unsigned maxChildren)
{
    expandInto(node, depth, listCount, maxChildren);
}

void QZEBffSqueezeInTree::expandInto(QZEBffNode* node, int depth, unsigned listCount, unsigned maxChildren)
{
    if (!node || depth == 0)
        return;
    // Counts over all elements of a list together, not per element: with a limit of 3 and two
    // foldable fields, element 0 takes two and element 1 only its first. For a list, the walk also
    // moves the selected element and does not put the earlier one back.
    unsigned folded = 0;
    if (auto* list = qobject_cast<QZEBffList*>(node)) {
        const QList<QByteArray> fields = list->elementNames();
        for (unsigned j = 0; j < listCount; ++j) {
            if (!list->selectElement(j))
                break;
            for (const QByteArray& field : fields) {
                if (folded >= maxChildren)
                    continue;
                QZEBffNode* child = list->findNode(field.constData(), 3);
                if (!child || isValueNode(child))
                    continue;
                subEntry(this, field.constData(), int(j), true)->expandInto(child, depth - 1, listCount, maxChildren);
                ++folded;
                // The child's expansion may have moved the list to another element.
                list->selectElement(j);
            }
        }
        return;
    }
    if (isValueNode(node))
        return;
    for (QZEBffNode* child : QZEBffWidget::childNodes(node)) {
        if (folded >= maxChildren)
            continue;
        if (isValueNode(child))
            continue;
        subEntry(this, child->name().constData(), -1, true)->expandInto(child, depth - 1, listCount, maxChildren);
        ++folded;
    }
}

// Finds the entry before making one, so repeated expansion adds no duplicates. Index -1 means a
// plain name; index 3 with "pos" makes the key "#3/pos".
QZEBffSqueezeInTree* QZEBffSqueezeInTree::subEntry(QObject* parentEntry, const char* childName, int index, bool create)
{
    if (!parentEntry)
        return nullptr;
    QByteArray key = index == -1 ? QByteArray(childName ? childName : "")
                                 : "#" + QByteArray::number(unsigned(index)) + "/" + (childName ? childName : "");
    for (QObject* child : parentEntry->children()) {
        auto* entry = qobject_cast<QZEBffSqueezeInTree*>(child);
        if (entry && entry->name == key)
            return entry;
    }
    return create ? new QZEBffSqueezeInTree(parentEntry, key.constData()) : nullptr;
}

// Returns a pointer into path, valid only as long as path is. "a/b" gives "b", "a/b#3/pos" gives
// "#3/pos", and "a#1/b/c" gives "c", because the backward search for # stops at the previous
// slash.
const char* QZEBffSqueezeInTree::entryKey(const char* path)
{
    if (!path)
        return "";
    const char* slash = std::strrchr(path, '/');
    if (!slash)
        return path;
    const char* p = slash;
    while (p > path) {
        --p;
        if (*p == '/')
            break;
        if (*p == '#')
            return p;
    }
    return slash + 1;
}

bool QZEBffSqueezeInTree::hasEntry(const char* path) const
{
    const QByteArray key(entryKey(path));
    for (QZEBffSqueezeInTree* child : entries())
        if (child->name == key)
            return true;
    return false;
}

bool QZEBffSqueezeInTree::toggleEntry(const char* path)
{
    const QByteArray key(entryKey(path));
    for (QZEBffSqueezeInTree* child : entries()) {
        if (child->name == key) {
            delete child;
            // Needed here because deleting an entry does not tell its parent; a new entry does so
            // in its constructor.
            invalidateIndices();
            return false;
        }
    }
    new QZEBffSqueezeInTree(this, key.constData());
    return true;
}

void QZEBffSqueezeInTree::clearEntries()
{
    const QList<QZEBffSqueezeInTree*> copy = entries();
    for (QZEBffSqueezeInTree* child : copy)
        delete child;
    invalidateIndices();
}

QZEBffNode* QZEBffSqueezeInTree::entryNode(QZEBffNode* node, const char* key)
{
    if (!node || !key)
        return nullptr;
    auto* list = qobject_cast<QZEBffList*>(node);
    if (!list)
        return node->findNode(key, 3);
    unsigned index = 0;
    QByteArray child;
    if (!splitElementKey(QByteArray(key), &index, &child))
        return nullptr;
    // The list stays on this element afterwards, since the child is looked up below the selected
    // element.
    if (!list->selectElement(index))
        return nullptr;
    return list->findNode(child.constData(), 3);
}

void QZEBffSqueezeInTree::updateFoldedIndices()
{
    foldedIndices.clear();
    for (QZEBffSqueezeInTree* child : entries()) {
        unsigned index = 0;
        if (splitElementKey(child->name, &index, nullptr))
            foldedIndices.append(index);
    }
    // Several fields of one element share its index, and unique only drops neighbours, hence the
    // sort: "#2/a", "#0/a" and "#2/b" become 0 and 2.
    std::sort(foldedIndices.begin(), foldedIndices.end());
    foldedIndices.erase(std::unique(foldedIndices.begin(), foldedIndices.end()), foldedIndices.end());
    indexListValid = true;
}

unsigned QZEBffSqueezeInTree::nextFoldedIndex(unsigned from)
{
    if (!indexListValid)
        updateFoldedIndices();
    // The result may be from itself, so a caller stepping on must pass the last result plus one.
    // With 0, 2 and 7 folded, 3 gives 7 and 8 gives unsigned(-1), meaning none.
    auto it = std::lower_bound(foldedIndices.begin(), foldedIndices.end(), from);
    return it == foldedIndices.end() ? unsigned(-1) : *it;
}

void QZEBffSqueezeInTree::dump(const char* prefix) const
{
    if (prefix && *prefix)
        qWarning("%s/%s", prefix, name.constData());
    else
        qWarning("%s", name.constData());
    for (QZEBffSqueezeInTree* child : entries())
        child->dump(nullptr);
}
