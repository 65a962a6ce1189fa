/*
 * Builds the header's field descriptions from the codec's table and leaves loading and storing to
 * the generic field structure.
 */
#include "tables/QZEBffPostHeaderStruct.h"

#include "sfnt/sfnt_post.h"

namespace {
constexpr auto kFields = QZEBffFieldsOf(kSfntPostHeaderFields);
} // namespace

QZEBffPostHeaderStruct::QZEBffPostHeaderStruct(SfntPost* record, QZEBffNode* parent, int access)
    : QZEBffOTFFieldStruct(parent, "Header", kFields.data(), kFields.size(), record, access)
{
}
