// "glyphData" of a composite glyph: its counts, "Components" and
// "Instructions", all read-only.
#pragma once

#include "fontfile/QZEBffOTFTabStruct.h"
#include "sfnt/sfnt_glyf.h"

class QZEBffGlyfCompositeStruct : public QZEBffOTFTabStruct
{
    Q_OBJECT

public:
    QZEBffGlyfCompositeStruct(QZEBffNode* parent, const char* name = "glyphData", int access = 0);
    ~QZEBffGlyfCompositeStruct() override;

    void load() override;
    void setIntern(void* record) override;
    void* intern() override { return glyph_; }

private:
    SfntCompositeGlyph* glyph_ = nullptr;
    // The instructions proper: the codec keeps every byte after the last
    // component, the instructionLength word first. Bytes point into the
    // glyph's program; only the mnemonic lines are owned.
    SfntProgram instructions_{};
};
