// The 'vhea' record as one structure; "numberOfLongVerMetrics" is kept in
// step by the 'vmtx' list.
#pragma once

#include "fontfile/QZEBffOTFFieldStruct.h"

class QZEBffVheaStruct : public QZEBffOTFFieldStruct
{
    Q_OBJECT

public:
    QZEBffVheaStruct(QZEBffNode* parent, const char* name, void* record, int access = 0);
};
