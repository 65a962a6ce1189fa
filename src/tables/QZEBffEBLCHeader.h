// The 'EBLC' header: the table version and the number of strikes.
#pragma once

#include "fontfile/QZEBffOTFFieldStruct.h"

struct SfntEblc;

class QZEBffEBLCHeader : public QZEBffOTFFieldStruct
{
    Q_OBJECT

public:
    QZEBffEBLCHeader(SfntEblc* record, QZEBffNode* parent, int access = 0);
};
