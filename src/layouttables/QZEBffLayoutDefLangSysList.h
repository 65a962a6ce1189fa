// "DefaultLangSys" of a script: one row when the script has a default
// language system, none otherwise.
#pragma once

#include "fontfile/QZEBffOTFTabList.h"
#include "sfnt/sfnt_layoutlists.h"

struct LangSysTable;

class QZEBffLayoutDefLangSysList : public QZEBffOTFTabList
{
    Q_OBJECT

public:
    QZEBffLayoutDefLangSysList(LangSysTable* langSys, QZEBffNode* parent, int access = 0);

    void setIntern(void* record) override;
    void* intern() override { return langSys_; }
    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;

private:
    LangSysTable* langSys_ = nullptr;
    // The feature indices of the loaded row as the index list's pair; it
    // points into the record, so the list writes straight into it.
    CoverageIndexList featureIndex_{};
};
