// The 'vmtx' glyph rows: advance height and top side bearing of each glyph.
#pragma once

#include "tables/QZEBffMetricEntryList.h"

class QZEBffVmtxEntryList : public QZEBffMetricEntryList
{
    Q_OBJECT

public:
    QZEBffVmtxEntryList(QZEBffMetricRows* holder, QZEBffNode* parent, int access = 0);
};
