// "ClassPairValues": the class pairs of a format-2 pair adjustment subtable.
#pragma once

#include "layouttables/QZEBffGPOSPairList.h"

class QZEBffGPOSLut2Fmt2PairList : public QZEBffGPOSPairList
{
    Q_OBJECT

public:
    QZEBffGPOSLut2Fmt2PairList(GPOSLut2PairList* list, QZEBffNode* parent, int access = 0);
};
