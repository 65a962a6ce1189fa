// Table node that decodes its table into a codec record through the codec
// library's table of codecs (sfnt_codec.h): the decoder, encoder and release
// routine of its tag, with the context of its font (glyph and metric counts,
// loca format). A table class on it builds its children in load; decoding,
// encoding and freeing are done here, and nowhere else in the node classes.
#pragma once

#include "fontfile/QZEBffOTFTabNode.h"

struct SfntCodec;

class QZEBffOTFRecordNode : public QZEBffOTFTabNode
{
    Q_OBJECT

public:
    // codec null: the library's codec of the node's tag. A codec given must
    // outlive the node (a static one).
    QZEBffOTFRecordNode(QZEBffNode* parent, const char* name, int access, const SfntCodec* codec = nullptr);
    ~QZEBffOTFRecordNode() override;

    void* intern() override { return record_; }
    // 7022 when the tag has no codec.
    SfntResult parseTable(const uint8_t* bytes, uint32_t length) override;
    // 7022 when the codec does not encode the table.
    SfntResult buildTable(uint8_t** bytes, uint32_t* length) override;
    void freeIntern() override;

    template <class Record>
    Record* internAs() const { return static_cast<Record*>(record_); }

private:
    const SfntCodec* codec_;
    void* record_ = nullptr;
    uint32_t decodedLength_ = 0;
};
