// An array of 16-bit number arrays as a list whose rows are index lists: a
// class definition (row c the glyphs of class c, row 0 those of no class) or
// the per-position coverages of a glyph sequence.
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"

struct GlyphClassDefinitionLayoutIndexListList;

class QZEBffLayoutIndexListList : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    QZEBffLayoutIndexListList(GlyphClassDefinitionLayoutIndexListList* lists, QZEBffNode* parent, const char* name,
                              int access = 0);

    // "ClassGIDList" for the class definitions, else "Coverage".
    static const char* columnFor(const char* name);

    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;

private:
    const char* column_ = nullptr;
};
