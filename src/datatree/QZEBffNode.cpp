/*
 * Implements the nodes of the data tree: path lookup, edit requests, batched rebuilding of
 * children, change notification and XML output. A node's record holds the table of its children;
 * an update opened by prepareUpdate keeps children through updateChild or by constructing them,
 * and finishUpdate deletes the others. Edit requests carry a path and are forwarded to the node it
 * names, where pending edits are stored before the matching hook, the fixup and the notification
 * run. Paths are cached, so a change of a list's element must invalidate them throughout the
 * subtree.
 */
#include "datatree/QZEBffNode.h"

#include "datatree/treeMessage.h"
#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffSelection.h"
#include "datatree/QZEBffValue.h"
#include "datatree/zebnode.h"

#include <QFile>
#include <QPointer>
#include <QTextStream>

#include <climits>
#include <cstring>

unsigned findNodeCalls = 0;
// Counts constructions and does not fall when nodes die, whereas liveNodes does; maxNodes holds
// the highest liveNodes seen.
int newNodes = 0;
int liveNodes = 0;
int maxNodes = 0;

namespace {

// Longest path findNode accepts, not counting a leading "/".
constexpr size_t maxPathLength = 1023;

// Edit requests re-dispatched by path could bounce between nodes for odd
// relative paths; a bound on the nesting keeps that finite.
int dispatchDepth = 0;
constexpr int maxDispatchDepth = 32;

// Holds one nesting level for the lifetime of a forwarded call, so that the level is given back on
// every way out. A copy would count down twice for one step up.
struct DispatchGuard {
    DispatchGuard() { ++dispatchDepth; }
    ~DispatchGuard() { --dispatchDepth; }
    DispatchGuard(const DispatchGuard&) = delete;
    DispatchGuard& operator=(const DispatchGuard&) = delete;
};

} // namespace

// Constructing a child is enough to attach it, because its record is entered in the parent's table
// here. QObject gets no parent, so Qt does not delete children; that is left to unloading and
// finishUpdate.
QZEBffNode::QZEBffNode(QZEBffNode* parentNode, const char* nodeName, int access)
    : QObject(nullptr), parent_(parentNode), file_(parentNode ? parentNode->file_ : nullptr), accessMask_(access)
{
    if (!parentNode) {
        record_ = new zebnode(nullptr);
    } else {
        record_ = new zebnode(this, QByteArray(nodeName ? nodeName : ""));
        if (zebnode* up = parentNode->record_) {
            // Within an update a new child is marked as kept at once; finishUpdate would otherwise
            // delete it as obsolete.
            if (up->updating()) {
                up->setChild(record_->name, record_);
                up->keep(record_);
            } else {
                // Children entered outside an update are listed by name until
                // the parent's next update.
                up->order.clear();
                up->names.clear();
                up->kept.clear();
                up->setChild(record_->name, record_);
            }
        }
    }
    ++newNodes;
    ++liveNodes;
    if (liveNodes > maxNodes)
        maxNodes = liveNodes;
}

QZEBffNode::~QZEBffNode()
{
    if (record_ && record_->updating()) {
        // The lines the unload and the record's destruction report; the
        // children are deleted all the same instead of being left behind.
        record_->error(" : update not finished.\n");
        record_->error(" : update not finished.\n");
        record_->error(" : destructor called within update.\n");
        record_->deleteSubtree();
        record_->finishUpdate(true);
    }
    unloadChildren();
    // A child dropped by finishUpdate arrives with record_ already null and leaves its record
    // alone. In the other case both pointers are cut first, so that neither side can follow them
    // while the record is destroyed.
    if (record_) {
        zebnode* own = record_;
        record_ = nullptr;
        own->node = nullptr;
        delete own;
    }
    --liveNodes;
}

// Empty once the record is detached, as it is while finishUpdate deletes an obsolete child.
QByteArray QZEBffNode::name() const
{
    return record_ ? record_->name : QByteArray();
}

int QZEBffNode::childCount() const
{
    if (!record_)
        return 0;
    // A child constructed outside an update clears the order, so an empty order falls back to the
    // size of the table.
    return record_->order.isEmpty() ? int(record_->children.size()) : int(record_->order.size());
}

// --- Paths ---

