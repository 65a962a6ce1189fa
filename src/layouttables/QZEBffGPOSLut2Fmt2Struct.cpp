/*
 * Presents a class-pair subtable with its coverage, the glyphs of both class definitions and a
 * flat list of class pairs. setIntern() builds four separate lists from the subtable, load() binds
 * a child to each of them, and store() sends only the pair values back. The pair rows form a grid
 * stored row by row, so a pair's place is computed from its two class numbers.
 */
#include "layouttables/QZEBffGPOSLut2Fmt2Struct.h"

#include "datatree/QZEBffValidator.h"
#include "fontfile/QZEBffOTF.h"
#include "layouttables/QZEBffGPOSLut2Fmt2PairList.h"
#include "layouttables/QZEBffLayoutIndexList.h"
#include "layouttables/QZEBffLayoutIndexListList.h"
#include "layouttables/gposLayoutMessages.h"
#include "fontfile/namedChild.h"
#include "layouttables/layoutRebind.h"

QZEBffGPOSLut2Fmt2Struct::QZEBffGPOSLut2Fmt2Struct(PairPosFormat2Subtable* subtable, QZEBffNode* parent, int access)
    : QZEBffOTFTabStruct(parent, "Positioning", access)
{
    setIntern(subtable);
}

// Drops everything derived from the previous subtable. setIntern() calls it even for a null
// subtable, so no old list stays behind.
void QZEBffGPOSLut2Fmt2Struct::freeLists()
{
    pairs_.reset();
    class1_.reset();
    class2_.reset();
    coverage_.reset();
}

void QZEBffGPOSLut2Fmt2Struct::setIntern(void* subtable)
{
    subtable_ = static_cast<PairPosFormat2Subtable*>(subtable);
    freeLists();
    if (subtable_) {
        SfntResult rc = GPOSLut2PairListAlloc(subtable_, 2, pairs_.out());
        // The pair list, the class lists and the coverage fail independently: each failure is
        // reported and empties its own part, and the remaining parts are still built.
        if (rc & 0xFFFF) {
            pairs_.reset();
            gposmessages::allocFailed("GPOSLut2PairListAlloc", rc, false);
        }
        bool ok = false;
        // OpenType puts a glyph that a class definition doesn't mention in class 0, so sorting all
        // glyphs by class takes the font's glyph count and not just the definition.
        const unsigned glyphs = QZEBffOTF::glyphCountOf(this, &ok, -1);
        rc = GlyphClassDefinitionLayoutIndexListListAlloc(subtable_->ClassDef1, subtable_->ClassDef1Format, glyphs,
                                                          class1_.out());
        // The second class list is tried only if the first succeeded, so rc keeps the first error
        // and one message covers both.
        if (!(rc & 0xFFFF))
            rc = GlyphClassDefinitionLayoutIndexListListAlloc(subtable_->ClassDef2, subtable_->ClassDef2Format,
                                                              glyphs, class2_.out());
        if (rc & 0xFFFF) {
            // One failure leaves both class lists empty.
            class1_.reset();
            class2_.reset();
            gposmessages::allocFailed("GlyphClassDefinitionLayoutIndexListListAlloc", rc, false);
        }
        // rc is assigned anew here, so a class list error doesn't carry over into the coverage
        // check.
        rc = CoverageIndexListAlloc(subtable_->Coverage, coverage_.out());
        if (rc & 0xFFFF) {
            coverage_.reset();
            gposmessages::allocFailed("CoverageIndexListAlloc", rc, false);
        }
    }
    invalidateChildren();
}

