/*
 * Shows the version of the BASE record as a single read-only field, read directly from the record
 * the node passes in.
 */
#include "layouttables/QZEBffBASEHeaderStruct.h"

#include "sfnt/sfnt_basetab.h"

#include <iterator>

namespace {
const QZEBffField kHeaderFields[] = {
    QZEBFF_FIELD(SfntBase, Version, "Version", Fixed, QZEBffField::ReadOnly | QZEBffField::Keep),
};
} // namespace

QZEBffBASEHeaderStruct::QZEBffBASEHeaderStruct(SfntBase* base, QZEBffNode* parent, int access)
    : QZEBffOTFFieldStruct(parent, "Header", kHeaderFields, std::size(kHeaderFields), base, access)
{
}
