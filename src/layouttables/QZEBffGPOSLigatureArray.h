// "LigatureArray" of a mark-to-ligature subtable: one row per ligature with
// its glyph and components ("Component"). Edited anchors go back into the
// subtable's component records, each to the entry of its mark class.
#pragma once

#include "fontfile/QZEBffOTFTabList.h"
#include "sfnt/sfnt_table_holders.h"

struct GPOSLigArrayList;
struct MarkLigPosFormat1Subtable;

class QZEBffGPOSLigatureArray : public QZEBffOTFTabList
{
    Q_OBJECT

public:
    QZEBffGPOSLigatureArray(MarkLigPosFormat1Subtable* subtable, QZEBffNode* parent, int access = 0);

    void store() override;
    void setIntern(void* subtable) override;
    void* intern() override { return subtable_; }
    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;

    GPOSLigArrayList* ligatureList() const { return ligatures_.get(); }

private:
    MarkLigPosFormat1Subtable* subtable_ = nullptr;
    GPOSLigArrayListHolder ligatures_;
};
