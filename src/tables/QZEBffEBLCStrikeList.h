// The glyph entries of one strike ("strike"), read-only rows sorted by
// glyph id, each with its glyph "metrics".
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"

struct SfntEblcStrike;

class QZEBffEBLCStrikeList : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    // strike: the strike row that holds the entry count and array.
    QZEBffEBLCStrikeList(SfntEblcStrike* strike, QZEBffNode* parent, int access = 0);

    void setIntern(void* record) override;
    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;
};