void QZEBffGPOSLut2Fmt2Struct::load()
{
    // The existing children are looked up before the update starts and then passed to rebind()
    // together with the current lists.
    QZEBffNode* coverage = namedchild::named(this, "Coverage");
    QZEBffNode* classDef1 = namedchild::named(this, "ClassDef1");
    QZEBffNode* classDef2 = namedchild::named(this, "ClassDef2");
    QZEBffNode* pairs = namedchild::named(this, "ClassPairValues");
    prepareUpdate();
    if (PairPosFormat2Subtable* s = subtable_) {
        // A missing coverage table shows as format 0, and so do missing class definitions below.
        updateIntValue("CoverageFormat", QZEBffValidator::UShort, s->Coverage ? s->Coverage->CoverageFormat : 0, false, AccessRead);
        layoutrebind::rebind<QZEBffLayoutIndexList>(this, coverage, coverage_.get(), [&] {
            return new QZEBffLayoutIndexList(coverage_.get(), this, "Coverage", 0);
        });
        updateIntValue("ValueFormat1", QZEBffValidator::UShort, s->ValueFormat1, false, AccessRead);
        updateIntValue("ValueFormat2", QZEBffValidator::UShort, s->ValueFormat2, false, AccessRead);
        updateIntValue("ClassFormat1", QZEBffValidator::UShort, s->ClassDef1 ? s->ClassDef1->ClassFormat : 0, false, AccessRead);
        updateIntValue("ClassFormat2", QZEBffValidator::UShort, s->ClassDef2 ? s->ClassDef2->ClassFormat : 0, false, AccessRead);
        updateIntValue("Class1Count", QZEBffValidator::UShort, s->Class1Count, false, AccessRead);
        layoutrebind::rebind<QZEBffLayoutIndexListList>(this, classDef1, class1_.get(), [&] {
            return new QZEBffLayoutIndexListList(class1_.get(), this, "ClassDef1", 0);
        });
        updateIntValue("Class2Count", QZEBffValidator::UShort, s->Class2Count, false, AccessRead);
        layoutrebind::rebind<QZEBffLayoutIndexListList>(this, classDef2, class2_.get(), [&] {
            return new QZEBffLayoutIndexListList(class2_.get(), this, "ClassDef2", 0);
        });
        // The product of two 16-bit counts may not fit in 16 bits, hence ULong: 300 first classes
        // and 300 second classes make 90000 pairs.
        updateIntValue("ClassPairCount", QZEBffValidator::ULong, pairs_ && pairs_->Rows ? int(pairs_->Count) : 0, false, AccessRead);
        layoutrebind::rebind<QZEBffGPOSLut2Fmt2PairList>(
            this, pairs, pairs_.get(), [&] { return new QZEBffGPOSLut2Fmt2PairList(pairs_.get(), this, 0); });
    }
    finishUpdate();
}

void QZEBffGPOSLut2Fmt2Struct::store()
{
    if (!subtable_)
        return;
    // The coverage and class lists are shown, never changed: the subtable's
    // own coverage and class definitions are what is written.
    namedchild::storeIfLoaded(namedchild::as<QZEBffGPOSLut2Fmt2PairList>(this, "ClassPairValues"));
    // Runs after the list has stored its loaded row, because it reads pairs_ and not the child
    // values.
    packClassPairValues();
}

void QZEBffGPOSLut2Fmt2Struct::packClassPairValues()
{
    if (!subtable_ || !pairs_ || !pairs_->Rows || !subtable_->Class1Records)
        return;
    // Held as 32 bits so that the row index below is computed in 32 bits throughout.
    const uint32_t class2Count = subtable_->Class2Count;
    for (uint32_t c1 = 0; c1 < subtable_->Class1Count; ++c1) {
        Class2Record* row = subtable_->Class1Records[c1];
        // A null row is skipped without shifting the others, because k is computed from c1 and c2
        // rather than counted.
        for (uint32_t c2 = 0; row && c2 < class2Count; ++c2) {
            // With Class2Count 4, the pair of class 2 and class 1 is row 2 * 4 + 1 = 9. Rows built
            // in any other order would put values in the wrong records.
            const uint32_t k = c1 * class2Count + c2;
            // k rises through both loops, so the first index past the end means no later pair has
            // a row either.
            if (k >= pairs_->Count)
                return;
            SfntPackValueRecord(&row[c2].Value1, subtable_->ValueFormat1, &pairs_->Rows[k].Value1);
            SfntPackValueRecord(&row[c2].Value2, subtable_->ValueFormat2, &pairs_->Rows[k].Value2);
        }
    }
}
