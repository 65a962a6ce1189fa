// The 'VORG' table node: a "Header" and the "vertOriginYMetrics" list.
#pragma once

#include "tables/QZEBffRecordTableNode.h"

class QZEBffVORGNode : public QZEBffRecordTableNode
{
    Q_OBJECT

public:
    QZEBffVORGNode(QZEBffNode* parent, const char* name = "VORG", int access = 0);

    void load() override;
};
