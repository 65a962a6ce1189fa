// "GIDPairValues": the glyph pairs of a format-1 pair adjustment subtable.
#pragma once

#include "layouttables/QZEBffGPOSPairList.h"

class QZEBffGPOSLut2Fmt1PairList : public QZEBffGPOSPairList
{
    Q_OBJECT

public:
    QZEBffGPOSLut2Fmt1PairList(GPOSLut2PairList* list, QZEBffNode* parent, int access = 0);
};
