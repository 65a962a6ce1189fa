#include "tables/QZEBffRecordTableNode.h"

#include "datatree/zebnode.h"

QZEBffRecordTableNode::QZEBffRecordTableNode(QZEBffNode* parent, const char* name, int access,
                                             const SfntCodec* codec)
    : QZEBffOTFRecordNode(parent, name, access, codec)
{
}

QZEBffNode* QZEBffRecordTableNode::keptChild(const char* name, const QMetaObject* childClass)
{
    zebnode* entry = nodeRecord() ? nodeRecord()->children.value(QByteArray(name), nullptr) : nullptr;
    QZEBffNode* existing = entry ? entry->node : nullptr;
    if (!existing || existing->metaObject() != childClass)
        return nullptr;
    updateChild(existing);
    return existing;
}
