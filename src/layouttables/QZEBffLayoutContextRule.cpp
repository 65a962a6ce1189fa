/*
 * Shows one plain context rule as an input class list and a lookup list. setIntern swaps the rule
 * and invalidates the children, load refills the member pairs the children look at, and store
 * passes on to the loaded children.
 */
#include "layouttables/QZEBffLayoutContextRule.h"

#include "layouttables/QZEBffLayoutIndexList.h"
#include "fontfile/namedChild.h"
#include "layouttables/layoutUpdate.h"

QZEBffLayoutContextRule::QZEBffLayoutContextRule(Fmt2ContextRule* rule, QZEBffNode* parent, int access)
    : QZEBffOTFTabStruct(parent, "ContextRule", access)
{
    QZEBffLayoutContextRule::setIntern(rule);
}

void QZEBffLayoutContextRule::setIntern(void* rule)
{
    rule_ = static_cast<Fmt2ContextRule*>(rule);
    invalidateChildren();
}

void QZEBffLayoutContextRule::load()
{
    layoutupdate::ChildUpdate update(this);
    if (!rule_)
        return;
    // Classes holds the first class too, so a rule for the classes 2, 5, 5 gives a Count of 3.
    input_ = {rule_->ClassCount, rule_->Classes};
    lookups_ = {rule_->LookupRecordCount, rule_->LookupRecords};
    update.keep<QZEBffLayoutIndexList>("Input", &input_,
                                       [&] { return new QZEBffLayoutIndexList(&input_, this, "Input", 0); });
    update.keep<QZEBffLayoutContextLookupList>(
        "Lookup", &lookups_, [&] { return new QZEBffLayoutContextLookupList(&lookups_, this, "Lookup", 0); });
}

void QZEBffLayoutContextRule::store()
{
    if (!rule_)
        return;
    for (const char* name : {"Input", "Lookup"})
        namedchild::storeIfLoaded(namedchild::named(this, name));
}
