// The control values of 'cvt ', one shown row each; no row can be removed,
// copied or added.
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"

class QZEBffCvtList : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    QZEBffCvtList(void* record, QZEBffNode* parent, int access = 0);
};
