/*
 * Shows a single substitution as glyph and substitute pairs. Each binding builds a pair list from
 * the subtable entry, and the field table below tells the base class how to read its rows. The
 * node owns that list but reports the entry as its intern.
 */
#include "layouttables/QZEBffGSUBLut1GIDSUBList.h"

#include "layouttables/layoutBuild.h"
#include "sfnt/sfnt_layoutlists.h"

namespace {
const QZEBffField kPairRow[] = {
    QZEBFF_FIELD(GSUBLut1GIDSUB, Glyph, "GID", UShort, QZEBffField::ReadOnly | QZEBffField::Keep),
    QZEBFF_FIELD(GSUBLut1GIDSUB, Substitute, "SUB", UShort, QZEBffField::ReadOnly | QZEBffField::Keep),
};
// Leads the base class from the list's Count and Rows to the two columns of each pair.
const QZEBffRowArray kPairRows =
    QZEBFF_ROWS(GSUBLut1GIDSUBList, Count, Rows, GSUBLut1GIDSUB, kPairRow, nullptr, nullptr, nullptr, false);
} // namespace

QZEBffGSUBLut1GIDSUBList::QZEBffGSUBLut1GIDSUBList(SubTableStruct* entry, QZEBffNode* parent, int access)
    : QZEBffOTFFieldList(parent, "Substitution", &kPairRows, nullptr, access)
{
    QZEBffGSUBLut1GIDSUBList::setIntern(entry);
}

void QZEBffGSUBLut1GIDSUBList::setIntern(void* entry)
{
    entry_ = static_cast<SubTableStruct*>(entry);
    // The rows point into the pairs about to be freed.
    QZEBffOTFFieldList::setIntern(nullptr);
    pairs_.reset();
    // A null entry skips the build. On failure the holder is emptied, so pairList() gives null and
    // the node shows no rows.
    if (entry_ && !layoutbuild::succeeded(GSUBLut1GIDSUBListAlloc(entry_, pairs_.out()), "QZEBffGSUBLut1GIDSUBList",
                                          QT_TRANSLATE_NOOP("QZEBffGSUBLut1GIDSUBList",
                                                            "[ERROR] GSUBLut1GIDSUBListAlloc() failed with "
                                                            "error code %1 %2."),
                                          layoutbuild::MemoryNote::Parenthesized))
        pairs_.reset();
    // The base class gets the pair list, not the entry, because kPairRows describes that
    // structure.
    QZEBffOTFFieldList::setIntern(pairs_.get());
    createFixedChildren();
}
