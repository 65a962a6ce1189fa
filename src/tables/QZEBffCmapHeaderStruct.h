// The 'cmap' header: version and subtable count, both shown only. The count
// is not written back: the subtable list keeps the record's count equal to
// the subtables it holds, and its value follows the list.
#pragma once

#include "fontfile/QZEBffOTFFieldStruct.h"

struct SfntCmap;

class QZEBffCmapHeaderStruct : public QZEBffOTFFieldStruct
{
    Q_OBJECT

public:
    QZEBffCmapHeaderStruct(SfntCmap* record, QZEBffNode* parent, int access = 0);
};
