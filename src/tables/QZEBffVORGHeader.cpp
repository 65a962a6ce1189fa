/*
 * Derives the header's field descriptions from the codec's table and leaves the work to the
 * generic field structure.
 */
#include "tables/QZEBffVORGHeader.h"

#include "sfnt/sfnt_metrics.h"

namespace {

constexpr auto kFields = QZEBffFieldsOf(kSfntVorgHeaderFields);

} // namespace

QZEBffVORGHeader::QZEBffVORGHeader(QZEBffNode* parent, const char* name, void* record, int access)
    : QZEBffOTFFieldStruct(parent, name, kFields.data(), kFields.size(), record, access)
{
}
