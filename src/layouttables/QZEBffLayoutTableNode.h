// The 'GPOS' or 'GSUB' table node: the table decoded into the codec's layout
// record (extension lookups replaced by the lookups they wrap) beside a copy
// of the bytes as read. 'GPOS' is encoded again when changed; 'GSUB' is
// always saved as read.
#pragma once

#include "fontfile/QZEBffOTFExtTable.h"
#include "sfnt/sfnt_layout_record.h"

struct SfntLayout;

class QZEBffLayoutTableNode : public QZEBffOTFExtTable
{
    Q_OBJECT

public:
    QZEBffLayoutTableNode(QZEBffNode* parent, const char* name, int access);

    void load() override;
    void* intern() override { return layout_.get(); }
    SfntResult parseTable(const uint8_t* bytes, uint32_t length) override;
    SfntResult buildTable(uint8_t** bytes, uint32_t* length) override;
    void freeIntern() override;

    bool isGpos() const { return gpos_; }
    SfntLayout* layout() const { return layout_.get(); }

    // Room the encoder gets for a table of length bytes as read.
    static uint32_t encodeCapacity(uint32_t length);

private:
    bool gpos_;
    SfntLayoutRecord layout_;
};
