// "ChainContextRule": one rule of a class-based chaining context subtable:
// its backtrack and lookahead classes as stored, its whole input class
// sequence (the class of its class set first) and its lookup records.
#pragma once

#include "fontfile/QZEBffOTFTabStruct.h"
#include "layouttables/QZEBffLayoutContextLookupList.h"
#include "sfnt/sfnt_layoutlists.h"

class QZEBffLayoutChainContextRule : public QZEBffOTFTabStruct
{
    Q_OBJECT

public:
    QZEBffLayoutChainContextRule(Fmt2ChainContextRule* rule, QZEBffNode* parent, int access = 0);

    void load() override;
    void store() override;
    void setIntern(void* rule) override;
    void* intern() override { return rule_; }

private:
    Fmt2ChainContextRule* rule_ = nullptr;
    CoverageIndexList backtrack_{};
    CoverageIndexList input_{};
    CoverageIndexList lookahead_{};
    LayoutLookupRecords lookups_{};
};
