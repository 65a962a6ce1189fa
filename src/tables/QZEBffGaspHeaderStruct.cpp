/*
 * Passes the field list that the sfnt code keeps for the 'gasp' header to the generic field
 * structure.
 */
#include "tables/QZEBffGaspHeaderStruct.h"

#include "sfnt/sfnt_cvtgasp.h"

namespace {

constexpr auto kFields = QZEBffFieldsOf(kSfntGaspHeaderFields);

} // namespace

QZEBffGaspHeaderStruct::QZEBffGaspHeaderStruct(QZEBffNode* parent, const char* name, void* record, int access)
    : QZEBffOTFFieldStruct(parent, name, kFields.data(), kFields.size(), record, access)
{
}
