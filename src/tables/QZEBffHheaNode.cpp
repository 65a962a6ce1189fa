/*
 * Tells the generic one-structure table node which class shows the 'hhea' record and creates it as
 * "Struct"; both overrides must name the same class.
 */
#include "tables/QZEBffHheaNode.h"

#include "tables/QZEBffHheaStruct.h"

QZEBffHheaNode::QZEBffHheaNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffStructTableNode(parent, name, access)
{
}

const QMetaObject* QZEBffHheaNode::structClass() const
{
    return &QZEBffHheaStruct::staticMetaObject;
}

QZEBffOTFTabStruct* QZEBffHheaNode::createStruct(void* record)
{
    return new QZEBffHheaStruct(this, "Struct", record);
}
