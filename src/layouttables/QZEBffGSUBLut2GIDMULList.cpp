/*
 * Shows a multiple substitution by pairing covered glyph i with sequence i, the rows being built
 * by the base class.
 */
#include "layouttables/QZEBffGSUBLut2GIDMULList.h"

#include "layouttables/layoutGlyphColumn.h"

QZEBffGSUBLut2GIDMULList::QZEBffGSUBLut2GIDMULList(void* subtable, QZEBffNode* parent, int access)
    : QZEBffGSUBGlyphSetList(parent, &layoutglyphcolumn::kRows, "Sequence", access)
{
    QZEBffGSUBLut2GIDMULList::setIntern(subtable);
}

void QZEBffGSUBLut2GIDMULList::setIntern(void* subtable)
{
    const auto* s = static_cast<const MultipleSubstFormat1Subtable*>(subtable);
    // Without a sequence array no coverage is passed, so there are no rows even if SequenceCount
    // is not 0.
    showCoveredSets(subtable, s && s->Sequences ? &s->Coverage : nullptr, s ? s->SequenceCount : 0);
}

CoverageIndexList QZEBffGSUBLut2GIDMULList::glyphSet(unsigned index) const
{
    const auto* s = static_cast<const MultipleSubstFormat1Subtable*>(subtable_);
    // The bound is the number of rows shown, which never exceeds the sequence count. The result
    // points at the subtable's own glyphs.
    if (!s || !s->Sequences || index >= shown_.Count)
        return {};
    return {s->Sequences[index].GlyphCount, s->Sequences[index].Substitute};
}
