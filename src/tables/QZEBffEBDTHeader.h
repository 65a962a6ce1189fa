// The 'EBDT' header: the table version.
#pragma once

#include "fontfile/QZEBffOTFFieldStruct.h"

struct SfntEbdt;

class QZEBffEBDTHeader : public QZEBffOTFFieldStruct
{
    Q_OBJECT

public:
    QZEBffEBDTHeader(SfntEbdt* record, QZEBffNode* parent, int access = 0);
};
