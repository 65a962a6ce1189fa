// "Header" of a 'GPOS' or 'GSUB' table: the version and the three counts the
// script, feature and lookup lists take their rows from.
#pragma once

#include "fontfile/QZEBffOTFFieldStruct.h"

struct SfntLayout;

class QZEBffLayoutHeaderStruct : public QZEBffOTFFieldStruct
{
    Q_OBJECT

public:
    QZEBffLayoutHeaderStruct(SfntLayout* layout, QZEBffNode* parent, int access = 0);
};
