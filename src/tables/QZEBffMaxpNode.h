// The 'maxp' table node: one structure, copy only.
#pragma once

#include "tables/QZEBffStructTableNode.h"

class QZEBffMaxpNode : public QZEBffStructTableNode
{
    Q_OBJECT

public:
    QZEBffMaxpNode(QZEBffNode* parent, const char* name = "maxp", int access = 0);

protected:
    const QMetaObject* structClass() const override;
    QZEBffOTFTabStruct* createStruct(void* record) override;
};
