// "Header" of the 'GDEF' table: its version.
#pragma once

#include "fontfile/QZEBffOTFFieldStruct.h"

struct SfntGdef;

class QZEBffGDEFHeader : public QZEBffOTFFieldStruct
{
    Q_OBJECT

public:
    QZEBffGDEFHeader(SfntGdef* gdef, QZEBffNode* parent, int access = 0);
};
