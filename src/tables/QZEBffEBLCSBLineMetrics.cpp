#include "tables/QZEBffEBLCSBLineMetrics.h"

#include "sfnt/sfnt_eblc_decode.h"

#include <iterator>

namespace {

constexpr uint16_t kShown = QZEBffField::ReadOnly | QZEBffField::Keep;

const QZEBffField kFields[] = {
    QZEBFF_FIELD(SbitLineMetrics, ascender, "ascender", 3, kShown),
    QZEBFF_FIELD(SbitLineMetrics, descender, "descender", 3, kShown),
    QZEBFF_FIELD(SbitLineMetrics, widthMax, "widthMax", 5, kShown),
    QZEBFF_FIELD(SbitLineMetrics, caretSlopeNumerator, "caretSlopeNumerator", 3, kShown),
    QZEBFF_FIELD(SbitLineMetrics, caretSlopeDenominator, "caretSlopeDenominator", 3, kShown),
    QZEBFF_FIELD(SbitLineMetrics, caretOffset, "caretOffset", 3, kShown),
    QZEBFF_FIELD(SbitLineMetrics, minOriginSB, "minOriginSB", 3, kShown),
    QZEBFF_FIELD(SbitLineMetrics, minAdvanceSB, "minAdvanceSB", 3, kShown),
    QZEBFF_FIELD(SbitLineMetrics, maxBeforeBL, "maxBeforeBL", 3, kShown),
    QZEBFF_FIELD(SbitLineMetrics, minAfterBL, "minAfterBL", 3, kShown),
    QZEBFF_FIELD(SbitLineMetrics, pad1, "pad1", 3, kShown | QZEBffField::Hex),
    QZEBFF_FIELD(SbitLineMetrics, pad2, "pad2", 3, kShown | QZEBffField::Hex),
};

} // namespace

QZEBffEBLCSBLineMetrics::QZEBffEBLCSBLineMetrics(SbitLineMetrics* metrics, QZEBffNode* parent, const char* name,
                                                 int access)
    : QZEBffOTFFieldStruct(parent, name, kFields, std::size(kFields), metrics, access)
{
}
