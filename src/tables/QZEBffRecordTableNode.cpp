/*
 * Lets table nodes reuse their children when a record is replaced, and detaches them before it is
 * freed. Both methods look children up in the node's tree entry and do nothing without one.
 */
#include "tables/QZEBffRecordTableNode.h"

#include "datatree/zebnode.h"
#include "fontfile/QZEBffOTFTabList.h"
#include "fontfile/QZEBffOTFTabStruct.h"

QZEBffRecordTableNode::QZEBffRecordTableNode(QZEBffNode* parent, const char* name, int access,
                                             const SfntCodec* codec)
    : QZEBffOTFRecordNode(parent, name, access, codec)
{
}

QZEBffNode* QZEBffRecordTableNode::keptChild(const char* name, const QMetaObject* childClass)
{
    zebnode* entry = nodeRecord() ? nodeRecord()->children.value(QByteArray(name), nullptr) : nullptr;
    QZEBffNode* existing = entry ? entry->node : nullptr;
    // An exact match, not an inheritance test: a subclass is refused too, so the caller can cast
    // the result statically.
    if (!existing || existing->metaObject() != childClass)
        return nullptr;
    updateChild(existing);
    return existing;
}

void QZEBffRecordTableNode::unbindChildren()
{
    if (!nodeRecord())
        return;
    // Entries without a node and children of other kinds are passed over.
    for (zebnode* entry : nodeRecord()->children) {
        if (auto* list = qobject_cast<QZEBffOTFTabList*>(entry ? entry->node : nullptr))
            list->setIntern(nullptr);
        else if (auto* structure = qobject_cast<QZEBffOTFTabStruct*>(entry ? entry->node : nullptr))
            structure->setIntern(nullptr);
    }
}
