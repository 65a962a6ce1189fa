/*
 * Shows the ligatures of a mark-to-ligature subtable, one loaded row at a time, with a nested list
 * for the components and their anchors. setIntern() builds the rows in ligatures_, loadElement()
 * hands the chosen row to the component list, and store() walks that row's components and anchors
 * to copy them into the subtable. The nested lists point into ligatures_, so its rows must outlive
 * their binding.
 */
#include "layouttables/QZEBffGPOSLigatureArray.h"

#include "datatree/QZEBffValue.h"
#include "layouttables/QZEBffGPOSLigCompList.h"
#include "layouttables/gposAnchorColumns.h"
#include "layouttables/gposLayoutMessages.h"
#include "fontfile/namedChild.h"
#include "sfnt/sfnt_layoutlists.h"

QZEBffGPOSLigatureArray::QZEBffGPOSLigatureArray(MarkLigPosFormat1Subtable* subtable, QZEBffNode* parent, int access)
    : QZEBffOTFTabList(parent, "LigatureArray", access)
{
    elementNameList.append("GID");
    elementNameList.append("Component");
    setIntern(subtable);
}

void QZEBffGPOSLigatureArray::setIntern(void* subtable)
{
    subtable_ = static_cast<MarkLigPosFormat1Subtable*>(subtable);
    // The component list points at a row of ligatures_, so it lets go before the rows are reset.
    if (auto* components = namedchild::as<QZEBffGPOSLigCompList>(this, "Component"))
        components->setIntern(nullptr);
    ligatures_.reset();
    if (subtable_ && subtable_->LigatureCoverage) {
        const SfntResult rc = GPOSLigArrayListAlloc(subtable_->LigatureCoverage, subtable_->ClassCount,
                                                    &subtable_->LArrT, ligatures_.out());
        // A failure in the low 16 bits drops the rows, so the list shows as empty instead of half
        // built.
        if (rc & 0xFFFF) {
            ligatures_.reset();
            gposmessages::allocFailed("GPOSLigArrayListAlloc", rc, true);
        }
    }
    setCount(ligatures_ && ligatures_->Rows ? ligatures_->Count : 0);
    createFixedChildren();
}

void QZEBffGPOSLigatureArray::createFixedChildren()
{
    if (!valueChild("GID"))
        new QZEBffValue(this, 10, 0, false, "GID", AccessRead);
    // Made once with no ligature; each loaded row rebinds it.
    namedchild::ensure<QZEBffGPOSLigCompList>(this, "Component",
                                               [&] { return new QZEBffGPOSLigCompList(nullptr, this, 0); });
}

bool QZEBffGPOSLigatureArray::loadElement(unsigned index)
{
    if (!ligatures_ || !ligatures_->Rows || index >= ligatures_->Count)
        return false;
    // Taken by non-const reference because the component list gets its address and works on the
    // row itself, not on a copy.
    GPOSLigArrayRow& row = ligatures_->Rows[index];
    if (QZEBffValue* gid = valueChild("GID"))
        gid->setInteger(row.Glyph);
    if (auto* components = namedchild::as<QZEBffGPOSLigCompList>(this, "Component"))
        components->setIntern(&row);
    return true;
}

void QZEBffGPOSLigatureArray::storeElement()
{
    // Passes the store down to the component list, which in turn stores its anchor list. The edits
    // then sit in the row, not yet in the subtable.
    namedchild::storeIfLoaded(namedchild::as<QZEBffGPOSLigCompList>(this, "Component"));
}

void QZEBffGPOSLigatureArray::store()
{
    // Only the loaded ligature can differ from the subtable: every other one
    // was written back when the list left it.
    QZEBffOTFTabList::store();
    // A negative index means there is no current row, and so nothing to copy.
    const int k = current();
    if (!subtable_ || !ligatures_ || !ligatures_->Rows || !subtable_->LArrT.LigatureAttaches || k < 0)
        return;
    const LigatureArrayTable& table = subtable_->LArrT;
    // k indexes both the rows and the attach tables, so it is checked against both counts.
    if (uint32_t(k) >= ligatures_->Count || uint32_t(k) >= table.LigCount)
        return;
    const GPOSLigArrayRow& row = ligatures_->Rows[k];
    const LigatureAttachTable& attach = table.LigatureAttaches[k];
    // Stops at the shorter side: a row with 3 components against an attach table with 2 copies
    // components 0 and 1 only.
    for (uint32_t c = 0; row.Components && attach.ComponentRecords && c < row.ComponentCount &&
                         c < attach.ComponentCount;
         ++c) {
        const GPOSLigComponent& component = row.Components[c];
        ComponentRecord& record = attach.ComponentRecords[c];
        // Components keep rows only for the classes they have anchors for:
        // the class, not the row's place, names the anchor.
        for (uint32_t a = 0; component.Anchors && record.LigatureAnchors && a < component.AnchorCount; ++a) {
            // A component with anchors for classes 0 and 2 has AnchorCount 2; at a = 1 the class
            // is 2, so LigatureAnchors[2] is written. A class outside ClassCount is skipped.
            const uint16_t cls = component.Anchors[a].Class;
            if (cls < subtable_->ClassCount)
                gposanchors::writeBack(component.Anchors[a].Anchor, record.LigatureAnchors[cls]);
        }
    }
}
