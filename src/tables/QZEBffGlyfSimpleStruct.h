// "glyphData" of a simple glyph: its counts, "Contours", "Points" and
// "Instructions", all read-only (glyphs change through the glyph
// repository). Bound by the glyph list to the glyph it has decoded.
#pragma once

#include "fontfile/QZEBffOTFTabStruct.h"

struct SfntSimpleGlyph;

class QZEBffGlyfSimpleStruct : public QZEBffOTFTabStruct
{
    Q_OBJECT

public:
    QZEBffGlyfSimpleStruct(QZEBffNode* parent, const char* name = "glyphData", int access = 0);

    void load() override;
    void setIntern(void* record) override;
    void* intern() override { return glyph_; }

private:
    SfntSimpleGlyph* glyph_ = nullptr;
};
