/*
 * Presents glyph and class pairs as read-only rows; the caller's name and pair list decide which
 * class definition an instance shows, so the same type serves both.
 */
#include "layouttables/QZEBffGDEFGlyphClassList.h"

#include "sfnt/sfnt_layoutlists.h"

namespace {
const QZEBffField kClassRow[] = {
    QZEBFF_FIELD(ClassPair, Glyph, "GID", UShort, QZEBffField::ReadOnly),
    QZEBFF_FIELD(ClassPair, Class, "ClassValue", UShort, QZEBffField::ReadOnly),
};
// Rows and count come from the pair list itself, not from the GDEF record around it.
const QZEBffRowArray kClassRows =
    QZEBFF_ROWS(ClassPairList, Count, Rows, ClassPair, kClassRow, nullptr, nullptr, nullptr, false);
} // namespace

QZEBffGDEFGlyphClassList::QZEBffGDEFGlyphClassList(ClassPairList* classes, QZEBffNode* parent, const char* name,
                                                   int access)
    : QZEBffOTFFieldList(parent, name, &kClassRows, classes, access)
{
}
