// The 'hhea' table node: one structure, copy only.
#pragma once

#include "tables/QZEBffStructTableNode.h"

class QZEBffHheaNode : public QZEBffStructTableNode
{
    Q_OBJECT

public:
    QZEBffHheaNode(QZEBffNode* parent, const char* name = "hhea", int access = 0);

protected:
    const QMetaObject* structClass() const override;
    QZEBffOTFTabStruct* createStruct(void* record) override;
};
