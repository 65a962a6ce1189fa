// The vertical origins of single glyphs: editable (glyph, origin) rows
// kept in glyph order, one per glyph, by fixup.
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"

class QZEBffVORGList : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    QZEBffVORGList(void* record, QZEBffNode* parent, int access = 0);
};
