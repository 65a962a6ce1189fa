/*
 * Passes the sfnt code's own field list for line metrics, converted at compile time, to the
 * generic field structure and adds nothing else.
 */
#include "tables/QZEBffEBLCSBLineMetrics.h"

#include "sfnt/sfnt_eblc_decode.h"

#include <iterator>

namespace {

constexpr auto kFields = QZEBffFieldsOf(kSfntSbitLineMetricsFields);

} // namespace

QZEBffEBLCSBLineMetrics::QZEBffEBLCSBLineMetrics(SbitLineMetrics* metrics, QZEBffNode* parent, const char* name,
                                                 int access)
    : QZEBffOTFFieldStruct(parent, name, kFields.data(), kFields.size(), metrics, access)
{
}
