// "Positioning" of a mark-to-base subtable: "MarkArray" and "BaseArray".
#pragma once

#include "layouttables/QZEBffGPOSMarkAttachStruct.h"

class QZEBffGPOSLut4Struct : public QZEBffGPOSMarkAttachStruct
{
    Q_OBJECT

public:
    QZEBffGPOSLut4Struct(MarkBasePosFormat1Subtable* subtable, QZEBffNode* parent, int access = 0);
};
