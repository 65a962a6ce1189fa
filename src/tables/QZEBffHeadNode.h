// The 'head' table node: one structure, copy only.
#pragma once

#include "tables/QZEBffStructTableNode.h"

class QZEBffHeadNode : public QZEBffStructTableNode
{
    Q_OBJECT

public:
    QZEBffHeadNode(QZEBffNode* parent, const char* name = "head", int access = 0);

protected:
    const QMetaObject* structClass() const override;
    QZEBffOTFTabStruct* createStruct(void* record) override;
};
