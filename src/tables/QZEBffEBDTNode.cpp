#include "tables/QZEBffEBDTNode.h"

#include "sfnt/sfnt_ebdt.h"
#include "tables/QZEBffEBDTData.h"
#include "tables/QZEBffEBDTHeader.h"
#include "fontfile/namedChild.h"

QZEBffEBDTNode::QZEBffEBDTNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffOTFExtTable(parent, name, access)
{
}

QZEBffEBDTNode::~QZEBffEBDTNode()
{
    SfntFreeEbdt(&ebdt_);
}

SfntResult QZEBffEBDTNode::parseTable(const uint8_t* bytes, uint32_t length)
{
    SfntResult rc = SfntExtIntEbdt(bytes, &ebdt_, length);
    if (rc == SFNT_OK)
        rc = QZEBffOTFExtTable::parseTable(bytes, length);
    if (rc != SFNT_OK)
        SfntFreeEbdt(&ebdt_);
    return rc;
}

SfntResult QZEBffEBDTNode::buildTable(uint8_t** bytes, uint32_t* length)
{
    return QZEBffOTFExtTable::buildTable(bytes, length);
}

void QZEBffEBDTNode::freeIntern()
{
    SfntFreeEbdt(&ebdt_);
    QZEBffOTFExtTable::freeIntern();
}

void QZEBffEBDTNode::load()
{
    if (!ebdt_)
        externToIntern();
    prepareUpdate();
    if (ebdt_) {
        if (auto* header = namedchild::as<QZEBffEBDTHeader>(this, "Header")) {
            header->setIntern(ebdt_);
            updateChild(header);
        } else {
            new QZEBffEBDTHeader(ebdt_, this);
        }
        if (auto* data = namedchild::as<QZEBffEBDTData>(this, "Data")) {
            data->setIntern(ebdt_);
            updateChild(data);
        } else {
            new QZEBffEBDTData(ebdt_, this);
        }
    }
    finishUpdate();
}
