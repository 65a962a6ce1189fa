// Handle on a node by its owner file node and its path. Nodes come and go
// (lists reuse their children, tables rebuild them, files close), so windows,
// widgets and mediators keep a handle instead of a node pointer: it caches
// the node it found, forgets it when the node is destroyed or its parent's
// path changed, and finds it again by path on the next access. It also passes
// on the owner's change signals.
#pragma once

#include <QByteArray>
#include <QObject>

#include <string>
#include <vector>

class QZEBffList;
class QZEBffNode;
class QZEBffValue;

class QZEBffXNode : public QObject
{
    Q_OBJECT

public:
    QZEBffXNode();
    explicit QZEBffXNode(QZEBffNode* node);
    // The path is resolved from owner's file node; a relative path is taken
    // relative to owner.
    QZEBffXNode(QZEBffNode* owner, const char* path);
    QZEBffXNode(const QZEBffXNode& other);
    QZEBffXNode& operator=(const QZEBffXNode& other);
    ~QZEBffXNode() override;

    QZEBffXNode& setNode(QZEBffNode* node);
    // Empties the path; the owner stays.
    QZEBffXNode& clear();
    // A relative name is appended ("/name", or "#index/name" with an index);
    // an absolute or empty name with index -1 replaces the path; anything else
    // empties it.
    QZEBffXNode& moveToChild(int index, const char* name);
    QZEBffXNode child(int index, const char* name) const;
    QZEBffXNode child(const char* name) const { return child(-1, name); }

    // The node the handle stands for, resolved by path when needed; or null.
    QZEBffNode* validate();
    QZEBffNode* owner() const { return owner_; }
    QZEBffNode* node();
    QZEBffValue* valueNode();
    QZEBffList* listNode();
    const QByteArray& path() const { return path_; }
    bool isEmpty() const { return owner_ == nullptr; }

    // The value's text; "void" for a node that is no value, "null" for none.
    QString text(bool* ok = nullptr);
    // Element field names of a list, else the names of the children.
    std::vector<std::string> childNameList();
    int childIndex(const std::string& name);

    // The empty handle, for functions that have no node to offer.
    static const QZEBffXNode null;
    // Process-wide statistics printed when the program ends.
    static unsigned checkpathCalls;
    static unsigned validateCalls;

signals:
    void droppedOwner();
    void formatChanged(const char* path);
    void formatChanged();

public slots:
    void checkpath();
    void invalidate();
    void dropOwner();

private:
    // Drops the cached node and its connections; owner and path stay.
    void forget();
    void connectOwner();
    void disconnectOwner();
    void takeTarget(QZEBffNode* owner, const QByteArray& path);
    bool cacheInvalid() const { return node_ == nullptr || pathCheck_ || pathMoved_ || ownerGoing(); }
    // The owner is a file whose destruction has begun: the handle finds
    // nothing there any more, also before its own dropOwner has run.
    bool ownerGoing() const;
    static QByteArray strippedPath(const QByteArray& path);

    QZEBffNode* owner_ = nullptr;
    QZEBffNode* parent_ = nullptr;
    QZEBffNode* node_ = nullptr;
    QZEBffValue* value_ = nullptr;
    QZEBffList* list_ = nullptr;
    bool pathCheck_ = false;
    // The path changed since the node was found: found again on the next
    // access, the connections to the old node kept until then.
    bool pathMoved_ = false;
    QByteArray path_;
};
