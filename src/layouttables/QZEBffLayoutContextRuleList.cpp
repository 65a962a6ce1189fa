/*
 * Sets up the shared rule list for plain context rules, with their row layout and a factory for
 * the child node.
 */
#include "layouttables/QZEBffLayoutContextRuleList.h"

#include "layouttables/QZEBffLayoutContextRule.h"
#include "layouttables/layoutRows.h"
#include "sfnt/sfnt_layoutlists.h"

QZEBffLayoutContextRuleList::QZEBffLayoutContextRuleList(Fmt2ContextRuleList* rules, QZEBffNode* parent,
                                                         const char* name, int access)
    : QZEBffLayoutClassRuleList(rules, parent, name, layoutrows::childOnlyRows<Fmt2ContextRuleList, Fmt2ContextRule>(),
                                "ContextRule", &QZEBffLayoutContextRule::staticMetaObject,
                                [](QZEBffLayoutClassRuleList* list) -> QZEBffOTFTabStruct* {
                                    // The null rule is a placeholder until loadElement binds the
                                    // first row; the parent makes the node findable by name.
                                    return new QZEBffLayoutContextRule(nullptr, list, 0);
                                },
                                access)
{
}
