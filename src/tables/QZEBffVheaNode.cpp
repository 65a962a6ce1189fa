/*
 * Tells the generic structure node which class its "Struct" child must have to be kept on a
 * reload, and makes one when none fits.
 */
#include "tables/QZEBffVheaNode.h"

#include "tables/QZEBffVheaStruct.h"

QZEBffVheaNode::QZEBffVheaNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffStructTableNode(parent, name, access)
{
    setEditFlags(editFlags() | EditRemove);
}

const QMetaObject* QZEBffVheaNode::structClass() const
{
    return &QZEBffVheaStruct::staticMetaObject;
}

QZEBffOTFTabStruct* QZEBffVheaNode::createStruct(void* record)
{
    return new QZEBffVheaStruct(this, "Struct", record);
}
