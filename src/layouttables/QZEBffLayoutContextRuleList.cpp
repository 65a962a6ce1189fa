#include "layouttables/QZEBffLayoutContextRuleList.h"

#include "layouttables/QZEBffLayoutContextRule.h"
#include "fontfile/namedChild.h"
#include "sfnt/sfnt_layoutlists.h"

namespace {
// The rows carry no value of their own, only the rule node.
const QZEBffField* const kNoFields = nullptr;
const QZEBffRowArray kRuleRows{uint32_t(offsetof(Fmt2ContextRuleList, Count)),
                               uint8_t(sizeof(Fmt2ContextRuleList::Count)),
                               uint32_t(offsetof(Fmt2ContextRuleList, Rows)),
                               uint32_t(sizeof(Fmt2ContextRule)),
                               kNoFields,
                               0,
                               nullptr,
                               nullptr,
                               nullptr,
                               false,
                               0};
} // namespace

QZEBffLayoutContextRuleList::QZEBffLayoutContextRuleList(Fmt2ContextRuleList* rules, QZEBffNode* parent,
                                                         const char* name, int access)
    : QZEBffOTFFieldList(parent, name, &kRuleRows, nullptr, access)
{
    elementNameList.append("ContextRule");
    QZEBffLayoutContextRuleList::setIntern(rules);
}

void QZEBffLayoutContextRuleList::setIntern(void* rules)
{
    QZEBffOTFFieldList::setIntern(rules);
    createFixedChildren();
}

void QZEBffLayoutContextRuleList::createFixedChildren()
{
    namedchild::ensure<QZEBffLayoutContextRule>(this, "ContextRule",
                                                 [&] { return new QZEBffLayoutContextRule(nullptr, this, 0); });
}

bool QZEBffLayoutContextRuleList::loadElement(unsigned index)
{
    void* rule = row(index);
    if (!rule)
        return false;
    if (auto* child = namedchild::as<QZEBffLayoutContextRule>(this, "ContextRule"))
        child->setIntern(rule);
    return true;
}

void QZEBffLayoutContextRuleList::storeElement()
{
    namedchild::storeIfLoaded(namedchild::as<QZEBffLayoutContextRule>(this, "ContextRule"));
}
