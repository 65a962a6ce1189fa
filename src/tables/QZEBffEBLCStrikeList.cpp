/*
 * Describes the glyph entries of a strike as rows of the generic field list and keeps one
 * "metrics" child beside the row fields. That child is shared by the rows: loading a row points it
 * at that row's entry, and storing a row stores the child as well. Binding the list to another
 * strike clears the child first.
 */
#include "tables/QZEBffEBLCStrikeList.h"

#include "sfnt/sfnt_ebdt.h"
#include "tables/QZEBffEBLCGlyphMetrics.h"
#include "fontfile/namedChild.h"

namespace {

constexpr uint16_t kShown = QZEBffField::ReadOnly | QZEBffField::Keep;

const QZEBffField kRow[] = {
    QZEBFF_FIELD(SfntEblcGlyph, glyphId, "GID", UShort, kShown),
    QZEBFF_FIELD(SfntEblcGlyph, indexFormat, "indexFormat", UShort, kShown),
    QZEBFF_FIELD(SfntEblcGlyph, imageFormat, "imageFormat", UShort, kShown),
    QZEBFF_FIELD(SfntEblcGlyph, offset, "imageOffset", ULong, kShown),
    QZEBFF_FIELD(SfntEblcGlyph, size, "imageSize", ULong, kShown),
};

const QZEBffRowArray kRows =
    QZEBFF_ROWS(SfntEblcStrike, glyphCount, glyphs, SfntEblcGlyph, kRow, nullptr, nullptr, nullptr, false);

} // namespace

QZEBffEBLCStrikeList::QZEBffEBLCStrikeList(SfntEblcStrike* strike, QZEBffNode* parent, int access)
    : QZEBffOTFFieldList(parent, "strike", &kRows, strike, access)
{
    elementNameList.append("metrics");
    // Called here because a virtual call made while the base is being constructed does not reach
    // this class's override.
    createFixedChildren();
}

void QZEBffEBLCStrikeList::setIntern(void* record)
{
    // The child still points at an entry of the old strike, so it is unbound before the base takes
    // the new record.
    if (auto* metrics = namedchild::as<QZEBffEBLCGlyphMetrics>(this, "metrics"))
        metrics->setIntern(nullptr);
    QZEBffOTFFieldList::setIntern(record);
}

void QZEBffEBLCStrikeList::createFixedChildren()
{
    QZEBffOTFFieldList::createFixedChildren();
    // Created without a record; loadElement supplies the entry.
    namedchild::ensure<QZEBffEBLCGlyphMetrics>(this, "metrics",
                                               [&] { return new QZEBffEBLCGlyphMetrics(nullptr, this, 0); });
}

bool QZEBffEBLCStrikeList::loadElement(unsigned index)
{
    // A missing entry or a failed base load returns before the child is touched.
    auto* entry = static_cast<SfntEblcGlyph*>(row(index));
    if (!entry || !QZEBffOTFFieldList::loadElement(index))
        return false;
    if (auto* metrics = namedchild::as<QZEBffEBLCGlyphMetrics>(this, "metrics"))
        metrics->setIntern(entry);
    return true;
}

void QZEBffEBLCStrikeList::storeElement()
{
    QZEBffOTFFieldList::storeElement();
    namedchild::storeIfLoaded(namedchild::named(this, "metrics"));
}
