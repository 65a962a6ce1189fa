/*
 * Owns a decoded SfntEbdt record, which parseTable fills, bindChildren hands to the Header and
 * Data children, and freeIntern or the destructor releases.
 */
#include "tables/QZEBffEBDTNode.h"

#include "sfnt/sfnt_ebdt.h"
#include "tables/QZEBffEBDTData.h"
#include "tables/QZEBffEBDTHeader.h"

QZEBffEBDTNode::QZEBffEBDTNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffBitmapTableNode(parent, name, access)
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
    // Covers both steps: a failed base parse also drops the record that was decoded.
    if (rc != SFNT_OK)
        SfntFreeEbdt(&ebdt_);
    return rc;
}

void QZEBffEBDTNode::freeIntern()
{
    SfntFreeEbdt(&ebdt_);
    QZEBffOTFExtTable::freeIntern();
}

void QZEBffEBDTNode::bindChildren()
{
    bindChild<QZEBffEBDTHeader>("Header", ebdt_);
    bindChild<QZEBffEBDTData>("Data", ebdt_);
}
