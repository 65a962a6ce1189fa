// The 'name' header: format and record count, shown only; the list keeps
// the record's count itself.
#pragma once

#include "fontfile/QZEBffOTFFieldStruct.h"

struct SfntName;

class QZEBffNameHeaderStruct : public QZEBffOTFFieldStruct
{
    Q_OBJECT

public:
    QZEBffNameHeaderStruct(SfntName* record, QZEBffNode* parent, int access = 0);
};
