#include "tables/QZEBffPostHeaderStruct.h"

#include "sfnt/sfnt_post.h"

#include <iterator>

namespace {
// The version is set by the system (programmatically) and written back.
const QZEBffField kFields[] = {
    QZEBFF_FIELD(SfntPost, version, "formatType", Fixed, QZEBffField::ReadOnly | QZEBffField::Keep | QZEBffField::Hex),
    QZEBFF_FIELD(SfntPost, italicAngle, "italicAngle", Fixed, QZEBffField::Edit),
    QZEBFF_FIELD(SfntPost, underlinePosition, "underlinePosition", FWord, QZEBffField::Edit),
    QZEBFF_FIELD(SfntPost, underlineThickness, "underlineThickness", FWord, QZEBffField::Edit),
    QZEBFF_FIELD(SfntPost, isFixedPitch, "isFixedPitch", ULong, QZEBffField::Edit),
    QZEBFF_FIELD(SfntPost, minMemType42, "minMemType42", ULong, QZEBffField::Edit),
    QZEBFF_FIELD(SfntPost, maxMemType42, "maxMemType42", ULong, QZEBffField::Edit),
    QZEBFF_FIELD(SfntPost, minMemType1, "minMemType1", ULong, QZEBffField::Edit),
    QZEBFF_FIELD(SfntPost, maxMemType1, "maxMemType1", ULong, QZEBffField::Edit),
};
} // namespace

QZEBffPostHeaderStruct::QZEBffPostHeaderStruct(SfntPost* record, QZEBffNode* parent, int access)
    : QZEBffOTFFieldStruct(parent, "Header", kFields, std::size(kFields), record, access)
{
}
