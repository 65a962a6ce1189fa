// "HorizAxis" or "VertAxis" of the 'BASE' table: one row per script with
// its tag, its default baseline and the lists of its baseline values
// ("BaseValues") and extents ("MinMax"). Fixup from level 2 on gives every
// script one value per baseline tag of the axis.
#pragma once

#include "layouttables/QZEBffBASEArrayList.h"

struct SfntBaseAxis;

class QZEBffBASEAxisList : public QZEBffBASEArrayList
{
    Q_OBJECT

public:
    QZEBffBASEAxisList(SfntBaseAxis* axis, QZEBffNode* parent, const char* name, int access = 0);

    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;
    void doFixup(int fixupLevel) override;

protected:
    void arrayChanged() override;
};
