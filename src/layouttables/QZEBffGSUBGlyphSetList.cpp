#include "layouttables/QZEBffGSUBGlyphSetList.h"

#include "layouttables/QZEBffLayoutIndexList.h"
#include "layouttables/layoutChild.h"

QZEBffGSUBGlyphSetList::QZEBffGSUBGlyphSetList(QZEBffNode* parent, const QZEBffRowArray* rows, const char* setName,
                                               int access)
    : QZEBffOTFFieldList(parent, "Substitution", rows, nullptr, access)
    , setName_(setName)
{
    elementNameList.append(setName_);
}

void QZEBffGSUBGlyphSetList::showRows(void* holder)
{
    QZEBffOTFFieldList::setIntern(holder);
    createFixedChildren();
}

void QZEBffGSUBGlyphSetList::createFixedChildren()
{
    QZEBffOTFFieldList::createFixedChildren();
    // The base constructor runs before the name is known.
    if (!setName_)
        return;
    layoutchild::ensure<QZEBffLayoutIndexList>(this, setName_,
                                               [&] { return new QZEBffLayoutIndexList(nullptr, this, setName_, 0); });
}

bool QZEBffGSUBGlyphSetList::loadElement(unsigned index)
{
    if (!QZEBffOTFFieldList::loadElement(index))
        return false;
    set_ = glyphSet(index);
    if (auto* child = layoutchild::as<QZEBffLayoutIndexList>(this, setName_))
        child->setIntern(&set_);
    return true;
}

void QZEBffGSUBGlyphSetList::storeElement()
{
    QZEBffOTFFieldList::storeElement();
    layoutchild::storeIfLoaded(layoutchild::as<QZEBffLayoutIndexList>(this, setName_));
}
