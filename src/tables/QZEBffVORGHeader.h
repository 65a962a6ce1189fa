// The 'VORG' header: versions and default origin edited; the entry count
// follows the list.
#pragma once

#include "fontfile/QZEBffOTFFieldStruct.h"

class QZEBffVORGHeader : public QZEBffOTFFieldStruct
{
    Q_OBJECT

public:
    QZEBffVORGHeader(QZEBffNode* parent, const char* name, void* record, int access = 0);
};
