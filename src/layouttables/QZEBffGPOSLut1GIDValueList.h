// "GIDValues" of a single adjustment subtable: one row per covered glyph
// with the value record fields its ValueFormat selects. Rows are fixed by
// the subtable; only the placements and advances are edited.
#pragma once

#include "fontfile/QZEBffOTFTabList.h"
#include "layouttables/gposValueColumns.h"

struct GPOSLut1GIDValueList;

class QZEBffGPOSLut1GIDValueList : public QZEBffOTFTabList
{
    Q_OBJECT

public:
    QZEBffGPOSLut1GIDValueList(GPOSLut1GIDValueList* list, QZEBffNode* parent, int access = 0);

    void setIntern(void* list) override;
    void* intern() override { return list_; }
    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;
    void unload() override;

private:
    GPOSLut1GIDValueList* list_ = nullptr;
    QZEBffValue* glyph_ = nullptr;
    gposvalues::Columns values_{};
};
