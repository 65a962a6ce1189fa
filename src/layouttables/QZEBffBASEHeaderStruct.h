// "Header" of the 'BASE' table: its version.
#pragma once

#include "fontfile/QZEBffOTFFieldStruct.h"

struct SfntBase;

class QZEBffBASEHeaderStruct : public QZEBffOTFFieldStruct
{
    Q_OBJECT

public:
    QZEBffBASEHeaderStruct(SfntBase* base, QZEBffNode* parent, int access = 0);
};
