// "Substitution" of a 'GSUB' single substitution (lookup type 1, formats 1
// and 2): one row per covered glyph with its substitute, from a pair list
// built at each binding to the subtable entry and owned by the node. The
// layout viewer's lookup engine reads the pairs through pairList().
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"
#include "sfnt/sfnt_table_holders.h"

struct SubTableStruct;
struct GSUBLut1GIDSUBList;

class QZEBffGSUBLut1GIDSUBList : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    QZEBffGSUBLut1GIDSUBList(SubTableStruct* entry, QZEBffNode* parent, int access = 0);

    void setIntern(void* entry) override;
    void* intern() override { return entry_; }

    // The (glyph, substitute) pairs of the bound subtable; null when none
    // were built. Valid until the node is rebound or destroyed.
    GSUBLut1GIDSUBList* pairList() const { return pairs_.get(); }

private:
    SubTableStruct* entry_ = nullptr;
    GSUBLut1GIDSUBListHolder pairs_;
};
