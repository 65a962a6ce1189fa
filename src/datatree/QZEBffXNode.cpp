#include "datatree/QZEBffXNode.h"

#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffValue.h"

const QZEBffXNode QZEBffXNode::null;
unsigned QZEBffXNode::checkpathCalls = 0;
unsigned QZEBffXNode::validateCalls = 0;

QByteArray QZEBffXNode::strippedPath(const QByteArray& path)
{
    std::string p(path.constData());
    QZEBff::stripIndex(p);
    return QByteArray(p.c_str());
}

QZEBffXNode::QZEBffXNode() : QObject(nullptr) {}

QZEBffXNode::QZEBffXNode(QZEBffNode* node) : QObject(nullptr)
{
    if (!node)
        return;
    owner_ = node->fileNode();
    path_ = strippedPath(node->nodePath());
    connectOwner();
}

QZEBffXNode::QZEBffXNode(QZEBffNode* owner, const char* path) : QObject(nullptr)
{
    QByteArray p(path ? path : "");
    // Announced changes carry absolute paths and only the file node announces
    // them: a path relative to some node inside the tree is made absolute and
    // the handle is rooted at that node's file node.
    if (owner && !p.isEmpty() && !p.startsWith('/')) {
        QByteArray base = owner->nodePath();
        if (!base.endsWith('/'))
            base += '/';
        p = base + p;
    }
    if (owner && owner->fileNode())
        owner = owner->fileNode();
    owner_ = owner;
    path_ = strippedPath(p);
    connectOwner();
}

QZEBffXNode::QZEBffXNode(const QZEBffXNode& other) : QObject(nullptr), owner_(other.owner_), path_(other.path_)
{
    connectOwner();
}

QZEBffXNode& QZEBffXNode::operator=(const QZEBffXNode& other)
{
    if (this != &other)
        takeTarget(other.owner_, other.path_);
    return *this;
}

QZEBffXNode::~QZEBffXNode() = default;

void QZEBffXNode::takeTarget(QZEBffNode* owner, const QByteArray& path)
{
    if (owner == owner_) {
        // Same tree: the cached node stays valid while the path is the same.
        if (path != path_) {
            pathMoved_ = true;
            path_ = path;
        }
        return;
    }
    forget();
    disconnectOwner();
    owner_ = owner;
    path_ = path;
    connectOwner();
}

QZEBffXNode& QZEBffXNode::setNode(QZEBffNode* node)
{
    if (!node) {
        forget();
        disconnectOwner();
        owner_ = nullptr;
        path_ = QByteArray("");
        return *this;
    }
    takeTarget(node->fileNode(), strippedPath(node->nodePath()));
    return *this;
}

QZEBffXNode& QZEBffXNode::clear()
{
    if (!path_.isEmpty())
        forget();
    path_ = QByteArray("");
    return *this;
}

QZEBffXNode& QZEBffXNode::moveToChild(int index, const char* name)
{
    QByteArray next("");
    if (name && *name && *name != '/') {
        next = path_;
        if (index == -1) {
            if (!next.endsWith('/'))
                next += '/';
        } else {
            next += '#';
            next += QByteArray::number(static_cast<uint>(index));
            next += '/';
        }
        next += name;
    } else if (name && index == -1) {
        next = name; // an absolute path or the empty text
    }
    next = strippedPath(next);
    if (next != path_) {
        pathMoved_ = true;
        path_ = next;
    }
    return *this;
}

QZEBffXNode QZEBffXNode::child(int index, const char* name) const
{
    QZEBffXNode h(*this);
    h.moveToChild(index, name);
    return h;
}

void QZEBffXNode::connectOwner()
{
    if (!owner_)
        return;
    if (ownerGoing()) {
        // Too late to hear of its destruction: no hold on it at all.
        owner_ = nullptr;
        path_ = QByteArray("");
        return;
    }
    connect(owner_, &QObject::destroyed, this, &QZEBffXNode::dropOwner);
    if (QZEBffFile* f = qobject_cast<QZEBffFile*>(owner_)) {
        // A file lets go of its handles as its destruction begins, while it
        // is whole; QObject::destroyed would come when only a QObject is left.
        connect(f, &QZEBffFile::destructionBegun, this, &QZEBffXNode::dropOwner);
        connect(f, qOverload<const char*>(&QZEBffFile::formatChanged), this,
                qOverload<const char*>(&QZEBffXNode::formatChanged));
        connect(f, qOverload<>(&QZEBffFile::formatChanged), this, qOverload<>(&QZEBffXNode::formatChanged));
        // What a view does for an edit it does for a value the program set.
        connect(f, &QZEBffFile::valuesRefreshed, this, qOverload<const char*>(&QZEBffXNode::formatChanged));
    }
}

