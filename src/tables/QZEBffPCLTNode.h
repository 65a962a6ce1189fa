// The 'PCLT' table node: one structure; the table may be removed.
#pragma once

#include "tables/QZEBffStructTableNode.h"

class QZEBffPCLTNode : public QZEBffStructTableNode
{
    Q_OBJECT

public:
    QZEBffPCLTNode(QZEBffNode* parent, const char* name = "PCLT", int access = 0);

protected:
    const QMetaObject* structClass() const override;
    QZEBffOTFTabStruct* createStruct(void* record) override;
};
