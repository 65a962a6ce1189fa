// The 'gasp' table node: a "Header" and the "List" of ranges; the table may
// be removed.
#pragma once

#include "tables/QZEBffRecordTableNode.h"

class QZEBffGaspNode : public QZEBffRecordTableNode
{
    Q_OBJECT

public:
    QZEBffGaspNode(QZEBffNode* parent, const char* name = "gasp", int access = 0);

    void load() override;
};
