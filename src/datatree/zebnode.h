// Update record of one node: its name, its children by name, the order of the
// last update and the state of a running update. The record tree mirrors the
// node tree and owns the child records; child nodes are deleted through it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>

class QZEBffNode;

class zebnode
{
public:
    explicit zebnode(QZEBffNode* owner, const QByteArray& name = QByteArray());
    ~zebnode();

    zebnode(const zebnode&) = delete;
    zebnode& operator=(const zebnode&) = delete;

    bool updating() const { return state == 1; }

    // Enters child under name; another record held under that name is
    // destroyed.
    void setChild(const QByteArray& childName, zebnode* child);
    // Retains an entered child in the running update.
    void keep(zebnode* child);
    // Starts an update; false (after the error lines) when one is running.
    bool prepareUpdate();
    // Erases every entry not kept; destroys those records when asked.
    void finishUpdate(bool destroyRecords);
    // Deletes every node below this record; the records stay.
    void deleteSubtree();
    // Leaves the parent record, keeping the order of the other children.
    void removeFromParent();
    // Destroys every child record (an empty update finished with
    // destruction).
    void clearChildren();

    // The child records in listing order: the update order when there is
    // one, else by name.
    QList<zebnode*> listed() const;

    // Writes "[zebnode error] " + name + text to stderr and flushes.
    void error(const char* text) const;

    QByteArray name;
    zebnode* parent = nullptr;
    QZEBffNode* node = nullptr;
    QList<zebnode*> order;
    QList<QByteArray> names;
    QMap<QByteArray, zebnode*> children;
    QSet<QByteArray> kept;
    unsigned char state = 0;
};
