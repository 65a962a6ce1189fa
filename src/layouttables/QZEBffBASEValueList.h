// "BaseValues" of a 'BASE' script: one row per baseline with its tag and
// coordinate. Fixup from level 2 on aligns the script to the baseline tags
// of its axis.
#pragma once

#include "layouttables/QZEBffBASEArrayList.h"

struct SfntBaseScript;

class QZEBffBASEValueList : public QZEBffBASEArrayList
{
    Q_OBJECT

public:
    QZEBffBASEValueList(SfntBaseScript* script, QZEBffNode* parent, int access = 0);

    void doFixup(int fixupLevel) override;
};
