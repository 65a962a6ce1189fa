/*
 * Binds two children, a header and an entry list, to the same decoded record. Loading decodes the
 * table if needed, then rebinds each child that has the expected class and creates the others;
 * without a record it makes none.
 */
#include "tables/QZEBffVORGNode.h"

#include "tables/QZEBffVORGHeader.h"
#include "tables/QZEBffVORGList.h"

QZEBffVORGNode::QZEBffVORGNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffRecordTableNode(parent, name, access)
{
}

void QZEBffVORGNode::load()
{
    if (!intern())
        externToIntern();
    prepareUpdate();
    if (void* record = intern()) {
        if (auto* header = static_cast<QZEBffVORGHeader*>(keptChild("Header", &QZEBffVORGHeader::staticMetaObject)))
            header->setIntern(record);
        else
            new QZEBffVORGHeader(this, "Header", record);
        if (auto* list =
                static_cast<QZEBffVORGList*>(keptChild("vertOriginYMetrics", &QZEBffVORGList::staticMetaObject)))
            list->setIntern(record);
        else
            new QZEBffVORGList(record, this);
    }
    finishUpdate();
}
