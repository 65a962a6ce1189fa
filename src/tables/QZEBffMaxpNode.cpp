/*
 * Supplies the base class with the class and the creation of the one structure that shows a
 * decoded maxp record.
 */
#include "tables/QZEBffMaxpNode.h"

#include "tables/QZEBffMaxpStruct.h"

QZEBffMaxpNode::QZEBffMaxpNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffStructTableNode(parent, name, access)
{
}

const QMetaObject* QZEBffMaxpNode::structClass() const
{
    return &QZEBffMaxpStruct::staticMetaObject;
}

QZEBffOTFTabStruct* QZEBffMaxpNode::createStruct(void* record)
{
    return new QZEBffMaxpStruct(this, "Struct", record);
}
