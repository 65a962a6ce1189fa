/*
 * Shows ligature substitutions from a flat list built at each binding, one row per ligature. The
 * base class shows the ligature glyph and asks glyphSet() for the components of the row being
 * loaded. The rows do not match covered glyphs one to one, so showRows() is called directly
 * instead of showCoveredSets().
 */
#include "layouttables/QZEBffGSUBLut4LigatureList.h"

#include "layouttables/layoutBuild.h"

namespace {
const QZEBffField kLigatureRow[] = {
    QZEBFF_FIELD(GSUBLut4Ligature, LigGlyph, "LigGlyph", UShort, QZEBffField::ReadOnly | QZEBffField::Keep),
};
const QZEBffRowArray kLigatureRows =
    QZEBFF_ROWS(GSUBLut4LigatureList, Count, Rows, GSUBLut4Ligature, kLigatureRow, nullptr, nullptr, nullptr, false);
} // namespace

QZEBffGSUBLut4LigatureList::QZEBffGSUBLut4LigatureList(void* subtable, QZEBffNode* parent, int access)
    : QZEBffGSUBGlyphSetList(parent, &kLigatureRows, "Component", access)
{
    QZEBffGSUBLut4LigatureList::setIntern(subtable);
}

void QZEBffGSUBLut4LigatureList::setIntern(void* subtable)
{
    subtable_ = subtable;
    // The rows must be detached before the ligature list they point into is freed.
    showRows(nullptr);
    ligatures_.reset();
    if (subtable_ &&
        !layoutbuild::succeeded(
            GSUBLut4LigatureListAlloc(static_cast<const LigatureSubstFormat1Subtable*>(subtable_), ligatures_.out()),
            "QZEBffGSUBLut4LigatureList",
            QT_TRANSLATE_NOOP("QZEBffGSUBLut4LigatureList", "[ERROR] GSUBLut4LigatureListAlloc() failed with "
                                                            "error code %1 %2."),
            layoutbuild::MemoryNote::Parenthesized))
        ligatures_.reset();
    // After a failed build, or without a subtable, this passes null and the node shows no rows.
    showRows(ligatures_.get());
}

CoverageIndexList QZEBffGSUBLut4LigatureList::glyphSet(unsigned index) const
{
    if (!ligatures_ || !ligatures_->Rows || index >= ligatures_->Count)
        return {};
    const GSUBLut4Ligature& row = ligatures_->Rows[index];
    // The components stay in the owned ligature list, so the result holds only until the next
    // binding.
    return {row.ComponentCount, row.Components};
}
