/*
 * Presents a glyph-pair subtable as a few read-only numbers and one flat list of pairs.
 * setIntern() flattens the pair sets into pairs_, load() shows the numbers and binds the
 * "GIDPairValues" list to those rows, and store() takes the list's edits into the rows and packs
 * them back set by set. Packing relies on the rows keeping the order of the sets and their
 * records.
 */
#include "layouttables/QZEBffGPOSLut2Fmt1Struct.h"

#include "datatree/QZEBffValidator.h"
#include "layouttables/QZEBffGPOSLut2Fmt1PairList.h"
#include "layouttables/gposLayoutMessages.h"
#include "fontfile/namedChild.h"
#include "layouttables/layoutRebind.h"
#include "sfnt/sfnt_layoutlists.h"

QZEBffGPOSLut2Fmt1Struct::QZEBffGPOSLut2Fmt1Struct(PairPosFormat1Subtable* subtable, QZEBffNode* parent, int access)
    : QZEBffOTFTabStruct(parent, "Positioning", access)
{
    setIntern(subtable);
}

void QZEBffGPOSLut2Fmt1Struct::setIntern(void* subtable)
{
    subtable_ = static_cast<PairPosFormat1Subtable*>(subtable);
    pairs_.reset();
    if (subtable_) {
        // The 1 tells the allocator that this is a format-1 subtable; the class-pair struct passes
        // 2 to the same function.
        const SfntResult rc = GPOSLut2PairListAlloc(subtable_, 1, pairs_.out());
        // After a failure pairs_ is empty: the pair count shows as 0 and packPairValues() returns
        // at once.
        if (rc & 0xFFFF) {
            pairs_.reset();
            gposmessages::allocFailed("GPOSLut2PairListAlloc", rc, false);
        }
    }
    invalidateChildren();
}

void QZEBffGPOSLut2Fmt1Struct::load()
{
    QZEBffNode* list = namedchild::named(this, "GIDPairValues");
    prepareUpdate();
    if (subtable_) {
        updateIntValue("CoverageFormat", QZEBffValidator::UShort, subtable_->Coverage ? subtable_->Coverage->CoverageFormat : 0, false,
                       AccessRead);
        updateIntValue("ValueFormat1", QZEBffValidator::UShort, subtable_->ValueFormat1, false, AccessRead);
        updateIntValue("ValueFormat2", QZEBffValidator::UShort, subtable_->ValueFormat2, false, AccessRead);
        // This count runs over all pair sets, so it can pass 65535 and is shown as ULong, unlike
        // the 16-bit formats above.
        updateIntValue("GIDPairCount", QZEBffValidator::ULong, pairs_ && pairs_->Rows ? int(pairs_->Count) : 0, false, AccessRead);
        layoutrebind::rebind<QZEBffGPOSLut2Fmt1PairList>(
            this, list, pairs_.get(), [&] { return new QZEBffGPOSLut2Fmt1PairList(pairs_.get(), this, 0); });
    }
    finishUpdate();
}

void QZEBffGPOSLut2Fmt1Struct::store()
{
    if (!subtable_)
        return;
    // The list is stored first because packing reads the rows, not the list's child values.
    namedchild::storeIfLoaded(namedchild::as<QZEBffGPOSLut2Fmt1PairList>(this, "GIDPairValues"));
    packPairValues();
}

void QZEBffGPOSLut2Fmt1Struct::packPairValues()
{
    if (!subtable_ || !pairs_ || !pairs_->Rows || !subtable_->PairSets)
        return;
    // k counts across all sets and is not reset for each one. With sets of 2 and 3 records, the
    // second set's record 0 takes row 2 and its last record takes row 4.
    uint32_t k = 0;
    for (uint16_t s = 0; s < subtable_->PairSetCount; ++s) {
        PairSetTable& set = subtable_->PairSets[s];
        for (uint16_t p = 0; set.PairValueRecords && p < set.PairValueCount; ++p, ++k) {
            // k only grows, so once the rows run out no later record has one, and the whole walk
            // ends.
            if (k >= pairs_->Count)
                return;
            PairValueRecord& record = set.PairValueRecords[p];
            SfntPackValueRecord(record.Value1, subtable_->ValueFormat1, &pairs_->Rows[k].Value1);
            SfntPackValueRecord(record.Value2, subtable_->ValueFormat2, &pairs_->Rows[k].Value2);
        }
    }
}
