// The strikes of an 'EBLC' table ("bitmapSizeTable"), one read-only row per
// bitmap size with its line metrics and its glyph entries ("strike").
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"

struct SfntEblc;

class QZEBffEBLCBitmapSizeTable : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    QZEBffEBLCBitmapSizeTable(SfntEblc* record, QZEBffNode* parent, int access = 0);

    void setIntern(void* record) override;
    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;
};
