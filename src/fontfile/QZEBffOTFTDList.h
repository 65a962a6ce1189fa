// "TDEntry": one read-only row per table directory entry.
#pragma once

#include "datatree/QZEBffList.h"

struct SfntFont;

class QZEBffOTFTDList : public QZEBffList
{
    Q_OBJECT

public:
    QZEBffOTFTDList(SfntFont* font, QZEBffNode* parent, int access);

    void dumpText(const char* fileName) override;
    void createFixedChildren() override;
    bool loadElement(unsigned index) override;

    // A null font, or one without directory entries, gives an empty list.
    void setFont(SfntFont* font);

private:
    // Read again at each loadElement, so it must outlive its use here.
    SfntFont* m_font = nullptr;
};
