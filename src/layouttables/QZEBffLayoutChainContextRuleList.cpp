/*
 * Sets up the shared rule list for chaining rules by giving it the row layout, the child's name
 * and class, and a factory for the child.
 */
#include "layouttables/QZEBffLayoutChainContextRuleList.h"

#include "layouttables/QZEBffLayoutChainContextRule.h"
#include "layouttables/layoutRows.h"
#include "sfnt/sfnt_layoutlists.h"

QZEBffLayoutChainContextRuleList::QZEBffLayoutChainContextRuleList(Fmt2ChainContextRuleList* rules,
                                                                   QZEBffNode* parent, const char* name, int access)
    : QZEBffLayoutClassRuleList(rules, parent, name,
                                layoutrows::childOnlyRows<Fmt2ChainContextRuleList, Fmt2ChainContextRule>(),
                                "ChainContextRule", &QZEBffLayoutChainContextRule::staticMetaObject,
                                [](QZEBffLayoutClassRuleList* list) -> QZEBffOTFTabStruct* {
                                    // Made without a rule, since loadElement binds one per row;
                                    // the list is passed as parent so that rule() finds the node
                                    // by name.
                                    return new QZEBffLayoutChainContextRule(nullptr, list, 0);
                                },
                                access)
{
}
