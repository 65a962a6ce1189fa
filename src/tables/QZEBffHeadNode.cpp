#include "tables/QZEBffHeadNode.h"

#include "tables/QZEBffHeadStruct.h"

QZEBffHeadNode::QZEBffHeadNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffStructTableNode(parent, name, access)
{
}

const QMetaObject* QZEBffHeadNode::structClass() const
{
    return &QZEBffHeadStruct::staticMetaObject;
}

QZEBffOTFTabStruct* QZEBffHeadNode::createStruct(void* record)
{
    return new QZEBffHeadStruct(this, "Struct", record);
}
