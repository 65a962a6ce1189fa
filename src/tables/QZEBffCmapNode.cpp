/*
 * Connects the cmap table's bytes, its decoded record and the child nodes that show it. The three
 * codec functions adapt the SfntCmap routines to the untyped record pointer of the base class.
 * load decodes when there is no record and points the children at it; buildTable sets the glyph
 * limit before the base class builds the bytes.
 */
#include "tables/QZEBffCmapNode.h"

#include "app/postMessage.h"
#include "fontfile/QZEBffOTF.h"
#include "sfnt/sfnt_cmap.h"
#include "sfnt/sfnt_codec.h"
#include "tables/QZEBffCmapHeaderStruct.h"
#include "tables/QZEBffCmapSubList.h"

#include <QCoreApplication>

namespace {

// Mappings to glyph ids the table cannot hold are left out with a warning;
// the rest of the table is read.
SfntResult decodeCmap(const uint8_t* bytes, uint32_t length, void** record, const SfntCodecContext*)
{
    SfntCmap* cmap = nullptr;
    SfntResult rc = SfntExtIntCmap(bytes, &cmap, length);
    if (rc == SFNT_WARN_CMAP_GID) {
        postMessage(QCoreApplication::translate("QZEBffCmapNode",
                                                "[WARNING] Left out some 'cmap' table entries with GIDs > 65534."),
                    true);
        // Only this warning counts as success; other codes reach the caller unchanged.
        rc = SFNT_OK;
    }
    *record = cmap;
    return rc;
}

SfntResult encodeCmap(void* record, uint8_t** block, uint32_t* length, const SfntCodecContext*)
{
    return SfntIntExtCmap(static_cast<const SfntCmap*>(record), block, length);
}

void freeCmap(void** record)
{
    // SfntFreeCmap takes a typed pointer's address, so a local copy is passed and the caller's
    // pointer is cleared separately.
    auto* cmap = static_cast<SfntCmap*>(*record);
    SfntFreeCmap(&cmap);
    *record = nullptr;
}

const SfntCodec kCodec{SFNT_TAG('c', 'm', 'a', 'p'), decodeCmap, encodeCmap, freeCmap};

} // namespace

QZEBffCmapNode::QZEBffCmapNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffRecordTableNode(parent, name, access, &kCodec)
{
    setEditFlags(editFlags() | EditRemove);
}

QZEBffCmapNode::~QZEBffCmapNode()
{
    // The qualified name states which version runs, as virtual calls in a destructor never reach a
    // further derived class.
    QZEBffCmapNode::freeIntern();
}

void QZEBffCmapNode::load()
{
    if (!intern())
        externToIntern();
    prepareUpdate();
    if (void* record = intern()) {
        auto* cmap = static_cast<SfntCmap*>(record);
        // The metaobject passed with the name is that of the class the cast assumes.
        if (auto* header = static_cast<QZEBffCmapHeaderStruct*>(
                keptChild("Header", &QZEBffCmapHeaderStruct::staticMetaObject)))
            header->setIntern(cmap);
        else
            new QZEBffCmapHeaderStruct(cmap, this);
        if (auto* list = static_cast<QZEBffCmapSubList*>(keptChild("List", &QZEBffCmapSubList::staticMetaObject)))
            list->setIntern(cmap);
        else
            new QZEBffCmapSubList(cmap, this);
    }
    finishUpdate();
}

void QZEBffCmapNode::notifyFormatChanged(const char* path)
{
    QZEBffRecordTableNode::notifyFormatChanged(path);
    setLoadLevel(1);
}

SfntResult QZEBffCmapNode::buildTable(uint8_t** bytes, uint32_t* length)
{
    // Set on each build, so the limit follows the font's present glyph count.
    if (auto* cmap = static_cast<SfntCmap*>(intern()))
        cmap->glyphLimit = QZEBffOTF::glyphCountOf(this, nullptr, 0);
    return QZEBffRecordTableNode::buildTable(bytes, length);
}

void QZEBffCmapNode::freeIntern()
{
    // The children hold pointers to the record, so they must let go before it is freed.
    unbindChildren();
    QZEBffRecordTableNode::freeIntern();
}
