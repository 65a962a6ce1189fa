// A chaining context subtable of format 3 in either table ("Substitution"
// under 'GSUB', "Positioning" under 'GPOS'): one coverage glyph list per
// backtrack, input and lookahead position, and the lookup records. It shows
// a copy built at each binding, which it owns.
#pragma once

#include "fontfile/QZEBffOTFTabStruct.h"
#include "layouttables/QZEBffLayoutContextLookupList.h"
#include "sfnt/sfnt_layoutlists.h"
#include "sfnt/sfnt_table_holders.h"

class QZEBffLayoutChainContextFmt3Struct : public QZEBffOTFTabStruct
{
    Q_OBJECT

public:
    // The name "Substitution" reads data as a 'GSUB' subtable, any other
    // name as a 'GPOS' one.
    QZEBffLayoutChainContextFmt3Struct(void* data, QZEBffNode* parent, const char* name, int access = 0);

    void load() override;
    void store() override;
    void setIntern(void* data) override;
    void* intern() override { return data_; }

    bool isSubstitution() const { return substitution_; }
    const Fmt3ChainContext& derived() const { return *derived_; }

private:
    const bool substitution_;
    void* data_ = nullptr;
    Fmt3ChainContextHolder derived_;
    LayoutLookupRecords lookups_{};
};
