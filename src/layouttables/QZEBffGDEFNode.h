// The 'GDEF' table node: the glyph classes, attachment points, ligature
// carets and mark attachment classes shown read-only from the decoded
// record, while the table is saved with the bytes it was read from. The
// feature-file export reads the table through readForm.
#pragma once

#include "fontfile/QZEBffOTFExtTable.h"
#include "sfnt/sfnt_records.h"
#include "sfnt/sfnt_table_holders.h"

struct GdefTable;
struct SfntGdef;

class QZEBffGDEFNode : public QZEBffOTFExtTable
{
    Q_OBJECT

public:
    QZEBffGDEFNode(QZEBffNode* parent, const char* name, int access);

    void load() override;
    void* intern() override { return gdef_.get(); }
    SfntResult parseTable(const uint8_t* bytes, uint32_t length) override;
    void freeIntern() override;

    // The read form of the table as it stands now (null when its bytes
    // cannot be had); owned by the node until the next call.
    GdefTable* readForm();

private:
    SfntGdefHolder gdef_;
    GdefTableHolder readForm_;
};
