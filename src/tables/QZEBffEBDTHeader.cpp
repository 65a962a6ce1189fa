#include "tables/QZEBffEBDTHeader.h"

#include "sfnt/sfnt_ebdt.h"

#include <iterator>

namespace {

const QZEBffField kFields[] = {
    QZEBFF_FIELD(SfntEbdt, version, "version", Fixed, QZEBffField::ReadOnly | QZEBffField::Keep),
};

} // namespace

QZEBffEBDTHeader::QZEBffEBDTHeader(SfntEbdt* record, QZEBffNode* parent, int access)
    : QZEBffOTFFieldStruct(parent, "Header", kFields, std::size(kFields), record, access)
{
}
