// The 'cvt ' table node (the name keeps the tag's blank): one "List" of
// control values; the table cannot be removed through its node.
#pragma once

#include "tables/QZEBffRecordTableNode.h"

class QZEBffCvtNode : public QZEBffRecordTableNode
{
    Q_OBJECT

public:
    QZEBffCvtNode(QZEBffNode* parent, const char* name = "cvt ", int access = 0);

    void load() override;
    // 7006 without a record: a 'cvt ' table is never written empty.
    SfntResult buildTable(uint8_t** bytes, uint32_t* length) override;
};
