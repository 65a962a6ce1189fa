// The 'hmtx' table node: one row per glyph, expanded from the long records
// and the trailing side bearings; written back with the long-record count
// that "hhea/Struct/numberLongMetrics" holds.
#pragma once

#include "tables/QZEBffMetricTableNode.h"

class QZEBffHmtxNode : public QZEBffMetricTableNode
{
    Q_OBJECT

public:
    QZEBffHmtxNode(QZEBffNode* parent, const char* name = "hmtx", int access = 0);

    SfntResult parseTable(const uint8_t* bytes, uint32_t length) override;
    SfntResult buildTable(uint8_t** bytes, uint32_t* length) override;

protected:
    const QMetaObject* listClass() const override;
    QZEBffMetricEntryList* createList() override;
};
