/*
 * Shows a CFF Private dictionary as number rows and float array lists, and writes edits back into
 * the bound record. setIntern only changes the binding; load then creates or rebinds the children,
 * and store writes the two row tables followed by the arrays. With no record bound, load adds
 * nothing and store returns at once.
 */
#include "glyphrepo/QZEBffCffPrivateDict.h"

#include "cff/cff_records.h"
#include "fontfile/namedChild.h"
#include "glyphrepo/QZEBffCffFloatArray.h"
#include "glyphrepo/cffDictRows.h"

namespace {

using cffrows::Binding;

#define PRIVATE_FIELD(member) [](const Binding& b) -> void* { return &b.priv->member; }

// Kept apart from kFlags because load places StemSnapH and StemSnapV between the two groups.
const cffrows::Row kNumbers[] = {
    {"BlueScale", cffrows::Float, 2, PRIVATE_FIELD(BlueScale)},
    {"BlueShift", cffrows::Float, 2, PRIVATE_FIELD(BlueShift)},
    {"BlueFuzz", cffrows::Float, 2, PRIVATE_FIELD(BlueFuzz)},
    {"StdHW", cffrows::Float, 2, PRIVATE_FIELD(StdHW)},
    {"StdVW", cffrows::Float, 2, PRIVATE_FIELD(StdVW)},
};
const cffrows::Row kFlags[] = {
    {"ForceBold", cffrows::Long, 2, PRIVATE_FIELD(ForceBold)},
    {"LanguageGroup", cffrows::Long, 2, PRIVATE_FIELD(LanguageGroup)},
    {"ExpansionFactor", cffrows::Float, 2, PRIVATE_FIELD(ExpansionFactor)},
    {"initialRandomSeed", cffrows::Float, 2, PRIVATE_FIELD(initialRandomSeed)},
};

#undef PRIVATE_FIELD

// Find-or-create of an array child inside the running update.
template <class Array>
void updateArray(QZEBffNode* node, const char* name, Array* array)
{
    // The array keeps its own type up to this point because QZEBffCffFloatArray derives its
    // capacity from it.
    namedchild::rebind<QZEBffCffFloatArray>(node, name, array,
                                            [&] { return new QZEBffCffFloatArray(array, node, name, 0); });
}

// Used by store alone. An array that load shows but this list lacks would lose its edits.
const char* const kArrays[] = {"BlueValues", "OtherBlues", "FamilyBlues", "FamilyOtherBlues", "StemSnapH", "StemSnapV"};

} // namespace

QZEBffCffPrivateDict::QZEBffCffPrivateDict(CffPrivateDictRecord* record, QZEBffNode* parent, int access)
    : QZEBffOTFTabStruct(parent, "Private", access)
{
    setIntern(record);
}

void* QZEBffCffPrivateDict::intern()
{
    return record_;
}

void QZEBffCffPrivateDict::setIntern(void* record)
{
    // The FDArray list calls this for each row it loads, and with null when it is bound anew. The
    // pointer is borrowed from that row's dictionary, so it must be replaced before the dictionary
    // goes away.
    record_ = static_cast<CffPrivateDictRecord*>(record);
    invalidateChildren();
}

void QZEBffCffPrivateDict::load()
{
    prepareUpdate();
    if (record_) {
        Binding binding;
        binding.priv = record_;
        // The order of the updates is the order the rows are shown in.
        updateArray(this, "BlueValues", &record_->BlueValues);
        updateArray(this, "OtherBlues", &record_->OtherBlues);
        updateArray(this, "FamilyBlues", &record_->FamilyBlues);
        updateArray(this, "FamilyOtherBlues", &record_->FamilyOtherBlues);
        cffrows::load(this, kNumbers, binding);
        updateArray(this, "StemSnapH", &record_->StemSnapH);
        updateArray(this, "StemSnapV", &record_->StemSnapV);
        cffrows::load(this, kFlags, binding);
    }
    finishUpdate();
}

void QZEBffCffPrivateDict::store()
{
    if (!record_)
        return;
    Binding binding;
    binding.priv = record_;
    cffrows::store(this, kNumbers, binding);
    cffrows::store(this, kFlags, binding);
    // The arrays are looked up by name because this class keeps no pointers to them.
    for (const char* name : kArrays)
        namedchild::storeIfLoaded(namedchild::as<QZEBffCffFloatArray>(this, name));
}
