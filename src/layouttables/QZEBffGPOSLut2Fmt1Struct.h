// "Positioning" of a pair adjustment subtable of format 1 (glyph pairs):
// the formats, the pair count and the "GIDPairValues" rows, one per
// PairValueRecord in pair-set order. The covered glyphs are the rows' GID1.
#pragma once

#include "fontfile/QZEBffOTFTabStruct.h"
#include "sfnt/sfnt_table_holders.h"

struct GPOSLut2PairList;
struct PairPosFormat1Subtable;

class QZEBffGPOSLut2Fmt1Struct : public QZEBffOTFTabStruct
{
    Q_OBJECT

public:
    QZEBffGPOSLut2Fmt1Struct(PairPosFormat1Subtable* subtable, QZEBffNode* parent, int access = 0);

    void load() override;
    void store() override;
    void setIntern(void* subtable) override;
    void* intern() override { return subtable_; }

    GPOSLut2PairList* pairList() const { return pairs_.get(); }

private:
    void packPairValues();

    PairPosFormat1Subtable* subtable_ = nullptr;
    GPOSLut2PairListHolder pairs_;
};