QByteArray QZEBffNode::nodePath()
{
    // The text is built on first use and again after invalidatePath; an override of buildNodePath
    // only has to fill path_.
    if (!pathValid_) {
        buildNodePath();
        pathValid_ = true;
    }
    return path_;
}

void QZEBffNode::buildNodePath()
{
    if (!parent_) {
        path_ = "/";
        return;
    }
    path_ = parent_->nodePath();
    // The root's path already ends in a slash: child "a" of the root gets "/a", and its child "b"
    // gets "/a/b" with the separator added.
    if (path_ != "/")
        path_ += '/';
    path_ += name();
}

void QZEBffNode::invalidatePath()
{
    // Cleared before the children are visited: a receiver of a child's signal that asks for its
    // path rebuilds it through this node and must not be given the old text.
    pathValid_ = false;
    // Every existing child, loaded or not: children kept for reuse would
    // otherwise answer with a path that names another element.
    for (QZEBffNode* child : childNames(ChildrenAlways))
        child->invalidatePath();
    emit nodePathChanged();
}

// A list's path carries its element only while it is loaded: dropping the
// loaded flag of a list with an element changes its path.
static bool showsElement(QZEBffNode* node)
{
    auto* list = qobject_cast<QZEBffList*>(node);
    return list && list->isElementLoaded();
}

// Marks the loaded part of the subtree as out of date without deleting a node. The nodes stay
// entered for reuse, and the next access that needs them loads again.
void QZEBffNode::invalidateChildren()
{
    if (!loaded_)
        return;
    // Taken before loaded_ is cleared, since the answer depends on that flag.
    const bool pathChanges = showsElement(this);
    if (record_) {
        for (zebnode* child : record_->listed()) {
            if (child->node) {
                child->node->invalidatePath();
                child->node->invalidateChildren();
            }
        }
    }
    loaded_ = false;
    if (pathChanges)
        invalidatePath();
}

// Walks the path one component at a time. The walk has side effects: it loads the nodes it
// descends through and changes the selected element of lists it meets. Loading happens only before
// a descent, so the node returned may itself still be unloaded. Null means that a component was
// missing or an index could not be selected.
QZEBffNode* QZEBffNode::findNode(const char* nodePathText, int mode)
{
    ++findNodeCalls;
    if (!nodePathText || !*nodePathText)
        return this;

    QZEBffNode* current = this;
    const char* rest = nodePathText;
    if (*rest == '/') {
        // Resolution from the file node; "//a" is the same as "/a".
        while (*rest == '/')
            ++rest;
        if (!file_)
            return nullptr;
        current = file_;
        // An absolute path counts twice, once for the node asked and once for the file node that
        // takes over.
        ++findNodeCalls;
        if (!*rest)
            return current;
    }

    const size_t length = std::strlen(rest);
    if (length > maxPathLength) {
        treeMessage(tr("[ERROR] Node path overflow with \"%1\".").arg(QString::fromLatin1(rest)), true);
        return nullptr;
    }
    // Names are looked up in the record's child table, which is filled by loading.
    if (!current->loaded_)
        current->load();

    QByteArray work(rest, qsizetype(length));
    // One trailing slash is dropped, so "a/b/" finds the same node as "a/b".
    if (work.size() > 1 && work.endsWith('/'))
        work.chop(1);

    qsizetype pos = 0;
    while (current) {
        qsizetype end = work.indexOf('/', pos);
        const bool last = end < 0;
        if (last)
            end = work.size();
        const QByteArray component = work.mid(pos, end - pos);
        pos = end + 1;

        // "a#3" splits into the name "a" and the index text "3". A bare "#3" has an empty name,
        // stays at the current node and selects the element there.
        const qsizetype hash = component.indexOf('#');
        const QByteArray name = hash < 0 ? component : component.left(hash);
        if (name.isEmpty() || name == ".") {
            // stays
        } else if (name == "..") {
            // The topmost node has no parent, so climbing past it ends the lookup with null.
            current = current->parentNode();
        } else {
            zebnode* entry = current->record_ ? current->record_->children.value(name, nullptr) : nullptr;
            current = entry ? entry->node : nullptr;
        }
        if (!current)
            break;

        auto* list = qobject_cast<QZEBffList*>(current);
        if (hash >= 0) {
            if (!list) {
                treeMessage(tr("[WARNING] Element index given for none list node \"%1\".")
                                .arg(QString::fromLatin1(name)),
                            true);
                return nullptr;
            }
            // The index is read like "%d": optional blanks and sign, then
            // digits; anything else, a negative or an oversized number fails.
            const QByteArray digits = component.mid(hash + 1);
            const char* p = digits.constData();
            while (*p == ' ' || *p == '\t' || *p == '\n')
                ++p;
            bool negative = false;
            if (*p == '+' || *p == '-')
                negative = *p++ == '-';
            if (*p < '0' || *p > '9')
                return nullptr;
            long long index = 0;
            // Reading stops at the first character that is not a digit and ignores the rest, so
            // "3x" selects element 3.
            while (*p >= '0' && *p <= '9') {
                index = index * 10 + (*p++ - '0');
                // Tested after each digit, which keeps the product far below the range of long
                // long however many digits follow: 2147483648 is refused at its tenth digit.
                if (index > INT_MAX)
                    return nullptr;
            }
            // "-0" passes as element 0; other negative numbers fail.
            if (negative && index != 0)
                return nullptr;
            if (!list->selectElement(unsigned(index)))
                return nullptr;
        } else if (list) {
            if (!last) {
                qsizetype nextEnd = work.indexOf('/', pos);
                if (nextEnd < 0)
                    nextEnd = work.size();
                // Leaving the list again needs no element: "list/../x" works in the whole-list
                // state, while "list/x" needs an element already loaded.
                const bool up = work.mid(pos, nextEnd - pos) == "..";
                if (!up && !list->isElementLoaded()) {
                    treeMessage(tr("[WARNING] No index given for unloaded intermediate list node \"%1\".")
                                    .arg(QString::fromLatin1(name)),
                                true);
                    return nullptr;
                }
            } else {
                // A path that ends at a list without an index means the whole list, so a mere
                // lookup of it gives up the element selected before.
                list->selectElement(unsigned(-1));
            }
        }
        if (last)
            break;
        if (!current->loaded_)
            current->load();
    }
    Q_UNUSED(mode);
    return current;
}

