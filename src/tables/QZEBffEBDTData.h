// The bytes of an 'EBDT' table after its version ("Data"), one read-only row
// per byte: a glyph entry's "imageOffset" is the row of its first byte.
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"

struct SfntEbdt;

class QZEBffEBDTData : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    QZEBffEBDTData(SfntEbdt* record, QZEBffNode* parent, int access = 0);
};
