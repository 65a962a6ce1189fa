// The node of 'fpgm' and 'prep': the table kept as read, its bytes shown as
// an "Instructions" list. Nothing here changes the bytes.
#pragma once

#include "fontfile/QZEBffOTFExtTable.h"
#include "sfnt/sfnt_glyf.h"

class QZEBffProgramNode : public QZEBffOTFExtTable
{
    Q_OBJECT

public:
    QZEBffProgramNode(QZEBffNode* parent, const char* name, int access = 0);
    ~QZEBffProgramNode() override;

    void load() override;
    // The program points into the raw bytes: it is emptied with them.
    void freeIntern() override;

private:
    void resetProgram();

    // count and bytes refer to the raw table; only the lines are owned.
    SfntProgram program_{};
};
