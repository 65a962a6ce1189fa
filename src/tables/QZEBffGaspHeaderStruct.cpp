#include "tables/QZEBffGaspHeaderStruct.h"

#include "sfnt/sfnt_cvtgasp.h"

#include <iterator>

namespace {

// Neither is written back: the list keeps numRanges in the record itself.
const QZEBffField kFields[] = {
    QZEBFF_FIELD(SfntGasp, version, "version", UShort, QZEBffField::ReadOnly),
    QZEBFF_FIELD(SfntGasp, numRanges, "numRanges", UShort, QZEBffField::ReadOnly),
};

} // namespace

QZEBffGaspHeaderStruct::QZEBffGaspHeaderStruct(QZEBffNode* parent, const char* name, void* record, int access)
    : QZEBffOTFFieldStruct(parent, name, kFields, std::size(kFields), record, access)
{
}
