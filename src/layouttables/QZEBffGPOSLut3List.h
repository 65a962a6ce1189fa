// "Positioning" of a cursive attachment subtable: one row per covered glyph
// with its entry and exit anchors ("EntryAnchor", "ExitAnchor"), each shown
// only when the glyph has it. Edited coordinates go back into the
// subtable's EntryExit records on store.
#pragma once

#include "fontfile/QZEBffOTFTabList.h"
#include "sfnt/sfnt_table_holders.h"

struct CursivePosFormat1Subtable;
struct GPOSLut3List;

class QZEBffGPOSLut3List : public QZEBffOTFTabList
{
    Q_OBJECT

public:
    QZEBffGPOSLut3List(CursivePosFormat1Subtable* subtable, QZEBffNode* parent, int access = 0);

    void store() override;
    void setIntern(void* subtable) override;
    void* intern() override { return subtable_; }
    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;

    GPOSLut3List* entryExitList() const { return rows_.get(); }

private:
    CursivePosFormat1Subtable* subtable_ = nullptr;
    GPOSLut3ListHolder rows_;
};
