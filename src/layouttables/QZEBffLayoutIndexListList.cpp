#include "layouttables/QZEBffLayoutIndexListList.h"

#include "layouttables/QZEBffLayoutIndexList.h"
#include "fontfile/namedChild.h"
#include "sfnt/sfnt_layoutlists.h"

#include <cstring>

namespace {
// The rows carry no value of their own, only the index list child.
const QZEBffRowArray kListRows{uint32_t(offsetof(GlyphClassDefinitionLayoutIndexListList, Count)),
                               uint8_t(sizeof(uint16_t)),
                               uint32_t(offsetof(GlyphClassDefinitionLayoutIndexListList, Rows)),
                               uint32_t(sizeof(CoverageIndexList)),
                               nullptr,
                               0,
                               nullptr,
                               nullptr,
                               nullptr,
                               false,
                               0};
} // namespace

const char* QZEBffLayoutIndexListList::columnFor(const char* name)
{
    for (const char* n : {"ClassDef1", "ClassDef2", "BacktrackClassDef", "InputClassDef", "LookaheadClassDef"})
        if (name && std::strcmp(name, n) == 0)
            return "ClassGIDList";
    return "Coverage";
}

QZEBffLayoutIndexListList::QZEBffLayoutIndexListList(GlyphClassDefinitionLayoutIndexListList* lists,
                                                     QZEBffNode* parent, const char* name, int access)
    : QZEBffOTFFieldList(parent, name, &kListRows, lists, access), column_(columnFor(name))
{
    elementNameList.append(column_);
    createFixedChildren();
}

void QZEBffLayoutIndexListList::createFixedChildren()
{
    // The base constructor runs before the column is known.
    if (!column_)
        return;
    namedchild::ensure<QZEBffLayoutIndexList>(
        this, column_, [&] { return new QZEBffLayoutIndexList(nullptr, this, column_, 0); });
}

bool QZEBffLayoutIndexListList::loadElement(unsigned index)
{
    auto* r = static_cast<CoverageIndexList*>(row(index));
    if (!r)
        return false;
    if (auto* child = namedchild::as<QZEBffLayoutIndexList>(this, column_))
        child->setIntern(r);
    return true;
}

void QZEBffLayoutIndexListList::storeElement()
{
    namedchild::storeIfLoaded(namedchild::as<QZEBffLayoutIndexList>(this, column_));
}
