// "ScriptList" of a 'GPOS' or 'GSUB' table: one row per script with its
// default and other language systems.
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"

struct ScriptListTable;

class QZEBffLayoutScriptList : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    QZEBffLayoutScriptList(ScriptListTable* scripts, QZEBffNode* parent, int access = 0);

    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;
};
