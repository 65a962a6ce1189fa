/*
 * Runs a list whose rows share a single child node. The constructor keeps the child's name, class
 * and factory and then binds the list, which also creates the child. loadElement points that child
 * at the rule of the row, and storeElement stores through it.
 */
#include "layouttables/QZEBffLayoutClassRuleList.h"

#include "fontfile/namedChild.h"

QZEBffLayoutClassRuleList::QZEBffLayoutClassRuleList(void* rules, QZEBffNode* parent, const char* name,
                                                     const QZEBffRowArray* rows, const char* ruleName,
                                                     const QMetaObject* ruleClass, MakeRule make, int access)
    : QZEBffOTFFieldList(parent, name, rows, nullptr, access)
    , ruleName_(ruleName)
    , ruleClass_(ruleClass)
    , make_(make)
{
    elementNameList.append(ruleName);
    // Comes after the members are set, since binding creates the child from them.
    QZEBffLayoutClassRuleList::setIntern(rules);
}

QZEBffOTFTabStruct* QZEBffLayoutClassRuleList::rule()
{
    QZEBffNode* child = namedchild::named(this, ruleName_);
    // A child that only shares the name fails the cast and counts as absent.
    return child && ruleClass_->cast(child) ? qobject_cast<QZEBffOTFTabStruct*>(child) : nullptr;
}

void QZEBffLayoutClassRuleList::setIntern(void* rules)
{
    QZEBffOTFFieldList::setIntern(rules);
    createFixedChildren();
}

void QZEBffLayoutClassRuleList::createFixedChildren()
{
    if (rule())
        return;
    // Clears the name for the new child; when nothing had it, this deletes null, which does
    // nothing.
    delete namedchild::named(this, ruleName_);
    make_(this);
}

bool QZEBffLayoutClassRuleList::loadElement(unsigned index)
{
    void* rules = row(index);
    // An index without a row fails before the child is touched, so it keeps its former rule.
    if (!rules)
        return false;
    if (QZEBffOTFTabStruct* child = rule())
        child->setIntern(rules);
    return true;
}

void QZEBffLayoutClassRuleList::storeElement()
{
    namedchild::storeIfLoaded(rule());
}
