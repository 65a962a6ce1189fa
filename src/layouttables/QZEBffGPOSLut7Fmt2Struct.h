// "Positioning" of a 'GPOS' context positioning subtable of format 2 (lookup
// type 7): its coverage, class lists and class rules.
#pragma once

#include "layouttables/QZEBffLayoutClassContextStruct.h"

class QZEBffGPOSLut7Fmt2Struct : public QZEBffLayoutClassContextStruct
{
    Q_OBJECT

public:
    QZEBffGPOSLut7Fmt2Struct(void* subtable, QZEBffNode* parent, int access = 0);

    void setIntern(void* subtable) override;
};
