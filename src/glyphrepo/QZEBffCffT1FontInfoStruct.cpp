/*
 * Binds child nodes to a repository's top dictionary and its first font dictionary. setIntern
 * finds both records, load builds or rebinds the children from them, and store writes the values
 * back through the same row table before it turns to the three nested children. The records belong
 * to the repository; this node only holds pointers to them.
 */
#include "glyphrepo/QZEBffCffT1FontInfoStruct.h"

#include "cff/cff_records.h"
#include "fontfile/namedChild.h"
#include "glyphrepo/QZEBffCffFloatArray.h"
#include "glyphrepo/QZEBffCffLongArray.h"
#include "glyphrepo/QZEBffCffPrivateDict.h"
#include "glyphrepo/cffDictRows.h"
#include "glyphrepo/QZEBffKGLNode.h"
#include "glyphrepo/kgl_cff_font.h"

namespace {

using cffrows::Binding;

// A run of its own, so that kRows can place this font dictionary field between the two shared
// runs.
const cffrows::Row kFontName[] = {
    {"FontName", cffrows::Text, 2, [](const Binding& b) -> void* { return &b.font->FontName; }},
};
const cffrows::Row kPaintType[] = {
    {"PaintType", cffrows::Long, 2, [](const Binding& b) -> void* { return &b.font->PaintType; }},
};
// The value rows in the order shown.
const cffrows::Run kRows[] = {cffrows::kTopHead, kFontName, cffrows::kTopBody, kPaintType};

} // namespace

QZEBffCffT1FontInfoStruct::QZEBffCffT1FontInfoStruct(KglRepository* repository, QZEBffNode* parent, int access)
    : QZEBffOTFTabStruct(parent, "FontInfo", access)
{
    setIntern(repository);
}

void* QZEBffCffT1FontInfoStruct::intern()
{
    // Null unless both dictionaries were found, even when repository_ itself is set.
    return font_ ? repository_ : nullptr;
}

void QZEBffCffT1FontInfoStruct::setIntern(void* record)
{
    repository_ = static_cast<KglRepository*>(record);
    top_ = repository_ ? kglGetCffTopDict(repository_) : nullptr;
    // A non-null font_ implies a non-null top_ and repository_, so load and store test font_
    // alone. An FDArray count of 0 leaves it null.
    font_ = top_ && kglFontDictArrayCount(&top_->FDArray) > 0 ? kglFontDictArrayItems(&top_->FDArray) : nullptr;
    // Existing children may still point into the previous records until the next load rebinds
    // them.
    invalidateChildren();
}

void QZEBffCffT1FontInfoStruct::load()
{
    // Named before the glyph outline node read its table: binds on first use.
    if (!repository_)
        setIntern(QZEBffKGLNode::repositoryOf(this));
    prepareUpdate();
    if (font_) {
        cffrows::load(this, kRows, Binding{.top = top_, .font = font_});
        namedchild::rebind<QZEBffCffLongArray>(this, "XUID", &top_->XUID, [this] {
            return new QZEBffCffLongArray(&top_->XUID, this, "XUID", 0);
        });
        namedchild::rebind<QZEBffCffFloatArray>(this, "FontMatrix", &font_->FontMatrix, [this] {
            return new QZEBffCffFloatArray(&font_->FontMatrix, this, "FontMatrix", 0);
        });
        namedchild::rebind<QZEBffCffPrivateDict>(this, "Private", &font_->Private, [this] {
            return new QZEBffCffPrivateDict(&font_->Private, this, 0);
        });
    }
    finishUpdate();
}

void QZEBffCffT1FontInfoStruct::store()
{
    if (!font_)
        return;
    cffrows::store(this, kRows, Binding{.top = top_, .font = font_});
    namedchild::storeIfLoaded(namedchild::as<QZEBffCffLongArray>(this, "XUID"));
    namedchild::storeIfLoaded(namedchild::as<QZEBffCffFloatArray>(this, "FontMatrix"));
    namedchild::storeIfLoaded(namedchild::as<QZEBffCffPrivateDict>(this, "Private"));
}
