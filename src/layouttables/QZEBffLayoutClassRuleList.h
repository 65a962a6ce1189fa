// Base of the flat rule lists ("ClassRules") of class-based context and
// chaining context subtables: a list of rows that carry no value of their
// own, each row shown by one rule node of the subclass's kind that every row
// load rebinds.
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"
#include "fontfile/QZEBffOTFTabStruct.h"

#include <cstddef>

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

    // ruleClass: the rule node's class; a child of another class under
    // ruleName is replaced by make().
    QZEBffLayoutClassRuleList(void* rules, QZEBffNode* parent, const char* name, const QZEBffRowArray* rows,
                              const char* ruleName, const QMetaObject* ruleClass, MakeRule make, int access);

    // The row description of a rule list record (Count, Rows) of Rule rows.
    template <class Rules, class Rule>
    static const QZEBffRowArray* rowsOf()
    {
        static const QZEBffRowArray rows{uint32_t(offsetof(Rules, Count)),
                                         uint8_t(sizeof(Rules::Count)),
                                         uint32_t(offsetof(Rules, Rows)),
                                         uint32_t(sizeof(Rule)),
                                         nullptr,
                                         0,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         false,
                                         0};
        return &rows;
    }

private:
    // The rule child when it is of the rule class; null otherwise.
    QZEBffOTFTabStruct* rule();

    const char* const ruleName_;
    const QMetaObject* const ruleClass_;
    const MakeRule make_;
};
