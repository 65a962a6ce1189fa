// The 'head' table node: one structure, copy only.
#pragma once

#include "tables/QZEBffStructTableNode.h"

class QZEBffHeadNode : public QZEBffStructTableNode
{
    Q_OBJECT

public:
    QZEBffHeadNode(QZEBffNode* parent, const char* name = "head", int access = 0);

    // The writer computes checkSumAdjustment for the file it writes: the
    // node shows the value written, not the one read.
    void fileWritten() override;

protected:
    const QMetaObject* structClass() const override;
    QZEBffOTFTabStruct* createStruct(void* record) override;
};
