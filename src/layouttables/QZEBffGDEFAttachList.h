// "AttachList" of the 'GDEF' table: one row per covered glyph with its
// contour points ("AttachPoint").
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"
#include "sfnt/sfnt_layoutlists.h"

struct SfntGdef;

class QZEBffGDEFAttachList : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    QZEBffGDEFAttachList(SfntGdef* gdef, QZEBffNode* parent, int access = 0);

    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;

private:
    // The loaded row's points as the index list takes them.
    CoverageIndexList points_{};
};
