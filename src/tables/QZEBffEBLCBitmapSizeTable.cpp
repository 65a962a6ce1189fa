/*
 * Lists the strikes of a SfntEblc record, with child nodes for the line metrics and the glyph
 * entries. One set of children serves all rows: loadElement points them at the strike just loaded,
 * and setIntern unbinds them before it takes another record. Storing a row also stores those
 * children that are loaded.
 */
#include "tables/QZEBffEBLCBitmapSizeTable.h"

#include "sfnt/sfnt_ebdt.h"
#include "tables/QZEBffEBLCSBLineMetrics.h"
#include "tables/QZEBffEBLCStrikeList.h"
#include "sfnt/sfnt_fields.h"
#include "fontfile/namedChild.h"

namespace {

constexpr uint16_t kShown = QZEBffField::ReadOnly | QZEBffField::Keep;

const QZEBffField kRow[] = {
    QZEBFF_FIELD(SfntEblcStrike, colorRef, "colorRef", ULong, kShown),
    QZEBFF_FIELD(SfntEblcStrike, ppemX, "ppemX", Byte, kShown),
    QZEBFF_FIELD(SfntEblcStrike, ppemY, "ppemY", Byte, kShown),
    QZEBFF_FIELD(SfntEblcStrike, bitDepth, "bitDepth", Byte, kShown),
    // A bit field, kept as a signed byte by the record.
    SfntShownUnsigned(QZEBFF_FIELD(SfntEblcStrike, flags, "flags", Byte, kShown | QZEBffField::Hex)),
};

const QZEBffRowArray kRows =
    QZEBFF_ROWS(SfntEblc, count, strikes, SfntEblcStrike, kRow, nullptr, nullptr, nullptr, false);

// The column order of a row. The names "hori", "vert" and "strike" are child nodes and must match
// those used below; the others are values from kRow.
const char* const kColumns[] = {"colorRef", "hori", "vert", "ppemX", "ppemY", "bitDepth", "flags", "strike"};

} // namespace

QZEBffEBLCBitmapSizeTable::QZEBffEBLCBitmapSizeTable(SfntEblc* record, QZEBffNode* parent, int access)
    : QZEBffOTFFieldList(parent, "bitmapSizeTable", &kRows, record, access)
{
    // The names set by the base are replaced, because the child columns stand between the value
    // columns.
    elementNameList.clear();
    for (const char* column : kColumns)
        elementNameList.append(column);
    // A virtual call in the base constructor would not reach this class's override, so the
    // children are made here.
    createFixedChildren();
}

void QZEBffEBLCBitmapSizeTable::setIntern(void* record)
{
    // The row children point into the strike array of the record left.
    if (auto* strike = namedchild::as<QZEBffEBLCStrikeList>(this, "strike"))
        strike->setIntern(nullptr);
    for (const char* lines : {"hori", "vert"})
        if (auto* metrics = namedchild::as<QZEBffEBLCSBLineMetrics>(this, lines))
            metrics->setIntern(nullptr);
    QZEBffOTFFieldList::setIntern(record);
}

void QZEBffEBLCBitmapSizeTable::createFixedChildren()
{
    QZEBffOTFFieldList::createFixedChildren();
    for (const char* lines : {"hori", "vert"})
        namedchild::ensure<QZEBffEBLCSBLineMetrics>(
            this, lines, [&] { return new QZEBffEBLCSBLineMetrics(nullptr, this, lines, 0); });
    namedchild::ensure<QZEBffEBLCStrikeList>(this, "strike",
                                             [&] { return new QZEBffEBLCStrikeList(nullptr, this, 0); });
}

bool QZEBffEBLCBitmapSizeTable::loadElement(unsigned index)
{
    auto* strike = static_cast<SfntEblcStrike*>(row(index));
    // The children are rebound only after the base has loaded the row, so a failure leaves their
    // binding unchanged.
    if (!strike || !QZEBffOTFFieldList::loadElement(index))
        return false;
    if (auto* hori = namedchild::as<QZEBffEBLCSBLineMetrics>(this, "hori"))
        hori->setIntern(&strike->hori);
    if (auto* vert = namedchild::as<QZEBffEBLCSBLineMetrics>(this, "vert"))
        vert->setIntern(&strike->vert);
    if (auto* entries = namedchild::as<QZEBffEBLCStrikeList>(this, "strike"))
        entries->setIntern(strike);
    return true;
}

void QZEBffEBLCBitmapSizeTable::storeElement()
{
    QZEBffOTFFieldList::storeElement();
    for (const char* child : {"hori", "vert", "strike"})
        namedchild::storeIfLoaded(namedchild::named(this, child));
}
