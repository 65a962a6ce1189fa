// One update of a layout node's children that keeps a child of the expected
// name and class, rebound to its record, and makes any other anew: the
// children are looked up before the update starts (it rebuilds the child
// order), and finishing the update deletes what was neither kept nor made.
#pragma once

#include "datatree/QZEBffNode.h"

#include <QHash>

namespace layoutupdate {

class ChildUpdate
{
public:
    explicit ChildUpdate(QZEBffNode* node)
        : node_(node)
    {
        for (QZEBffNode* child : node->childNames(QZEBffNode::ChildrenAlways))
            if (child)
                before_.insert(child->name(), child);
        node->prepareUpdate();
    }
    ~ChildUpdate() { node_->finishUpdate(); }
    ChildUpdate(const ChildUpdate&) = delete;
    ChildUpdate& operator=(const ChildUpdate&) = delete;

    // The child called name: kept and bound to record when it is a Child,
    // else make() builds it under the node (bound to record), replacing it.
    template <class Child, class Make>
    Child* keep(const char* name, void* record, Make make)
    {
        if (auto* kept = qobject_cast<Child*>(before_.value(QByteArray(name)))) {
            kept->setIntern(record);
            node_->updateChild(kept);
            return kept;
        }
        return make();
    }

private:
    QZEBffNode* node_;
    QHash<QByteArray, QZEBffNode*> before_;
};

} // namespace layoutupdate
