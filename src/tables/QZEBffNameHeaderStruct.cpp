/*
 * Binds the header fields of a 'name' record to a node called "Header", using a compile-time field
 * table.
 */
#include "tables/QZEBffNameHeaderStruct.h"

#include "sfnt/sfnt_name.h"

#include <iterator>

namespace {
constexpr auto kFields = QZEBffFieldsOf(kSfntNameHeaderFields);
} // namespace

QZEBffNameHeaderStruct::QZEBffNameHeaderStruct(SfntName* record, QZEBffNode* parent, int access)
    : QZEBffOTFFieldStruct(parent, "Header", kFields.data(), kFields.size(), record, access)
{
}
