/*
 * Names the two record fields to show in a constant table and hands it, with the record, to the
 * base class, which does the rest.
 */
#include "tables/QZEBffCmapHeaderStruct.h"

#include "sfnt/sfnt_cmap.h"

#include <iterator>

namespace {
const QZEBffField kFields[] = {
    QZEBFF_FIELD(SfntCmap, version, "version", UShort, QZEBffField::ReadOnly | QZEBffField::Hex),
    QZEBFF_FIELD(SfntCmap, numTables, "NumTables", UShort, QZEBffField::ReadOnly),
};
} // namespace

QZEBffCmapHeaderStruct::QZEBffCmapHeaderStruct(SfntCmap* record, QZEBffNode* parent, int access)
    : QZEBffOTFFieldStruct(parent, "Header", kFields, std::size(kFields), record, access)
{
}
