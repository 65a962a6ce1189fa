// "FeatureList" of a 'GPOS' or 'GSUB' table: one row per feature with the
// indices of its lookups.
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"
#include "sfnt/sfnt_layoutlists.h"

struct FeatureListTable;

class QZEBffLayoutFeatureList : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    QZEBffLayoutFeatureList(FeatureListTable* features, QZEBffNode* parent, int access = 0);

    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;

private:
    CoverageIndexList lookupIndex_{};
};