// Looks only at children already entered and does not load, so null can also mean that the node
// has not been loaded yet.
QZEBffNode* QZEBffNode::enteredChild(const char* childName) const
{
    if (!record_ || !childName)
        return nullptr;
    zebnode* entry = record_->children.value(QByteArray(childName), nullptr);
    return entry ? entry->node : nullptr;
}

QZEBffValue* QZEBffNode::valueChild(const char* childName) const
{
    return qobject_cast<QZEBffValue*>(enteredChild(childName));
}

// Each result pointer may be null, and the matching query is then not made.
void QZEBffNode::editState(QZEBClipboard* clipboard, const QZEBffSelection& selection, bool* changedFlag,
                           bool* removable, bool* copyable, bool* pastable, bool* growable)
{
    if (changedFlag)
        *changedFlag = file_ ? file_->changedFlag : false;
    if (removable)
        *removable = canRemove(clipboard, selection);
    if (copyable)
        *copyable = canCopy(clipboard, selection);
    if (pastable)
        *pastable = canPaste(clipboard, selection);
    if (growable)
        *growable = canGrow(selection);
}

// --- Tree ---

QZEBffNode* QZEBffNode::parentNode()
{
    return parent_;
}

QList<QZEBffNode*> QZEBffNode::childNames(int flags)
{
    if ((flags & ChildrenLoad) && !loaded_)
        load();
    QList<QZEBffNode*> result;
    // ChildrenIfLoaded gives nothing for an unloaded node, whereas ChildrenAlways also hands out
    // the nodes kept there for reuse.
    if (!record_ || !((flags & ChildrenAlways) || ((flags & ChildrenIfLoaded) && loaded_)))
        return result;
    for (zebnode* child : record_->listed())
        if (child->node)
            result.append(child->node);
    return result;
}

QZEBffFile* QZEBffNode::fileNode()
{
    return file_;
}

int QZEBffNode::fileKind()
{
    // The comparison with this stops a file node that is its own file_ from calling itself without
    // end. The three selection getters below use the same test.
    return file_ && file_ != this ? file_->fileKind() : 0;
}

