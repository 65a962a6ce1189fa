// Base of the 'hmtx' and 'vmtx' table nodes: owns the expanded glyph rows and
// shows them as one "List". The derived nodes decode and encode the rows.
#pragma once

#include "fontfile/QZEBffOTFTabNode.h"
#include "tables/QZEBffMetricRows.h"

class QZEBffMetricEntryList;

class QZEBffMetricTableNode : public QZEBffOTFTabNode
{
    Q_OBJECT

public:
    QZEBffMetricTableNode(QZEBffNode* parent, const char* name, int access);
    ~QZEBffMetricTableNode() override;

    void load() override;
    void* intern() override { return rows_.rows ? &rows_ : nullptr; }
    void freeIntern() override;

    // The rows fitted to count glyphs: extra glyphs repeat the last advance
    // with a zero bearing. A C-heap copy owned by the caller; null when out
    // of memory (or when count is 0).
    SfntHmtxMetric* fittedRows(uint32_t count) const;

protected:
    virtual const QMetaObject* listClass() const = 0;
    virtual QZEBffMetricEntryList* createList() = 0;

    QZEBffMetricRows rows_;
};
