/*
 * Shows an array of index lists, one row per inner list, through a single child that is bound anew
 * for each row. The constructor derives the child's name from the list's own name and then creates
 * the child without a record. loadElement points it at the row's record, and storeElement passes
 * the store on to it.
 */
#include "layouttables/QZEBffLayoutIndexListList.h"

#include "layouttables/QZEBffLayoutIndexList.h"
#include "fontfile/namedChild.h"
#include "layouttables/layoutRows.h"
#include "sfnt/sfnt_layoutlists.h"

#include <cstring>

// "ClassDef2" gives "ClassGIDList", while a null or any unlisted name gives "Coverage".
// QZEBffLayoutIndexList titles the column "GID" for both.
const char* QZEBffLayoutIndexListList::columnFor(const char* name)
{
    for (const char* n : {"ClassDef1", "ClassDef2", "BacktrackClassDef", "InputClassDef", "LookaheadClassDef"})
        if (name && std::strcmp(name, n) == 0)
            return "ClassGIDList";
    return "Coverage";
}

QZEBffLayoutIndexListList::QZEBffLayoutIndexListList(GlyphClassDefinitionLayoutIndexListList* lists,
                                                     QZEBffNode* parent, const char* name, int access)
    : QZEBffOTFFieldList(parent, name,
                         layoutrows::childOnlyRows<GlyphClassDefinitionLayoutIndexListList, CoverageIndexList>(), lists,
                         access)
    , column_(columnFor(name))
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
    // Without a record for the index the child stays bound to the row it showed before, and the
    // caller gets false.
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
