// Find-or-create of the named structure and list children that table nodes
// rebind at every load or row change: a child of the expected name and class
// is kept, anything else under that name is replaced.
#pragma once

#include "datatree/QZEBffNode.h"

namespace namedchild {

inline QZEBffNode* named(QZEBffNode* node, const char* name)
{
    const QByteArray wanted(name);
    for (QZEBffNode* child : node->childNames(QZEBffNode::ChildrenAlways))
        if (child && child->name() == wanted)
            return child;
    return nullptr;
}

template <class Child>
Child* as(QZEBffNode* node, const char* name)
{
    return qobject_cast<Child*>(named(node, name));
}

// The child of that name and class; a child of another class under the name
// is deleted first and make() builds the new one.
template <class Child, class Make>
Child* ensure(QZEBffNode* node, const char* name, Make make)
{
    QZEBffNode* existing = named(node, name);
    if (auto* kept = qobject_cast<Child*>(existing))
        return kept;
    delete existing;
    return make();
}

// Inside the parent's running update: the child of that name and class is
// bound to record (through bind() where the class has one, which takes the
// record's type, else setIntern()) and kept; anything else under the name is
// deleted and make() builds the new child.
template <class Child, class Record, class Make>
Child* rebind(QZEBffNode* parent, const char* name, Record* record, Make make)
{
    // Looked up by entry, not through named(): during an update the listing
    // holds only the children kept so far, and a child not yet rebound would
    // be built afresh instead of kept.
    QZEBffNode* existing = parent->enteredChild(name);
    if (auto* kept = qobject_cast<Child*>(existing)) {
        if constexpr (requires { kept->bind(record); })
            kept->bind(record);
        else
            kept->setIntern(record);
        parent->updateChild(kept);
        return kept;
    }
    delete existing;
    return make();
}

// Stores a child list or struct whose row or fields are loaded.
inline void storeIfLoaded(QZEBffNode* child)
{
    if (child && child->isLoaded())
        child->store();
}

} // namespace namedchild
