/*
 * Presents a single adjustment subtable of either format through one common record, work_, and one
 * row per glyph in values_. load() rebuilds the rows from the subtable and binds the "GIDValues"
 * list to them; store() first brings the list's edits into the rows, then packs the rows into the
 * value records. Edits that have not been stored are therefore lost when load() runs again.
 */
#include "layouttables/QZEBffGPOSLut1Struct.h"

#include "datatree/QZEBffValidator.h"
#include "layouttables/QZEBffGPOSLut1GIDValueList.h"
#include "layouttables/gposLayoutMessages.h"
#include "fontfile/namedChild.h"
#include "layouttables/layoutRebind.h"
#include "sfnt/sfnt_layoutlists.h"

QZEBffGPOSLut1Struct::QZEBffGPOSLut1Struct(SubTableStruct* subtable, QZEBffNode* parent, int access)
    : QZEBffOTFTabStruct(parent, "Positioning", access)
{
    setIntern(subtable);
}

void QZEBffGPOSLut1Struct::setIntern(void* subtable)
{
    subtable_ = static_cast<SubTableStruct*>(subtable);
    copyFormatRecord();
    invalidateChildren();
}

void QZEBffGPOSLut1Struct::copyFormatRecord()
{
    // Starts empty, so a missing subtable or a format other than 1 or 2 leaves Values null and
    // packValues() does nothing.
    work_ = SinglePosSubtable{};
    const auto* s = subtable_ ? static_cast<const SinglePosSubtable*>(subtable_->Data) : nullptr;
    if (!s)
        return;
    if (subtable_->SubstFormat == 1) {
        work_.CoverageOffset = s->CoverageOffset;
        work_.Coverage = s->Coverage;
        work_.ValueFormat = s->ValueFormat;
        // The single record is treated as an array of length 1, which lets packValues() use one
        // loop for both formats.
        work_.ValueCount = s->Values ? 1 : 0;
        // The pointer is shared, not the record copied, so packing through work_ writes the
        // subtable's own values.
        work_.Values = s->Values;
    } else if (subtable_->SubstFormat == 2) {
        work_ = *s;
    }
}

void QZEBffGPOSLut1Struct::buildValueList()
{
    values_.reset();
    if (!subtable_)
        return;
    const SfntResult rc = GPOSLut1GIDValueListAlloc(subtable_, values_.out());
    if (rc & 0xFFFF) {
        values_.reset();
        gposmessages::allocFailed("GPOSLut1GIDValueListAlloc", rc, true);
    }
}

void QZEBffGPOSLut1Struct::load()
{
    QZEBffNode* list = namedchild::named(this, "GIDValues");
    prepareUpdate();
    if (subtable_) {
        // This replaces the rows that an existing list was bound to, so the rebind below must
        // follow before the list is used.
        buildValueList();
        const CoverageTable* coverage = work_.Coverage;
        updateIntValue("CoverageFormat", QZEBffValidator::UShort, coverage ? coverage->CoverageFormat : 0, false, AccessRead);
        updateIntValue("ValueFormat", QZEBffValidator::UShort, work_.ValueFormat, false, AccessRead);
        updateIntValue("GIDValueCount", QZEBffValidator::UShort, values_ && values_->Rows ? int(values_->Count) : 0, false,
                       AccessRead);
        layoutrebind::rebind<QZEBffGPOSLut1GIDValueList>(
            this, list, values_.get(), [&] { return new QZEBffGPOSLut1GIDValueList(values_.get(), this, 0); });
    }
    finishUpdate();
}

void QZEBffGPOSLut1Struct::store()
{
    if (!subtable_)
        return;
    // The loaded row's edits must reach values_ before packValues() reads it.
    namedchild::storeIfLoaded(namedchild::as<QZEBffGPOSLut1GIDValueList>(this, "GIDValues"));
    packValues();
}

void QZEBffGPOSLut1Struct::packValues()
{
    if (!values_ || !values_->Rows || !work_.Values)
        return;
    // In format 1 with 40 glyphs ValueCount is 1, so only row 0 is packed; in format 2 with 40
    // records each row goes to its own.
    for (uint32_t i = 0; i < work_.ValueCount && i < values_->Count; ++i)
        SfntPackValueRecord(&work_.Values[i], work_.ValueFormat, &values_->Rows[i].Value);
}

void QZEBffGPOSLut1Struct::notifyFormatChanged(const char* path)
{
    if (subtable_ && subtable_->SubstFormat == 1) {
        // The one shared value record takes row 0's values at once, and every
        // row is shown again from it.
        store();
        // Comes after store(): the next load() rebuilds all rows from the shared record, which
        // must already hold the edit.
        invalidateChildren();
        // The path of the whole list replaces the edited value's path, since the change affects
        // every row.
        const QByteArray own = nodePath() + "/GIDValues";
        QZEBffOTFTabStruct::notifyFormatChanged(own.constData());
        return;
    }
    QZEBffOTFTabStruct::notifyFormatChanged(path);
}
