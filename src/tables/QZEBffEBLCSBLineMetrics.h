// The line metrics of one strike, "hori" or "vert", byte by byte.
#pragma once

#include "fontfile/QZEBffOTFFieldStruct.h"

struct SbitLineMetrics;

class QZEBffEBLCSBLineMetrics : public QZEBffOTFFieldStruct
{
    Q_OBJECT

public:
    QZEBffEBLCSBLineMetrics(SbitLineMetrics* metrics, QZEBffNode* parent, const char* name, int access = 0);
};
