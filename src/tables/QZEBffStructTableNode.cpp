/*
 * Decodes the table on first need, then binds its single record to a structure. The subclass names
 * the expected class and creates the structure; an existing child of that class is only rebound.
 */
#include "tables/QZEBffStructTableNode.h"

#include "fontfile/QZEBffOTFTabStruct.h"

QZEBffStructTableNode::QZEBffStructTableNode(QZEBffNode* parent, const char* name, int access,
                                             const SfntCodec* codec)
    : QZEBffRecordTableNode(parent, name, access, codec)
{
}

void QZEBffStructTableNode::load()
{
    if (!intern())
        externToIntern();
    prepareUpdate();
    if (void* record = intern()) {
        if (auto* kept = static_cast<QZEBffOTFTabStruct*>(keptChild("Struct", structClass())))
            kept->setIntern(record);
        else
            createStruct(record);
    }
    finishUpdate();
}
