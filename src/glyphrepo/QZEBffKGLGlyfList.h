// The glyphs of a TrueType glyph repository ("List" of the 'glyf' node), one
// row per glyph: the glyph header and, below the loaded row, its decoded
// outline data ("glyphData"). Everything shown is read-only; glyphs change
// through the repository (edited outlines, copies, removals).
#pragma once

#include "glyphrepo/QZEBffKGLGlyphList.h"
#include "sfnt/sfnt_records.h"

class QZEBffKGLGlyfList : public QZEBffKGLGlyphList
{
    Q_OBJECT

public:
    QZEBffKGLGlyfList(KglRepository* repository, QZEBffNode* parent, int access = 0);
    ~QZEBffKGLGlyfList() override;

    // With a row of the font's own 'glyf' loaded, the listing of that glyph
    // as stored; otherwise the whole table's (the parent's).
    void dumpText(const char* fileName) override;
    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;

    // The glyph decoded for the loaded row (-1 for none).
    int decodedGlyph() const { return decoded_; }

private:
    SfntGlyphValueHolder glyph_;
    int decoded_ = -1;
};
