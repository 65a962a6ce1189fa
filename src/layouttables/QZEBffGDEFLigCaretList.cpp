/*
 * Lists the ligatures that have caret values, with a child list for the carets of the loaded
 * ligature. The child is created once without a ligature and pointed at another entry each time a
 * row loads, so what it shows depends on the current row here.
 */
#include "layouttables/QZEBffGDEFLigCaretList.h"

#include "layouttables/QZEBffGDEFLigCaretValueList.h"
#include "fontfile/namedChild.h"
#include "sfnt/sfnt_gdef.h"

namespace {
const QZEBffField kLigatureRow[] = {
    QZEBFF_FIELD(GdefLigCaretEntry, Glyph, "GID", UShort, QZEBffField::ReadOnly),
};
const QZEBffRowArray kLigatureRows = QZEBFF_ROWS(SfntGdef, LigCaretCount, LigCarets, GdefLigCaretEntry,
                                                 kLigatureRow, nullptr, nullptr, nullptr, false);
} // namespace

QZEBffGDEFLigCaretList::QZEBffGDEFLigCaretList(SfntGdef* gdef, QZEBffNode* parent, int access)
    : QZEBffOTFFieldList(parent, "LigCaretList", &kLigatureRows, gdef, access)
{
    elementNameList.append("LigGlyph");
    createFixedChildren();
}

void QZEBffGDEFLigCaretList::createFixedChildren()
{
    QZEBffOTFFieldList::createFixedChildren();
    namedchild::ensure<QZEBffGDEFLigCaretValueList>(
        this, "LigGlyph", [&] { return new QZEBffGDEFLigCaretValueList(nullptr, this, 0); });
}

bool QZEBffGDEFLigCaretList::loadElement(unsigned index)
{
    // The row is fetched first because its address is also what the child gets; if it is missing
    // or the base class cannot load it, the child keeps its earlier binding.
    auto* r = static_cast<GdefLigCaretEntry*>(row(index));
    if (!r || !QZEBffOTFFieldList::loadElement(index))
        return false;
    // The whole entry is bound, as the child reads both the caret count and the caret array from
    // it.
    if (auto* carets = namedchild::as<QZEBffGDEFLigCaretValueList>(this, "LigGlyph"))
        carets->setIntern(r);
    return true;
}

void QZEBffGDEFLigCaretList::storeElement()
{
    QZEBffOTFFieldList::storeElement();
    namedchild::storeIfLoaded(namedchild::as<QZEBffGDEFLigCaretValueList>(this, "LigGlyph"));
}
