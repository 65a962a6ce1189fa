/*
 * Decodes a bitmap location table into a SfntEblc record that the node owns, and links its glyph
 * entries to the matching data table. Linking is the last step of parseTable, after both the
 * decoding and the base parse have succeeded; bindChildren then hands the record to the header and
 * the strike list.
 */
#include "tables/QZEBffEBLCNode.h"

#include "app/postMessage.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFBitmapRecords.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "fontfile/QZEBffOTFTabNode.h"
#include "sfnt/sfnt_ebdt.h"
#include "tables/QZEBffEBLCBitmapSizeTable.h"
#include "tables/QZEBffEBLCHeader.h"

QZEBffEBLCNode::QZEBffEBLCNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffBitmapTableNode(parent, name, access)
{
}

QZEBffEBLCNode::~QZEBffEBLCNode()
{
    SfntFreeEblc(&eblc_);
}

SfntResult QZEBffEBLCNode::parseTable(const uint8_t* bytes, uint32_t length)
{
    SfntResult rc = SfntExtIntEblc(bytes, length, &eblc_);
    if (rc != SFNT_OK) {
        SfntFreeEblc(&eblc_);
        return rc;
    }
    rc = QZEBffOTFExtTable::parseTable(bytes, length);
    if (rc != SFNT_OK) {
        SfntFreeEblc(&eblc_);
        return rc;
    }
    // A failure to link is reported but does not fail the parse.
    updateImageData();
    return rc;
}

void QZEBffEBLCNode::freeIntern()
{
    SfntFreeEblc(&eblc_);
    QZEBffOTFExtTable::freeIntern();
}

void QZEBffEBLCNode::updateImageData()
{
    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(this, 0);
    // Every name other than "EBLC" is treated as 'bloc'.
    const int kind = name() == "EBLC" ? QZEBffOTFMainNode::BitmapEblc : QZEBffOTFMainNode::BitmapBloc;
    // Whichever table the user opens first, the entries need the data table
    // decoded to be linked: decode it now instead of leaving every entry
    // unlinked (and reporting a fault the font does not have).
    QZEBffOTFTabNode* dataNode = main ? main->ebdtNode(kind) : nullptr;
    auto* records = dynamic_cast<QZEBffOTFBitmapRecords*>(dataNode);
    // A non-null records was cast from dataNode, so dataNode is valid here.
    if (records && !records->bitmapData())
        dataNode->load();
    const SfntEbdt* ebdt = records ? records->bitmapData() : nullptr;
    // The data record may still be null, for example without a main node; the update is called all
    // the same and its result reported.
    const SfntResult rc = SfntEblcFullTableUpdateData(eblc_, ebdt);
    if (rc != SFNT_OK)
        postMessage(tr("[ERROR] SfntEblcFullTableUpdateData() failed with error code %1.").arg(int(rc & 0xFFFF)),
                    true);
}

void QZEBffEBLCNode::bindChildren()
{
    bindChild<QZEBffEBLCHeader>("Header", eblc_);
    bindChild<QZEBffEBLCBitmapSizeTable>("bitmapSizeTable", eblc_);
}
