/*
 * Derives the field descriptions from the codec's own field table at compile time and passes them
 * to the generic field structure.
 */
#include "tables/QZEBffVheaStruct.h"

#include "sfnt/sfnt_head.h"

#include <iterator>

namespace {

constexpr auto kFields = QZEBffFieldsOf(kSfntVheaFields);

} // namespace

QZEBffVheaStruct::QZEBffVheaStruct(QZEBffNode* parent, const char* name, void* record, int access)
    : QZEBffOTFFieldStruct(parent, name, kFields.data(), kFields.size(), record, access)
{
}
