// "LangSysList" of a script: its language systems other than the default.
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"
#include "sfnt/sfnt_layoutlists.h"

struct ScriptTable;

class QZEBffLayoutLangSysList : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    QZEBffLayoutLangSysList(ScriptTable* script, QZEBffNode* parent, int access = 0);

    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;

private:
    CoverageIndexList featureIndex_{};
};
