// "ClassRules": the rules of a class-based chaining context subtable, all class
// sets in order, each row shown by the one rule node "ChainContextRule" that
// every row load rebinds.
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"

struct Fmt2ChainContextRuleList;

class QZEBffLayoutChainContextRuleList : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    QZEBffLayoutChainContextRuleList(Fmt2ChainContextRuleList* rules, QZEBffNode* parent, const char* name,
                                     int access = 0);

    void setIntern(void* rules) override;
    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;
};
