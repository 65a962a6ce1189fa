// One array of 16-bit numbers of a layout table (glyph ids, classes, feature,
// lookup or point indices) as a one-column list. Its owner names it after
// what it shows; the column title follows from that name.
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"

struct CoverageIndexList;

class QZEBffLayoutIndexList : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    QZEBffLayoutIndexList(CoverageIndexList* list, QZEBffNode* parent, const char* name, int access = 0);

    // "GID", "Class", "PointIndex" or "Index" for a list of that name under parent.
    static const char* columnFor(QZEBffNode* parent, const char* name);
};
