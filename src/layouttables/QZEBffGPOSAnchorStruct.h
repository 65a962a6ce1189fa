// One anchor of a cursive attachment row ("EntryAnchor", "ExitAnchor"): its
// format, coordinates, device tables (format 3) and contour point (format
// 2, else 65535). Bound to the anchor inside the cursive row list.
#pragma once

#include "fontfile/QZEBffOTFTabStruct.h"

struct GPOSAnchorValue;

class QZEBffGPOSAnchorStruct : public QZEBffOTFTabStruct
{
    Q_OBJECT

public:
    QZEBffGPOSAnchorStruct(GPOSAnchorValue* anchor, QZEBffNode* parent, const char* name, int access = 0);

    void load() override;
    void store() override;
    void setIntern(void* anchor) override;
    void* intern() override { return anchor_; }

private:
    GPOSAnchorValue* anchor_ = nullptr;
};
