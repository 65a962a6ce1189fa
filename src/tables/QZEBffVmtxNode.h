// The 'vmtx' table node: the codec's split record expanded into one row per
// glyph, and built again from the rows with the long-record count that
// "vhea/Struct/numberOfLongVerMetrics" holds.
#pragma once

#include "tables/QZEBffMetricTableNode.h"

class QZEBffVmtxNode : public QZEBffMetricTableNode
{
    Q_OBJECT

public:
    QZEBffVmtxNode(QZEBffNode* parent, const char* name = "vmtx", int access = 0);

    SfntResult parseTable(const uint8_t* bytes, uint32_t length) override;
    SfntResult buildTable(uint8_t** bytes, uint32_t* length) override;

protected:
    const QMetaObject* listClass() const override;
    QZEBffMetricEntryList* createList() override;
};
