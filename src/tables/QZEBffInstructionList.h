// The bytes of a TrueType instruction stream ('fpgm', 'prep', a glyph's
// instructions), one shown row per byte. currentMnemonic says what the byte
// of the current row is within its instruction.
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"

#include <QString>

struct SfntProgram;

class QZEBffInstructionList : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    QZEBffInstructionList(SfntProgram* program, QZEBffNode* parent, int access = 0);

    // The line of the current row; empty without one. The lines are made on
    // first demand and kept with the program.
    Q_INVOKABLE QString currentMnemonic();
};
