/*
 * Shows an alternate substitution by pairing covered glyph i with alternate set i, the rows being
 * built by the base class.
 */
#include "layouttables/QZEBffGSUBLut3GIDALTList.h"

#include "layouttables/layoutGlyphColumn.h"

QZEBffGSUBLut3GIDALTList::QZEBffGSUBLut3GIDALTList(void* subtable, QZEBffNode* parent, int access)
    : QZEBffGSUBGlyphSetList(parent, &layoutglyphcolumn::kRows, "Alternate", access)
{
    QZEBffGSUBLut3GIDALTList::setIntern(subtable);
}

void QZEBffGSUBLut3GIDALTList::setIntern(void* subtable)
{
    const auto* s = static_cast<const AlternateSubstFormat1Subtable*>(subtable);
    // A missing array of sets is treated like a missing coverage and gives no rows, whatever the
    // count says.
    showCoveredSets(subtable, s && s->AlternateSets ? s->Coverage : nullptr, s ? s->AlternateSetCount : 0);
}

CoverageIndexList QZEBffGSUBLut3GIDALTList::glyphSet(unsigned index) const
{
    const auto* s = static_cast<const AlternateSubstFormat1Subtable*>(subtable_);
    // Rows shown are at most the number of sets, so this also keeps the index inside
    // AlternateSets. The glyphs are pointed to, not copied.
    if (!s || !s->AlternateSets || index >= shown_.Count)
        return {};
    return {s->AlternateSets[index].GlyphCount, s->AlternateSets[index].Alternate};
}
