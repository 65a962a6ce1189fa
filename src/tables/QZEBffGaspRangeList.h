// The 'gasp' ranges: editable rows; fixup sorts them by size, closes the
// last range at 0xFFFF and keeps the first of ranges of equal size.
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"

class QZEBffGaspRangeList : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    QZEBffGaspRangeList(void* record, QZEBffNode* parent, int access = 0);

    void doFixup(int fixupLevel) override;
};
