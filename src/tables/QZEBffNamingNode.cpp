/*
 * Keeps the decoded 'name' record and its two children, header and list, in step. Both children
 * point straight at the record, so each load binds them to the current one.
 */
#include "tables/QZEBffNamingNode.h"

#include "sfnt/sfnt_name.h"
#include "tables/QZEBffNameHeaderStruct.h"
#include "tables/QZEBffNameRecordList.h"

QZEBffNamingNode::QZEBffNamingNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffRecordTableNode(parent, name, access)
{
    setTag(SFNT_TAG('n', 'a', 'm', 'e'));
    setEditFlags(editFlags() | EditRemove);
}

QZEBffNamingNode::~QZEBffNamingNode()
{
    QZEBffNamingNode::freeIntern();
}

void QZEBffNamingNode::freeIntern()
{
    // The children must let go of the record before it is freed.
    unbindChildren();
    QZEBffRecordTableNode::freeIntern();
}

void QZEBffNamingNode::load()
{
    if (!intern())
        externToIntern();
    prepareUpdate();
    if (auto* record = static_cast<SfntName*>(intern())) {
        // Children that already exist are bound again rather than replaced; without a record, none
        // are made.
        if (auto* header = static_cast<QZEBffNameHeaderStruct*>(
                keptChild("Header", &QZEBffNameHeaderStruct::staticMetaObject)))
            header->setIntern(record);
        else
            new QZEBffNameHeaderStruct(record, this);
        if (auto* list = static_cast<QZEBffNameRecordList*>(
                keptChild("List", &QZEBffNameRecordList::staticMetaObject)))
            list->setIntern(record);
        else
            new QZEBffNameRecordList(record, this);
    }
    finishUpdate();
}
