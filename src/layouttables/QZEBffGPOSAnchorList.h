// The anchors of one base glyph, mark-2 glyph or ligature component, one row
// per mark class ("BaseAnchor", "Mark2Anchor", "LigatureAnchor"). Bound to
// an anchor-row list that belongs to the owner's row list.
#pragma once

#include "fontfile/QZEBffOTFTabList.h"

struct GPOSLigComponent;

class QZEBffGPOSAnchorList : public QZEBffOTFTabList
{
    Q_OBJECT

public:
    QZEBffGPOSAnchorList(GPOSLigComponent* anchors, QZEBffNode* parent, const char* name, int access = 0);

    void setIntern(void* anchors) override;
    void* intern() override { return anchors_; }
    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;
    void notifyFormatChanged(const char* path) override;

private:
    GPOSLigComponent* anchors_ = nullptr;
};
