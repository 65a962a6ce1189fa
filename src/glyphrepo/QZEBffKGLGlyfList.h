// The glyphs of a TrueType glyph repository ("List" of the 'glyf' node), one
// row per glyph: the glyph header and, below the loaded row, its decoded
// outline data ("glyphData"). Everything shown is read-only; glyphs change
// through the repository (edited outlines, removals).
#pragma once

#include "fontfile/QZEBffOTFTabList.h"
#include "sfnt/sfnt_glyf.h"

struct KglRepository;
class QZEBffKGLNode;

class QZEBffKGLGlyfList : public QZEBffOTFTabList
{
    Q_OBJECT

public:
    QZEBffKGLGlyfList(KglRepository* repository, QZEBffNode* parent, int access = 0);
    ~QZEBffKGLGlyfList() override;

    void createFixedChildren() override;
    void doFixup(int fixupLevel) override;
    bool loadElement(unsigned index) override;
    void storeElement() override;
    void removeRange(int first, int last) override;
    void createFirstItem() override;
    void setIntern(void* record) override;
    void* intern() override;

    // The glyph decoded for the loaded row (-1 for none).
    int decodedGlyph() const { return decoded_; }

private:
    QZEBffKGLNode* glyphNode();

    KglRepository* repository_ = nullptr;
    SfntGlyph glyph_{};
    int decoded_ = -1;
};
