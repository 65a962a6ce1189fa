/*
 * Shows a CID-keyed font's top dictionary as tree nodes and writes edits back into the same
 * record. Static tables pair each row name with a function that finds its field, so load and store
 * walk the same rows. Both need the dictionary that setIntern looks up, and the XUID and FDArray
 * children then point into it.
 */
#include "glyphrepo/QZEBffCffCIDFontInfoStruct.h"

#include "cff/cff_records.h"
#include "fontfile/namedChild.h"
#include "glyphrepo/QZEBffCffFDArray.h"
#include "glyphrepo/QZEBffCffLongArray.h"
#include "glyphrepo/cffDictRows.h"
#include "glyphrepo/QZEBffKGLNode.h"
#include "glyphrepo/kgl_cff_font.h"

namespace {

using cffrows::Binding;

// The lambda captures nothing and takes the record from the binding, so one static table serves
// whichever dictionary is bound.
#define TOP_FIELD(member) [](const Binding& b) -> void* { return &b.top->member; }

const cffrows::Row kFontName[] = {
    {"CIDFontName", cffrows::Text, 2, TOP_FIELD(CIDFontName)},
};
// CIDCount follows the glyphs: it is shown, not edited.
const cffrows::Row kCidRows[] = {
    {"Registry", cffrows::Text, 2, TOP_FIELD(Registry)},
    {"Ordering", cffrows::Text, 2, TOP_FIELD(Ordering)},
    {"Supplement", cffrows::Long, 2, TOP_FIELD(Supplement)},
    {"CIDFontVersion", cffrows::Float, 2, TOP_FIELD(CIDFontVersion)},
    {"CIDFontRevision", cffrows::Long, 2, TOP_FIELD(CIDFontRevision)},
    {"CIDCount", cffrows::Long, 1, TOP_FIELD(CIDCount)},
    {"UIDBase", cffrows::Long, 2, TOP_FIELD(UIDBase)},
};

#undef TOP_FIELD

// The value rows in the order shown.
const cffrows::Run kRows[] = {cffrows::kTopHead, kFontName, cffrows::kTopBody, kCidRows};

} // namespace

QZEBffCffCIDFontInfoStruct::QZEBffCffCIDFontInfoStruct(KglRepository* repository, QZEBffNode* parent, int access)
    : QZEBffOTFTabStruct(parent, "FontInfo", access)
{
    setIntern(repository);
}

void* QZEBffCffCIDFontInfoStruct::intern()
{
    // Returns the repository that setIntern was given, not the dictionary, and null if that
    // repository had no top dictionary.
    return top_ ? repository_ : nullptr;
}

void QZEBffCffCIDFontInfoStruct::setIntern(void* record)
{
    repository_ = static_cast<KglRepository*>(record);
    top_ = repository_ ? kglGetCffTopDict(repository_) : nullptr;
    invalidateChildren();
}

void QZEBffCffCIDFontInfoStruct::load()
{
    // Named before the glyph outline node read its table: binds on first use.
    if (!repository_)
        setIntern(QZEBffKGLNode::repositoryOf(this));
    prepareUpdate();
    if (top_) {
        cffrows::load(this, kRows, Binding{.top = top_});
        namedchild::rebind<QZEBffCffLongArray>(this, "XUID", &top_->XUID, [this] {
            return new QZEBffCffLongArray(&top_->XUID, this, "XUID", 0);
        });
        namedchild::rebind<QZEBffCffFDArray>(this, "FDArray", &top_->FDArray, [this] {
            return new QZEBffCffFDArray(&top_->FDArray, this, 0);
        });
    }
    // Reached when unbound too, so the update opened by prepareUpdate is closed either way.
    finishUpdate();
}

void QZEBffCffCIDFontInfoStruct::store()
{
    if (!top_)
        return;
    cffrows::store(this, kRows, Binding{.top = top_});
    // XUID and FDArray are not in kRows, so the rows above do not cover them and they are stored
    // separately.
    namedchild::storeIfLoaded(namedchild::as<QZEBffCffLongArray>(this, "XUID"));
    namedchild::storeIfLoaded(namedchild::as<QZEBffCffFDArray>(this, "FDArray"));
}
