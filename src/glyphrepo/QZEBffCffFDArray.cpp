/*
 * Presents the font dictionaries as a list in which one set of four child nodes serves every row.
 * loadElement copies FontName and PaintType into value nodes and points the FontMatrix and Private
 * nodes into the row's record; storeElement writes back to the row in currentElement. A row has to
 * be loaded before it is stored, since the children hold whatever was loaded last.
 */
#include "glyphrepo/QZEBffCffFDArray.h"

#include "cff/cff_records.h"
#include "datatree/QZEBff.h"
#include "datatree/QZEBffValue.h"
#include "fontfile/namedChild.h"
#include "glyphrepo/QZEBffCffFloatArray.h"
#include "glyphrepo/QZEBffCffPrivateDict.h"
#include "glyphrepo/cffDictRows.h"
#include "glyphrepo/kgl_cff_font.h"

QZEBffCffFDArray::QZEBffCffFDArray(CffFontDictArray* fdArray, QZEBffNode* parent, int access)
    : QZEBffOTFTabList(parent, "FDArray", access)
{
    elementNameList << QByteArray("FontName") << QByteArray("PaintType") << QByteArray("FontMatrix")
                    << QByteArray("Private");
    setIntern(fdArray);
}

void* QZEBffCffFDArray::intern()
{
    return fdArray_;
}

void QZEBffCffFDArray::setIntern(void* record)
{
    fdArray_ = static_cast<CffFontDictArray*>(record);
    const int32_t count = kglFontDictArrayCount(fdArray_);
    // A null item pointer gives zero rows whatever the count says, so the index tests in
    // loadElement and storeElement also guard the item access.
    setCount(count > 0 && kglFontDictArrayItems(fdArray_) ? unsigned(count) : 0);
    createFixedChildren();
    // The row's list and struct pointed into the dictionaries bound before,
    // which a re-read of the table frees: they wait unbound for the next row.
    fontMatrix_->bind(static_cast<CffFloatArray6*>(nullptr));
    private_->setIntern(nullptr);
}

void QZEBffCffFDArray::createFixedChildren()
{
    // This can run again on each new binding, so a child is looked up by name before one is
    // created.
    fontName_ = namedchild::as<QZEBffValue>(this, "FontName");
    if (!fontName_)
        fontName_ = new QZEBffValue(this, QString(), "FontName", AccessWrite);
    paintType_ = namedchild::as<QZEBffValue>(this, "PaintType");
    if (!paintType_)
        paintType_ = new QZEBffValue(this, cffrows::kTypeLong, 0, false, "PaintType", AccessWrite);
    // The list and the struct stay bound to the row loaded last until the
    // next row is loaded; a fresh binding has no loaded row.
    fontMatrix_ = namedchild::ensure<QZEBffCffFloatArray>(
        this, "FontMatrix", [this] { return new QZEBffCffFloatArray(this, "FontMatrix", 0); });
    private_ = namedchild::ensure<QZEBffCffPrivateDict>(
        this, "Private", [this] { return new QZEBffCffPrivateDict(nullptr, this, 0); });
}

bool QZEBffCffFDArray::loadElement(unsigned index)
{
    if (!fdArray_ || index >= count())
        return true;
    CffFontDictRecord& fd = kglFontDictArrayItems(fdArray_)[index];
    fontName_->setText(QString::fromLatin1(fd.FontName.ptr ? fd.FontName.ptr : ""));
    paintType_->setInteger(fd.PaintType);
    // These two receive addresses inside the record, not copies, so what they store goes straight
    // into this dictionary.
    fontMatrix_->bind(&fd.FontMatrix);
    private_->setIntern(&fd.Private);
    return true;
}

void QZEBffCffFDArray::storeElement()
{
    // With three dictionaries rows 0 to 2 are written, while -1 or 3 returns here.
    if (!fdArray_ || currentElement < 0 || unsigned(currentElement) >= count())
        return;
    CffFontDictRecord& fd = kglFontDictArrayItems(fdArray_)[currentElement];
    cffrows::storeText(&fd.FontName, fontName_);
    QZEBff::moveValue(&fd.PaintType, paintType_, 4);
    namedchild::storeIfLoaded(fontMatrix_);
    namedchild::storeIfLoaded(private_);
}
