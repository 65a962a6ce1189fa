// "Substitution" of a 'GSUB' context substitution subtable of format 2 (lookup
// type 5): its coverage, class lists and class rules.
#pragma once

#include "layouttables/QZEBffLayoutClassContextStruct.h"

class QZEBffGSUBLut5Fmt2Struct : public QZEBffLayoutClassContextStruct
{
    Q_OBJECT

public:
    QZEBffGSUBLut5Fmt2Struct(void* subtable, QZEBffNode* parent, int access = 0);

    void setIntern(void* subtable) override;
};
