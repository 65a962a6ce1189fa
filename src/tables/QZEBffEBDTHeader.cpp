/*
 * Turns the shared field table kSfntEbdtHeaderFields into shown fields bound to the record.
 */
#include "tables/QZEBffEBDTHeader.h"

#include "sfnt/sfnt_ebdt.h"

namespace {

constexpr auto kFields = QZEBffFieldsOf(kSfntEbdtHeaderFields);

} // namespace

QZEBffEBDTHeader::QZEBffEBDTHeader(SfntEbdt* record, QZEBffNode* parent, int access)
    : QZEBffOTFFieldStruct(parent, "Header", kFields.data(), kFields.size(), record, access)
{
}