int QZEBffNode::access()
{
    // A mask of 0 inherits the parent's rights, and any other mask is cut down by them: under a
    // parent with rights 1, a mask of 3 yields 1 and a mask of 0 yields 1 as well. A child
    // therefore cannot gain a right that its parent lacks.
    if (accessMask_)
        return parent_ ? (accessMask_ & parent_->access()) : accessMask_;
    return parent_ ? parent_->access() : 0;
}

// --- Edit protocol ---

bool QZEBffNode::canRemove(QZEBClipboard*, const QZEBffSelection&)
{
    return (editFlags_ & EditRemove) && (access() & AccessWrite);
}

bool QZEBffNode::canCopy(QZEBClipboard* clipboard, const QZEBffSelection&)
{
    return (editFlags_ & EditCopy) && clipboard;
}

bool QZEBffNode::canPaste(QZEBClipboard*, const QZEBffSelection&)
{
    return false;
}

bool QZEBffNode::canGrow(const QZEBffSelection&)
{
    return (editFlags_ & EditGrow) && (access() & AccessWrite);
}

// Decides who handles a request: this node when the selection's path matches its own, else the
// node found by the path. An empty path addresses nobody. Callers must treat null as nothing to do
// and forward only when the result is not this, or they would call themselves again.
QZEBffNode* QZEBffNode::dispatchTarget(const QZEBffSelection& selection, bool pattern)
{
    const char* target = selection.nodepath();
    if (!target || !*target)
        return nullptr;
    const QByteArray own = nodePath();
    if (pattern ? samePattern(target, own.constData()) : sameNode(target, own.constData()))
        return this;
    // With 32 forwarded calls in progress no further lookup is made, and the request ends without
    // effect.
    if (dispatchDepth >= maxDispatchDepth)
        return nullptr;
    // A relative path that leads back here names this node.
    return findNode(target, 3);
}

// Level 0 suppresses the announcement even when notify is set, which lets a step inside a larger
// edit stay silent.
void QZEBffNode::notifyIf(int fixupLevel, bool notify)
{
    if (notify && fixupLevel > 0) {
        const QByteArray own = nodePath();
        notifyFormatChanged(own.constData());
    }
}

void QZEBffNode::remove(const QZEBffSelection& selection, int fixupLevel, bool notify)
{
    QZEBffNode* target = dispatchTarget(selection, false);
    if (!target)
        return;
    if (target != this) {
        DispatchGuard guard;
        target->remove(selection, fixupLevel, notify);
        return;
    }
    if (!parent_)
        return;
    // The parent's store covers this node and its siblings, so their pending edits reach the
    // record before the removal changes it.
    if (parent_->loaded_)
        parent_->store();
    // A local copy, because doRemoveChild may delete this node, and path_ with it, while still
    // using the text.
    const QByteArray own = nodePath();
    // The parent may delete this node: nothing of it is used afterwards.
    parent_->doRemoveChild(own.constData(), fixupLevel, notify);
}

bool QZEBffNode::copy(QZEBClipboard* clipboard, const QZEBffSelection& selection)
{
    if (!clipboard)
        return false;
    QZEBffNode* target = dispatchTarget(selection, false);
    if (!target)
        return false;
    if (target != this) {
        DispatchGuard guard;
        return target->copy(clipboard, selection);
    }
    if (!canCopy(clipboard, selection))
        return false;
    // Pending edits must be in the record before doCopy runs, or the clipboard could receive the
    // old data.
    if (loaded_)
        store();
    return doCopy(clipboard);
}

void QZEBffNode::paste(QZEBClipboard* clipboard, const QZEBffSelection& selection, int fixupLevel, bool notify)
{
    if (!clipboard)
        return;
    QZEBffNode* target = dispatchTarget(selection, true);
    if (!target)
        return;
    if (target != this) {
        DispatchGuard guard;
        target->paste(clipboard, selection, fixupLevel, notify);
        return;
    }
    if (!canPaste(clipboard, selection))
        return;
    // Pasting over a range replaces it. The removal runs at level 0 and without notice, so that
    // fixup and announcement come once, after the new data is in.
    if (selection.hasRange() && canRemove(clipboard, selection)) {
        // Removing the range may, in a subclass, take this node away.
        QPointer<QZEBffNode> self(this);
        remove(selection, 0, false);
        if (!self)
            return;
    } else if (loaded_)
        store();
    doPaste(clipboard, selection);
    doFixup(fixupLevel);
    notifyIf(fixupLevel, notify);
}

