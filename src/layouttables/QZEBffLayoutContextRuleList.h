// "ClassRules": the rules of a class-based context subtable, all class sets in
// order, each row shown by the one rule node "ContextRule" that every row load
// rebinds.
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"

struct Fmt2ContextRuleList;

class QZEBffLayoutContextRuleList : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    QZEBffLayoutContextRuleList(Fmt2ContextRuleList* rules, QZEBffNode* parent, const char* name, int access = 0);

    void setIntern(void* rules) override;
    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;
};
