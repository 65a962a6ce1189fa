#include "layouttables/QZEBffBASENode.h"

#include "layouttables/QZEBffBASEAxisList.h"
#include "layouttables/QZEBffBASEHeaderStruct.h"
#include "fontfile/namedChild.h"
#include "layouttables/layoutRebind.h"
#include "sfnt/sfnt_basetab.h"

QZEBffBASENode::QZEBffBASENode(QZEBffNode* parent, const char* name, int access)
    : QZEBffOTFTabNode(parent, name, access)
{
    setTagFromName(name);
    setEditFlags(editFlags() | EditRemove);
}

QZEBffBASENode::~QZEBffBASENode()
{
    freeBaseTable(&readForm_);
    QZEBffBASENode::freeIntern();
}

SfntResult QZEBffBASENode::parseTable(const uint8_t* bytes, uint32_t length)
{
    QZEBffBASENode::freeIntern();
    SfntBase* decoded = nullptr;
    const SfntResult rc = SfntExtIntBase(bytes, length, &decoded);
    if (rc != SFNT_OK) {
        SfntFreeBase(&decoded);
        return rc;
    }
    base_ = decoded;
    return SFNT_OK;
}

SfntResult QZEBffBASENode::buildTable(uint8_t** bytes, uint32_t* length)
{
    if (!base_)
        return SFNT_ERR_BAD_DATA;
    return SfntIntExtBase(base_, bytes, length);
}

void QZEBffBASENode::freeIntern()
{
    SfntFreeBase(&base_);
    base_ = nullptr;
}

void QZEBffBASENode::load()
{
    if (!base_)
        externToIntern();
    QZEBffNode* header = namedchild::named(this, "Header");
    QZEBffNode* horizontal = namedchild::named(this, "HorizAxis");
    QZEBffNode* vertical = namedchild::named(this, "VertAxis");
    prepareUpdate();
    if (SfntBase* b = base_) {
        layoutrebind::rebind<QZEBffBASEHeaderStruct>(this, header, b,
                                                     [&] { return new QZEBffBASEHeaderStruct(b, this, 0); });
        layoutrebind::rebind<QZEBffBASEAxisList>(this, horizontal, &b->HorizAxis, [&] {
            return new QZEBffBASEAxisList(&b->HorizAxis, this, "HorizAxis", 0);
        });
        layoutrebind::rebind<QZEBffBASEAxisList>(this, vertical, &b->VertAxis, [&] {
            return new QZEBffBASEAxisList(&b->VertAxis, this, "VertAxis", 0);
        });
    }
    finishUpdate();
}

void QZEBffBASENode::notifyFormatChanged(const char* path)
{
    QZEBffOTFTabNode::notifyFormatChanged(path);
    // The next store encodes the record and reads the tree back from the
    // written bytes, which the encoder may have reordered or completed.
    setLoadLevel(1);
}

BaseTable* QZEBffBASENode::readForm()
{
    freeBaseTable(&readForm_);
    readForm_ = nullptr;
    if (!isLoaded())
        load();
    else
        // Edits of the loaded rows reach the record only when stored; the
        // read form is to show them.
        QZEBffNode::store();
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    if (currentExtern(&bytes, &length) != SFNT_OK || !bytes)
        return nullptr;
    fillBaseTable(bytes, length, &readForm_);
    releaseExtern(&bytes);
    return readForm_;
}
