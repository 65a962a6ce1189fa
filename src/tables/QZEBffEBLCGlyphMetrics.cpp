/*
 * Shows the eight metrics bytes of a glyph entry as separate read-only fields.
 */
#include "tables/QZEBffEBLCGlyphMetrics.h"

#include "sfnt/sfnt_ebdt.h"

#include <cstddef>
#include <iterator>

namespace {

// The entry keeps the metrics as the eight bytes of the big-metrics record.
constexpr QZEBffField metricsByte(const char* name, int index, bool isSigned)
{
    // Each field is one byte at the offset of metrics plus its index, so "vertAdvance" is the
    // last, at 7. The sign flag picks Char or Byte: a stored 0xFE reads as -2 for a bearing but as
    // 254 for an advance.
    return QZEBffField{name,
                       uint8_t(isSigned ? QZEBffValidator::Char : QZEBffValidator::Byte),
                       uint16_t(QZEBffField::ReadOnly | QZEBffField::Keep),
                       uint32_t(offsetof(SfntEblcGlyph, metrics) + index),
                       1,
                       isSigned,
                       nullptr};
}

const QZEBffField kFields[] = {
    metricsByte("height", 0, false),       metricsByte("width", 1, false),
    metricsByte("horiBearingX", 2, true),  metricsByte("horiBearingY", 3, true),
    metricsByte("horiAdvance", 4, false),  metricsByte("vertBearingX", 5, true),
    metricsByte("vertBearingY", 6, true),  metricsByte("vertAdvance", 7, false),
};

} // namespace

QZEBffEBLCGlyphMetrics::QZEBffEBLCGlyphMetrics(SfntEblcGlyph* entry, QZEBffNode* parent, int access)
    : QZEBffOTFFieldStruct(parent, "metrics", kFields, std::size(kFields), entry, access)
{
}
