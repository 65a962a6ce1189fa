// "ClassRules": the rules of a class-based context subtable, all class sets in
// order, each row shown by the one rule node "ContextRule" that every row load
// rebinds.
#pragma once

#include "layouttables/QZEBffLayoutClassRuleList.h"

struct Fmt2ContextRuleList;

class QZEBffLayoutContextRuleList : public QZEBffLayoutClassRuleList
{
    Q_OBJECT

public:
    QZEBffLayoutContextRuleList(Fmt2ContextRuleList* rules, QZEBffNode* parent, const char* name, int access = 0);
};
