// The values of one language system, shared by the default and the other
// language systems of a script: the fields, the feature index child and the
// row load and store around them.
#pragma once

#include "fontfile/QZEBffOTFField.h"
#include "sfnt/sfnt_layoutlists.h"

class QZEBffNode;

namespace layoutlangsys {

extern const QZEBffField kFields[2];

void createChildren(QZEBffNode* list);
void load(QZEBffNode* list, LangSysTable* langSys, CoverageIndexList* featureIndex);
void store(QZEBffNode* list, LangSysTable* langSys);

} // namespace layoutlangsys
