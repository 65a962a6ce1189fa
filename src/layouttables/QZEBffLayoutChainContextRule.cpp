/*
 * Shows one chaining rule as three class lists and a lookup list. load copies the rule's counts
 * and array pointers into member pairs and hands the children the addresses of those pairs. The
 * rule list rebinds the node for each row, so one node serves many rules in turn.
 */
#include "layouttables/QZEBffLayoutChainContextRule.h"

#include "layouttables/QZEBffLayoutIndexList.h"
#include "fontfile/namedChild.h"
#include "layouttables/layoutUpdate.h"

QZEBffLayoutChainContextRule::QZEBffLayoutChainContextRule(Fmt2ChainContextRule* rule, QZEBffNode* parent, int access)
    : QZEBffOTFTabStruct(parent, "ChainContextRule", access)
{
    QZEBffLayoutChainContextRule::setIntern(rule);
}

void QZEBffLayoutChainContextRule::setIntern(void* rule)
{
    rule_ = static_cast<Fmt2ChainContextRule*>(rule);
    // The member pairs still describe the former rule at this point; the next load refills them.
    invalidateChildren();
}

void QZEBffLayoutChainContextRule::load()
{
    layoutupdate::ChildUpdate update(this);
    if (!rule_)
        return;
    // Only the pointers are copied: with an InputCount of 3, input_ holds 3 and the address of the
    // rule's own classes.
    backtrack_ = {rule_->BacktrackCount, rule_->Backtrack};
    input_ = {rule_->InputCount, rule_->Input};
    lookahead_ = {rule_->LookaheadCount, rule_->Lookahead};
    lookups_ = {rule_->LookupRecordCount, rule_->LookupRecords};
    for (auto [name, list] :
         {std::pair{"Backtrack", &backtrack_}, std::pair{"Input", &input_}, std::pair{"Lookahead", &lookahead_}})
        update.keep<QZEBffLayoutIndexList>(name, list, [&] { return new QZEBffLayoutIndexList(list, this, name, 0); });
    update.keep<QZEBffLayoutContextLookupList>(
        "Lookup", &lookups_, [&] { return new QZEBffLayoutContextLookupList(&lookups_, this, "Lookup", 0); });
}

void QZEBffLayoutChainContextRule::store()
{
    if (!rule_)
        return;
    for (const char* name : {"Backtrack", "Input", "Lookahead", "Lookup"})
        namedchild::storeIfLoaded(namedchild::named(this, name));
}
