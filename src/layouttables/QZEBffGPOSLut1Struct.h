// "Positioning" of a single adjustment subtable (formats 1 and 2): its
// formats, the number of covered glyphs and the "GIDValues" rows. Edited
// rows are packed back into the subtable's value records on store.
#pragma once

#include "fontfile/QZEBffOTFTabStruct.h"
#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_table_holders.h"

struct GPOSLut1GIDValueList;

class QZEBffGPOSLut1Struct : public QZEBffOTFTabStruct
{
    Q_OBJECT

public:
    // subtable: the subtable entry (its format and the SinglePosSubtable).
    QZEBffGPOSLut1Struct(SubTableStruct* subtable, QZEBffNode* parent, int access = 0);

    void load() override;
    void store() override;
    void notifyFormatChanged(const char* path) override;
    void setIntern(void* subtable) override;
    void* intern() override { return subtable_; }

    GPOSLut1GIDValueList* valueList() const { return values_.get(); }

private:
    void copyFormatRecord();
    void buildValueList();
    void packValues();

    SubTableStruct* subtable_ = nullptr;
    // The format record as both formats read: format 1 has one value record
    // that every covered glyph shares.
    SinglePosSubtable work_{};
    GPOSLut1GIDValueListHolder values_;
};
