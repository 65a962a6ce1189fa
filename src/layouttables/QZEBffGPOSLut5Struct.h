// "Positioning" of a mark-to-ligature subtable: "MarkArray" and
// "LigatureArray". The mark list takes a record of the mark-to-base shape,
// so the node keeps a view of the subtable's marks in that shape; the view
// shares the subtable's mark records, so edits reach the subtable.
#pragma once

#include "fontfile/QZEBffOTFTabStruct.h"
#include "sfnt/sfnt_layout.h"

class QZEBffGPOSLut5Struct : public QZEBffOTFTabStruct
{
    Q_OBJECT

public:
    QZEBffGPOSLut5Struct(MarkLigPosFormat1Subtable* subtable, QZEBffNode* parent, int access = 0);

    void load() override;
    void store() override;
    void setIntern(void* subtable) override;
    void* intern() override { return subtable_; }

private:
    MarkLigPosFormat1Subtable* subtable_ = nullptr;
    MarkBasePosFormat1Subtable markView_{};
};
