// "LookupList" of a 'GPOS' or 'GSUB' table: one row per lookup, with its
// subtables in the "SubTable" child.
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"

struct LookupListTable;

class QZEBffLayoutLookupList : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    QZEBffLayoutLookupList(LookupListTable* lookups, QZEBffNode* parent, int access = 0);

    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;
};
