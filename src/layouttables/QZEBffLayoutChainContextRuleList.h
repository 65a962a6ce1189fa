// "ClassRules": the rules of a class-based chaining context subtable, all class
// sets in order, each row shown by the one rule node "ChainContextRule" that
// every row load rebinds.
#pragma once

#include "layouttables/QZEBffLayoutClassRuleList.h"

struct Fmt2ChainContextRuleList;

class QZEBffLayoutChainContextRuleList : public QZEBffLayoutClassRuleList
{
    Q_OBJECT

public:
    QZEBffLayoutChainContextRuleList(Fmt2ChainContextRuleList* rules, QZEBffNode* parent, const char* name,
                                     int access = 0);
};
