#include "layouttables/QZEBffLayoutChainContextRuleList.h"

#include "layouttables/QZEBffLayoutChainContextRule.h"
#include "fontfile/namedChild.h"
#include "sfnt/sfnt_layoutlists.h"

namespace {
// The rows carry no value of their own, only the rule node.
const QZEBffField* const kNoFields = nullptr;
const QZEBffRowArray kRuleRows{uint32_t(offsetof(Fmt2ChainContextRuleList, Count)),
                               uint8_t(sizeof(Fmt2ChainContextRuleList::Count)),
                               uint32_t(offsetof(Fmt2ChainContextRuleList, Rows)),
                               uint32_t(sizeof(Fmt2ChainContextRule)),
                               kNoFields,
                               0,
                               nullptr,
                               nullptr,
                               nullptr,
                               false,
                               0};
} // namespace

QZEBffLayoutChainContextRuleList::QZEBffLayoutChainContextRuleList(Fmt2ChainContextRuleList* rules, QZEBffNode* parent,
                                                                   const char* name, int access)
    : QZEBffOTFFieldList(parent, name, &kRuleRows, nullptr, access)
{
    elementNameList.append("ChainContextRule");
    QZEBffLayoutChainContextRuleList::setIntern(rules);
}

void QZEBffLayoutChainContextRuleList::setIntern(void* rules)
{
    QZEBffOTFFieldList::setIntern(rules);
    createFixedChildren();
}

void QZEBffLayoutChainContextRuleList::createFixedChildren()
{
    namedchild::ensure<QZEBffLayoutChainContextRule>(
        this, "ChainContextRule", [&] { return new QZEBffLayoutChainContextRule(nullptr, this, 0); });
}

bool QZEBffLayoutChainContextRuleList::loadElement(unsigned index)
{
    void* rule = row(index);
    if (!rule)
        return false;
    if (auto* child = namedchild::as<QZEBffLayoutChainContextRule>(this, "ChainContextRule"))
        child->setIntern(rule);
    return true;
}

void QZEBffLayoutChainContextRuleList::storeElement()
{
    namedchild::storeIfLoaded(namedchild::as<QZEBffLayoutChainContextRule>(this, "ChainContextRule"));
}
