// The node of an embedded bitmap location table, 'EBLC' or the same table
// under 'bloc': the strikes and their glyph entries shown read-only. The
// table's bytes are kept as read and saved unchanged; the decoded record
// serves the font's bitmap glyph images.
#pragma once

#include "tables/QZEBffBitmapTableNode.h"

struct SfntEblc;

class QZEBffEBLCNode : public QZEBffBitmapTableNode
{
    Q_OBJECT

public:
    QZEBffEBLCNode(QZEBffNode* parent, const char* name, int access = 0);
    ~QZEBffEBLCNode() override;

    void* intern() override { return eblc_; }
    SfntResult parseTable(const uint8_t* bytes, uint32_t length) override;
    void freeIntern() override;

    SfntEblc* bitmapLocation() override { return eblc_; }

    // Points the glyph entries at their images in the paired data table
    // ('EBDT' for "EBLC", 'bdat' for "bloc") as it stands, and takes the
    // metrics stored in front of each image.
    void updateImageData();

protected:
    void bindChildren() override;

private:
    SfntEblc* eblc_ = nullptr;
};
