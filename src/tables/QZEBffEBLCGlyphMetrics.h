// The big glyph metrics of one glyph entry ("metrics"): those of its index
// subtable, or those stored in front of its image once the entries are
// linked to the data table.
#pragma once

#include "fontfile/QZEBffOTFFieldStruct.h"

struct SfntEblcGlyph;

class QZEBffEBLCGlyphMetrics : public QZEBffOTFFieldStruct
{
    Q_OBJECT

public:
    QZEBffEBLCGlyphMetrics(SfntEblcGlyph* entry, QZEBffNode* parent, int access = 0);
};
