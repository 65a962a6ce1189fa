/*
 * Gives the generic one-structure table node the class and the factory of the 'head' structure.
 * After a save it also copies the checksum adjustment from the table's bytes into the decoded
 * record and, if the structure is loaded, into the shown value.
 */
#include "tables/QZEBffHeadNode.h"

#include "tables/QZEBffHeadStruct.h"

#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffValue.h"
#include "sfnt/sfnt_base.h"
#include "sfnt/sfnt_head.h"

namespace {
// Byte offset of checkSumAdjustment in the table.
constexpr uint32_t kCheckSumAdjustmentOffset = 8;
} // namespace

QZEBffHeadNode::QZEBffHeadNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffStructTableNode(parent, name, access)
{
}

const QMetaObject* QZEBffHeadNode::structClass() const
{
    return &QZEBffHeadStruct::staticMetaObject;
}

QZEBffOTFTabStruct* QZEBffHeadNode::createStruct(void* record)
{
    return new QZEBffHeadStruct(this, "Struct", record);
}

void QZEBffHeadNode::fileWritten()
{
    auto* head = static_cast<SfntHead*>(intern());
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    // The version and the font revision, four bytes each, come before the field, which takes bytes
    // 8 to 11. A table shorter than 12 bytes leaves the record as it was.
    if (!head || externTable(tag(), &bytes, &length) != SFNT_OK || length < kCheckSumAdjustmentOffset + 4)
        return;
    head->checkSumAdjustment = SfntGetULong(bytes + kCheckSumAdjustmentOffset);
    // A loaded structure shows its values: set this one without a change
    // notification, since the table itself is unchanged.
    QZEBffNode* structure = isLoaded() ? findNode("Struct") : nullptr;
    if (structure && structure->isLoaded())
        if (QZEBffValue* value = structure->valueChild("checkSumAdjustment")) {
            // The unsigned value is passed as an int with the same bits, so 0x80000000 goes in as
            // -2147483648.
            value->setInteger(int(head->checkSumAdjustment));
            if (QZEBffFile* file = fileNode())
                emit file->valuesRefreshed(value->nodePath().constData());
        }
}
