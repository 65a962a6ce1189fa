#include "layouttables/QZEBffLayoutHeaderStruct.h"

#include "sfnt/sfnt_layout.h"

#include <iterator>

namespace {
// The counts are shown, never written back: a count the arrays do not
// follow would lead the encoder past their ends.
const QZEBffField kHeaderFields[] = {
    QZEBFF_FIELD(SfntLayout, Version, "Version", Fixed, QZEBffField::ReadOnly | QZEBffField::Keep),
    QZEBFF_FIELD(SfntLayout, ScriptList.ScriptCount, "ScriptCount", UShort, QZEBffField::ReadOnly),
    QZEBFF_FIELD(SfntLayout, FeatureList.FeatureCount, "FeatureCount", UShort, QZEBffField::ReadOnly),
    QZEBFF_FIELD(SfntLayout, LookupList.LookupCount, "LookupCount", UShort, QZEBffField::ReadOnly),
};
} // namespace

QZEBffLayoutHeaderStruct::QZEBffLayoutHeaderStruct(SfntLayout* layout, QZEBffNode* parent, int access)
    : QZEBffOTFFieldStruct(parent, "Header", kHeaderFields, std::size(kHeaderFields), layout, access)
{
}
