/*
 * Derives the field descriptions from the codec's own field table at compile time and passes them
 * to the generic field structure.
 */
#include "tables/QZEBffPCLTStruct.h"

#include "sfnt/sfnt_os2.h"

#include <iterator>

namespace {

constexpr auto kFields = QZEBffFieldsOf(kSfntPcltFields);

} // namespace

QZEBffPCLTStruct::QZEBffPCLTStruct(QZEBffNode* parent, const char* name, void* record, int access)
    : QZEBffOTFFieldStruct(parent, name, kFields.data(), kFields.size(), record, access)
{
}
