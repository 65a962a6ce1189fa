// "LigCaretList" of the 'GDEF' table: one row per covered ligature with its
// caret values ("LigGlyph").
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"

struct SfntGdef;

class QZEBffGDEFLigCaretList : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    QZEBffGDEFLigCaretList(SfntGdef* gdef, QZEBffNode* parent, int access = 0);

    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;
};
