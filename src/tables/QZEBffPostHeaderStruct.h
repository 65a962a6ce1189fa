// The nine fields of the 'post' header, for every version.
#pragma once

#include "fontfile/QZEBffOTFFieldStruct.h"

struct SfntPost;

class QZEBffPostHeaderStruct : public QZEBffOTFFieldStruct
{
    Q_OBJECT

public:
    QZEBffPostHeaderStruct(SfntPost* record, QZEBffNode* parent, int access = 0);
};
