// The base glyphs of a mark-to-base subtable ("BaseArray") or the mark-2
// glyphs of a mark-to-mark subtable ("Mark2Array"): one row per base (mark
// 2) record with the glyph and its anchor list, one anchor per mark class
// ("BaseAnchor" or "Mark2Anchor"). Edited anchors go back into the
// subtable's records on store.
#pragma once

#include "fontfile/QZEBffOTFTabList.h"
#include "sfnt/sfnt_layoutlists.h"
#include "sfnt/sfnt_table_holders.h"

struct MarkBasePosFormat1Subtable;

class QZEBffGPOSBaseOrMark2Array : public QZEBffOTFTabList
{
    Q_OBJECT

public:
    QZEBffGPOSBaseOrMark2Array(MarkBasePosFormat1Subtable* subtable, QZEBffNode* parent, const char* name,
                               int access = 0);

    void store() override;
    void setIntern(void* subtable) override;
    void* intern() override { return subtable_; }
    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;

    GPOSBaseArrayList* baseList() const { return bases_.get(); }

private:
    const char* anchorName() const;

    MarkBasePosFormat1Subtable* subtable_ = nullptr;
    GPOSBaseArrayListHolder bases_;
    // The loaded row's anchors as the anchor list takes them.
    GPOSLigComponent anchors_{};
};
