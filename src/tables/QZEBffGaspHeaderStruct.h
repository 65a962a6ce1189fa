// The 'gasp' header: version and range count, both shown only (the count
// follows the range list).
#pragma once

#include "fontfile/QZEBffOTFFieldStruct.h"

class QZEBffGaspHeaderStruct : public QZEBffOTFFieldStruct
{
    Q_OBJECT

public:
    QZEBffGaspHeaderStruct(QZEBffNode* parent, const char* name, void* record, int access = 0);
};
