/*
 * Builds the header and the subtable list of the kern node over one decoded record, which both
 * children share.
 */
#include "tables/QZEBffKernNode.h"

#include "tables/QZEBffKernHeaderStruct.h"
#include "tables/QZEBffKernSubList.h"

QZEBffKernNode::QZEBffKernNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffRecordTableNode(parent, name, access)
{
    setEditFlags(editFlags() | EditRemove);
}

void QZEBffKernNode::load()
{
    // The record is decoded on the first load only; later loads reuse it.
    if (!intern())
        externToIntern();
    prepareUpdate();
    if (void* record = intern()) {
        // A kept child is rebound, not recreated; the cast relies on the class asked for here.
        if (auto* header = static_cast<QZEBffKernHeaderStruct*>(
                keptChild("Header", &QZEBffKernHeaderStruct::staticMetaObject)))
            header->setIntern(record);
        else
            new QZEBffKernHeaderStruct(static_cast<SfntKern*>(record), this);
        if (auto* list = static_cast<QZEBffKernSubList*>(keptChild("List", &QZEBffKernSubList::staticMetaObject)))
            list->setIntern(record);
        else
            new QZEBffKernSubList(static_cast<SfntKern*>(record), this);
    }
    finishUpdate();
}
