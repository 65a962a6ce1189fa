// The points of a simple glyph ("Points"): the flag byte and the x and y
// offsets as the 'glyf' table stores them, read-only.
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"

struct SfntSimpleGlyph;

class QZEBffGlyfPointList : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    QZEBffGlyfPointList(SfntSimpleGlyph* glyph, QZEBffNode* parent, int access = 1);
};
