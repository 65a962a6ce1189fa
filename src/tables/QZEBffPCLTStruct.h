// The 'PCLT' record as one structure; its byte strings are written back whole.
#pragma once

#include "fontfile/QZEBffOTFFieldStruct.h"

class QZEBffPCLTStruct : public QZEBffOTFFieldStruct
{
    Q_OBJECT

public:
    QZEBffPCLTStruct(QZEBffNode* parent, const char* name, void* record, int access = 0);
};