void QZEBffNode::grow(const QZEBffSelection& selection, int fixupLevel, bool notify)
{
    QZEBffNode* target = dispatchTarget(selection, false);
    if (!target)
        return;
    if (target != this) {
        DispatchGuard guard;
        target->grow(selection, fixupLevel, notify);
        return;
    }
    if (!canGrow(selection))
        return;
    // Edits held in the loaded children go back first, while the record still has the shape they
    // were loaded from; doGrow may change it.
    if (loaded_)
        store();
    doGrow(selection);
    doFixup(fixupLevel);
    notifyIf(fixupLevel, notify);
}

void QZEBffNode::fixup(const QZEBffSelection& selection, int fixupLevel, bool notify)
{
    QZEBffNode* target = dispatchTarget(selection, false);
    if (!target)
        return;
    if (target != this) {
        DispatchGuard guard;
        target->fixup(selection, fixupLevel, notify);
        return;
    }
    // Level 0 still stores pending edits and calls doFixup; only the announcement is left out.
    if (loaded_)
        store();
    doFixup(fixupLevel);
    notifyIf(fixupLevel, notify);
}

// Reached when a child asks to be removed and the parent's class has no removal of its own: it
// reports the path and changes nothing.
void QZEBffNode::doRemoveChild(const char* childPath, int, bool)
{
    treeMessage(tr("[ERROR] Don't know how to remove child node \"%1\".").arg(QString::fromLatin1(childPath)), true);
}

bool QZEBffNode::doCopy(QZEBClipboard*)
{
    treeMessage(tr("[ERROR] Don't know how to copy node \"%1\".").arg(QString::fromLatin1(nodePath())), true);
    return false;
}

void QZEBffNode::doPaste(QZEBClipboard* clipboard, const QZEBffSelection&)
{
    const char* format = clipboard ? clipboard->lastFormat() : nullptr;
    treeMessage(tr("[ERROR] Don't know how to paste \"%1\" to node \"%2\".")
                    .arg(QString::fromLatin1(format ? format : ""), QString::fromLatin1(nodePath())),
                true);
}

void QZEBffNode::doGrow(const QZEBffSelection&)
{
    treeMessage(tr("[ERROR] Don't know how to grow node \"%1\".").arg(QString::fromLatin1(nodePath())), true);
}

// Empty by default, so a request simply goes on to its notification.
void QZEBffNode::doFixup(int) {}

bool QZEBffNode::importFrom(const QString&, const char*)
{
    return false;
}

bool QZEBffNode::exportTo(const QString&, const char*)
{
    return false;
}

// --- Loading and the batched update ---

void QZEBffNode::load()
{
    // The smallest possible update: it keeps no child and ends with loaded_ set. A class with
    // children keeps or creates them between these two calls.
    prepareUpdate();
    finishUpdate();
}

void QZEBffNode::store()
{
    // Follows loaded branches only and writes nothing itself; classes that hold editable data
    // override it.
    for (QZEBffNode* child : childNames(ChildrenIfLoaded))
        if (child->loaded_)
            child->store();
}

void QZEBffNode::unload()
{
    unloadChildren();
}

void QZEBffNode::unloadChildren()
{
    // Read before loaded_ falls, as in invalidateChildren.
    const bool pathChanges = showsElement(this);
    if (record_) {
        // An open update still works on the child table, so the children stay in place and only
        // the loaded flag is dropped.
        if (record_->updating()) {
            record_->error(" : update not finished.\n");
            loaded_ = false;
            return;
        }
        record_->deleteSubtree();
        record_->clearChildren();
    }
    loaded_ = false;
    if (pathChanges)
        invalidatePath();
}

void QZEBffNode::createFixedChildren() {}

// Opens the batch. Until finishUpdate, each child that is to survive must be passed to updateChild
// or be newly constructed.
void QZEBffNode::prepareUpdate()
{
    if (record_)
        record_->prepareUpdate();
}

