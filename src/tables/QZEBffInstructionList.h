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

    // The rows only show the bytes: the program of 'fpgm' and 'prep' points
    // into its table's raw bytes and a glyph's into its glyph record, neither
    // of which this list owns, so no row operation reallocates them.
    bool canPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection) override;
    void removeRange(int first, int last) override;
    void doPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection) override;
    void createFirstItem() override;
};
