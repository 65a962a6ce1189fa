#include "tables/QZEBffNameHeaderStruct.h"

#include "sfnt/sfnt_name.h"

#include <iterator>

namespace {
const QZEBffField kFields[] = {
    QZEBFF_FIELD(SfntName, format, "format", UShort, QZEBffField::ReadOnly),
    QZEBFF_FIELD(SfntName, numberOfRecords, "numberOfRecords", UShort, QZEBffField::ReadOnly),
};
} // namespace

QZEBffNameHeaderStruct::QZEBffNameHeaderStruct(SfntName* record, QZEBffNode* parent, int access)
    : QZEBffOTFFieldStruct(parent, "Header", kFields, std::size(kFields), record, access)
{
}
