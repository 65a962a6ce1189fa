// "Component": the components of one ligature of a mark-to-ligature
// subtable, each with its anchors ("LigatureAnchor"), one per mark class
// the component has an anchor for. Bound to the ligature's row.
#pragma once

#include "fontfile/QZEBffOTFTabList.h"

struct GPOSLigArrayRow;

class QZEBffGPOSLigCompList : public QZEBffOTFTabList
{
    Q_OBJECT

public:
    QZEBffGPOSLigCompList(GPOSLigArrayRow* ligature, QZEBffNode* parent, int access = 0);

    void setIntern(void* ligature) override;
    void* intern() override { return ligature_; }
    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;

private:
    GPOSLigArrayRow* ligature_ = nullptr;
};
