// The marks of a mark attachment subtable ("MarkArray", "Mark1Array"): one
// row per MarkRecord with the mark glyph, its class and its anchor. Bound to
// the subtable (or the mark view of a mark-to-ligature node); the row list
// is built from it and owned here. Edited coordinates go back into the
// subtable's mark anchors on store.
#pragma once

#include "fontfile/QZEBffOTFTabList.h"
#include "sfnt/sfnt_table_holders.h"

struct GPOSMarkArrayList;
struct MarkBasePosFormat1Subtable;

class QZEBffGPOSMarkArray : public QZEBffOTFTabList
{
    Q_OBJECT

public:
    QZEBffGPOSMarkArray(MarkBasePosFormat1Subtable* subtable, QZEBffNode* parent, const char* name, int access = 0);
    ~QZEBffGPOSMarkArray() override;

    void store() override;
    void setIntern(void* subtable) override;
    void* intern() override { return subtable_; }
    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;
    void notifyFormatChanged(const char* path) override;

    GPOSMarkArrayList* markList() const { return marks_.get(); }

private:
    MarkBasePosFormat1Subtable* subtable_ = nullptr;
    GPOSMarkArrayListHolder marks_;
};
