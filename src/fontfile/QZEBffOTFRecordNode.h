// Table node that decodes its table into a codec record through an adapter
// (QZEBffOTFCodec). A table class on it names its adapter and builds its
// children in load; decoding, encoding and freeing are done here.
#pragma once

#include "fontfile/QZEBffOTFCodec.h"
#include "fontfile/QZEBffOTFTabNode.h"

class QZEBffOTFRecordNode : public QZEBffOTFTabNode
{
    Q_OBJECT

public:
    // codec must outlive the node (a static adapter).
    QZEBffOTFRecordNode(QZEBffNode* parent, const char* name, int access, const QZEBffOTFCodec* codec);
    ~QZEBffOTFRecordNode() override;

    void* intern() override { return record_; }
    SfntResult parseTable(const uint8_t* bytes, uint32_t length) override;
    SfntResult buildTable(uint8_t** bytes, uint32_t* length) override;
    void freeIntern() override;

    template <class Record>
    Record* internAs() const { return static_cast<Record*>(record_); }

private:
    const QZEBffOTFCodec* codec_;
    void* record_ = nullptr;
};
