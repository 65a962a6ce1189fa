// The 'hhea' record as one structure; "numberLongMetrics" is kept in step
// by the 'hmtx' list.
#pragma once

#include "fontfile/QZEBffOTFFieldStruct.h"

class QZEBffHheaStruct : public QZEBffOTFFieldStruct
{
    Q_OBJECT

public:
    QZEBffHheaStruct(QZEBffNode* parent, const char* name, void* record, int access = 0);
};
