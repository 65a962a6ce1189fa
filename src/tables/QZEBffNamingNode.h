// The 'name' table node: a "Header" and the "List" of name records. The
// record stays bound after a store.
#pragma once

#include "tables/QZEBffRecordTableNode.h"

class QZEBffNamingNode : public QZEBffRecordTableNode
{
    Q_OBJECT

public:
    QZEBffNamingNode(QZEBffNode* parent, const char* name = "name", int access = 0);

    ~QZEBffNamingNode() override;

    void load() override;
    void freeIntern() override;
};
