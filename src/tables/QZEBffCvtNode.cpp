/*
 * Decodes the table on load if there is no record yet, then binds the List child to it, and
 * refuses to build without a record.
 */
#include "tables/QZEBffCvtNode.h"

#include "tables/QZEBffCvtList.h"

QZEBffCvtNode::QZEBffCvtNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffRecordTableNode(parent, name, access)
{
}

void QZEBffCvtNode::load()
{
    if (!intern())
        externToIntern();
    prepareUpdate();
    if (void* record = intern()) {
        // A list kept from an earlier load is given the current record instead of being created
        // twice.
        if (auto* list = static_cast<QZEBffCvtList*>(keptChild("List", &QZEBffCvtList::staticMetaObject)))
            list->setIntern(record);
        else
            new QZEBffCvtList(record, this);
    }
    finishUpdate();
}

SfntResult QZEBffCvtNode::buildTable(uint8_t** bytes, uint32_t* length)
{
    if (!intern()) {
        *bytes = nullptr;
        *length = 0;
        return SFNT_ERR_BAD_DATA;
    }
    return QZEBffRecordTableNode::buildTable(bytes, length);
}