void QZEBffXNode::disconnectOwner()
{
    if (owner_)
        disconnect(owner_, nullptr, this, nullptr);
}

void QZEBffXNode::forget()
{
    if (node_ && node_ != owner_)
        disconnect(node_, nullptr, this, nullptr);
    if (parent_ && parent_ != owner_)
        disconnect(parent_, nullptr, this, nullptr);
    parent_ = nullptr;
    node_ = nullptr;
    value_ = nullptr;
    list_ = nullptr;
    pathCheck_ = false;
    pathMoved_ = false;
}

QZEBffNode* QZEBffXNode::validate()
{
    if (!owner_ || ownerGoing()) {
        forget();
        return nullptr;
    }
    if (node_ && pathCheck_ && !pathMoved_ && strippedPath(node_->nodePath()) != path_)
        forget();
    if (node_ && !pathMoved_) {
        pathCheck_ = false;
        return node_;
    }

    ++validateCalls;
    QZEBffNode* found = path_.isEmpty() ? nullptr : owner_->findNode(path_.constData(), 3);
    QZEBffNode* foundParent = found && found != owner_ ? found->parentNode() : nullptr;
    // A list shows each element in the same child nodes: a handle moved from
    // row to row finds the node it watches already, and keeps its
    // connections (a grid rebinding its cells at every scroll step would
    // otherwise spend its time connecting and disconnecting).
    if (found && found == node_ && found != owner_ && foundParent == parent_) {
        pathMoved_ = false;
        pathCheck_ = false;
        return found;
    }
    forget();
    node_ = found;
    value_ = qobject_cast<QZEBffValue*>(found);
    list_ = qobject_cast<QZEBffList*>(found);
    if (found && found != owner_) {
        parent_ = foundParent;
        connect(found, &QObject::destroyed, this, &QZEBffXNode::invalidate);
        if (parent_ && parent_ != owner_) {
            connect(parent_, &QZEBffNode::nodePathChanged, this, &QZEBffXNode::checkpath);
            // Never keep a pointer to a parent that is gone.
            connect(parent_, &QObject::destroyed, this, &QZEBffXNode::invalidate);
        }
    }
    return found;
}

QZEBffNode* QZEBffXNode::node()
{
    if (cacheInvalid())
        validate();
    return node_;
}

QZEBffValue* QZEBffXNode::valueNode()
{
    if (cacheInvalid())
        validate();
    return value_;
}

QZEBffList* QZEBffXNode::listNode()
{
    if (cacheInvalid())
        validate();
    return list_;
}

QString QZEBffXNode::text(bool* ok)
{
    QZEBffNode* n = validate();
    if (ok)
        *ok = value_ != nullptr;
    if (value_)
        return value_->text();
    return n ? QStringLiteral("void") : QStringLiteral("null");
}

std::vector<std::string> QZEBffXNode::childNameList()
{
    std::vector<std::string> names;
    QZEBffNode* n = validate();
    if (!n)
        return names;
    if (list_) {
        for (const QByteArray& name : list_->elementNames())
            names.emplace_back(name.constData());
    } else {
        for (QZEBffNode* c : n->childNames(QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenIfLoaded))
            names.emplace_back(c->name().constData());
    }
    return names;
}

int QZEBffXNode::childIndex(const std::string& name)
{
    const std::vector<std::string> names = childNameList();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return -1;
}

void QZEBffXNode::checkpath()
{
    ++checkpathCalls;
    pathCheck_ = true;
}

bool QZEBffXNode::ownerGoing() const
{
    // Only reached while the owner is whole: every handle drops a file owner
    // when its destruction begins.
    const auto* file = qobject_cast<const QZEBffFile*>(owner_);
    return file && file->isBeingDestroyed();
}

void QZEBffXNode::invalidate()
{
    forget();
}

void QZEBffXNode::dropOwner()
{
    forget();
    disconnectOwner();
    owner_ = nullptr;
    path_ = QByteArray("");
    emit droppedOwner();
}
