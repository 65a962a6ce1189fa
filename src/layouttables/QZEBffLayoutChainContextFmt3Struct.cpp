/*
 * Shows a format 3 chaining context through a derived copy of the subtable. setIntern builds the
 * copy, load hangs three coverage lists and a lookup list on it, and store passes on to those
 * children that are loaded. The children point into the copy, so each new binding replaces it and
 * then invalidates them.
 */
#include "layouttables/QZEBffLayoutChainContextFmt3Struct.h"

#include "layouttables/QZEBffLayoutIndexListList.h"
#include "layouttables/layoutBuild.h"
#include "fontfile/namedChild.h"
#include "layouttables/layoutUpdate.h"

#include <cstring>

QZEBffLayoutChainContextFmt3Struct::QZEBffLayoutChainContextFmt3Struct(void* data, QZEBffNode* parent, const char* name,
                                                                       int access)
    : QZEBffOTFTabStruct(parent, name, access)
    , substitution_(name && std::strcmp(name, "Substitution") == 0)
{
    // substitution_ is already set here, and setIntern needs it to choose the builder.
    QZEBffLayoutChainContextFmt3Struct::setIntern(data);
}

void QZEBffLayoutChainContextFmt3Struct::setIntern(void* data)
{
    data_ = data;
    // Dropped before the null check, so that a null binding leaves no lists of the former subtable
    // behind.
    derived_.reset();
    if (data_) {
        using layoutbuild::MemoryNote;
        // The pointer carries no type, so the flag fixed at construction alone decides which
        // record layout data is read as.
        if (substitution_)
            layoutbuild::succeeded(
                GSUBLut6Fmt3ChainContextAlloc(static_cast<const ChainContextSubstFormat3Subtable*>(data_),
                                              derived_.out()),
                "QZEBffLayoutChainContextFmt3Struct",
                QT_TRANSLATE_NOOP("QZEBffLayoutChainContextFmt3Struct",
                                  "[ERROR] GSUBLut6Fmt3ChainContextAlloc() failed "
                                  "with error code %1 %2."),
                MemoryNote::Parenthesized);
        else
            layoutbuild::succeeded(
                GPOSLut8Fmt3ChainContextAlloc(static_cast<const ChainContextPosFormat3Subtable*>(data_),
                                              derived_.out()),
                "QZEBffLayoutChainContextFmt3Struct",
                QT_TRANSLATE_NOOP("QZEBffLayoutChainContextFmt3Struct",
                                  "[ERROR] GPOSLut8Fmt3ChainContextAlloc() failed "
                                  "with error code %1 %2."),
                MemoryNote::Parenthesized);
    }
    invalidateChildren();
}

void QZEBffLayoutChainContextFmt3Struct::load()
{
    // Opened before the null check, so an unbound node goes through an update as well, one that
    // keeps no child.
    layoutupdate::ChildUpdate update(this);
    if (!data_)
        return;
    // The names given here must match those in store, which finds the children by name.
    for (auto [name, lists] : {std::pair{"Backtrack", &derived_->Backtrack}, std::pair{"Input", &derived_->Input},
                               std::pair{"Lookahead", &derived_->Lookahead}})
        update.keep<QZEBffLayoutIndexListList>(name, lists,
                                               [&] { return new QZEBffLayoutIndexListList(lists, this, name, 0); });
    // A member and not a local, because the lookup list is given its address. It is refilled at
    // each load, since a new binding brings a new array.
    lookups_ = {derived_->LookupRecordCount, derived_->LookupRecords};
    update.keep<QZEBffLayoutContextLookupList>(
        "Lookup", &lookups_, [&] { return new QZEBffLayoutContextLookupList(&lookups_, this, "Lookup", 0); });
}

void QZEBffLayoutChainContextFmt3Struct::store()
{
    if (!data_)
        return;
    for (const char* name : {"Backtrack", "Input", "Lookahead", "Lookup"})
        namedchild::storeIfLoaded(namedchild::named(this, name));
}
