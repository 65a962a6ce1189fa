// "ContextRule": one rule of a class-based context subtable, its whole input
// class sequence (the class of its class set first) and its lookup records.
#pragma once

#include "fontfile/QZEBffOTFTabStruct.h"
#include "layouttables/QZEBffLayoutContextLookupList.h"
#include "sfnt/sfnt_layoutlists.h"

class QZEBffLayoutContextRule : public QZEBffOTFTabStruct
{
    Q_OBJECT

public:
    QZEBffLayoutContextRule(Fmt2ContextRule* rule, QZEBffNode* parent, int access = 0);

    void load() override;
    void store() override;
    void setIntern(void* rule) override;
    void* intern() override { return rule_; }

private:
    Fmt2ContextRule* rule_ = nullptr;
    // The rule's arrays as the child lists' pairs; they point into the rule,
    // so the lists write straight into it.
    CoverageIndexList input_{};
    LayoutLookupRecords lookups_{};
};
