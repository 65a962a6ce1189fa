/*
 * Shows the subtables of one lookup, each with its format and one element child that suits its
 * kind. The kind is found in gKinds by table, lookup type and format record, and node classes
 * enter their constructors there through registerElementClass. Loading a row makes createElement
 * keep, replace or remove the element, depending on whether type and format are those of the row
 * before. Storing runs through the base class first and then through the element.
 */
#include "layouttables/QZEBffLayoutSubtableList.h"

#include "app/postMessage.h"
#include "datatree/QZEBffStruct.h"
#include "fontfile/QZEBffOTFTabList.h"
#include "fontfile/QZEBffOTFTabStruct.h"
#include "fontfile/namedChild.h"
#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_layout_subtables.h"

#include <QCoreApplication>

namespace {

// Both field arrays read the same member, SubstFormat; only the title differs between the two
// tables.
const QZEBffField kPosFormat[] = {
    QZEBFF_FIELD(SubTableStruct, SubstFormat, "PosFormat", UShort, QZEBffField::ReadOnly),
};
const QZEBffField kSubstFormat[] = {
    QZEBFF_FIELD(SubTableStruct, SubstFormat, "SubstFormat", UShort, QZEBffField::ReadOnly),
};
const QZEBffRowArray kPosRows =
    QZEBFF_ROWS(LookupTable, SubTableCount, SubTables, SubTableStruct, kPosFormat, nullptr, nullptr, nullptr, false);
const QZEBffRowArray kSubstRows = QZEBFF_ROWS(LookupTable, SubTableCount, SubTables, SubTableStruct, kSubstFormat,
                                              nullptr, nullptr, nullptr, false);

using sfntlayout::LayoutTableKind;
using Record = sfntlayout::SubtableRecord;

// The kinds of subtable the tree shows, by lookup type and format record.
// Single adjustment and single substitution bind to the subtable entry,
// whose format tells their layouts apart; the others bind to the format
// record.
struct ElementKind {
    LayoutTableKind table;
    uint16_t type;
    Record record;
    // True binds the node to the SubTableStruct, false to what its Data points at. The constructor
    // registered for the kind must expect that same type, as it receives a bare void pointer.
    bool bindsEntry;
    // Null until a class is registered; createElement then makes a PlainElement.
    QZEBffLayoutSubtableList::ElementConstructor make;
};

// Lookup types with several entries, such as Gpos 2 with PairPos1 and PairPos2, can have a
// different node class for each record. Formats that share a record share its entry, and so its
// class.
ElementKind gKinds[] = {
    {LayoutTableKind::Gpos, 1, Record::SinglePos, true, nullptr},
    {LayoutTableKind::Gpos, 2, Record::PairPos1, false, nullptr},
    {LayoutTableKind::Gpos, 2, Record::PairPos2, false, nullptr},
    {LayoutTableKind::Gpos, 3, Record::CursivePos1, false, nullptr},
    {LayoutTableKind::Gpos, 4, Record::MarkBasePos1, false, nullptr},
    {LayoutTableKind::Gpos, 5, Record::MarkLigPos1, false, nullptr},
    {LayoutTableKind::Gpos, 6, Record::MarkBasePos1, false, nullptr},
    {LayoutTableKind::Gpos, 7, Record::ClassContext2, false, nullptr},
    {LayoutTableKind::Gpos, 8, Record::ChainClassContext2, false, nullptr},
    {LayoutTableKind::Gpos, 8, Record::ChainContextPos3, false, nullptr},
    {LayoutTableKind::Gsub, 1, Record::SingleSubst1, true, nullptr},
    {LayoutTableKind::Gsub, 1, Record::SingleSubst2, true, nullptr},
    {LayoutTableKind::Gsub, 2, Record::MultipleSubst1, false, nullptr},
    {LayoutTableKind::Gsub, 3, Record::AlternateSubst1, false, nullptr},
    {LayoutTableKind::Gsub, 4, Record::LigatureSubst1, false, nullptr},
    {LayoutTableKind::Gsub, 5, Record::ClassContext2, false, nullptr},
    {LayoutTableKind::Gsub, 6, Record::ChainClassContext2, false, nullptr},
    {LayoutTableKind::Gsub, 6, Record::ChainContextSubst3, false, nullptr},
};

LayoutTableKind tableOf(bool gpos)
{
    return gpos ? LayoutTableKind::Gpos : LayoutTableKind::Gsub;
}

// The format record the one switch keeps the format in.
Record recordOf(bool gpos, unsigned type, unsigned format)
{
    return sfntlayout::subtableRecord(tableOf(gpos), uint16_t(type), uint16_t(format), false);
}

// The pointer leads into gKinds itself, which lets registerElementClass fill in the constructor.
ElementKind* findKind(bool gpos, unsigned type, Record record)
{
    if (record == Record::None)
        return nullptr;
    for (ElementKind& k : gKinds)
        if (k.table == tableOf(gpos) && k.type == type && k.record == record)
            return &k;
    return nullptr;
}

bool typeKnown(bool gpos, unsigned type)
{
    // Only chooses the wording of the warning: GSUB type 7 is reported as an unsupported lookup
    // type, GSUB type 5 with a format that has no kind as an unsupported format.
    return gpos ? (type >= 1 && type <= 8) : (type >= 1 && type <= 6);
}

// Stand-in for a kind whose node class is not built in: the row shows its
// format and an element without values.
class PlainElement : public QZEBffStruct
{
public:
    using QZEBffStruct::QZEBffStruct;
};

void bindElement(QZEBffNode* child, void* record)
{
    // A child of neither class, such as a PlainElement, has no record to bind and is left as it
    // is.
    if (auto* s = qobject_cast<QZEBffOTFTabStruct*>(child))
        s->setIntern(record);
    else if (auto* l = qobject_cast<QZEBffOTFTabList*>(child))
        l->setIntern(record);
}

bool gposFromParent(QZEBffNode* parent)
{
    // Without a parent there is no path to look at, and the list counts as 'GPOS'.
    return !parent || parent->nodePath().contains("GPOS");
}

} // namespace

