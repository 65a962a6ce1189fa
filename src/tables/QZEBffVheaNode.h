// The 'vhea' table node: one structure; the table may be removed.
#pragma once

#include "tables/QZEBffStructTableNode.h"

class QZEBffVheaNode : public QZEBffStructTableNode
{
    Q_OBJECT

public:
    QZEBffVheaNode(QZEBffNode* parent, const char* name = "vhea", int access = 0);

protected:
    const QMetaObject* structClass() const override;
    QZEBffOTFTabStruct* createStruct(void* record) override;
};
