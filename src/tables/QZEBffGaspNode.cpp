/*
 * Builds the header and the range list of the 'gasp' node over one shared record. Loading decodes
 * the table if there is no record yet, then rebinds children kept from an earlier load or creates
 * them.
 */
#include "tables/QZEBffGaspNode.h"

#include "tables/QZEBffGaspHeaderStruct.h"
#include "tables/QZEBffGaspRangeList.h"

QZEBffGaspNode::QZEBffGaspNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffRecordTableNode(parent, name, access)
{
    setEditFlags(editFlags() | EditRemove);
}

void QZEBffGaspNode::load()
{
    if (!intern())
        externToIntern();
    prepareUpdate();
    // Decoding may leave no record; then no child is bound or created, but the update is still
    // finished.
    if (void* record = intern()) {
        if (auto* header = static_cast<QZEBffGaspHeaderStruct*>(
                keptChild("Header", &QZEBffGaspHeaderStruct::staticMetaObject)))
            header->setIntern(record);
        else
            new QZEBffGaspHeaderStruct(this, "Header", record);
        if (auto* list = static_cast<QZEBffGaspRangeList*>(keptChild("List", &QZEBffGaspRangeList::staticMetaObject)))
            list->setIntern(record);
        else
            new QZEBffGaspRangeList(record, this);
    }
    finishUpdate();
}
