// "LigGlyph": the caret values of one ligature of the 'GDEF' table, with
// their format, coordinate, device table ("DeviceTable", format 3) and
// contour point (format 2, else 65535).
#pragma once

#include "fontfile/QZEBffOTFTabList.h"

struct GdefLigCaretEntry;

class QZEBffGDEFLigCaretValueList : public QZEBffOTFTabList
{
    Q_OBJECT

public:
    QZEBffGDEFLigCaretValueList(GdefLigCaretEntry* ligature, QZEBffNode* parent, int access = 0);

    void setIntern(void* ligature) override;
    void* intern() override { return ligature_; }
    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;

private:
    GdefLigCaretEntry* ligature_ = nullptr;
};
