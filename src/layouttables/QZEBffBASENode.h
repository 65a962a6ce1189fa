// The 'BASE' table node: the baseline values and extents of the scripts of
// both axes as an editable tree over the codec's BASE record. A store
// encodes the record and the tree is then read again from the bytes
// written, since the encoder aligns every script to the axis' baseline tags.
// The feature-file export reads the table through readForm.
#pragma once

#include "fontfile/QZEBffOTFTabNode.h"
#include "sfnt/sfnt_records.h"
#include "sfnt/sfnt_table_holders.h"

struct BaseTable;
struct SfntBase;

class QZEBffBASENode : public QZEBffOTFTabNode
{
    Q_OBJECT

public:
    QZEBffBASENode(QZEBffNode* parent, const char* name, int access);

    void load() override;
    void notifyFormatChanged(const char* path) override;
    void* intern() override { return base_.get(); }
    SfntResult parseTable(const uint8_t* bytes, uint32_t length) override;
    SfntResult buildTable(uint8_t** bytes, uint32_t* length) override;
    void freeIntern() override;

    // The read form of the table as it stands now, unsaved edits included
    // (null when its bytes cannot be had); owned by the node until the next
    // call.
    BaseTable* readForm();

private:
    SfntBaseHolder base_;
    BaseTableHolder readForm_;
};
