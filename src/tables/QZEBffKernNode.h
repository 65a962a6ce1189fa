// The 'kern' table node: a "Header" and the "List" of subtables, each row of
// a version-0 table with its "KerningPairs"; the table may be removed.
#pragma once

#include "tables/QZEBffRecordTableNode.h"

class QZEBffKernNode : public QZEBffRecordTableNode
{
    Q_OBJECT

public:
    QZEBffKernNode(QZEBffNode* parent, const char* name = "kern", int access = 0);

    void load() override;
};