void QZEBffNode::updateChild(QZEBffNode* child)
{
    if (!child || !record_ || !record_->updating() || !child->record_)
        return;
    const QByteArray childName = child->record_->name;
    auto it = record_->children.find(childName);
    // Compares the record as well as the name, so a child whose place in the table was taken by
    // another of the same name is not kept.
    if (it == record_->children.end() || it.value() != child->record_)
        return;
    record_->keep(child->record_);
}

void QZEBffNode::finishUpdate()
{
    if (!record_) {
        loaded_ = true;
        return;
    }
    // Without a matching prepareUpdate it is not known which children are wanted, so none is
    // deleted; the node still counts as loaded.
    if (!record_->updating()) {
        record_->error(" : update not prepared.\n");
        record_->error(" : obsolete value list request out of update.\n");
        record_->finishUpdate(true);
        loaded_ = true;
        return;
    }
    // Gathered first and deleted afterwards, so that the table is not iterated while nodes are
    // being destroyed.
    QList<zebnode*> obsolete;
    for (auto it = record_->children.cbegin(); it != record_->children.cend(); ++it)
        if (it.value() && !record_->kept.contains(it.key()))
            obsolete.append(it.value());
    for (zebnode* child : obsolete) {
        child->deleteSubtree();
        if (QZEBffNode* childNode = child->node) {
            // Both links are cut before the delete: the destructor then finds record_ null and
            // does not delete a record that this table still holds.
            child->node = nullptr;
            childNode->record_ = nullptr;
            delete childNode;
        }
    }
    record_->finishUpdate(true);
    loaded_ = true;
}

// The update helpers reuse an entered value of the same name, so pointers to it outlive a reload,
// and create one otherwise. They belong between prepareUpdate and finishUpdate: outside,
// updateChild has no effect and a new value clears the parent's child order.
QZEBffValue* QZEBffNode::updateTextValue(const char* childName, const QString& text, int access)
{
    if (QZEBffValue* value = valueChild(childName)) {
        value->setText(text);
        updateChild(value);
        return value;
    }
    return new QZEBffValue(this, text, childName, access);
}

QZEBffValue* QZEBffNode::updateBytesValue(const char* childName, unsigned length, const void* bytes, int access)
{
    if (QZEBffValue* value = valueChild(childName)) {
        // A reused value may have carried another type, hex setting or access mask, so these are
        // set again along with the content.
        value->setType(2);
        value->setBytes(bytes, int(length));
        value->setHex(false);
        value->accessMask_ = access;
        updateChild(value);
        return value;
    }
    return new QZEBffValue(this, length, bytes, childName, access);
}

QZEBffValue* QZEBffNode::updateIntValue(const char* childName, int type, int number, bool hex, int access)
{
    if (QZEBffValue* value = valueChild(childName)) {
        value->setType(type);
        value->setInteger(number);
        value->setHex(hex);
        value->accessMask_ = access;
        updateChild(value);
        return value;
    }
    return new QZEBffValue(this, type, number, hex, childName, access);
}

QZEBffValue* QZEBffNode::updateRealValue(const char* childName, int type, double number, int access)
{
    if (QZEBffValue* value = valueChild(childName)) {
        value->setType(type);
        value->setReal(number);
        value->setHex(false);
        value->accessMask_ = access;
        updateChild(value);
        return value;
    }
    return new QZEBffValue(this, type, number, childName, access);
}

// --- Change notification ---

void QZEBffNode::notifyFormatChanged(const char* changedPath)
{
    // Marks this node, then climbs towards the root. The path handed on stays that of the node
    // that changed, not of the ancestor being told.
    changed_ = true;
    if (parent_)
        parent_->notifyFormatChanged(changedPath);
}

// Answered by the file node; null when there is none.
QZEBffSelection* QZEBffNode::lastChange()
{
    return file_ && file_ != this ? file_->lastChange() : nullptr;
}

QZEBffSelection* QZEBffNode::auxSelection1()
{
    return file_ && file_ != this ? file_->auxSelection1() : nullptr;
}

QZEBffSelection* QZEBffNode::auxSelection2()
{
    return file_ && file_ != this ? file_->auxSelection2() : nullptr;
}

// --- Dumps ---

