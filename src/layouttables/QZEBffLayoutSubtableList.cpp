#include "layouttables/QZEBffLayoutSubtableList.h"

#include "app/postMessage.h"
#include "datatree/QZEBffStruct.h"
#include "fontfile/QZEBffOTFTabList.h"
#include "fontfile/QZEBffOTFTabStruct.h"
#include "fontfile/namedChild.h"
#include "sfnt/sfnt_layout.h"

#include <QCoreApplication>

namespace {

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

// The kinds of subtable the tree shows. Single adjustment and single
// substitution bind to the subtable entry, whose format tells their two
// layouts apart; the others bind to the subtable data.
struct ElementKind {
    bool gpos;
    uint16_t type;
    uint16_t format;
    bool bindsEntry;
    QZEBffLayoutSubtableList::ElementConstructor make;
};

ElementKind gKinds[] = {
    {true, 1, 1, true, nullptr},   {true, 1, 2, true, nullptr},   {true, 2, 1, false, nullptr},
    {true, 2, 2, false, nullptr},  {true, 3, 1, false, nullptr},  {true, 4, 1, false, nullptr},
    {true, 5, 1, false, nullptr},  {true, 6, 1, false, nullptr},  {true, 7, 2, false, nullptr},
    {true, 8, 2, false, nullptr},  {true, 8, 3, false, nullptr},  {false, 1, 1, true, nullptr},
    {false, 1, 2, true, nullptr},  {false, 2, 1, false, nullptr}, {false, 3, 1, false, nullptr},
    {false, 4, 1, false, nullptr}, {false, 5, 2, false, nullptr}, {false, 6, 2, false, nullptr},
    {false, 6, 3, false, nullptr},
};

ElementKind* findKind(bool gpos, unsigned type, unsigned format)
{
    for (ElementKind& k : gKinds)
        if (k.gpos == gpos && k.type == type && k.format == format)
            return &k;
    return nullptr;
}

bool typeKnown(bool gpos, unsigned type)
{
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
    if (auto* s = qobject_cast<QZEBffOTFTabStruct*>(child))
        s->setIntern(record);
    else if (auto* l = qobject_cast<QZEBffOTFTabList*>(child))
        l->setIntern(record);
}

bool gposFromParent(QZEBffNode* parent)
{
    return !parent || parent->nodePath().contains("GPOS");
}

} // namespace

bool QZEBffLayoutSubtableList::registerElementClass(bool gpos, uint16_t lookupType, uint16_t format,
                                                    ElementConstructor make)
{
    ElementKind* kind = findKind(gpos, lookupType, format);
    if (!kind)
        return false;
    kind->make = make;
    return true;
}

QZEBffLayoutSubtableList::QZEBffLayoutSubtableList(LookupTable* lookup, QZEBffNode* parent, int access)
    : QZEBffOTFFieldList(parent, "SubTable", gposFromParent(parent) ? &kPosRows : &kSubstRows, lookup, access),
      gpos_(gposFromParent(parent))
{
    elementNameList.append(elementName());
}

void QZEBffLayoutSubtableList::createFixedChildren()
{
    QZEBffOTFFieldList::createFixedChildren();
}

bool QZEBffLayoutSubtableList::loadElement(unsigned index)
{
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
    if (element && (type != lastType_ || format != lastFormat_)) {
        delete element;
        element = nullptr;
    }
    lastType_ = type;
    lastFormat_ = format;

    const ElementKind* kind = findKind(gpos_, unsigned(type), unsigned(format));
    if (!kind) {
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
    void* record = kind->bindsEntry ? static_cast<void*>(sub) : sub->Data;
    if (!element) {
        // A new element is bound by its constructor: binding it again would
        // build its rows twice.
        if (kind->make)
            kind->make(record, this, elementName());
        else
            new PlainElement(this, elementName(), 0);
        return;
    }
    bindElement(element, record);
}

void QZEBffLayoutSubtableList::storeElement()
{
    QZEBffOTFFieldList::storeElement();
    namedchild::storeIfLoaded(namedchild::named(this, elementName()));
}
