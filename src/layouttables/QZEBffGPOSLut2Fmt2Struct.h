// "Positioning" of a pair adjustment subtable of format 2 (class pairs):
// the coverage, both class definitions as glyph lists per class, and the
// "ClassPairValues" rows, Class1Count x Class2Count of them, class 1 major.
#pragma once

#include "fontfile/QZEBffOTFTabStruct.h"
#include "sfnt/sfnt_layoutlists.h"
#include "sfnt/sfnt_table_holders.h"

struct PairPosFormat2Subtable;

class QZEBffGPOSLut2Fmt2Struct : public QZEBffOTFTabStruct
{
    Q_OBJECT

public:
    QZEBffGPOSLut2Fmt2Struct(PairPosFormat2Subtable* subtable, QZEBffNode* parent, int access = 0);

    void load() override;
    void store() override;
    void setIntern(void* subtable) override;
    void* intern() override { return subtable_; }

    GPOSLut2PairList* pairList() const { return pairs_.get(); }

private:
    void freeLists();
    void packClassPairValues();

    PairPosFormat2Subtable* subtable_ = nullptr;
    GPOSLut2PairListHolder pairs_;
    GlyphClassListHolder class1_;
    GlyphClassListHolder class2_;
    CoverageIndexListHolder coverage_;
};
