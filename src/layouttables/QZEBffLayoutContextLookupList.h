// The lookup records of a context rule or of a chaining context subtable of
// format 3: one row per record, the input position and the lookup it applies.
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"
#include "sfnt/sfnt_layout.h"

// A count and the records it counts, as the owner's derived rule keeps them.
struct LayoutLookupRecords {
    uint16_t Count;
    SubstLookupRecord* Records;
};

class QZEBffLayoutContextLookupList : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    QZEBffLayoutContextLookupList(LayoutLookupRecords* records, QZEBffNode* parent, const char* name, int access = 0);

    void setIntern(void* records) override;
};