QString QZEBffNode::xmlEscaped(const QString& text, bool attribute)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': result += QLatin1String("&amp;"); break;
        case '<': result += QLatin1String("&lt;"); break;
        case '>': result += QLatin1String("&gt;"); break;
        case '"':
            // A double quote would end an attribute value early, while in element text it can
            // stand as it is.
            if (attribute)
                result += QLatin1String("&quot;");
            else
                result += c;
            break;
        default:
            // Control characters other than tab and line ends cannot appear in
            // XML 1.0 at all; they are written as a replacement character.
            if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
                result += QChar(0xfffd);
            else
                result += c;
        }
    }
    return result;
}

static bool xmlNameStart(QChar c)
{
    return c == u'_' || c.isLetter();
}

static bool xmlNameChar(QChar c)
{
    // A colon is legal in XML but is left out here, since it would be read as a namespace prefix;
    // xmlName turns it into an underscore.
    return xmlNameStart(c) || c.isDigit() || c == u'-' || c == u'.';
}

// Replaces each unusable character with an underscore and puts one in front when the first
// character may not start a name: "12 a" becomes "12_a" and then "_12_a". An empty name becomes
// "_". Different names can thus give the same tag.
QString QZEBffNode::xmlName(const QString& name)
{
    QString result;
    result.reserve(name.size() + 1);
    for (QChar c : name)
        result += xmlNameChar(c) && !c.isSurrogate() ? c : QChar(u'_');
    if (result.isEmpty() || !xmlNameStart(result.front()))
        result.prepend(u'_');
    return result;
}

void QZEBffNode::writeXmlStartTag(QTextStream& stream, const QString& tag, const QString& nodeName,
                                  const char* attrName, const char* attrValue)
{
    stream << '<' << tag;
    // Written only when xmlName had to alter the name, so the real name is not lost from the dump.
    if (tag != nodeName)
        stream << " name=\"" << xmlEscaped(nodeName, true) << '"';
    // The value is escaped but attrName goes out as given, so callers must pass a valid XML
    // attribute name. With either pointer null the attribute is omitted.
    if (attrName && attrValue)
        stream << ' ' << attrName << "=\"" << xmlEscaped(QString::fromLatin1(attrValue), true) << '"';
    stream << '>';
}

QString QZEBffNode::xmlIndent()
{
    const QByteArray own = nodePath();
    if (own == "/")
        return QString();
    // One blank for each slash: "/a/b" is indented by two. The root is handled above, because its
    // single slash would count as one level.
    return QString(int(own.count('/')), u' ');
}

void QZEBffNode::dumpXml(QTextStream& stream, unsigned maxElements, const char* attrName, const char* attrValue)
{
    // A stream that no longer takes text (a bounded or cancelled dump) ends
    // the walk: the rest of the tree is neither loaded nor written.
    if (stream.status() != QTextStream::Ok)
        return;
    const bool root = nodePath() == "/";
    const QString nodeName = root ? QStringLiteral("ZEBFFL") : QString::fromLatin1(name());
    const QString tag = xmlName(nodeName);
    const QString indent = xmlIndent();
    // Loads the node when necessary, so a dump from the root loads the tree as it goes, and
    // nothing is unloaded here afterwards.
    const QList<QZEBffNode*> children = childNames(ChildrenLoad | ChildrenIfLoaded);
    if (root)
        stream << "<?xml version=\"1.0\"?>\n";
    stream << indent;
    writeXmlStartTag(stream, tag, nodeName, attrName, attrValue);
    stream << '\n';
    for (QZEBffNode* child : children) {
        // Stopping here also skips the closing tag, so a dump that was cut off is not well-formed
        // XML.
        if (stream.status() != QTextStream::Ok)
            return;
        // The extra attribute belongs to this element alone, hence the null pointers; maxElements
        // is only handed on.
        child->dumpXml(stream, maxElements, nullptr, nullptr);
    }
    stream << indent << "</" << tag << ">\n";
}

void QZEBffNode::dumpText(const char* fileName)
{
    if (!fileName || !*fileName)
        return;
    // Opened for appending, so earlier contents of the file stay; a file that cannot be opened is
    // passed over without a message.
    QFile out(QString::fromLocal8Bit(fileName));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    out.write(tr("[NOTE] Don't know how to dump node \"%1\".").arg(QString::fromLatin1(nodePath())).toLocal8Bit());
    out.close();
}
