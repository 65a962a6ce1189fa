// The contours of a simple glyph ("Contours"): first and last point of each,
// read-only.
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"

struct SfntSimpleGlyph;

class QZEBffGlyfContourList : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    QZEBffGlyfContourList(SfntSimpleGlyph* glyph, QZEBffNode* parent, int access = 1);
};
