// "Positioning" of a mark-to-mark subtable: "Mark1Array" and "Mark2Array".
#pragma once

#include "layouttables/QZEBffGPOSMarkAttachStruct.h"

class QZEBffGPOSLut6Struct : public QZEBffGPOSMarkAttachStruct
{
    Q_OBJECT

public:
    QZEBffGPOSLut6Struct(MarkBasePosFormat1Subtable* subtable, QZEBffNode* parent, int access = 0);
};
