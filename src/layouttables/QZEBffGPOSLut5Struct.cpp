/*
 * Shows a mark-to-ligature subtable as two child lists. Binding only records the subtable and
 * invalidates the children; load() later ties the lists to it, and store() hands the save on to
 * them. The ligature list works on the subtable itself, the mark list on markView_, which has to
 * be filled before that list is bound.
 */
#include "layouttables/QZEBffGPOSLut5Struct.h"

#include "layouttables/QZEBffGPOSLigatureArray.h"
#include "layouttables/QZEBffGPOSMarkArray.h"
#include "fontfile/namedChild.h"
#include "layouttables/layoutRebind.h"

QZEBffGPOSLut5Struct::QZEBffGPOSLut5Struct(MarkLigPosFormat1Subtable* subtable, QZEBffNode* parent, int access)
    : QZEBffOTFTabStruct(parent, "Positioning", access)
{
    setIntern(subtable);
}

void QZEBffGPOSLut5Struct::setIntern(void* subtable)
{
    subtable_ = static_cast<MarkLigPosFormat1Subtable*>(subtable);
    invalidateChildren();
}

void QZEBffGPOSLut5Struct::load()
{
    QZEBffNode* marks = namedchild::named(this, "MarkArray");
    QZEBffNode* ligatures = namedchild::named(this, "LigatureArray");
    prepareUpdate();
    if (MarkLigPosFormat1Subtable* s = subtable_) {
        // Cleared and refilled on each load, so nothing of an earlier subtable stays behind. The
        // mark list receives the address of this member, not of a local, because it goes on using
        // the view after load() returns.
        markView_ = MarkBasePosFormat1Subtable{};
        markView_.MarkCoverage = s->MarkCoverage;
        markView_.MAT = s->MAT;
        layoutrebind::rebind<QZEBffGPOSMarkArray>(
            this, marks, &markView_, [&] { return new QZEBffGPOSMarkArray(&markView_, this, "MarkArray", 0); });
        layoutrebind::rebind<QZEBffGPOSLigatureArray>(this, ligatures, s,
                                                      [&] { return new QZEBffGPOSLigatureArray(s, this, 0); });
    }
    finishUpdate();
}

void QZEBffGPOSLut5Struct::store()
{
    // Without a subtable, lists that remain from an earlier binding are not stored.
    if (!subtable_)
        return;
    namedchild::storeIfLoaded(namedchild::as<QZEBffGPOSMarkArray>(this, "MarkArray"));
    namedchild::storeIfLoaded(namedchild::as<QZEBffGPOSLigatureArray>(this, "LigatureArray"));
}
