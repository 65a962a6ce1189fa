/*
 * Holds one decoded table record and leaves the conversions to a codec adapter. Parsing frees the
 * old record before it decodes a new one, building encodes whatever record is held, and the codec
 * pointer must stay valid until the destructor has released the last record.
 */
#include "fontfile/QZEBffOTFRecordNode.h"

QZEBffOTFRecordNode::QZEBffOTFRecordNode(QZEBffNode* parent, const char* name, int access,
                                         const QZEBffOTFCodec* codec)
    : QZEBffOTFTabNode(parent, name, access), codec_(codec)
{
    setTagFromName(name);
}

QZEBffOTFRecordNode::~QZEBffOTFRecordNode()
{
    QZEBffOTFRecordNode::freeIntern();
}

SfntResult QZEBffOTFRecordNode::parseTable(const uint8_t* bytes, uint32_t length)
{
    QZEBffOTFRecordNode::freeIntern();
    if (!codec_ || !codec_->decode)
        return SFNT_ERR_UNSUPPORTED;
    void* decoded = nullptr;
    const SfntResult rc = codec_->decode(bytes, length, &decoded);
    if (rc != SFNT_OK) {
        // A failing decoder may still hand back a partial record, so it is released here and
        // record_ stays null.
        if (decoded && codec_->release)
            codec_->release(&decoded);
        return rc;
    }
    record_ = decoded;
    return SFNT_OK;
}

SfntResult QZEBffOTFRecordNode::buildTable(uint8_t** bytes, uint32_t* length)
{
    *bytes = nullptr;
    *length = 0;
    // Without a record this succeeds with null bytes and length 0.
    if (!record_)
        return SFNT_OK;
    if (!codec_ || !codec_->encode)
        return SFNT_ERR_UNSUPPORTED;
    return codec_->encode(record_, bytes, length);
}

void QZEBffOTFRecordNode::freeIntern()
{
    if (record_ && codec_ && codec_->release)
        codec_->release(&record_);
    record_ = nullptr;
}
