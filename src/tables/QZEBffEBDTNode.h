// The node of an embedded bitmap data table, 'EBDT' or the same table under
// 'bdat': its version and its bytes shown read-only, saved unchanged. The
// decoded record holds the images the location table points at.
#pragma once

#include "tables/QZEBffBitmapTableNode.h"

struct SfntEbdt;

class QZEBffEBDTNode : public QZEBffBitmapTableNode
{
    Q_OBJECT

public:
    QZEBffEBDTNode(QZEBffNode* parent, const char* name, int access = 0);
    ~QZEBffEBDTNode() override;

    void* intern() override { return ebdt_; }
    SfntResult parseTable(const uint8_t* bytes, uint32_t length) override;
    void freeIntern() override;

    SfntEbdt* bitmapData() override { return ebdt_; }

protected:
    void bindChildren() override;

private:
    SfntEbdt* ebdt_ = nullptr;
};
