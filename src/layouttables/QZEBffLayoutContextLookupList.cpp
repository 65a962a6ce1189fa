/*
 * Shows lookup records as a two-column list over a count and array pair. The field tables describe
 * the columns to the base list, and binding goes through the base before the row's children are
 * created.
 */
#include "layouttables/QZEBffLayoutContextLookupList.h"

namespace {
// SequenceIndex counts input positions from 0, so a record of 1 and 5 applies lookup 5 at the
// second input glyph.
const QZEBffField kLookupRecordRow[] = {
    QZEBFF_FIELD(SubstLookupRecord, SequenceIndex, "SequenceIndex", UShort, QZEBffField::ReadOnly | QZEBffField::Keep),
    QZEBFF_FIELD(SubstLookupRecord, LookupListIndex, "LookupListIndex", UShort, QZEBffField::ReadOnly | QZEBffField::Keep),
};
const QZEBffRowArray kLookupRecordRows = QZEBFF_ROWS(LayoutLookupRecords, Count, Records, SubstLookupRecord,
                                                     kLookupRecordRow, nullptr, nullptr, nullptr, false);
} // namespace

QZEBffLayoutContextLookupList::QZEBffLayoutContextLookupList(LayoutLookupRecords* records, QZEBffNode* parent,
                                                             const char* name, int access)
    : QZEBffOTFFieldList(parent, name, &kLookupRecordRows, nullptr, access)
{
    QZEBffLayoutContextLookupList::setIntern(records);
}

void QZEBffLayoutContextLookupList::setIntern(void* records)
{
    QZEBffOTFFieldList::setIntern(records);
    createFixedChildren();
}
