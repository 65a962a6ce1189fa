// The node of an embedded bitmap data table, 'EBDT' or the same table under
// 'bdat': its version and its bytes shown read-only, saved unchanged. The
// decoded record holds the images the location table points at.
#pragma once

#include "fontfile/QZEBffOTFBitmapRecords.h"
#include "fontfile/QZEBffOTFExtTable.h"

struct SfntEbdt;

class QZEBffEBDTNode : public QZEBffOTFExtTable, public QZEBffOTFBitmapRecords
{
    Q_OBJECT

public:
    QZEBffEBDTNode(QZEBffNode* parent, const char* name, int access = 0);
    ~QZEBffEBDTNode() override;

    void load() override;
    void* intern() override { return ebdt_; }
    SfntResult parseTable(const uint8_t* bytes, uint32_t length) override;
    // The bytes as read (QZEBffOTFExtTable): the record is never encoded.
    SfntResult buildTable(uint8_t** bytes, uint32_t* length) override;
    void freeIntern() override;

    SfntEbdt* bitmapData() override { return ebdt_; }

private:
    SfntEbdt* ebdt_ = nullptr;
};