bool QZEBffLayoutSubtableList::registerElementClass(bool gpos, uint16_t lookupType, uint16_t format,
                                                    ElementConstructor make)
{
    // The format is reduced to its record first, so registering one format serves every format
    // kept in that record, and a later registration replaces an earlier one. Elements that already
    // exist are not rebuilt.
    ElementKind* kind = findKind(gpos, lookupType, recordOf(gpos, lookupType, format));
    if (!kind)
        return false;
    kind->make = make;
    return true;
}

QZEBffLayoutSubtableList::QZEBffLayoutSubtableList(LookupTable* lookup, QZEBffNode* parent, int access)
    : QZEBffOTFFieldList(parent, "SubTable", gposFromParent(parent) ? &kPosRows : &kSubstRows, lookup, access),
      gpos_(gposFromParent(parent))
{
    // elementName() reads gpos_, so it can be used only from here on.
    elementNameList.append(elementName());
}

void QZEBffLayoutSubtableList::createFixedChildren()
{
    // The element is not created here, since its class is unknown until a row is loaded.
    QZEBffOTFFieldList::createFixedChildren();
}

bool QZEBffLayoutSubtableList::loadElement(unsigned index)
{
    // createElement uses the row and the lookup without checking them, so a missing row has to end
    // the load here.
    if (!row(index) || !QZEBffOTFFieldList::loadElement(index))
        return false;
    createElement(index);
    return true;
}

void QZEBffLayoutSubtableList::createElement(unsigned index)
{
    const auto* lookup = static_cast<const LookupTable*>(intern());
    auto* sub = static_cast<SubTableStruct*>(row(index));
    const int type = lookup->LookupType;
    const int format = sub->SubstFormat;
    QZEBffNode* element = namedchild::named(this, elementName());
    // An element can be reused only for the same type and format. Going from a type 2, format 1
    // row to a type 2, format 2 row in 'GPOS' deletes it, as PairPos1 and PairPos2 are different
    // records; going to another format 1 row keeps it.
    if (element && (type != lastType_ || format != lastFormat_)) {
        delete element;
        element = nullptr;
    }
    lastType_ = type;
    lastFormat_ = format;

    const ElementKind* kind = findKind(gpos_, unsigned(type), recordOf(gpos_, unsigned(type), unsigned(format)));
    if (!kind) {
        // The element of an earlier row must not stay beside a row it does not describe. If it was
        // deleted above, the pointer is null and this does nothing.
        delete element;
        const char* table = gpos_ ? "GPOS" : "GSUB";
        QString text;
        if (!typeKnown(gpos_, unsigned(type)))
            text = QCoreApplication::translate("QZEBffLayoutSubtableList", "[WARNING] '%1' lookup type %2 not supported.")
                       .arg(QLatin1String(table))
                       .arg(type);
        else
            text = QCoreApplication::translate("QZEBffLayoutSubtableList",
                                               gpos_ ? "[WARNING] '%1' positioning format %2 not supported for "
                                                       "lookup type %3."
                                                     : "[WARNING] '%1' substitution format %2 not supported for "
                                                       "lookup type %3.")
                       .arg(QLatin1String(table))
                       .arg(format)
                       .arg(type);
        postMessage(text, true);
        return;
    }
    // Has to agree with bindsEntry, because neither the constructor nor setIntern can check the
    // type behind the pointer.
    void* bound = kind->bindsEntry ? static_cast<void*>(sub) : sub->Data;
    if (!element) {
        // A new element is bound by its constructor: binding it again would
        // build its rows twice.
        if (kind->make)
            kind->make(bound, this, elementName());
        else
            new PlainElement(this, elementName(), 0);
        return;
    }
    // Reached only with a kept element, which still points at the record of the row loaded before.
    bindElement(element, bound);
}

void QZEBffLayoutSubtableList::storeElement()
{
    QZEBffOTFFieldList::storeElement();
    namedchild::storeIfLoaded(namedchild::named(this, elementName()));
}
