/*
 * Shows the data bytes of a SfntEbdt record in hexadecimal, one read-only row per byte.
 */
#include "tables/QZEBffEBDTData.h"

#include "sfnt/sfnt_ebdt.h"

namespace {

struct DataByte {
    uint8_t byte;
};
// Row n is byte n only while this struct is one byte wide.
static_assert(sizeof(DataByte) == 1);

const QZEBffField kRow[] = {
    QZEBFF_FIELD(DataByte, byte, "bitmaps", Byte, QZEBffField::ReadOnly | QZEBffField::Keep | QZEBffField::Hex),
};

const QZEBffRowArray kRows = QZEBFF_ROWS(SfntEbdt, size, data, DataByte, kRow, nullptr, nullptr, nullptr, false);

} // namespace

QZEBffEBDTData::QZEBffEBDTData(SfntEbdt* record, QZEBffNode* parent, int access)
    : QZEBffOTFFieldList(parent, "Data", &kRows, record, access)
{
}
