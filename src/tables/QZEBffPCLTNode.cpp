/*
 * Tells the generic structure node which class its "Struct" child must have to be kept on a
 * reload, and makes one when none fits.
 */
#include "tables/QZEBffPCLTNode.h"

#include "tables/QZEBffPCLTStruct.h"

QZEBffPCLTNode::QZEBffPCLTNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffStructTableNode(parent, name, access)
{
    setEditFlags(editFlags() | EditRemove);
}

const QMetaObject* QZEBffPCLTNode::structClass() const
{
    return &QZEBffPCLTStruct::staticMetaObject;
}

QZEBffOTFTabStruct* QZEBffPCLTNode::createStruct(void* record)
{
    return new QZEBffPCLTStruct(this, "Struct", record);
}
