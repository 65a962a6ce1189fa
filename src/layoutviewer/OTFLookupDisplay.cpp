/*
 * Keeps the state shared by lookup sub-views: which table a lookup belongs to, its index and type,
 * and handles on the font, the lookup and its subtables. setLookup derives all of this from a
 * lookup list whose wanted element is already selected, and the remaining methods read it to give
 * captions, field names and subtable formats. Derived views take part through the virtual
 * watchFormat and isLookupSupported, the latter being asked in the middle of setLookup.
 */
#include "layoutviewer/OTFLookupDisplay.h"

#include "datatree/QZEBff.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffNode.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphview/displayHelpers.h"
#include "sfnt/sfnt_font.h"

OTFLookupDisplay::OTFLookupDisplay(QWidget* parent, Qt::WindowFlags flags)
    : OTFDisplay(parent, flags)
{
    // The slot is virtual, so a derived view's watchFormat runs when the font node reports a
    // format change.
    connect(&fontHandle, qOverload<>(&QZEBffXNode::formatChanged), this, &OTFLookupDisplay::watchFormat);
}

OTFLookupDisplay::~OTFLookupDisplay() = default;

// Does nothing by default; a view that depends on the format overrides it.
void OTFLookupDisplay::watchFormat() {}

void OTFLookupDisplay::setLookup(QZEBffNode* list)
{
    // Everything is reset first, so a null list, a list from elsewhere or one without a loaded
    // element ends as "no lookup" with type 0, not with values of the previous one.
    tableKind = kNoTable;
    lookupIndex = kNoLookup;
    lookupType = 0;
    subTableHandle.setNode(nullptr);
    fontHandle.setNode(list ? QZEBffOTF::mainNodeOf(list, 0) : nullptr);
    QZEBffNode* font = fontHandle.validate();
    fontBoxScale(font ? font->fileNode() : nullptr, font ? unsigned(QZEBffOTF::fontIndexOf(font)) : 0,
                 &fontBoxHeight, &fontBoxWidth);
    if (list) {
        // The table is recognised by the node's path, as the list itself is handled alike for both
        // tables.
        const QByteArray path = list->nodePath();
        if (path.contains("GPOS/LookupList"))
            tableKind = kGpos;
        else if (path.contains("GSUB/LookupList"))
            tableKind = kGsub;
    }
    auto* lookups = qobject_cast<QZEBffList*>(list);
    // The lookup is the element the caller has selected; no selection is made here. Without a
    // loaded element the type cannot be read and stays 0.
    if (tableKind != kNoTable && lookups && lookups->current() >= 0 && lookups->isElementLoaded())
        lookupIndex = uint32_t(lookups->current());
    if (lookupIndex != kNoLookup)
        lookupType = QZEBff::integerAt(list, "LookupType");
    // Relies on lookupType being set above. An override of isLookupSupported must return false for
    // type 0, because list may be null in that case and is used here without a check.
    QZEBffNode* subtables = isLookupSupported() ? list->findNode("SubTable") : nullptr;
    // A lookup that cannot be shown, or has no subtables, leaves no handle on
    // the lookup shown before: an edit made now must not reach that one.
    if (!qobject_cast<QZEBffList*>(subtables)) {
        lookupHandle.setNode(nullptr);
        return;
    }
    subTableHandle.setNode(subtables);
    lookupHandle.setNode(list);
}

bool OTFLookupDisplay::isLookupSupported() const
{
    return lookupType != 0;
}

QString OTFLookupDisplay::lookupCaption() const
{
    // The texts are only marked for translation here and translated by tr() when used. Types count
    // from 1, so GSUB type 4 of lookup 12 reads gsub[3] and gives "(12) Ligature Substitution",
    // while GPOS type 9 gives "(12) Unknown GPOS Lookup Type 9".
    static const char* const gpos[] = {
        QT_TR_NOOP("(%1) Single Adjustment"),           QT_TR_NOOP("(%1) Pair Adjustment"),
        QT_TR_NOOP("(%1) Cursive Attachment"),          QT_TR_NOOP("(%1) Mark to Base Attachment"),
        QT_TR_NOOP("(%1) Mark to Ligature Attachment"), QT_TR_NOOP("(%1) Mark to Mark Attachment"),
        QT_TR_NOOP("(%1) Contextual Positioning"),      QT_TR_NOOP("(%1) Chaining Contextual Positioning"),
    };
    static const char* const gsub[] = {
        QT_TR_NOOP("(%1) Single Substitution"),     QT_TR_NOOP("(%1) Multiple Substitution"),
        QT_TR_NOOP("(%1) Alternate Substitution"),  QT_TR_NOOP("(%1) Ligature Substitution"),
        QT_TR_NOOP("(%1) Contextual Substitution"), QT_TR_NOOP("(%1) Chaining Contextual Substitution"),
    };
    const QString index = QString::number(lookupIndex);
    if (tableKind == kGpos) {
        if (lookupType >= 1 && lookupType <= 8)
            return tr(gpos[lookupType - 1]).arg(index);
        return tr("(%1) Unknown GPOS Lookup Type %2").arg(index).arg(lookupType);
    }
    if (tableKind == kGsub) {
        if (lookupType >= 1 && lookupType <= 6)
            return tr(gsub[lookupType - 1]).arg(index);
        return tr("(%1) Unknown GSUB Lookup Type %2").arg(index).arg(lookupType);
    }
    return tr("Unknown OTF Layout Table");
}

uint64_t OTFLookupDisplay::shownTableLength()
{
    auto* main = qobject_cast<QZEBffOTFMainNode*>(fontHandle.validate());
    // The tag falls to GSUB when there is no table too, but the check below then returns 0 before
    // any search. The length comes from the font's table entry; 0 also stands for a missing font
    // or table.
    const uint32_t tag = tableKind == kGpos ? SFNT_TAG('G', 'P', 'O', 'S') : SFNT_TAG('G', 'S', 'U', 'B');
    SfntTableEntry* entry = nullptr;
    if (!main || tableKind == kNoTable || !main->font() || !SfntFindTable(main->font(), tag, &entry))
        return 0;
    return entry->length;
}

const char* OTFLookupDisplay::tableKindName() const
{
    return tableKind == kGpos ? "Positioning" : tableKind == kGsub ? "Substitution" : "";
}

const char* OTFLookupDisplay::formatFieldName() const
{
    // The two tables name the format field of their subtables differently; subTableFormat reads it
    // by this name.
    return tableKind == kGpos ? "PosFormat" : tableKind == kGsub ? "SubstFormat" : "";
}

int OTFLookupDisplay::subTableFormat(unsigned index)
{
    auto* list = qobject_cast<QZEBffList*>(subTableHandle.validate());
    // Leaves subtable index selected in the shared list, so callers can go on reading its fields
    // but must select again if they relied on another one. The result 0 means that it could not be
    // loaded.
    if (!list || !list->selectElement(index))
        return 0;
    return QZEBff::integerAt(list, formatFieldName());
}
