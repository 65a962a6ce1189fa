// Base of the flat rule lists ("ClassRules") of class-based context and
// chaining context subtables: a list of rows that carry no value of their
// own, each row shown by one rule node of the subclass's kind that every row
// load rebinds.
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"
#include "fontfile/QZEBffOTFTabStruct.h"

class QZEBffLayoutClassRuleList : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    void setIntern(void* rules) override;
    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;

protected:
    // Makes the rule node under the list.
    using MakeRule = QZEBffOTFTabStruct* (*)(QZEBffLayoutClassRuleList* list);

    // rows: the rule list record's rows (layoutrows::childOnlyRows);
    // ruleClass: the rule node's class, a child of another class under
    // ruleName is replaced by make().
    QZEBffLayoutClassRuleList(void* rules, QZEBffNode* parent, const char* name, const QZEBffRowArray* rows,
                              const char* ruleName, const QMetaObject* ruleClass, MakeRule make, int access);

private:
    // The rule child when it is of the rule class; null otherwise.
    QZEBffOTFTabStruct* rule();

    const char* const ruleName_;
    const QMetaObject* const ruleClass_;
    const MakeRule make_;
};
