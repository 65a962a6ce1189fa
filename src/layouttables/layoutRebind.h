// Rebinding of the named children inside a load's update: a child of the
// expected class is bound to the new record and kept, anything else under
// that name is deleted and a new child is made. Look the children up before
// prepareUpdate, which empties the listed order.
#pragma once

#include "datatree/QZEBffNode.h"

namespace layoutrebind {

template <class Child, class Record, class Make>
Child* rebind(QZEBffNode* parent, QZEBffNode* existing, Record* record, Make make)
{
    if (auto* kept = qobject_cast<Child*>(existing)) {
        kept->setIntern(record);
        parent->updateChild(kept);
        return kept;
    }
    delete existing;
    return make();
}

} // namespace layoutrebind
