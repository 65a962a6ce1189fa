#include "tables/QZEBffEBLCSBLineMetrics.h"

#include "sfnt/sfnt_eblc_decode.h"

#include <iterator>

namespace {

constexpr uint16_t kShown = QZEBffField::ReadOnly | QZEBffField::Keep;

const QZEBffField kFields[] = {
    QZEBFF_FIELD(SbitLineMetrics, ascender, "ascender", Char, kShown),
    QZEBFF_FIELD(SbitLineMetrics, descender, "descender", Char, kShown),
    QZEBFF_FIELD(SbitLineMetrics, widthMax, "widthMax", Byte, kShown),
    QZEBFF_FIELD(SbitLineMetrics, caretSlopeNumerator, "caretSlopeNumerator", Char, kShown),
    QZEBFF_FIELD(SbitLineMetrics, caretSlopeDenominator, "caretSlopeDenominator", Char, kShown),
    QZEBFF_FIELD(SbitLineMetrics, caretOffset, "caretOffset", Char, kShown),
    QZEBFF_FIELD(SbitLineMetrics, minOriginSB, "minOriginSB", Char, kShown),
    QZEBFF_FIELD(SbitLineMetrics, minAdvanceSB, "minAdvanceSB", Char, kShown),
    QZEBFF_FIELD(SbitLineMetrics, maxBeforeBL, "maxBeforeBL", Char, kShown),
    QZEBFF_FIELD(SbitLineMetrics, minAfterBL, "minAfterBL", Char, kShown),
    QZEBFF_FIELD(SbitLineMetrics, pad1, "pad1", Char, kShown | QZEBffField::Hex),
    QZEBFF_FIELD(SbitLineMetrics, pad2, "pad2", Char, kShown | QZEBffField::Hex),
};

} // namespace

QZEBffEBLCSBLineMetrics::QZEBffEBLCSBLineMetrics(SbitLineMetrics* metrics, QZEBffNode* parent, const char* name,
                                                 int access)
    : QZEBffOTFFieldStruct(parent, name, kFields, std::size(kFields), metrics, access)
{
}
