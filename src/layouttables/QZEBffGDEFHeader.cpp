/*
 * Shows the version of the GDEF record as a single read-only field, read directly from the record
 * the node passes in.
 */
#include "layouttables/QZEBffGDEFHeader.h"

#include "sfnt/sfnt_gdef.h"

#include <iterator>

namespace {
const QZEBffField kHeaderFields[] = {
    QZEBFF_FIELD(SfntGdef, Version, "version", Fixed, QZEBffField::ReadOnly | QZEBffField::Keep),
};
} // namespace

QZEBffGDEFHeader::QZEBffGDEFHeader(SfntGdef* gdef, QZEBffNode* parent, int access)
    : QZEBffOTFFieldStruct(parent, "Header", kHeaderFields, std::size(kHeaderFields), gdef, access)
{
}
