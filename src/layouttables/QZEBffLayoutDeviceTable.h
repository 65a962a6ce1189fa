// A device table (per-size pixel corrections of one coordinate) as a list
// with one row per ppem size from StartSize to EndSize: "Size" and the
// unpacked, sign-extended "DeltaValue". Bound to a device delta list that its
// owner (an anchor row, a caret value) keeps; the node never frees it.
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"

struct DeviceDeltaList;

class QZEBffLayoutDeviceTable : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    QZEBffLayoutDeviceTable(DeviceDeltaList* list, QZEBffNode* parent, const char* name, int access = 0);

    void setIntern(void* list) override;
};
