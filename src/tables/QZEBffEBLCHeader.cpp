/*
 * Shows the version and the strike count of a SfntEblc record as read-only fields, both read from
 * the record and neither counted from the rows.
 */
#include "tables/QZEBffEBLCHeader.h"

#include "sfnt/sfnt_ebdt.h"

#include <iterator>

namespace {

const QZEBffField kFields[] = {
    QZEBFF_FIELD(SfntEblc, version, "version", Fixed, QZEBffField::ReadOnly | QZEBffField::Keep),
    QZEBFF_FIELD(SfntEblc, count, "numSizes", ULong, QZEBffField::ReadOnly | QZEBffField::Keep),
};

} // namespace

QZEBffEBLCHeader::QZEBffEBLCHeader(SfntEblc* record, QZEBffNode* parent, int access)
    : QZEBffOTFFieldStruct(parent, "Header", kFields, std::size(kFields), record, access)
{
}
