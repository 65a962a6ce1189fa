// "Positioning" of a 'GPOS' chaining context positioning subtable of format 2
// (lookup type 8): its coverage, class lists and class rules.
#pragma once

#include "layouttables/QZEBffLayoutClassContextStruct.h"

class QZEBffGPOSLut8Fmt2Struct : public QZEBffLayoutClassContextStruct
{
    Q_OBJECT

public:
    QZEBffGPOSLut8Fmt2Struct(void* subtable, QZEBffNode* parent, int access = 0);

    void setIntern(void* subtable) override;
};
