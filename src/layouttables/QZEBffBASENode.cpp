/*
 * Decodes the table bytes into one owned record, hangs the header and the two axis lists on it,
 * and encodes the record again on saving. The children point into that record, so load binds them
 * anew after each decoding. A format change lowers the load level so that the tree is read again,
 * and readForm derives a separate structure from the current bytes.
 */
#include "layouttables/QZEBffBASENode.h"

#include "layouttables/QZEBffBASEAxisList.h"
#include "layouttables/QZEBffBASEHeaderStruct.h"
#include "fontfile/namedChild.h"
#include "layouttables/layoutRebind.h"
#include "sfnt/sfnt_basetab.h"

#include <utility>

QZEBffBASENode::QZEBffBASENode(QZEBffNode* parent, const char* name, int access)
    : QZEBffOTFTabNode(parent, name, access)
{
    setTagFromName(name);
    setEditFlags(editFlags() | EditRemove);
}

SfntResult QZEBffBASENode::parseTable(const uint8_t* bytes, uint32_t length)
{
    // The old record goes first, so a failed decoding leaves the node without a record instead of
    // with outdated data.
    QZEBffBASENode::freeIntern();
    SfntBaseHolder decoded;
    const SfntResult rc = SfntExtIntBase(bytes, length, decoded.out());
    if (rc != SFNT_OK)
        return rc;
    base_ = std::move(decoded);
    return SFNT_OK;
}

SfntResult QZEBffBASENode::buildTable(uint8_t** bytes, uint32_t* length)
{
    // Without a decoded record there is nothing to encode, and the caller gets an error rather
    // than an empty table.
    if (!base_)
        return SFNT_ERR_BAD_DATA;
    return SfntIntExtBase(base_.get(), bytes, length);
}

void QZEBffBASENode::freeIntern()
{
    base_.reset();
}

void QZEBffBASENode::load()
{
    if (!base_)
        externToIntern();
    // The existing children are looked up before the update begins, so that rebind can be handed
    // them along with their new addresses.
    QZEBffNode* header = namedchild::named(this, "Header");
    QZEBffNode* horizontal = namedchild::named(this, "HorizAxis");
    QZEBffNode* vertical = namedchild::named(this, "VertAxis");
    prepareUpdate();
    // The record is still null if decoding failed; no child is bound then, but the update is
    // closed all the same.
    if (SfntBase* b = base_.get()) {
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
    // The previous result is freed at once, so a pointer from an earlier call is dead even when
    // this call returns null.
    readForm_.reset();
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
    // The form is filled while the bytes are still held; they are released before it is returned.
    fillBaseTable(bytes, length, readForm_.out());
    releaseExtern(&bytes);
    return readForm_.get();
}
