#include "fontfile/QZEBffOTFRecordNode.h"

#include "fontfile/QZEBffOTF.h"
#include "sfnt/sfnt_codec.h"

QZEBffOTFRecordNode::QZEBffOTFRecordNode(QZEBffNode* parent, const char* name, int access, const SfntCodec* codec)
    : QZEBffOTFTabNode(parent, name, access)
{
    setTagFromName(name);
    codec_ = codec ? codec : SfntFindCodec(tag());
}

QZEBffOTFRecordNode::~QZEBffOTFRecordNode()
{
    QZEBffOTFRecordNode::freeIntern();
}

namespace {
SfntCodecContext contextOf(QZEBffNode* node, uint32_t length)
{
    SfntCodecContext context = SfntCodecContextOf(QZEBffOTF::sfntOf(node, 0));
    context.tableLength = length;
    return context;
}
} // namespace

SfntResult QZEBffOTFRecordNode::parseTable(const uint8_t* bytes, uint32_t length)
{
    QZEBffOTFRecordNode::freeIntern();
    if (!codec_ || !codec_->decode)
        return SFNT_ERR_UNSUPPORTED;
    const SfntCodecContext context = contextOf(this, length);
    void* decoded = nullptr;
    const SfntResult rc = codec_->decode(bytes, length, &decoded, &context);
    if (rc != SFNT_OK) {
        if (decoded && codec_->free)
            codec_->free(&decoded);
        return rc;
    }
    record_ = decoded;
    decodedLength_ = length;
    return SFNT_OK;
}

SfntResult QZEBffOTFRecordNode::buildTable(uint8_t** bytes, uint32_t* length)
{
    *bytes = nullptr;
    *length = 0;
    if (!record_)
        return SFNT_OK;
    if (!codec_ || !codec_->encode)
        return SFNT_ERR_UNSUPPORTED;
    const SfntCodecContext context = contextOf(this, decodedLength_);
    return codec_->encode(record_, bytes, length, &context);
}

void QZEBffOTFRecordNode::freeIntern()
{
    if (record_ && codec_ && codec_->free)
        codec_->free(&record_);
    record_ = nullptr;
}
