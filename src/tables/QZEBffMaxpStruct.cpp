#include "tables/QZEBffMaxpStruct.h"

#include "sfnt/sfnt_head.h"

#include <iterator>

namespace {

// The thirteen maxima of a table longer than the short form.
bool hasMaxima(const void* record)
{
    return static_cast<const SfntMaxp*>(record)->length != 6;
}

constexpr bool (*const kPresentByPart[])(const void*) = {nullptr, hasMaxima};
constexpr auto kFields = QZEBffFieldsOf(kSfntMaxpFields, kPresentByPart);

} // namespace

QZEBffMaxpStruct::QZEBffMaxpStruct(QZEBffNode* parent, const char* name, void* record, int access)
    : QZEBffOTFFieldStruct(parent, name, kFields.data(), kFields.size(), record, access)
{
}
