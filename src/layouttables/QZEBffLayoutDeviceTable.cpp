#include "layouttables/QZEBffLayoutDeviceTable.h"

#include "sfnt/sfnt_layoutlists.h"

namespace {
// Both read-only, but written back as shown: the delta's low 8 bits are the
// signed value the row holds.
const QZEBffField kDeviceRow[] = {
    QZEBFF_FIELD(DeviceDelta, PpemSize, "Size", UShort, QZEBffField::ReadOnly | QZEBffField::Keep),
    QZEBFF_FIELD(DeviceDelta, Delta, "DeltaValue", Char, QZEBffField::ReadOnly | QZEBffField::Keep),
};
const QZEBffRowArray kDeviceRows =
    QZEBFF_ROWS(DeviceDeltaList, Count, Rows, DeviceDelta, kDeviceRow, nullptr, nullptr, nullptr, false);
} // namespace

QZEBffLayoutDeviceTable::QZEBffLayoutDeviceTable(DeviceDeltaList* list, QZEBffNode* parent, const char* name,
                                                 int access)
    : QZEBffOTFFieldList(parent, name, &kDeviceRows, nullptr, access)
{
    QZEBffLayoutDeviceTable::setIntern(list);
}

void QZEBffLayoutDeviceTable::setIntern(void* list)
{
    QZEBffOTFFieldList::setIntern(list);
    createFixedChildren();
}
